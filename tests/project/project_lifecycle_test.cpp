/*
 * Takes projects through their life on disk and checks the result: opening by name or path,
 * console builds, closing with write-back, cancelled and failed closes, creation, and adding or
 * removing jobs and files. One fixture can write a small project with a queued and a held job; a
 * second fixture derives from it and starts with an open project and a selected DLL job, so its
 * tests go straight to file changes. Code under test and assertions meet in shared state reached
 * through accessor functions: current project, document list, working options and hooks. Message
 * boxes and output text pile up in the fixture, so tests clear them before counting again. Order
 * matters throughout: options, run mode and hooks are set before the call they should influence.
 */
#include "project/project.h"

#include <gtest/gtest.h>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;

// The text ends inside [HPR Settings], so key lines appended directly after it join that section
// until the next bracketed heading. Callers that add a section begin with a blank line and their
// own heading.
constexpr char kSettings[] = "[HPR Settings]\r\nProject Version=10\r\n";

class Lifecycle : public ProjectTest {
protected:
    // A small project "demo": job demo with an entry file and a library, job held with an include.
    std::string MakeDemo(const std::string& extraSettings = "") {
        // The entry file has to exist on disk, because opening skips an entry whose file is
        // missing. kernel32.lib needs no such file: linked libraries are listed without one.
        WriteInProject("demo", "demo.hla", "program demo;");
        CreateDirectoryAt(InProject("demo", "inc"));
        WriteInProject("demo", "inc\\x.hhf", "");
        // Extra settings go in before the job lists and thus land in the settings section; pass
        // complete key lines ending in CRLF. Writing the demo again replaces the project file,
        // which lets one test open it twice with different settings.
        return MakeProject(
            "demo", std::string(kSettings) + extraSettings +
                        "\r\n[HPR Jobs]\r\ndemo\r\n\r\n[Held Jobs]\r\nheld\r\n"
                        "\r\n[demo.files]\r\nkernel32.lib,,extlinked\r\ndemo.hla,,hlaprogram\r\n"
                        "\r\n[demo]\r\ntype=program\r\nconsole=true\r\nmain=demo.hla\r\n"
                        "\r\n[held.files]\r\nx.hhf,inc,include\r\n"
                        "\r\n[held]\r\ntype=miscjob\r\n");
    }
};

TEST_F(Lifecycle, BareNameOpensTheProjectUnderTheRoot) {
    MakeDemo();
    OpenProject("demo");
    ASSERT_TRUE(ProjectIsOpen());
    Project& p = CurrentProject();
    EXPECT_EQ(p.fileName, "demo.hpr");
    // Opening moves the current directory to the project folder, the base for the relative
    // document paths checked below.
    EXPECT_EQ(p.folder, CurrentDirectory());
    EXPECT_TRUE(FileExists(JoinPath(p.folder, "demo.hpr")));
    EXPECT_TRUE(boxes_.Shown().empty());
    // Jobs in order: queued, then held; the last read is the current job.
    ASSERT_EQ(p.jobs.size(), 2u);
    EXPECT_EQ(p.jobs[0]->name, "demo");
    EXPECT_TRUE(p.jobs[0]->queued);
    EXPECT_TRUE(p.jobs[0]->console);
    EXPECT_EQ(p.jobs[0]->kind, JobKind::Program);
    EXPECT_EQ(p.jobs[1]->name, "held");
    EXPECT_FALSE(p.jobs[1]->queued);
    EXPECT_EQ(p.jobs[1]->kind, JobKind::MiscJob);
    EXPECT_EQ(p.currentJob, p.jobs[1].get());
    // Files in order, each owned by its job; paths stay relative.
    auto& docs = Documents().items;
    ASSERT_EQ(docs.size(), 3u);
    auto it = docs.begin();
    // This library exists nowhere under the project, yet it becomes a document and no message box
    // appears.
    EXPECT_EQ((*it)->fullPath, "kernel32.lib");
    EXPECT_EQ((*it)->job, p.jobs[0].get());
    ++it;
    EXPECT_EQ((*it)->fullPath, "demo.hla");
    EXPECT_EQ((*it)->fileType, FileType::HlaProgram);
    ++it;
    // An entry line reads name, folder, type, so "x.hhf,inc,include" gives the path inc\x.hhf
    // while the display name stays x.hhf.
    EXPECT_EQ((*it)->fullPath, "inc\\x.hhf");
    EXPECT_EQ((*it)->displayName, "x.hhf");
    EXPECT_EQ((*it)->job, p.jobs[1].get());
}

