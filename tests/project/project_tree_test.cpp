/*
 * Compares the project tree's rows with a written listing, then checks the mark on changed files,
 * the context menus and the commands behind them. OpenFixture() writes the files, opens the tree
 * project and adds two free documents, and the tests read everything back through the global
 * project and document list. PanelCommands builds on that fixture and replaces the launch, save,
 * reload and refresh hooks with recorders, so no program is started. Its tests set the context
 * node first, run a command by its number, and then look at the recorded launches and events, the
 * output text or the message boxes.
 */
#include "project/project_tree.h"

#include <gtest/gtest.h>

#include <functional>

#include "project/panel_commands.h"
#include "resources/resource_ids.h"
#include "tests/project/project_fixture.h"
#include "tests/project/tree_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;
using test::WriteFile;

// The rows depth first, as the tree shows them.
std::vector<std::string> Flatten(const std::vector<TreeRow>& rows) {
    std::vector<std::string> out;
    // Rows lie in one flat vector and name their parent by index, with -1 for the top level. Each
    // call scans the whole vector for children of one parent, which keeps siblings in their stored
    // order. A file under a group under a job has depth 2 and so gets four blanks: "    util.hla
    // #8".
    std::function<void(int, int)> walk = [&](int parent, int depth) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].parent != parent) continue;
            out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + rows[i].text + " #" +
                          std::to_string(rows[i].image));
            walk(static_cast<int>(i), depth + 1);
        }
    };
    walk(-1, 0);
    return out;
}

// Returns the first row with exactly this text, so "Sources" finds the group of the first job that
// has one. The pointer goes into the caller's vector and holds only while that vector is alive and
// unchanged.
const TreeRow* RowNamed(const std::vector<TreeRow>& rows, const std::string& text) {
    for (const TreeRow& r : rows)
        if (r.text == text) return &r;
    return nullptr;
}

// Searches all open documents, including the free ones and the linked library, which has a
// document though it has no row in the tree.
Document* DocNamed(const std::string& name) {
    for (auto& d : Documents().items)
        if (d->displayName == name) return d.get();
    return nullptr;
}

class TreeTest : public ProjectTest {
protected:
    void OpenFixture() {
        for (const std::string& f : test::TreeProjectFiles()) {
            // The list uses no folder but src, so the name is fixed here. Two files lie in it, and
            // the second pass finds the folder already made.
            if (f.find('\\') != std::string::npos) CreateDirectoryAt(InProject("tree", "src"));
            WriteInProject("tree", f, "x");
        }
        OpenProject(MakeProject("tree", test::kTreeProjectText));
        ASSERT_TRUE(ProjectIsOpen());
        // Position 1 puts the stray name ahead of later jobs, so a layout that stopped at an
        // unknown name, instead of skipping it, would lose their rows.
        CurrentProject().file.InsertLine(kHprJobs, 1, test::kTreeStrayLine);
        // Free documents, in an order the sort must change.
        WriteFile(home_.File("free.txt"), "f");
        WriteFile(home_.File("blob.bin"), "b");
        AppendDocument("free.txt", home_.File("free.txt"), FileType::Misc);
        AppendDocument("blob.bin", home_.File("blob.bin"), FileType::Binary);
        // Gives each document with a file the time that file has on disk, the free documents
        // included, so none starts out marked as changed. The linked library is left out because
        // there is no file to ask.
        for (auto& d : Documents().items)
            if (d->fileType != FileType::ExtLinked) d->writeTime = FileWriteTime(DocumentDiskPath(*d));
    }
};

