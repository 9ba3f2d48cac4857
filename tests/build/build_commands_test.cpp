// The composed text of the build steps: command lines, response files, the build's own lines.
#include <string>

#include <gtest/gtest.h>

#include "build/tool_commands.h"
#include "store/settings.h"

namespace tesk {
namespace {

// One row of the table below. The first four fields go to HlaCompileSettings in this order, and
// expected is the whole command line, compared exactly.
struct CompileCase {
    int32_t level;
    uint32_t options;
    bool units;
    const char* dir;
    const char* expected;
};

// Levels 0 to 3 become high, medium, low and machine. The external assembler option replaces
// -ccoff with -sf, the debug and verbose options add -ddebug and -v in that order, and the option
// to keep temporary files leaves no trace. With units set, -obj:units is used and the folder is
// ignored. The second row ends its folder in a backslash, which must be dropped: before the
// closing quote it would be read as escaping it.
TEST(BuildCommands, HlaCompileCommandLines) {
    const CompileCase cases[] = {
        {0, 0, false, "C:\\p\\demo", "hlaparse -@ -level=high -ccoff -obj:\"C:\\p\\demo\" \"demo.hla\""},
        {1, 0, false, "C:\\p\\demo\\", "hlaparse -@ -level=medium -ccoff -obj:\"C:\\p\\demo\" \"demo.hla\""},
        {2, kOptUseExternalFasm, true, "C:\\x", "hlaparse -@ -level=low -sf -obj:units \"demo.hla\""},
        {3, kOptUseDebugLib | kOptVerboseOutput, true, "C:\\x",
         "hlaparse -@ -level=machine -ccoff -ddebug -v -obj:units \"demo.hla\""},
        {0, kOptUseExternalFasm | kOptUseDebugLib | kOptVerboseOutput | kOptKeepTempFiles, false,
         "D:\\a b", "hlaparse -@ -level=high -sf -ddebug -v -obj:\"D:\\a b\" \"demo.hla\""},
        // Only 0 to 3 are levels; anything else compiles at the default.
        {4, 0, true, "", "hlaparse -@ -level=high -ccoff -obj:units \"demo.hla\""},
        {-1, 0, true, "", "hlaparse -@ -level=high -ccoff -obj:units \"demo.hla\""},
    };
    for (const CompileCase& c : cases) {
        HlaCompileSettings s{c.level, c.options, c.units, c.dir};
        EXPECT_EQ(HlaCompileCommand(s, "demo.hla"), c.expected);
    }
    // A source in a subfolder keeps its path in the command, while the object folder stays the one
    // from the settings.
    HlaCompileSettings inFolder{0, 0, false, "C:\\p"};
    EXPECT_EQ(HlaCompileCommand(inFolder, "src\\util.hla"),
              "hlaparse -@ -level=high -ccoff -obj:\"C:\\p\" \"src\\util.hla\"");
}

TEST(BuildCommands, AssemblerResourceAndMakeCommands) {
    // The folder may come with or without its last backslash; both give one separator, and .hla is
    // replaced by .asm.
    EXPECT_EQ(ExternalAsmFile("C:\\t", "demo.hla"), "C:\\t\\demo.asm");
    EXPECT_EQ(ExternalAsmFile("C:\\t\\", "demo.hla"), "C:\\t\\demo.asm");
    EXPECT_EQ(AssembleCommand("C:\\t\\demo.asm", "units\\demo.obj"),
              "fasm \"C:\\t\\demo.asm\" \"units\\demo.obj\"");
    // The output is named before the source here, the reverse of the fasm command above.
    EXPECT_EQ(ResourceCommand("demo.res", "res\\demo.rc"), "porc -x -Fo\"demo.res\" \"res\\demo.rc\"");
    // The folder part is dropped before temp_ is put in front, so a script path with ".." in it
    // still gives a plain name.
    EXPECT_EQ(TempScriptName("scripts\\make.trx"), "temp_make.trx");
    EXPECT_EQ(TempScriptName("make.trx"), "temp_make.trx");
    EXPECT_EQ(TempScriptName("sub/../../make.trx"), "temp_make.trx") << "either separator";
    EXPECT_EQ(TrellCommand("temp_make.trx"), "trell \"temp_make.trx\"");
    // The flag picks the tool: false links with polink, true builds a library with polib. Either
    // way the arguments come from a quoted response file after the @.
    EXPECT_EQ(LinkCommand(false, "C:\\t\\demo.link"), "polink @\"C:\\t\\demo.link\"");
    EXPECT_EQ(LinkCommand(true, "C:\\t\\lib.link"), "polib @\"C:\\t\\lib.link\"");
    EXPECT_EQ(ResponseFilePath("C:\\t", "demo"), "C:\\t\\demo.link");
    // Unlike the .asm name, .link is added to the whole name: "demo.hla" becomes "demo.hla.link".
    EXPECT_EQ(ResponseFilePath("C:\\t\\", "demo.hla"), "C:\\t\\demo.hla.link");
}

TEST(BuildCommands, NamesOfObjectsAndOutputs) {
    struct Case {
        const char* name;
        bool units;
        const char* object;
        const char* resource;
    } cases[] = {
        {"demo.hla", false, "demo.obj", "demo.res"},
        {"demo.hla", true, "units\\demo.obj", "units\\demo.res"},
        {"my.unit.hla", false, "my.unit.obj", "my.unit.res"},
        {"noext", false, "noext.obj", "noext.res"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectFileName(c.name, c.units), c.object);
        EXPECT_EQ(ResourceFileName(c.name, c.units), c.resource);
    }
    // A dot in the folder part is not an extension; cutting at the last dot of the whole path
    // would leave just "dir".
    EXPECT_EQ(WithoutExtension("dir.x\\file"), "dir.x\\file");
    EXPECT_EQ(DefaultOutputName(JobKind::Program, "demo"), "demo.exe");
    EXPECT_EQ(DefaultOutputName(JobKind::Asm, "demo"), "demo.exe");
    EXPECT_EQ(DefaultOutputName(JobKind::Library, "demo"), "demo.lib");
    EXPECT_EQ(DefaultOutputName(JobKind::Dll, "demo"), "demo.dll");
}

// Leading blanks are skipped. An unquoted token ends at the next blank; a quoted one ends at the
// same kind of quote that opened it, so the double quote in the sixth row is ordinary text.
// Without a closing quote the token runs to the end, and a blank value gives an empty token.
TEST(BuildCommands, FirstTokenOfAnOutputValue) {
    struct Case {
        const char* value;
        const char* token;
    } cases[] = {
        {"demo.exe", "demo.exe"},
        {"   demo.exe  -extra", "demo.exe"},
        {"\"C:\\my progs\\demo.exe\" rest", "C:\\my progs\\demo.exe"},
        {"'a b.exe' c", "a b.exe"},
        {"\"unterminated name", "unterminated name"},
        {"'mixed\" quote' x", "mixed\" quote"},
        {"", ""},
        {"    ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstToken(c.value), c.token) << c.value;
}

// The {} before the output name in a row's input means no .def file. The label names the row when
// a comparison fails.
struct ResponseCase {
    const char* label;
    JobLinkInput input;
    const char* expected;
};

// The order is fixed: link settings, lines for the job kind, -out, the objects, then an empty
// line. Program and Modular rows get -subsystem and -nologo; the DLL and library rows get neither.
// The debug library option adds debug.lib in the program row but not in the DLL or library rows,
// and -def appears only when a file is given.
TEST(BuildCommands, JobResponseFilesByKind) {
    const std::string objects = "demo.obj\r\ndemo.res\r\nkernel32.lib\r\n";
    // The blank lines at the end are there to be trimmed: the expected texts keep a single line
    // break after the settings. Empty settings therefore still leave one empty line at the top,
    // and "-dll" without a line break gains one.
    const std::string link = "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n  \r\n\r\n";
    const ResponseCase cases[] = {
        {"console program", {JobKind::Program, true, 0, link, {}, "demo.exe", objects},
         "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n"
         "-out:demo.exe\r\ndemo.obj\r\ndemo.res\r\nkernel32.lib\r\n\r\n"},
        {"windows program with the debug library",
         {JobKind::Program, false, kOptUseDebugLib | kOptLinkAsPeGui, link, {}, "demo.exe", objects},
         "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n-subsystem:windows\r\n-nologo\r\ndebug.lib\r\n"
         "-out:demo.exe\r\ndemo.obj\r\ndemo.res\r\nkernel32.lib\r\n\r\n"},
        // "Link as PE GUI" only matters for single files: the job's console flag decides.
        {"console modular", {JobKind::Modular, true, kOptLinkAsPeGui, "", {}, "calc.exe", "a.obj\r\n"},
         "\r\n-subsystem:console\r\n-nologo\r\n-out:calc.exe\r\na.obj\r\n\r\n"},
        {"dll with def",
         {JobKind::Dll, false, kOptUseDebugLib, "-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n",
          std::string("my.def"), "my.dll", "my.obj\r\n"},
         "-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n-def:my.def\r\n-out:my.dll\r\nmy.obj\r\n\r\n"},
        {"dll without def", {JobKind::Dll, false, 0, "-dll", {}, "my.dll", "my.obj\r\n"},
         "-dll\r\n-out:my.dll\r\nmy.obj\r\n\r\n"},
        {"library", {JobKind::Library, true, kOptUseDebugLib, "", {}, "strutil.lib", "strutil.obj\r\n"},
         "\r\n-out:strutil.lib\r\nstrutil.obj\r\n\r\n"},
        // A blank in a name would split the line: such names are quoted.
        {"blank in the output", {JobKind::Library, false, 0, "", {}, "my lib.lib", ""},
         "\r\n-out:\"my lib.lib\"\r\n\r\n"},
    };
    for (const ResponseCase& c : cases) EXPECT_EQ(JobResponseText(c.input), c.expected) << c.label;
}

// For a single file the subsystem comes from kOptLinkAsPeGui, there being no console flag, and the
// output name comes from the source: "win.hla" gives "win.exe". The libraries follow the objects
// after an empty line.
TEST(BuildCommands, DefaultResponseFile) {
    const std::string link = "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n\r\n";
    const std::string libs = "kernel32.lib\r\nuser32.lib\r\n";
    EXPECT_EQ(DefaultResponseText(link, 0, "demo.hla", "demo.obj\r\n", libs),
              "-heap:0x1000000,0x1000\r\n-machine:ix86\r\n-subsystem:console\r\n-nologo\r\n"
              "-out:demo.exe\r\ndemo.obj\r\n\r\nkernel32.lib\r\nuser32.lib\r\n\r\n");
    // The debug library option adds no debug.lib line here. An empty library list still leaves
    // both line breaks around it, hence the two empty lines at the end.
    EXPECT_EQ(DefaultResponseText("", kOptLinkAsPeGui | kOptUseDebugLib, "win.hla", "win.obj\r\n", ""),
              "\r\n-subsystem:windows\r\n-nologo\r\n-out:win.exe\r\nwin.obj\r\n\r\n\r\n");
}

// Names of the files the build writes and deletes itself, inside their folder.
TEST(BuildCommands, PlainFileNamesStayInTheirFolder) {
    // Both separators are refused, and so is a colon, which would name a drive or a file stream.
    // "." and ".." are refused only as whole names, so "...link" passes.
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"demo.link", true},   {"...link", true},   {"temp_make.trx", true}, {"", false},
        {".", false},          {"..", false},       {"..\\..\\x.link", false},
        {"sub/x.link", false}, {"C:x.link", false}, {"x.link:stream", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(BuildCommands, ResponseFileNamesAndSummary) {
    EXPECT_EQ(ResponseFileName("demo.obj"), "demo.obj");
    // Quotes are added only around a name with a blank in it. One that already has them is left
    // alone, and an empty name stays empty instead of becoming a pair of quotes.
    EXPECT_EQ(ResponseFileName("my unit.obj"), "\"my unit.obj\"");
    EXPECT_EQ(ResponseFileName("\"already quoted.obj\""), "\"already quoted.obj\"");
    EXPECT_EQ(ResponseFileName(""), "");
    // The first number is the processes launched, the second the errors. The uneven spacing around
    // the colons is part of the exact text.
    EXPECT_EQ(BuildSummary(7, 1), "Build done\r\nProcesses launched : 7\r\nErrors Returned :1\r\n");
    EXPECT_EQ(BuildSummary(0, 0), "Build done\r\nProcesses launched : 0\r\nErrors Returned :0\r\n");
    // Only the end is trimmed; the tab and line break between a and b stay.
    EXPECT_EQ(TrimTrailingWhite("a \t\r\n b \r\n\t "), "a \t\r\n b");
}

} // namespace
} // namespace tesk