TEST_F(Lifecycle, OpeningByNameWithExtensionOrPath) {
    std::string path = MakeDemo();
    OpenProject("demo.hpr");
    EXPECT_TRUE(ProjectIsOpen());
    // Closing in between makes the second open start from the same closed state as the first, so
    // both name forms are tested alone.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    OpenProject(path);
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().fileName, "demo.hpr");
    // Opening another project closes this one first (its file is written back).
    MakeProject("other", std::string(kSettings));
    OpenProject("other");
    EXPECT_EQ(CurrentProject().fileName, "other.hpr");
    std::string last;
    // The remembered project is the one closed last, not the one open now: it still holds demo's
    // path while other is open.
    ASSERT_TRUE(AppSettings().user.LastProject(last));
    EXPECT_EQ(last, path);
}

TEST_F(Lifecycle, MissingFilesAreReported) {
    MakeDemo();
    // A path with a folder whose file is not there.
    OpenProject(JoinPath(ProjectFolder("demo"), "nothere.hpr"));
    EXPECT_FALSE(ProjectIsOpen());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    // A path that fails names just the file in its box, whereas a bare name gets a warning with a
    // hint about the folder rule, as the second half shows.
    EXPECT_EQ(boxes_.Shown()[0].title, "File Open Failure");
    EXPECT_EQ(boxes_.Shown()[0].text, "nothere.hpr");
    // Without this the next count would be two, since the boxes accumulate over the test.
    boxes_.Clear();

    // A folder without its project file: the folder tried stays the current directory.
    CreateDirectoryAt(ProjectFolder("empty"));
    OpenProject("empty");
    EXPECT_FALSE(ProjectIsOpen());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].title, "TESK WARNING");
    EXPECT_EQ(boxes_.Shown()[0].text,
              "Project file not found :empty.hpr\r\nNote: Project folder must match hpr name "
              "for detection");
    EXPECT_EQ(FileNamePart(CurrentDirectory()), "empty");
}

TEST_F(Lifecycle, MissingEntryFileIsSkippedAndItsLineKept) {
    // Three entries with no file behind them: two of checked types, which should be skipped with a
    // warning, and one linked library, which should still load.
    MakeProject("gap", std::string(kSettings) +
                           "\r\n[HPR Jobs]\r\ngap\r\n\r\n[gap.files]\r\ngone.hla,src,hlaunit\r\n"
                           "gone.bin,,binary\r\nk.lib,,extlinked\r\n\r\n[gap]\r\ntype=modular\r\n");
    OpenProject("gap");
    ASSERT_TRUE(ProjectIsOpen());
    // The warning joins the folder field to the name: "gone.hla,src,hlaunit" is reported as
    // src\gone.hla, while the empty folder field of gone.bin adds nothing.
    EXPECT_EQ(output_, "Warning: file not found > src\\gone.hla\r\n"
                       "Warning: file not found > gone.bin\r\n");
    ASSERT_EQ(Documents().items.size(), 1u);
    EXPECT_EQ(Documents().items.front()->displayName, "k.lib");
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    // The file is read after the close, so this proves that the write-back keeps lines that never
    // became documents. A file that is absent for a while therefore does not drop out of the
    // project.
    std::string text = test::ReadFile(InProject("gap", "gap.hpr"));
    EXPECT_NE(text.find("gone.hla,src,hlaunit\r\ngone.bin,,binary\r\n"), std::string::npos);
}

TEST_F(Lifecycle, MainfileNamingNoDocumentLosesItsKeyAtClose) {
    // The hooks append to one shared list, so the test can check which calls came and also in what
    // order.
    std::vector<std::string> calls;
    ProjectHooks& h = InstalledProjectHooks();
    h.showDocumentTab = [&](Document& d) { calls.push_back("tab " + d.fullPath); };
    h.updateTitle = [&] { calls.push_back("title"); };
    h.showProjectStatus = [&](const std::string& s) { calls.push_back("status " + s); };

    MakeDemo("mainfile=src\\missing.hla\r\n");
    OpenProject("demo");
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Project mainfile not found, please select a new file");
    // With no document to show, neither the tab hook nor the title hook runs; the status call is
    // the sole entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"status Project"}));
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    // The search covers the whole saved text, so the key must be gone altogether and not merely
    // left empty.
    EXPECT_EQ(test::ReadFile(InProject("demo", "demo.hpr")).find("mainfile"), std::string::npos);

    // A mainfile that names a document (letter case ignored) is shown in a tab.
    calls.clear();
    // The close above removed the key from disk, so the project file is written afresh with a key
    // that does match.
    MakeDemo("mainfile=DEMO.HLA\r\n");
    OpenProject("demo");
    // The tab call comes first and carries the document's own spelling, demo.hla, not the DEMO.HLA
    // of the key. The key itself goes back to disk as it was written.
    EXPECT_EQ(calls.front(), "tab demo.hla");
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    EXPECT_NE(test::ReadFile(InProject("demo", "demo.hpr")).find("mainfile=DEMO.HLA"),
              std::string::npos);
}

