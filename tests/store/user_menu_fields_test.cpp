/*
 * Checks the text side of the user menu: a line is split into fields, a command is sorted into a
 * kind with its target, and a document's command line is put together. Joining and splitting are
 * tested as a pair, because a line written by one has to be read back by the other. Everything
 * works on plain strings, so no file or window is needed.
 */
#include "store/user_menu_fields.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using Fields = std::vector<std::string>;

// Empty fields vanish with the run of commas around them, so only a quoted "" gives an empty
// field. Either quote mark protects commas and the other mark, and text right after a closing
// quote joins the same field.
TEST(UserMenuFields, SplitAtRunsOfCommasWithQuotedFields) {
    const struct {
        const char* line;
        Fields fields;
    } cases[] = {
        {"Notes,<%p\\notes.txt", {"Notes", "<%p\\notes.txt"}},
        {"Tool,,,C:\\bin\\tool.exe", {"Tool", "C:\\bin\\tool.exe"}},
        {",,Lead,x", {"Lead", "x"}},
        {"Page,\"C:\\My Docs\\a,b.html\"", {"Page", "C:\\My Docs\\a,b.html"}},
        {"'A, B',cmd", {"A, B", "cmd"}},
        {"Say, \"it, here\"", {"Say", "it, here"}},
        {"Mixed,'say \"hi\"',third", {"Mixed", "say \"hi\"", "third"}},
        {"Open,\"unclosed, to the end", {"Open", "unclosed, to the end"}},
        {"Tail,\"q\"rest,next", {"Tail", "qrest", "next"}},
        {"Only", {"Only"}},
        {"Only,", {"Only"}},
        {"", {}},
        {",,,", {}},
        {"Empty,\"\"", {"Empty", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitUserMenuLine(c.line), c.fields) << c.line;
}

// Joining has to quote a field that is empty, holds a comma or starts with a quote mark, and must
// pick a mark that the field does not contain.
TEST(UserMenuFields, JoinedLinesReadBackAsTheyWereTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"Notes", "<%p\\notes.txt"},
        {"A, B", "C:\\a,b.html"},
        {"Quote", "say \"x, y\""},
        {"'lead", " \"lead"},
        {"", "cmd"},
        {"Text", ""},
    };
    for (const auto& [text, command] : cases) {
        std::string line = JoinUserMenuLine(text, command);
        EXPECT_EQ(SplitUserMenuLine(line), (Fields{text, command})) << line;
    }
    // A field that needs no quotes is written without them.
    EXPECT_EQ(JoinUserMenuLine("Notes", "<%p\\n.txt"), "Notes,<%p\\n.txt");
}

// Blanks are trimmed at both ends and after the "<" or ">" sign; if nothing is left, the kind is
// None even with a sign.
TEST(UserMenuFields, CommandKinds) {
    const struct {
        const char* command;
        UserCommandKind kind;
        const char* target;
    } cases[] = {
        {"  <  C:\\p\\notes.txt\t", UserCommandKind::OpenDocument, "C:\\p\\notes.txt"},
        {">C:\\h\\data.bin", UserCommandKind::OpenHex, "C:\\h\\data.bin"},
        {" C:\\bin\\tool.exe -x ", UserCommandKind::Run, "C:\\bin\\tool.exe -x"},
        {"  \t", UserCommandKind::None, ""},
        {"<  ", UserCommandKind::None, ""},
    };
    for (const auto& c : cases) {
        UserCommand u = ClassifyUserCommand(c.command);
        EXPECT_EQ(u.kind, c.kind) << c.command;
        EXPECT_EQ(u.target, c.target) << c.command;
    }
}

TEST(UserMenuFields, DocumentsRunThroughTheirProgramQuoted) {
    EXPECT_TRUE(NeedsAssociatedProgram("C:\\docs\\page.html"));
    EXPECT_TRUE(NeedsAssociatedProgram("C:\\docs\\README"));
    EXPECT_FALSE(NeedsAssociatedProgram("C:\\bin\\tool.EXE"));
    // A name without a folder is not treated as a document, whatever its extension.
    EXPECT_FALSE(NeedsAssociatedProgram("notepad.txt"));
    EXPECT_EQ(SplitFolder("C:\\docs\\page.html").folder, "C:\\docs");
    EXPECT_EQ(SplitFolder("C:\\docs\\page.html").name, "page.html");
    // The root keeps its backslash, since "C:" alone means the current directory on that drive.
    EXPECT_EQ(SplitFolder("C:\\a.txt").folder, "C:\\");
    EXPECT_EQ(AssociatedCommandLine("C:\\Program Files\\Web\\web.exe", "C:\\d\\p.html"),
              "\"C:\\Program Files\\Web\\web.exe\" \"C:\\d\\p.html\"");
    // The program is quoted only when its path has a space, while the document is quoted in both
    // cases.
    EXPECT_EQ(AssociatedCommandLine("C:\\bin\\web.exe", "C:\\d\\p.html"), "C:\\bin\\web.exe \"C:\\d\\p.html\"");
}

// A menu takes a single "&" as the mark of an access key and shows "&&" as one, so each is
// doubled.
TEST(UserMenuFields, AmpersandsShowAsTheyAre) {
    EXPECT_EQ(MenuTextOf("C:\\R&D\\a&&b.hla"), "C:\\R&&D\\a&&&&b.hla");
}

} // namespace
} // namespace tesk
