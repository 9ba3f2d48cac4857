// The error-line matcher: which lines of tool output name a source position, and which.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/error_lines.h"

namespace tesk {
namespace {

// Checks which lines of tool output yield a file and a line number, and how a line without a
// position of its own borrows one from its neighbours. A table of literal lines drives the matcher
// by itself. A second test puts a whole listing behind index callbacks and compares the targets
// found as one flat string. The last test turns one-based line numbers into indexes that fit a
// document. Both tables are constant and the tests share no other state, so they can run in any
// order.
struct LineCase {
    const char* line;
    bool matches;
    const char* file;
    int number;
};

// In rows that must be refused, the empty file and the 0 are fillers and are not compared.
// Expected paths have backslashes even where the input has forward slashes: "src/sub/a.hla" must
// come back as "src\sub\a.hla".
const LineCase kLines[] = {
    // The compiler's message line and its macro trail.
    {"Error in file \"a.hla\" at line 3 [errid:4442/hlaparse.bsn]:", true, "a.hla", 3},
    {"Error in file \"src/sub/a.hla\" at line 12 [x]", true, "src\\sub\\a.hla", 12},
    {"Error in file \"C:\\my dir\\a.hla\" at line 5 [x]", true, "C:\\my dir\\a.hla", 5},
    {"Macro called in file \"bad.hla\" at line 4", true, "bad.hla", 4},
    {"Macro called in file \"bad.hla\" at line 4  ", true, "bad.hla", 4},
    // Line numbers: 0 is line 1, a huge one saturates, a sign or none is no error line.
    {"Error in file \"a.hla\" at line 0 [x]", true, "a.hla", 1},
    {"Error in file \"a.hla\" at line 99999999999999999999 [x]", true, "a.hla", INT_MAX},
    {"Error in file \"a.hla\" at line -1 [x]", false, "", 0},
    {"Error in file \"a.hla\" at line  [x]", false, "", 0},
    {"Error in file \"a.hla\" at line 7x [x]", false, "", 0},
    {"Macro called in file \"a.hla\" at line ", false, "", 0},
    // The character in front of "[" is not part of the number.
    {"Error in file \"a.hla\" at line 7[x]", false, "", 0},
    // Missing parts.
    {"Error in file \"a.hla at line 3 [x]", false, "", 0},
    {"Error in file \"a.hla\" line 3 [x]", false, "", 0},
    {"Error in file \"a.hla\" at line 3", false, "", 0},
    {"error in file \"a.hla\" at line 3 [x]", false, "", 0},
    {" Error in file \"a.hla\" at line 3 [x]", false, "", 0},
    {"Error in file ", false, "", 0},
    {"Error in file \"\" at line 3 [x]", false, "", 0},
    // The program's own lines.
    {"Return :1", false, "", 0},
    {"=> hlaparse \"Error in file \"a.hla\" at line 3 [x]\"", false, "", 0},
    {"=> polink a.obj(3):", false, "", 0},
    {"Build: demo", false, "", 0},
    // FASM location lines.
    {"x.asm [12]:", true, "x.asm", 12},
    {"my file.asm [7] mac [3]:", true, "my file.asm", 7},
    {"C:/a b/x.inc [9]:", true, "C:\\a b\\x.inc", 9},
    {"x.asm [12]", false, "", 0},
    {"x.asm [a]:", false, "", 0},
    {" [12]:", false, "", 0},
    // Linker and resource compiler positions.
    {"a.rc(12): error RC2104", true, "a.rc", 12},
    {"b.c(7) : warning", true, "b.c", 7},
    {"C:\\x (x86)\\b.rc(7): error", true, "C:\\x (x86)\\b.rc", 7},
    {"POLINK: error: Unresolved external symbol 'f(12):'", false, "", 0},
    {"POLINK: fatal error: File not found: 'x.obj'.", false, "", 0},
    {"b.c(7)  : warning", false, "", 0},
    {"(7): x", false, "", 0},
};

TEST(ErrorLines, MatchesEachFormAndRefusesTheRest) {
    for (const LineCase& c : kLines) {
        ErrorLocation at;
        // A wrong verdict ends the whole test here, because the checks below would read a location
        // that may not have been filled. Rows after the failing one are then not tried.
        ASSERT_EQ(MatchErrorLine(c.line, at), c.matches) << c.line;
        // Nothing is claimed about what the location holds after a refusal.
        if (!c.matches) continue;
        EXPECT_EQ(at.file, c.file) << c.line;
        EXPECT_EQ(at.line, c.number) << c.line;
    }
}

// The name is 404 characters, 400 plus ".hla". The last check keeps the test meaningful: if
// kErrorNameMax were raised past 403, it would fail instead of quietly testing an ordinary path.
TEST(ErrorLines, AFourHundredCharacterPathIsReadWhole) {
    std::string name(400, 'd');
    name += ".hla";
    ErrorLocation at;
    ASSERT_TRUE(MatchErrorLine("Error in file \"" + name + "\" at line 2 [x]", at));
    EXPECT_EQ(at.file, name);
    EXPECT_GT(at.file.size(), kErrorNameMax);
}

// Wraps a vector as the two callbacks ErrorTargetsAt takes, a count and a line by index. Both hold
// a reference, so the vector must outlive the result. The index is not checked here, so the caller
// has to reject -1 or 14 before it asks for a line.
OutputLines Over(const std::vector<std::string>& lines) {
    return {[&lines] { return static_cast<int>(lines.size()); },
            [&lines](int i) { return lines[static_cast<std::size_t>(i)]; }};
}

// Keeps the order of the targets and puts a space after each one. An empty list gives "", and the
// trailing space is part of every other expected string.
std::string Describe(const std::vector<ErrorLocation>& targets) {
    std::string s;
    for (const auto& t : targets) s += t.file + ":" + std::to_string(t.line) + " ";
    return s;
}

TEST(ErrorLines, NeighbouringLinesLeadToTheirLocation) {
    const std::vector<std::string> out = {
        "flat assembler  version 1.73",           // 0
        "x.asm [12]:",                            // 1
        "        mov eax,",                       // 2 echoed source
        "processed: mov eax,",                    // 3
        "error: invalid operand.",                // 4
        "",                                       // 5
        "error: out of memory.",                  // 6 nothing above it
        "Error in file \"hla.hhf\" at line 661 [errid:2990/hla.flx]:", // 7
        "Macro called in file \"stdout.hhf\" at line 794",            // 8
        "Macro called in file \"bad.hla\" at line 4",                 // 9
        "Near: << x >>",                          // 10
        "y.asm [20] m [3]:",                      // 11
        "  xyz",                                  // 12
        "  abc",                                  // 13 not right under the location
    };
    struct Case {
        int line;
        const char* targets;
    } cases[] = {
        {0, ""},
        {1, "x.asm:12 "},
        {2, "x.asm:12 "},
        {3, "x.asm:12 "},
        {4, "x.asm:12 "},
        {5, ""},
        {6, ""},
        {7, "bad.hla:4 stdout.hhf:794 hla.hhf:661 "},
        {8, "stdout.hhf:794 "},
        {9, "bad.hla:4 "},
        {10, ""},
        {12, "y.asm:20 "},
        {13, ""},
        {-1, ""},
        {14, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ErrorTargetsAt(Over(out), c.line)), c.targets) << "line " << c.line;
}

TEST(ErrorLines, LineIndexStaysInsideTheDocument) {
    struct Case {
        int line, count, index;
    } cases[] = {{1, 10, 0}, {3, 10, 2}, {10, 10, 9}, {11, 10, 9}, {INT_MAX, 10, 9},
                 {0, 10, 0}, {5, 0, 0},  {5, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ErrorLineIndex(c.line, c.count), c.index) << c.line << " of " << c.count;
}

} // namespace
} // namespace tesk