TEST_F(Lifecycle, ConsoleModeSkipsTheWindows) {
    int windowCalls = 0;
    int scans = 0;
    ProjectHooks& h = InstalledProjectHooks();
    // The window hooks share one counter, so a single zero check covers them together; scanning is
    // counted apart because it must still happen in a console build.
    h.createEditor = [&](Document&) { ++windowCalls; };
    h.showDocumentTab = [&](Document&) { ++windowCalls; };
    h.updateTitle = [&] { ++windowCalls; };
    h.loadNotes = [&] { ++windowCalls; };
    h.rebuildProjectTree = [&] { ++windowCalls; };
    h.showProjectStatus = [&](const std::string&) { ++windowCalls; };
    h.scanDocument = [&](Document&) { ++scans; };

    // The run mode has to be set before opening, as it decides whether the window hooks run and
    // the mainfile key is checked.
    Process().cmdreturn = RunMode::ConsoleBuild;
    MakeDemo("mainfile=missing.hla\r\n");
    EXPECT_TRUE(OpenProjectForBuild("demo.hpr"));
    EXPECT_EQ(windowCalls, 0);
    // The three are kernel32.lib, demo.hla and inc\x.hhf.
    EXPECT_EQ(scans, 3); // every document is scanned, whatever its kind
    EXPECT_TRUE(boxes_.Shown().empty());
    // The key is only checked when windows exist.
    EXPECT_TRUE(CurrentProject().file.HasKey(kHprSettings, "mainfile"));

    Process().cmdreturn = RunMode::Windowed;
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    // Reset after the close, so that calls made while closing cannot help the next open pass the
    // check.
    windowCalls = 0;
    OpenProject("demo");
    EXPECT_GT(windowCalls, 3);
}

TEST_F(Lifecycle, CloseWritesBackAndRestores) {
    // The options value is hexadecimal and may hold an underscore as a separator: 1_0000 reads as
    // 0x10000, and the close must write the same number back.
    MakeDemo("tab=2\r\nbackups=3\r\noptions=1_0000\r\nfindscope=0\r\nusetemp=true\r\n");
    WorkingOptions& w = AppSettings().working;
    // These stand for the user's own options before a project is open, in the order option flags,
    // tab size, backups, find scope, find flags. Opening lays the project's values over them and
    // closing must bring these back.
    w = {0x40, 8, 0, 5, 6};
    OpenProject("demo");
    ASSERT_TRUE(ProjectIsOpen());
    // Copied as a string because the folder is still needed below, after the project has been
    // closed.
    std::string folder = CurrentProject().folder;
    // usetemp=true points this variable at the project's own temp folder; the close must set it
    // back to the one under the home folder.
    EXPECT_EQ(GetEnvironmentValue("hlatmp"), JoinPath(folder, "temp"));
    EXPECT_EQ(w.tabSize, 2u);
    EXPECT_EQ(w.backups, 3u);
    EXPECT_EQ(w.optionFlags, 0x10000u);
    EXPECT_EQ(w.findScope, 5u); // zero does not override
    w.tabSize = 7;              // changed while open: belongs to the project

    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    EXPECT_FALSE(ProjectIsOpen());
    EXPECT_TRUE(Documents().items.empty());
    EXPECT_EQ(w.optionFlags, 0x40u);
    // The user's 8 returns, although the value was 2 on opening and 7 at the end. The 7 goes to
    // the project file instead, as the saved text shows.
    EXPECT_EQ(w.tabSize, 8u);
    EXPECT_EQ(w.backups, 0u);
    EXPECT_EQ(w.findScope, 5u);
    EXPECT_EQ(w.findFlags, 6u);
    EXPECT_EQ(GetEnvironmentValue("hlatmp"), Process().home + "\\temp");
    EXPECT_EQ(CurrentDirectory(), Root());
    std::string last;
    ASSERT_TRUE(AppSettings().user.LastProject(last));
    EXPECT_EQ(last, JoinPath(folder, "demo.hpr"));

    IniStore saved(test::ReadFile(InProject("demo", "demo.hpr")));
    EXPECT_EQ(saved.ReadInt(kHprSettings, "tab"), 7);
    EXPECT_EQ(saved.ReadInt(kHprSettings, "backups"), 3);
    EXPECT_EQ(saved.ReadHex(kHprSettings, "options"), 0x10000u);
    // The values in force at close are what gets saved: find scope was 0 in the file and comes
    // back as 5, and find flags had no key at all and is now written as 6.
    EXPECT_EQ(saved.ReadHex(kHprSettings, "findscope"), 5u);
    EXPECT_EQ(saved.ReadHex(kHprSettings, "findflags"), 6u);
    // Without a project, closing does nothing and reports no cancel.
    EXPECT_EQ(CloseProject(), CloseResult::Closed);
}

