// Link switches: section text to the dialog's values and back to the exact text written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/link_options.h"

namespace tesk {
namespace {

// Checks the reading of link section text into option values and the writing of those values back
// as text. The read tests look at single fields and at the list of unknown switches that are kept.
// The write tests compare the complete text, then read and write it once more to show that it no
// longer changes. The traits here go into both directions, because a DLL or a def file changes
// what is kept and what is written. The last test covers the alignment steps and their limits.
constexpr LinkJobTraits kProgram{};
constexpr LinkJobTraits kDll{.dll = true};
constexpr LinkJobTraits kDllWithDef{.dll = true, .hasDef = true};

TEST(LinkOptionsRead, EachSwitchReachesItsControl) {
    // Switch names are matched in any case, and spaces, tabs and both kinds of line end separate
    // them.
    LinkOptions o = ReadLinkOptions("-HEAP:0x100000,0x1000 -stack:8000\t-Base:0x400000\r\n"
                                    "-entry:start -section:.data,rw -section:.bss,rw\n"
                                    "-align:16 -fixed:no",
                                    kProgram);
    EXPECT_EQ(o.heapReserve, "0x100000");
    EXPECT_EQ(o.heapCommit, "0x1000");
    EXPECT_EQ(o.stackReserve, "8000");
    // "8000" has no comma, so all of it is the reserve and the commit stays empty.
    EXPECT_EQ(o.stackCommit, "");
    EXPECT_EQ(o.base, "0x400000");
    EXPECT_TRUE(o.entry);
    EXPECT_EQ(o.entryText, "start");
    // A repeated -section adds to the list, in the order of the text.
    EXPECT_EQ(o.sections, (std::vector<std::string>{".data,rw", ".bss,rw"}));
    EXPECT_EQ(o.align, "16");
    EXPECT_FALSE(o.fixedYes);
    EXPECT_TRUE(o.fixedNo);
    EXPECT_FALSE(o.debug);
    EXPECT_TRUE(o.kept.empty());
}

TEST(LinkOptionsRead, FixedAndDebugForms) {
    // A later -fixed overrides an earlier one, and a value that is neither yes nor absent counts
    // as no. An empty -debugtype means both types, and each -debugtype form also switches
    // debugging on.
    struct Case {
        const char* text;
        bool fixedYes, debug, cv, coff;
    } cases[] = {
        {"", true, false, false, false},
        {"-fixed:no", false, false, false, false},
        {"-fixed:YES", true, false, false, false},
        {"-fixed:whatever", false, false, false, false},
        {"-fixed:no -FIXED", true, false, false, false},
        {"-debug", true, true, false, false},
        {"-debugtype:cv", true, true, true, false},
        {"-DebugType:COFF", true, true, false, true},
        {"-debugtype:both", true, true, true, true},
        {"-debugtype:", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LinkOptions o = ReadLinkOptions(c.text, kProgram);
        EXPECT_EQ(o.fixedYes, c.fixedYes);
        // The two values are opposites in every row, so exactly one of the two boxes is checked.
        EXPECT_EQ(o.fixedNo, !c.fixedYes);
        EXPECT_EQ(o.debug, c.debug);
        EXPECT_EQ(o.cv, c.cv);
        EXPECT_EQ(o.coff, c.coff);
    }
}

TEST(LinkOptionsRead, UnknownAndQuotedTokensAreKeptInOrder) {
    LinkOptions o = ReadLinkOptions(
        "-map -libpath:\"C:\\Program Files\\hla lib\" -subsystem:console -NOLOGO -out:x.exe\r\n"
        "-machine:ix86 -dll -def:x.def kernel32.lib -entry:\"my start\" -heap",
        kProgram);
    // -subsystem, -nologo, -out, -machine and -dll are left out because they are not taken over
    // from the text. "-heap" without a colon has no value to read and is kept like an unknown
    // switch.
    EXPECT_EQ(o.kept, (std::vector<std::string>{"-map", "-libpath:\"C:\\Program Files\\hla lib\"",
                                                "-def:x.def", "kernel32.lib", "-heap"}));
    // The quotes are part of the value, so it can be written back with its space intact.
    EXPECT_EQ(o.entryText, "\"my start\"");
    // The build writes "-def:" itself for a job that has one.
    EXPECT_EQ(ReadLinkOptions("-def:x.def -map", kDllWithDef).kept,
              std::vector<std::string>{"-map"});
}

TEST(LinkOptionsRead, UnclosedQuoteEndsWithItsLine) {
    LinkOptions o = ReadLinkOptions("-libpath:\"C:\\a b\r\n-base:0x1000", kProgram);
    // Inside the open quote a space does not end the token, but the line end does. Otherwise it
    // would swallow the -base switch on the next line.
    EXPECT_EQ(o.kept, std::vector<std::string>{"-libpath:\"C:\\a b"});
    EXPECT_EQ(o.base, "0x1000");
}

TEST(LinkOptionsRead, DllJobIsNeverFixed) {
    // The job kind outranks the text, so even an explicit -fixed is read as no.
    LinkOptions o = ReadLinkOptions("-fixed -heap:1,2", kDll);
    EXPECT_FALSE(o.fixedYes);
    EXPECT_TRUE(o.fixedNo);
}

TEST(LinkOptionsWrite, ExactText) {
    // The output order is fixed whatever the input order. Values without content give no line, and
    // a commit needs a reserve: "-stack:,4" writes nothing, while "-stack:0x3000," writes just the
    // reserve. Unknown tokens stand in their old order before the last line, which is
    // -machine:ix86 for a program and -dll for a DLL.
    struct Case {
        const char* name;
        const char* in;
        LinkJobTraits job;
        const char* out;
    } cases[] = {
        {"empty section", "", kProgram, "-fixed\r\n-machine:ix86\r\n"},
        {"heap round trip", "-heap:0x100000,0x1000", kProgram,
         "-heap:0x100000,0x1000\r\n-fixed\r\n-machine:ix86\r\n"},
        {"order 1-8 and case of names", "-machine:ix86 -align:8 -section:.x,rw -FIXED:no "
                                        "-debugtype:coff -entry:go -base:0x10 -stack:1,2 -heap:3,4",
         kProgram,
         "-heap:3,4\r\n-stack:1,2\r\n-base:0x10\r\n-entry:go\r\n-debug\r\n-debugtype:COFF\r\n"
         "-fixed:no\r\n-section:.x,rw\r\n-align:8\r\n-machine:ix86\r\n"},
        {"debug types", "-debugtype:CV", kProgram,
         "-debug\r\n-debugtype:CV\r\n-fixed\r\n-machine:ix86\r\n"},
        {"debug both", "-debugtype:xyz", kProgram,
         "-debug\r\n-debugtype:BOTH\r\n-fixed\r\n-machine:ix86\r\n"},
        {"debug alone", "-debug", kProgram, "-debug\r\n-fixed\r\n-machine:ix86\r\n"},
        {"align 4 is never written", "-align:4", kProgram, "-fixed\r\n-machine:ix86\r\n"},
        {"dll drops heap and stack", "-heap:1,2 -stack:3,4 -fixed -base:0x40000000 -entry:DLLEntry -dll",
         kDll, "-base:0x40000000\r\n-entry:DLLEntry\r\n-fixed:no\r\n-dll\r\n"},
        {"unknown kept before the last line",
         "-map -subsystem:windows -libpath:\"a b\" -nologo -out:a.exe -machine:x86", kProgram,
         "-fixed\r\n-map\r\n-libpath:\"a b\"\r\n-machine:ix86\r\n"},
        {"empty values write no switch", "-heap:, -stack:,4 -base: -entry: -section: -align:",
         kProgram, "-fixed\r\n-machine:ix86\r\n"},
        {"reserve without commit", "-heap:0x2000 -stack:0x3000,", kProgram,
         "-heap:0x2000\r\n-stack:0x3000\r\n-fixed\r\n-machine:ix86\r\n"},
        {"garbage", "\t\r\n  heap:1 -:x - \"-a b\" ---", kProgram,
         "-fixed\r\nheap:1\r\n-:x\r\n-\r\n\"-a b\"\r\n---\r\n-machine:ix86\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string written = WriteLinkOptions(ReadLinkOptions(c.in, c.job), c.job);
        EXPECT_EQ(written, c.out);
        // Writing must be stable, since a section is read and written again each time the dialog
        // is used. If -machine:ix86 were kept as unknown when read, for example, a second copy
        // would appear here.
        EXPECT_EQ(WriteLinkOptions(ReadLinkOptions(written, c.job), c.job), written);
    }
}

TEST(LinkOptionsWrite, ValuesFromTheControls) {
    // Neither fixed value is set below, yet "-fixed" is expected, so fresh options start as fixed.
    LinkOptions o;
    o.stackReserve = "0x200000";
    o.entry = true; // checked with no text: nothing to give the linker
    o.debug = true;
    o.cv = true;
    o.coff = true;
    // The empty entry in the middle is skipped and does not end the list.
    o.sections = {"a", "", "b"};
    o.align = "4096";
    EXPECT_EQ(WriteLinkOptions(o, kProgram),
              "-stack:0x200000\r\n-debug\r\n-debugtype:BOTH\r\n-fixed\r\n-section:a\r\n"
              "-section:b\r\n-align:4096\r\n-machine:ix86\r\n");
}

TEST(LinkOptionsAlign, ExponentAndText) {
    // Exponent e stands for 2 to the power e + 1, so 4096, the twelfth power, is 11. Text that is
    // not one of the decimal steps, such as "3", "0x10" or nothing, gives the top exponent 12.
    struct Case {
        const char* shown;
        int exponent;
    } cases[] = {{"2", 0}, {"4", 1}, {"8", 2}, {"4096", 11}, {"8192", 12}, {"3", 12}, {"", 12},
                 {"0x10", 12}};
    for (const Case& c : cases) EXPECT_EQ(AlignExponentOf(c.shown), c.exponent) << c.shown;
    // Exponents outside 0 to 12 are pulled to the nearer end: -1 gives "2" like 0, and 13 gives
    // "8192" like 12.
    EXPECT_EQ(AlignTextOf(-1), "2");
    EXPECT_EQ(AlignTextOf(0), "2");
    EXPECT_EQ(AlignTextOf(12), "8192");
    EXPECT_EQ(AlignTextOf(13), "8192");
}

} // namespace
} // namespace tesk