TEST_F(TreeTest, RowsFollowEveryRuleOfTheLayout) {
    OpenFixture();
    std::vector<TreeRow> rows = ProjectTreeRows();
    // Flatten follows the parent links, so it would give the same listing even if a child were
    // stored ahead of its parent. That is why the storage order gets its own check below.
    EXPECT_EQ(Flatten(rows), test::TreeProjectRows());
    // Parents come before their children, so the tree can insert the rows in order.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_LT(rows[i].parent, static_cast<int>(i));

    // Data: a job item its Job, a file its Document, a group none; a target job the script
    // its "target" names, or none.
    const TreeRow* app = RowNamed(rows, "app");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->job, FindJob("app"));
    EXPECT_EQ(app->document, nullptr);
    const TreeRow* build = RowNamed(rows, "build");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->job, nullptr);
    EXPECT_EQ(build->document, DocNamed("make.trx"));
    // The row of a target job holds the script as its document and leaves job null, so the job it
    // stands for is found in owner.
    EXPECT_EQ(build->owner, FindJob("build"));
    const TreeRow* pending = RowNamed(rows, "pending");
    ASSERT_TRUE(pending);
    // The job pending has a script among its files but no "target" key, and the script must not be
    // taken in its place.
    EXPECT_EQ(pending->document, nullptr);
    const TreeRow* sources = RowNamed(rows, "Sources");
    ASSERT_TRUE(sources);
    EXPECT_EQ(sources->job, nullptr);
    EXPECT_EQ(sources->document, nullptr);
    EXPECT_EQ(RowNamed(rows, "zeta.hla")->document, DocNamed("zeta.hla"));
    // The library is listed in app's files and opened as a document, yet it gets no row.
    EXPECT_EQ(RowNamed(rows, "kernel32.lib"), nullptr);
}

TEST_F(TreeTest, TargetNamingAFileOfAnotherJobHasNoDatum) {
    OpenFixture();
    // This changes the project text in memory, and the rows are built from it afterwards. The
    // script gen.trx is an open document, so a lookup by name over all documents would find it;
    // only the files of build itself may count.
    CurrentProject().file.WriteString("build", "target", "gen.trx"); // app's script
    std::vector<TreeRow> rows = ProjectTreeRows();
    const TreeRow* build = RowNamed(rows, "build");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->document, nullptr);
}

TEST_F(TreeTest, WithoutAProjectOnlyOrphansShow) {
    WriteFile(home_.File("b.txt"), "");
    WriteFile(home_.File("a.txt"), "");
    // The files are added as b, then a, so the expected order under "orphans" can come only from
    // sorting.
    AppendDocument("b.txt", home_.File("b.txt"), FileType::Misc);
    AppendDocument("a.txt", home_.File("a.txt"), FileType::Misc);
    EXPECT_EQ(Flatten(ProjectTreeRows()),
              (std::vector<std::string>{"orphans #0", "  a.txt #1", "  b.txt #1"}));
}

TEST_F(TreeTest, JobListedTwiceShowsOnce) {
    OpenFixture();
    // The second listing stands in the held list and in other letter case, so neither a check
    // within one list nor an exact comparison would notice the repeat.
    CurrentProject().file.InsertLine(kHeldJobs, IniStore::kAppend, "APP");
    std::vector<std::string> flat = Flatten(ProjectTreeRows());
    EXPECT_EQ(std::count(flat.begin(), flat.end(), "app #5"), 1);
}

TEST_F(TreeTest, ChangedMarkFollowsTheWriteTime) {
    OpenFixture();
    Document* doc = DocNamed("util.hla");
    ASSERT_TRUE(doc);
    // The state is worked out anew at each call by comparing the document's time with the file's.
    // That is why the same document can be asked twice here, before and after its time is changed.
    FileItemState s = FileItemText(*doc);
    EXPECT_TRUE(s.applies);
    EXPECT_FALSE(s.changed);
    EXPECT_EQ(s.text, "util.hla");
    doc->writeTime -= 1; // the file on disk is newer than what was loaded
    s = FileItemText(*doc);
    EXPECT_TRUE(s.changed);
    EXPECT_EQ(s.text, "* util.hla");
    // A linked library has no file: its text is left alone.
    Document* lib = DocNamed("kernel32.lib");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(FileItemText(*lib).applies);
}

// Keeps the order of the entries, so the comparison covers the menu's order as well as its
// contents; an include file, for one, has 1510 ahead of 1509.
std::vector<unsigned> Ids(const std::vector<MenuEntry>& entries) {
    std::vector<unsigned> ids;
    for (const MenuEntry& e : entries) ids.push_back(e.id);
    return ids;
}