TEST_F(Lifecycle, CancelledSaveQuestionKeepsTheOpenProject) {
    MakeDemo();
    MakeProject("other", std::string(kSettings));
    OpenProject("demo");
    ASSERT_TRUE(ProjectIsOpen());
    // Taken after opening, so the comparison at the end shows whether any cancelled attempt wrote
    // to the project file.
    std::string before = test::ReadFile(InProject("demo", "demo.hpr"));
    // Stands in for a user who cancels the question about unsaved documents. Opening, creating and
    // closing below all have to pass through this hook and stop there.
    InstalledProjectHooks().closeAllDocuments = [] { return CloseResult::Cancelled; };

    OpenProject("other");
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().fileName, "demo.hpr");
    // The directory must not have moved to the other project, or demo's relative document paths
    // would point into the wrong folder.
    EXPECT_EQ(CurrentDirectory(), CurrentProject().folder);
    EXPECT_EQ(Documents().items.size(), 3u);
    EXPECT_FALSE(CreateProjectFile("fresh"));
    // The cancel has to take effect before the new folder is made, so a refused creation leaves
    // nothing behind on disk.
    EXPECT_FALSE(DirectoryExists(ProjectFolder("fresh")));
    EXPECT_EQ(CloseProject(), CloseResult::Cancelled);
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(test::ReadFile(InProject("demo", "demo.hpr")), before);
}

TEST_F(Lifecycle, FailedSaveAtCloseAsksAndNeverLosesTheFile) {
    MakeDemo();
    OpenProject("demo");
    ASSERT_TRUE(ProjectIsOpen());
    // The file name now names a folder: the save cannot replace it.
    CurrentProject().fileName = "blocked";
    CreateDirectoryAt(InProject("demo", "blocked"));

    // No means do not close without saving: the close counts as cancelled and the project stays
    // open, so the user can try again.
    boxes_.Answer(kAnswerNo);
    EXPECT_EQ(CloseProject(), CloseResult::Cancelled);
    EXPECT_TRUE(ProjectIsOpen());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].title, "TESK WARNING");
    EXPECT_NE(boxes_.Shown()[0].text.find("Could not save the project file"), std::string::npos);

    // Yes accepts the loss of the unsaved project settings, so the project closes although the
    // save fails again. The folder in the way must survive both attempts.
    boxes_.Answer(kAnswerYes);
    EXPECT_EQ(CloseProject(), CloseResult::Closed);
    EXPECT_FALSE(ProjectIsOpen());
    EXPECT_TRUE(DirectoryExists(InProject("demo", "blocked")));
}

TEST_F(Lifecycle, CreateProjectFile) {
    // The flags come out as hexadecimal without a prefix, 0x2040 as options=2040, then tab 3 and
    // backups 1. The two find values are zero and get no line in the new file.
    AppSettings().working = {0x2040, 3, 1, 0, 0};
    ASSERT_TRUE(CreateProjectFile("fresh"));
    EXPECT_EQ(CurrentProject().fileName, "fresh.hpr");
    EXPECT_EQ(test::ReadFile(InProject("fresh", "fresh.hpr")),
              "\r\n[HPR Settings]\r\nProject Version=10\r\noptions=2040\r\ntab=3\r\nbackups=1\r\n"
              "usetemp=false\r\nuseunits=false\r\nuseback=false\r\n");
    // A name taken already.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    EXPECT_FALSE(CreateProjectFile("fresh"));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "A project by that name already exists");
    EXPECT_FALSE(ProjectIsOpen());
    // A stray project file of the same name in the root is not the one opened.
    test::WriteFile(JoinPath(Root(), "other.hpr"), std::string(kSettings));
    ASSERT_TRUE(CreateProjectFile("other"));
    EXPECT_EQ(CurrentProject().folder, CurrentDirectory());
    EXPECT_EQ(FileNamePart(CurrentProject().folder), "other");
}

