/*
 * Pins the text of project files as they are written and the values taken from them when read. The
 * plain tests work on an IniStore in memory, covering new job sections, the project's overrides of
 * user options and the settings of one job. The ProjectTest cases go through the disk and share
 * AppSettings().working, CurrentProject() and Documents(). Options must be set before a project is
 * created or opened, and the saved text is compared only after CloseProject has written it.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::kDefaultLinkBody;
using test::kUserText;
using test::ProjectTest;

const std::string kLibs = "kernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n";

struct NewJobCase {
    const char* label;
    JobKind kind;
    const char* typed;
    // Chooses the list that receives the name: [Held Jobs] when true, [HPR Jobs] otherwise.
    bool held;
    uint32_t options;
    // The complete text of the store afterwards, so section order and blank lines count too.
    std::string text;
    // True for the kinds that get a console line. For the others console is reported as false and
    // no line is written.
    bool hasConsole;
    bool console;
    size_t libs;
};

TEST(WriteNewJob, ContentByKind) {
    const std::string link = kDefaultLinkBody;
    // Traced for m.hla as a modular job: the name becomes m, kOptLinkAsPeGui turns console to
    // false, and the output is m.exe. The dll case gets its own link lines instead of the user's
    // [default link], placed before its main section.
    const NewJobCase cases[] = {
        {"program", JobKind::Program, "demo", false, 0,
         "\r\n[HPR Jobs]\r\ndemo\r\n\r\n[demo.files]\r\n" + kLibs +
             "\r\n[demo]\r\nconsole=true\r\noutput=demo.exe\r\ntype=program\r\n"
             "\r\n[demo.link]\r\n" + link + "\r\n",
         true, true, 2},
        {"modular as GUI, extension dropped", JobKind::Modular, "m.hla", false, kOptLinkAsPeGui,
         "\r\n[HPR Jobs]\r\nm\r\n\r\n[m.files]\r\n" + kLibs +
             "\r\n[m]\r\nconsole=false\r\noutput=m.exe\r\ntype=modular\r\n"
             "\r\n[m.link]\r\n" + link + "\r\n",
         true, false, 2},
        // The link section is written and deleted again; deleting a section trims the text.
        {"asm", JobKind::Asm, "a", false, kOptLinkAsPeGui,
         "[HPR Jobs]\r\na\r\n\r\n[a.files]\r\n" + kLibs +
             "\r\n[a]\r\nconsole=false\r\noutput=a.exe\r\ntype=asm\r\n",
         true, false, 2},
        {"library", JobKind::Library, "lib.x", false, 0,
         "\r\n[HPR Jobs]\r\nlib\r\n\r\n[lib]\r\noutput=lib.lib\r\ntype=library\r\n", false,
         false, 0},
        {"dll", JobKind::Dll, "d", false, 0,
         "\r\n[HPR Jobs]\r\nd\r\n\r\n[d.files]\r\n" + kLibs +
             "\r\n[d.link]\r\n-base:0x40000000\r\n-entry:DLLEntry\r\n-dll\r\n\r\n"
             "\r\n[d]\r\noutput=d.dll\r\ntype=dll\r\n",
         false, false, 2},
        {"target", JobKind::Target, "t.trx", false, 0,
         "\r\n[HPR Jobs]\r\nt\r\n\r\n[t]\r\ntype=target\r\n", false, false, 0},
        {"misc keeps the typed name", JobKind::MiscJob, "notes.txt", false, 0,
         "\r\n[HPR Jobs]\r\nnotes.txt\r\n\r\n[notes.txt]\r\ntype=miscjob\r\n", false, false, 0},
        {"held", JobKind::Target, "h", true, 0,
         "\r\n[Held Jobs]\r\nh\r\n\r\n[h]\r\ntype=target\r\n", false, false, 0},
    };
    IniStore user(kUserText);
    for (const NewJobCase& c : cases) {
        // A fresh store for each case, because the whole text is compared.
        IniStore file;
        // WriteNewJob receives the finished name, so the extension has to be dropped first.
        std::string name = NewJobName(c.kind, c.typed);
        NewJobContent content = WriteNewJob(file, c.kind, name, c.held, user, c.options);
        EXPECT_EQ(file.Text(), c.text) << c.label;
        EXPECT_EQ(content.hasConsole, c.hasConsole) << c.label;
        EXPECT_EQ(content.console, c.console) << c.label;
        EXPECT_EQ(content.defaultLibs.size(), c.libs) << c.label;
    }
}

TEST(NewJobName, DropsTheExtensionFromTheLastDot) {
    EXPECT_EQ(NewJobName(JobKind::Program, "a.b.hla"), "a.b");
    EXPECT_EQ(NewJobName(JobKind::Dll, "plain"), "plain");
    // A misc job is named by the full typed text, so nothing is cut off.
    EXPECT_EQ(NewJobName(JobKind::MiscJob, "a.b.hla"), "a.b.hla");
}

TEST(ApplyProjectSettings, OnlyNonZeroValuesOverride) {
    // The order is optionFlags, tabSize, backups, findScope, findFlags. Zero in the file means not
    // set, so a project cannot force a tab size or backup count of 0 over the user's value.
    WorkingOptions user{0x40, 8, 3, 0x11, 0x22};
    struct Case {
        const char* settings;
        WorkingOptions expect;
    } cases[] = {
        {"", user},
        {"tab=0\r\nbackups=0\r\noptions=0\r\nfindscope=0\r\nfindflags=0\r\n", user},
        {"tab=2\r\nbackups=5\r\noptions=1_0040\r\nfindscope=7\r\nfindflags=ff\r\n",
         {0x10040, 2, 5, 7, 0xFF}},
        // Not numbers, negative, or too large for the byte they go into: no override.
        {"tab=x\r\nbackups=-1\r\noptions=zz\r\n", user},
        {"tab=256\r\nbackups=255\r\n", {0x40, 8, 255, 0x11, 0x22}},
    };
    // Numbers differ in base: options=1_0040 is read as hex 0x10040 with the underscore skipped,
    // and findflags=ff as 0xFF. tab=256 no longer fits a byte and leaves 8 in place, while
    // backups=255 just fits.
    for (const Case& c : cases) {
        IniStore file("[HPR Settings]\r\n" + std::string(c.settings));
        // Starts again from the user's values, so an override from one case cannot hide a fault in
        // the next.
        WorkingOptions w = user;
        ApplyProjectSettings(file, w);
        EXPECT_EQ(w.optionFlags, c.expect.optionFlags) << c.settings;
        EXPECT_EQ(w.tabSize, c.expect.tabSize) << c.settings;
        EXPECT_EQ(w.backups, c.expect.backups) << c.settings;
        EXPECT_EQ(w.findScope, c.expect.findScope) << c.settings;
        EXPECT_EQ(w.findFlags, c.expect.findFlags) << c.settings;
    }
}

TEST(ReadJobSettings, TypeAndConsole) {
    IniStore store(
        "[a]\r\ntype=PROGRAM\r\nconsole=true\r\n"
        "[b]\r\ntype=resource\r\nconsole=True\r\n"
        "[c]\r\ntype=include\r\n"
        "[d]\r\nconsole=yes\r\n");
    SectionIndex file(store);
    JobSettings a = ReadJobSettings(file, "a");
    // The type word matches in any case, unlike the value of console, where True in section b does
    // not count.
    EXPECT_EQ(a.kind, JobKind::Program);
    EXPECT_TRUE(a.console);
    // A file word in "type" reads as its own table's code; "console" is "true" exactly.
    JobSettings b = ReadJobSettings(file, "b");
    EXPECT_EQ(static_cast<uint32_t>(b.kind), 7u);
    EXPECT_FALSE(b.console);
    EXPECT_EQ(static_cast<uint32_t>(ReadJobSettings(file, "c").kind), 8u);
    // A section without a type line and a section that does not exist both give Unknown, so the
    // kind alone cannot tell them apart.
    EXPECT_EQ(ReadJobSettings(file, "d").kind, JobKind::Unknown);
    EXPECT_EQ(ReadJobSettings(file, "missing").kind, JobKind::Unknown);
}

// Create Project without a template; a job "HLA Program" demo, an entry file demo.hla in the
// project folder, a folder src, a unit util.hla in src; Close Project.
TEST_F(ProjectTest, WorkedExampleByteForByte) {
    // A reference to the shared options, not a copy: what is changed through it later still
    // reaches the file on close.
    WorkingOptions& w = AppSettings().working;
    w.optionFlags = kOptAutoIndent | kOptAutoDependency;
    w.tabSize = 4;
    w.backups = 0;
    ASSERT_TRUE(CreateProjectFile("demo"));

    Job* job = AddJob(JobKind::Program, "demo");
    ASSERT_NE(job, nullptr);
    // AddFileToJob takes no job argument, so the current job has to be set before files are added.
    SetCurrentJob(job);
    // Passing the project's own name as the folder means the project folder, and the entry is
    // saved with an empty folder field: demo.hla,,hlaprogram. The folder src below is saved as
    // util.hla,src,hlaunit.
    ASSERT_NE(AddFileToJob(FileType::HlaProgram, false, "demo", "demo"), nullptr);
    ASSERT_TRUE(CreateDirectoryAt(InProject("demo", "src")));
    // The section does not exist yet; this insert creates it, which is why [HPR Folders] ends up
    // last in the file.
    CurrentProject().file.InsertLine(kHprFolders, IniStore::kAppend, "src");
    ASSERT_NE(AddFileToJob(FileType::HlaUnit, false, "util", "src"), nullptr);
    // The find dialog was used while the project was open.
    w.findScope = 3;
    // Saved as 1_0005: hex, with an underscore before the last four digits. The options above need
    // only four digits and appear as 4040.
    w.findFlags = 0x10005;
    // Closing writes the find values into the project file, so the file can be compared only after
    // this.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);

    const std::string expected =
        "\r\n[HPR Settings]\r\n"
        "Project Version=10\r\n"
        "options=4040\r\n"
        "tab=4\r\n"
        "backups=0\r\n"
        "usetemp=false\r\n"
        "useunits=false\r\n"
        "useback=false\r\n"
        "findscope=3\r\n"
        "findflags=1_0005\r\n"
        "\r\n[HPR Jobs]\r\n"
        "demo\r\n"
        "\r\n[demo.files]\r\n"
        "kernel32.lib,,extlinked\r\n"
        "user32.lib,,extlinked\r\n"
        "demo.hla,,hlaprogram\r\n"
        "util.hla,src,hlaunit\r\n"
        "\r\n[demo]\r\n"
        "console=true\r\n"
        "output=demo.exe\r\n"
        "type=program\r\n"
        "main=demo.hla\r\n"
        "\r\n[demo.link]\r\n"
        "-heap:0x1000000,0x1000\r\n"
        "-machine:ix86\r\n"
        "\r\n"
        "\r\n[HPR Folders]\r\n"
        "src\r\n";
    EXPECT_EQ(test::ReadFile(InProject("demo", "demo.hpr")), expected);
    EXPECT_TRUE(FileExists(InProject("demo", "demo.hla")));
    EXPECT_TRUE(FileExists(InProject("demo", "src\\util.hla")));
    // No message box may have appeared during the whole sequence.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProjectTest, ReadingRulesOnLoad) {
    // a.hla has to exist on disk, or its entry would be skipped with a warning. K.LIB is never
    // created and still loads, since extlinked entries are not looked up in the project folder.
    WriteInProject("rules", "a.hla", "");
    MakeProject("rules",
                "[HPR Settings]\r\nProject Version=10\r\ntab=0\r\nbackups=0\r\noptions=0\r\n"
                "[HPR Jobs]\r\nJobA\r\n\r\n"
                // Kind keywords in capitals load like lower case.
                "[JobA.files]\r\nK.LIB,,EXTLINKED\r\na.hla,,HlaProgram\r\n\r\n"
                // A section whose name differs only in case is another job's.
                "[joba]\r\ntype=program\r\nconsole=true\r\n");
    WorkingOptions& w = AppSettings().working;
    // Set before opening, so that the zeros in the file have nonzero user values to leave alone:
    // tab=0 keeps 6.
    w = {0x40, 6, 2, 9, 10};
    OpenProject("rules");
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(w.tabSize, 6u);
    EXPECT_EQ(w.backups, 2u);
    EXPECT_EQ(w.optionFlags, 0x40u);

    Job* job = FindJob("joba"); // FindJob ignores case
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->name, "JobA");
    // The job is listed as JobA, so type=program and console=true under [joba] do not apply to it
    // and the defaults remain.
    EXPECT_EQ(job->kind, JobKind::Unknown);
    EXPECT_FALSE(job->console);

    // Documents follow the order of the lines in [JobA.files], and the display name keeps the
    // capitals of the entry.
    auto& docs = Documents().items;
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs.front()->fileType, FileType::ExtLinked);
    EXPECT_EQ(docs.front()->displayName, "K.LIB");
    EXPECT_EQ(docs.back()->fileType, FileType::HlaProgram);
    EXPECT_EQ(docs.back()->job, job);
}

} // namespace
} // namespace tesk