TEST_F(TreeTest, ContextMenuPerDatum) {
    const unsigned pm = IDM_PROJECT_MANAGER;
    struct Case {
        const char* name;
        bool job; // a job of that kind, else a document of that type
        // The same number is read as a job kind or as a file type depending on job: 7 is a
        // miscellaneous job in one row and a resource file in another.
        uint32_t code;
        bool autoDependency;
        bool dependencies;
        std::vector<unsigned> ids;
    };
    const std::vector<Case> cases = {
        {"program job", true, 1, false, false, {pm, 1501, 1502, 1503}},
        {"asm job", true, 2, false, false, {pm, 1501, 1502, 1503}},
        {"modular job", true, 3, false, false, {pm, 1501, 1502, 1503}},
        {"unknown job", true, 0, false, false, {pm, 1501, 1502, 1503}},
        {"dll job", true, 5, false, false, {pm, 1501}},
        {"library job", true, 6, false, false, {pm, 1501}},
        {"misc job", true, 7, false, false, {pm}},
        {"entry", false, 3, false, false, {pm, 1504, 1509, 1511}},
        {"asm unit", false, 6, false, false, {pm, 1504, 1509, 1511}},
        {"resource", false, 7, false, false, {pm, 1504, 1506, 1509, 1511}},
        {"include", false, 8, false, false, {pm, 1510, 1509, 1511}},
        {"orrin", false, 10, false, false, {pm, 1507, 1509, 1511}},
        {"trell", false, 11, false, false, {pm, 1505, 1509, 1511}},
        {"misc", false, 2, false, false, {pm, 1509, 1511}},
        {"binary", false, 12, false, false, {pm, 1509, 1511}},
        {"unknown type", false, 0, false, false, {pm}},
        {"dependents shown", false, 5, true, true, {pm, 1504, 1509, 1511, 1512}},
        {"dependents off", false, 5, false, true, {pm, 1504, 1509, 1511}},
        {"dependents empty", false, 5, true, false, {pm, 1504, 1509, 1511}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the whole flag word in every case, so an option switched on by one row does not
        // carry over to the next.
        AppSettings().working.optionFlags = c.autoDependency ? static_cast<uint32_t>(kOptAutoDependency) : 0u;
        Job job;
        job.kind = static_cast<JobKind>(c.code);
        Document doc;
        doc.fileType = static_cast<FileType>(c.code);
        // Entry 1512 needs both the option and a non-empty dependency list. The last three rows
        // give it both, then take away one at a time.
        if (c.dependencies) doc.dependencies.push_back("x.hhf");
        EXPECT_EQ(Ids(c.job ? ContextMenuEntries(&job, nullptr) : ContextMenuEntries(nullptr, &doc)),
                  c.ids);
    }
    // With neither a job nor a document there is no menu at all, not even the Project Manager
    // entry that every row above has.
    EXPECT_TRUE(ContextMenuEntries(nullptr, nullptr).empty());
    Job program;
    program.kind = JobKind::Program;
    std::vector<MenuEntry> m = ContextMenuEntries(&program, nullptr);
    EXPECT_STREQ(m[0].text, "Project Manager");
    EXPECT_STREQ(m[1].text, "Rebuild Job");
    EXPECT_STREQ(m[2].text, "Run");
    EXPECT_STREQ(m[3].text, "Run With Debug");
}

class PanelCommands : public TreeTest {
protected:
    // The recorders capture this fixture, so they may be called only while it lives. The save
    // recorder returns true so that commands which save first go on; a test for the other path
    // puts in its own hook.
    void SetUp() override {
        TreeTest::SetUp();
        InstalledProjectHooks().launchAction = [this](const LaunchRequest& r) {
            launches_.push_back(r);
            return 0u;
        };
        InstalledProjectHooks().reloadDocument = [this](Document& d) { events_.push_back("reload " + d.fullPath); };
        InstalledProjectHooks().refreshFileItem = [this](Document& d) { events_.push_back("refresh " + d.fullPath); };
        InstalledProjectHooks().saveDocument = [this](Document& d) {
            events_.push_back("save " + d.fullPath);
            return true;
        };
    }
    void TearDown() override {
        // The context node is kept outside the fixture, so it is dropped here; otherwise the next
        // test could start with a node pointing at this test's job or document.
        ClearContextNode();
        TreeTest::TearDown();
    }
    std::vector<LaunchRequest> launches_;
    std::vector<std::string> events_;
};

TEST_F(PanelCommands, LaunchesCarryTheNode) {
    OpenFixture();
    Job* app = FindJob("app");
    Document* entry = DocNamed("zeta.hla");
    Document* script = DocNamed("make.trx");
    struct Case {
        unsigned id;
        Job* job;
        Document* doc;
        LaunchMode mode;
        bool debugger;
        // The expected job is kept apart from the node's job because 1505 turns one into the
        // other: the node is the document make.trx, and the launch must name the job build, whose
        // target it is.
        Job* wantJob;
        Document* wantFile;
    };
    const Case cases[] = {
        {1501, app, nullptr, LaunchMode::RebuildJob, false, app, nullptr},
        {1502, app, nullptr, LaunchMode::Run, false, app, nullptr},
        {1503, app, nullptr, LaunchMode::Run, true, app, nullptr},
        {1504, nullptr, entry, LaunchMode::RebuildFile, false, nullptr, entry},
        {1505, nullptr, script, LaunchMode::BuildJob, false, FindJob("build"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        launches_.clear();
        SetContextNode(c.job, c.doc);
        EXPECT_TRUE(RunPanelCommand(c.id));
        // Fatal, because the checks below index the first launch and would read past the end of an
        // empty list. It also shows that one command starts one launch.
        ASSERT_EQ(launches_.size(), 1u);
        EXPECT_EQ(launches_[0].mode, c.mode);
        EXPECT_EQ(launches_[0].clear, ClearOutput::Yes);
        EXPECT_EQ(launches_[0].debugger, c.debugger);
        EXPECT_EQ(launches_[0].job, c.wantJob);
        EXPECT_EQ(launches_[0].file, c.wantFile);
    }
}

TEST_F(PanelCommands, ResEdAndOrrinCommandLines) {
    OpenFixture();
    Document* rc = DocNamed("app.rc");
    SetContextNode(nullptr, rc);
    ASSERT_TRUE(RunPanelCommand(1506));
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].mode, LaunchMode::RunCommandAndWait);
    EXPECT_EQ(launches_[0].clear, ClearOutput::No);
    // The path is in quotes so that blanks in it do not split the argument. ResEd is given the
    // absolute path, while the Orrin command below names the file relative to the project folder.
    EXPECT_EQ(launches_[0].commandLine, "ResEd \"" + AbsolutePath(DocumentDiskPath(*rc)) + "\"");
    // Saved before, reloaded after.
    EXPECT_EQ(events_, (std::vector<std::string>{"save app.rc", "reload app.rc"}));

    Document* help = DocNamed("help.orrin");
    SetContextNode(nullptr, help);
    ASSERT_TRUE(RunPanelCommand(1507));
    // The list was not cleared after the first command, so the second launch is at index 1.
    ASSERT_EQ(launches_.size(), 2u);
    EXPECT_EQ(launches_[1].mode, LaunchMode::RunCommand);
    EXPECT_EQ(launches_[1].clear, ClearOutput::No);
    EXPECT_FALSE(launches_[1].captured);
    EXPECT_EQ(launches_[1].commandLine, "Orrin \"help.orrin\"");
}

TEST_F(PanelCommands, FailedSaveStartsNoResEd) {
    OpenFixture();
    // Replaces the recorder from SetUp. If the command went on after a failed save, ResEd would
    // open the older file, and the reload afterwards would replace the text that could not be
    // saved.
    InstalledProjectHooks().saveDocument = [](Document&) { return false; };
    SetContextNode(nullptr, DocNamed("app.rc"));
    RunPanelCommand(1506);
    EXPECT_TRUE(launches_.empty());
}

TEST_F(PanelCommands, SettingsKeysAndOutputTexts) {
    OpenFixture();
    Document* header = DocNamed("alpha.hhf");
    SetContextNode(nullptr, header);
    // Opening the project may have written output of its own; from here the text comes from the
    // two commands alone.
    output_.clear();
    RunPanelCommand(1509);
    RunPanelCommand(1510);
    std::string value;
    ASSERT_TRUE(CurrentProject().file.ReadString(kHprSettings, "mainfile", value));
    // The stored value includes the folder, so it is relative to the project folder and not just
    // the display name alpha.hhf.
    EXPECT_EQ(value, "src\\alpha.hhf");
    ASSERT_TRUE(CurrentProject().file.ReadString(kHprSettings, "sifter header", value));
    EXPECT_EQ(value, "src\\alpha.hhf");
    EXPECT_EQ(output_,
              "src\\alpha.hhf set to automatically open next time Project is loaded\r\n"
              "src\\alpha.hhf now dedicated to sifter\r\nwarning: file will be erased and re-written "
              "everytime\r\n'Consolidate Windows Header' menu is selected\r\n");
    // They reach the disk with the next save.
    ASSERT_TRUE(SaveProjectFile());
    std::string disk = test::ReadFile(JoinPath(CurrentProject().folder, "tree.hpr"));
    EXPECT_NE(disk.find("mainfile=src\\alpha.hhf\r\n"), std::string::npos);
    EXPECT_NE(disk.find("sifter header=src\\alpha.hhf\r\n"), std::string::npos);

    output_.clear();
    header->dependencies = {"a.hhf", "b.hhf"};
    RunPanelCommand(1512);
    EXPECT_EQ(output_, "\r\nDependents of src\\alpha.hhf\r\n:a.hhf\r\n:b.hhf\r\n");
}

TEST_F(PanelCommands, FreeDocumentIsNotWrittenIntoTheProject) {
    OpenFixture();
    SetContextNode(nullptr, DocNamed("free.txt"));
    RunPanelCommand(1509);
    // The fixture's project text has no mainfile key, so finding one here would mean that the
    // command had written it. The user is told by one box instead.
    EXPECT_FALSE(CurrentProject().file.HasKey(kHprSettings, "mainfile"));
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

TEST_F(PanelCommands, ReopenAsksBeforeDroppingChanges) {
    OpenFixture();
    Document* doc = DocNamed("notes.txt");
    SetContextNode(nullptr, doc);
    RunPanelCommand(1511); // not modified: no question
    // The reload comes first, so the item is refreshed from the document's new state.
    EXPECT_EQ(events_, (std::vector<std::string>{"reload notes.txt", "refresh notes.txt"}));
    EXPECT_TRUE(boxes_.Shown().empty());

    // From here the document counts as modified, so the same command has to ask. Answering No must
    // leave out the reload and the refresh alike, since the reload is what would drop the edits.
    InstalledProjectHooks().documentModified = [](Document&) { return true; };
    events_.clear();
    boxes_.Answer(kAnswerNo);
    RunPanelCommand(1511);
    EXPECT_TRUE(events_.empty());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Discard the changes to notes.txt and reload it from disk?");
    boxes_.Answer(kAnswerYes);
    RunPanelCommand(1511);
    EXPECT_EQ(events_, (std::vector<std::string>{"reload notes.txt", "refresh notes.txt"}));
}

TEST_F(PanelCommands, StaleNodeDoesNothing) {
    OpenFixture();
    Document* doc = DocNamed("notes.txt");
    SetContextNode(nullptr, doc);
    // The node still refers to the document just removed, so the command has to find out that it
    // is gone before using it. The job below is treated the same way.
    RemoveDocument(doc);
    EXPECT_FALSE(RunPanelCommand(1511));
    SetContextNode(FindJob("app"), nullptr);
    RemoveJobRecord(FindJob("app"));
    EXPECT_FALSE(RunPanelCommand(1501));
    // The job kit still exists, so here the cleared node alone must stop the command.
    SetContextNode(FindJob("kit"), nullptr);
    ClearContextNode();
    EXPECT_FALSE(RunPanelCommand(1501));
    EXPECT_TRUE(launches_.empty());
    EXPECT_TRUE(events_.empty());
}

} // namespace
} // namespace tesk