TEST_F(Lifecycle, AddJobAddsRecordsAndDefaultLibraries) {
    MakeProject("p", std::string(kSettings));
    OpenProject("p");
    // Set before the job is added, since this flag makes the program job a windowed one: its
    // console field is false below.
    AppSettings().working.optionFlags = kOptLinkAsPeGui;
    // The extension is cut from the name, so the job is called gui. Two linked libraries come with
    // it as documents, without a file on disk being asked for.
    Job* gui = AddJob(JobKind::Program, "gui.hla");
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->name, "gui");
    EXPECT_FALSE(gui->console);
    EXPECT_TRUE(gui->queued);
    EXPECT_EQ(CurrentProject().currentJob, nullptr); // adding selects nothing
    ASSERT_EQ(Documents().items.size(), 2u);
    for (auto& d : Documents().items) {
        EXPECT_EQ(d->job, gui);
        EXPECT_EQ(d->fileType, FileType::ExtLinked);
    }
    // With the held list showing, a new job goes into that list instead of the queue.
    CurrentProject().heldListShown = true;
    Job* lib = AddJob(JobKind::Library, "lib");
    ASSERT_NE(lib, nullptr);
    EXPECT_FALSE(lib->queued);
    EXPECT_FALSE(lib->console);
    // Zero is the index of the first line in the held section, so this means found, not missing.
    EXPECT_EQ(CurrentProject().file.FindLine(kHeldJobs, "lib"), 0);
    EXPECT_EQ(FindJob("LIB"), lib);
    // Kinds outside the table and unusable names are refused.
    EXPECT_EQ(AddJob(static_cast<JobKind>(8), "x"), nullptr);
    // Cutting the extension from this name leaves nothing to call the job. The next name starts
    // with a bracket and would look like a section heading in the project file.
    EXPECT_EQ(AddJob(JobKind::Target, ".hla"), nullptr);
    EXPECT_EQ(AddJob(JobKind::Target, "[x"), nullptr);
    // Counts just gui and lib: the refused calls must not leave a half-made job behind.
    EXPECT_EQ(CurrentProject().jobs.size(), 2u);
}

// Starts its tests with project p open, a folder src that exists on disk and is listed in the
// project, and the DLL job d selected. That job brings kernel32.lib and user32.lib, which is why
// expected file lists begin with those two lines.
class JobFiles : public Lifecycle {
protected:
    void SetUp() override {
        Lifecycle::SetUp();
        CreateDirectoryAt(ProjectFolder("p"));
        CreateDirectoryAt(InProject("p", "src"));
        MakeProject("p", std::string(kSettings) + "\r\n[HPR Folders]\r\nsrc\r\n");
        OpenProject("p");
        ASSERT_TRUE(ProjectIsOpen());
        job_ = AddJob(JobKind::Dll, "d");
        // Needed because adding a job does not select it, and files are added to the selected job;
        // with none selected the add is refused.
        SetCurrentJob(job_);
        // Drops text written during setup, so tests can compare the output as a whole.
        output_.clear();
    }
    // Returns the raw entry lines of job d, so a comparison also checks their order, letter case
    // and empty fields.
    std::string Files() {
        std::string text;
        CurrentProject().file.ReadSectionText("d.files", text);
        return text;
    }
    // The marker stays in place when the key is absent, because the read then leaves the string as
    // it was. A missing key can thus be told from an empty one.
    std::string Key(const char* key) {
        std::string v = "(none)";
        CurrentProject().file.ReadString("d", key, v);
        return v;
    }
    Job* job_ = nullptr;
};

TEST_F(JobFiles, KindsExtensionsAndKeys) {
    // The project's own name as folder means the project folder itself: the path has no folder
    // part and the entry line gets an empty field, "main.hla,,hlaprogram". The missing extension
    // is supplied from the type.
    Document* entry = AddFileToJob(FileType::HlaProgram, false, "main", "p");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fullPath, "main.hla");
    EXPECT_EQ(entry->job, job_);
    EXPECT_EQ(Key("main"), "main.hla");
    // The folder part of the name is dropped in favour of the folder argument, so sub\low.asm
    // becomes src\low.asm. The .asm extension wins over the requested type and turns the HLA unit
    // into an ASM unit.
    Document* asmUnit = AddFileToJob(FileType::HlaUnit, false, "sub\\low.asm", "src");
    ASSERT_NE(asmUnit, nullptr);
    EXPECT_EQ(asmUnit->fullPath, "src\\low.asm");
    EXPECT_EQ(asmUnit->fileType, FileType::AsmUnit);
    Document* def = AddFileToJob(FileType::Def, false, "exports", "src");
    ASSERT_NE(def, nullptr);
    // This key holds the bare file name although the file lies in src, whereas the target key
    // below includes the folder. Removal has to recognise both forms.
    EXPECT_EQ(Key("def"), "exports.def");
    Document* rc = AddFileToJob(FileType::Resource, false, "r", "p");
    ASSERT_NE(rc, nullptr);
    Document* trell = AddFileToJob(FileType::Trell, false, "make", "src");
    ASSERT_NE(trell, nullptr);
    EXPECT_EQ(Key("target"), "src\\make.trx");
    EXPECT_EQ(Files(), "kernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\nmain.hla,,hlaprogram\r\n"
                       "low.asm,src,asmunit\r\nexports.def,src,def\r\nr.rc,,resource\r\n"
                       "make.trx,src,trell\r\n");
    EXPECT_TRUE(FileExists(InProject("p", "src\\low.asm")));
    EXPECT_EQ(test::ReadFile(InProject("p", "r.rc")), "");

    // Removing deletes the file, the line and the key that named it.
    RemoveFileFromJob(entry);
    EXPECT_EQ(Key("main"), "(none)");
    EXPECT_FALSE(FileExists(InProject("p", "main.hla")));
    RemoveFileFromJob(def);
    EXPECT_EQ(Key("def"), "(none)");
    RemoveFileFromJob(trell);
    EXPECT_EQ(Key("target"), "(none)");
    EXPECT_FALSE(FileExists(InProject("p", "src\\make.trx")));
    EXPECT_EQ(Files(), "kernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n"
                       "low.asm,src,asmunit\r\nr.rc,,resource\r\n");
    // Seven documents less the three removed: two libraries, low.asm and r.rc remain.
    EXPECT_EQ(Documents().items.size(), 4u);
}

TEST_F(JobFiles, ExistingFileIsAddedNeverOverwritten) {
    test::WriteFile(InProject("p", "src\\keep.hhf"), "precious");
    // The name gains .hhf and so meets the file just written. The add still succeeds, with a
    // warning in place of a new empty file.
    Document* doc = AddFileToJob(FileType::Include, false, "keep", "src");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(test::ReadFile(InProject("p", "src\\keep.hhf")), "precious");
    EXPECT_EQ(output_,
              "Warning: file already exists, added to the job unchanged > src\\keep.hhf\r\n");
    // An import onto an existing name keeps the existing file as well.
    test::WriteFile(home_.File("keep.hhf"), "other");
    output_.clear();
    ASSERT_NE(AddFileToJob(FileType::Include, true, home_.File("keep.hhf"), "src"), nullptr);
    EXPECT_EQ(test::ReadFile(InProject("p", "src\\keep.hhf")), "precious");
    EXPECT_FALSE(output_.empty());
}

TEST_F(JobFiles, Import) {
    test::WriteFile(home_.File("lib.hla"), "unit lib;");
    // The third argument is now the full path of a source file outside the project; its file name
    // is kept and its content copied into src.
    Document* doc = AddFileToJob(FileType::HlaUnit, true, home_.File("lib.hla"), "src");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->fullPath, "src\\lib.hla");
    EXPECT_EQ(doc->fileType, FileType::HlaUnit);
    EXPECT_EQ(test::ReadFile(InProject("p", "src\\lib.hla")), "unit lib;");

    // A source that cannot be read: a message, nothing added.
    std::string before = Files();
    size_t docs = Documents().items.size();
    EXPECT_EQ(AddFileToJob(FileType::Misc, true, home_.File("nope.txt"), "src"), nullptr);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Could not read the file to import :" + home_.File("nope.txt"));
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Documents().items.size(), docs);
    EXPECT_FALSE(FileExists(InProject("p", "src\\nope.txt")));
}

TEST_F(JobFiles, StandardTemplates) {
    std::string standard = JoinPath(Process().templatesFolder, "standard");
    test::WriteFile(JoinPath(standard, "program.txt"), "program $(filename);\r\nend $(filename);");
    test::WriteFile(JoinPath(standard, "assembler.txt"), "; $(filename)");
    test::WriteFile(JoinPath(standard, "unit.txt"), "unit $(filename);");
    // One row per add: the name passed in, the file expected on disk and its full expected
    // content.
    struct Case {
        FileType type;
        const char* name;
        const char* file;
        const char* text;
    } cases[] = {
        {FileType::HlaProgram, "hello", "hello.hla", "program hello;\r\nend hello;"},
        {FileType::AsmProgram, "start.asm", "start.asm", "; start"},
        {FileType::HlaUnit, "u.x.hla", "u.x.hla", "unit u.x;"},
        {FileType::AsmUnit, "v.asm", "v.asm", ""}, // no template for an ASM unit
        {FileType::Include, "h", "h.hhf", ""},
    };
    // The templates are used when this flag is set; clearing it further down gives an empty file
    // for the same type that got a program text here.
    AppSettings().working.optionFlags = kOptUseStandardTemplates;
    for (const Case& c : cases) {
        ASSERT_NE(AddFileToJob(c.type, false, c.name, "p"), nullptr) << c.name;
        EXPECT_EQ(test::ReadFile(InProject("p", c.file)), c.text) << c.name;
    }
    // The templates lie outside the project, so this guards against a current directory left
    // pointing at their folder.
    EXPECT_EQ(CurrentDirectory(), CurrentProject().folder);
    // Off: an empty file.
    AppSettings().working.optionFlags = 0;
    ASSERT_NE(AddFileToJob(FileType::HlaProgram, false, "plain", "p"), nullptr);
    EXPECT_EQ(test::ReadFile(InProject("p", "plain.hla")), "");
}

TEST_F(JobFiles, RefusedNames) {
    EXPECT_EQ(AddFileToJob(FileType::Misc, false, "", "p"), nullptr);
    // A comma separates the fields of an entry line, so a name holding one could not be read back.
    EXPECT_EQ(AddFileToJob(FileType::Misc, false, "a,b.txt", "p"), nullptr);
    // Linked libraries are refused here whatever their name; they are added through
    // AddLinkedLibrary.
    EXPECT_EQ(AddFileToJob(FileType::ExtLinked, false, "k.lib", "p"), nullptr);
    EXPECT_EQ(AddFileToJob(FileType::Misc, false, "q\"x.txt", "p"), nullptr);
    // Four refusals but three boxes: not every refusal is reported to the user.
    EXPECT_EQ(boxes_.Shown().size(), 3u);
    // A folder line with a quote (written by hand) would carry it into the entry.
    CreateDirectoryAt(InProject("p", "src\" -x"));
    EXPECT_EQ(AddFileToJob(FileType::Misc, false, "y.txt", "src\" -x"), nullptr);
    EXPECT_EQ(boxes_.Texts().back(), "Not a usable folder :src\" -x\r\nA folder must not hold "
                                     "a double quote or a control character");
    SetCurrentJob(nullptr);
    EXPECT_EQ(AddFileToJob(FileType::Misc, false, "x.txt", "p"), nullptr);
    EXPECT_FALSE(FileExists(InProject("p", "x.txt")));
}

TEST_F(JobFiles, LinkedLibraries) {
    // Just the file name is kept, in the letter case given, and the library need not exist:
    // nothing was written at this path.
    Document* lib = AddLinkedLibrary(home_.File("Extra.LIB"));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->fullPath, "Extra.LIB");
    EXPECT_EQ(lib->job, job_);
    // Already linked by this job (case ignored): nothing added.
    EXPECT_EQ(AddLinkedLibrary("extra.lib"), nullptr);
    EXPECT_EQ(AddLinkedLibrary("KERNEL32.lib"), nullptr);
    // Another job may link the same library.
    Job* other = AddJob(JobKind::Library, "other");
    // The duplicate check looks at the selected job's libraries, so the selection has to change
    // before the same name is accepted.
    SetCurrentJob(other);
    ASSERT_NE(AddLinkedLibrary("extra.lib"), nullptr);
    SetCurrentJob(job_);
    EXPECT_EQ(Files(), "kernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\nExtra.LIB,,extlinked\r\n");

    // Removing a library deletes nothing from disk, also through RemoveFileFromJob.
    test::WriteFile(InProject("p", "user32.lib"), "keep");
    RemoveLinkedLibrary(lib);
    // The job is compared as well as the name, because another job may link a library of the same
    // name.
    for (auto& d : Documents().items)
        if (d->job == job_ && d->displayName == "user32.lib") {
            RemoveFileFromJob(d.get());
            // The loop must end here: the removal takes an element out of the very list being
            // walked, so neither the iterator nor d may be used again.
            break;
        }
    EXPECT_EQ(Files(), "kernel32.lib,,extlinked\r\n");
    EXPECT_TRUE(FileExists(InProject("p", "user32.lib")));
}

TEST_F(JobFiles, RemoveFindsLinesWrittenDifferently) {
    IniStore& file = CurrentProject().file;
    test::WriteFile(InProject("p", "src\\w.hhf"), "");
    // The line is written by hand in capitals and the document made separately, so the two differ
    // in spelling. Removal must still pair them, or the line would stay behind and bring the entry
    // back at the next open.
    file.InsertLine("d.files", IniStore::kAppend, "W.HHF,SRC,INCLUDE");
    Document* doc = AddProjectFile("include", "src\\w.hhf");
    ASSERT_NE(doc, nullptr);
    // The document is made without an owning job, so the test sets it; removal works on that job's
    // lines.
    doc->job = job_;
    test::WriteFile(InProject("p", "odd.x"), "");
    // A quoted name with a type word the program does not know. Its document gets the type
    // Unknown, so the line cannot be found by writing out name and type again and comparing.
    file.InsertLine("d.files", IniStore::kAppend, "\"odd.x\",,strange");
    Document* odd = AddProjectFile("strange", "odd.x");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->fileType, FileType::Unknown);
    odd->job = job_;
    RemoveFileFromJob(doc);
    RemoveFileFromJob(odd);
    EXPECT_EQ(Files(), "kernel32.lib,,extlinked\r\nuser32.lib,,extlinked\r\n");
}

TEST_F(JobFiles, ConsolidateWindowsHeader) {
    std::vector<std::string> launched;
    std::vector<std::string> reloaded;
    int saves = 0;
    ProjectHooks& h = InstalledProjectHooks();
    h.saveAllDocuments = [&] { ++saves; };
    h.launchAction = [&](const LaunchRequest& r) {
        // Flattens a request to "clear|command line|captured|mode", so one string comparison
        // checks the lot. "1|...|1|5" below means output cleared, output captured and mode number
        // 5.
        launched.push_back(std::to_string(r.clear == ClearOutput::Yes) + "|" + r.commandLine + "|" +
                           std::to_string(r.captured) + "|" +
                           std::to_string(static_cast<int>(r.mode)));
        return 0u;
    };
    h.reloadDocument = [&](Document& d) { reloaded.push_back(d.fullPath); };

    ConsolidateWindowsHeader();
    EXPECT_EQ(output_, "\r\nNo scan header selected\r\nRight-click on a header created "
                       "specifically for sifter\r\n from the Project Panel and select 'Dedicate "
                       "to sifter'\r\n");
    output_.clear();
    CurrentProject().file.WriteString(kHprSettings, "sifter header", "src\\w32.hhf");
    ConsolidateWindowsHeader();
    EXPECT_EQ(output_, "\r\nHeader File dedicated to sifter :src\\w32.hhf no longer exists.\r\n"
                       "It may have been deleted or moved to another location.\r\n"
                       "Dedicate a new header file from Project Panel.\r\n");
    EXPECT_TRUE(launched.empty());

    // Creates src\w32.hhf, the file that the key set above already names, so the third run gets
    // past the missing-file message.
    Document* header = AddFileToJob(FileType::Include, false, "w32", "src");
    ASSERT_NE(header, nullptr);
    header->fullPath = "SRC\\W32.HHF"; // the match ignores letter case
    output_.clear();
    ConsolidateWindowsHeader();
    // One save per run: the documents are saved even in the two runs that end with a message and
    // launch nothing.
    EXPECT_EQ(saves, 3);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], "1|sifter p.hpr -w" + Process().home +
                               "\\hlainc\\w32\\win32.hhf -osrc\\w32.hhf|1|5");
    // The reload gets the document in its own spelling, while the command line uses the spelling
    // stored in the key.
    EXPECT_EQ(reloaded, (std::vector<std::string>{"SRC\\W32.HHF"}));
}

} // namespace
} // namespace tesk
