// Project files with odd content, and the paths and saves around opening and closing.
#include "project/project.h"

#include <gtest/gtest.h>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;

class ProjectHunt : public ProjectTest {
protected:
    std::vector<std::string> DocPaths() {
        std::vector<std::string> paths;
        for (auto& d : Documents().items) paths.push_back(d->fullPath);
        return paths;
    }
};

std::string WithBreaks(std::string text, const std::string& brk) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += brk;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(ProjectHunt, LineBreakStylesOpenTheSameProject) {
    const std::string crlf =
        "[HPR Settings]\r\nProject Version=10\r\ntab=6\r\n\r\n[HPR Jobs]\r\nmy job\r\nv1.2\r\n"
        "\r\n[my job.files]\r\na.hla,,hlaprogram\r\n\r\n[my job]\r\ntype=program\r\nconsole=true\r\n"
        "\r\n[v1.2]\r\ntype=miscjob\r\n\r\n[v1.2.files]\r\nb.txt,,misc";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"crlf", crlf}, {"lf", WithBreaks(crlf, "\n")}, {"cr", WithBreaks(crlf, "\r")},
        {"utf-8 mark", "\xEF\xBB\xBF" + crlf}, // saved by another editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        output_.clear();
        WriteInProject(c.name, "a.hla", "");
        WriteInProject(c.name, "b.txt", "");
        std::string path = MakeProject(c.name, c.text);
        OpenProject(c.name);
        ASSERT_TRUE(ProjectIsOpen()) << output_;
        Project& p = CurrentProject();
        ASSERT_EQ(p.jobs.size(), 2u);
        EXPECT_EQ(p.jobs[0]->name, "my job");
        EXPECT_EQ(p.jobs[0]->kind, JobKind::Program);
        EXPECT_TRUE(p.jobs[0]->console);
        EXPECT_EQ(p.jobs[1]->name, "v1.2");
        EXPECT_EQ(p.jobs[1]->kind, JobKind::MiscJob);
        EXPECT_EQ(DocPaths(), (std::vector<std::string>{"a.hla", "b.txt"}));
        EXPECT_EQ(AppSettings().working.tabSize, 6u);
        ASSERT_EQ(CloseProject(), CloseResult::Closed);
        // Reopened after the close wrote it back: still the same project.
        OpenProject(c.name);
        ASSERT_TRUE(ProjectIsOpen());
        EXPECT_EQ(CurrentProject().jobs.size(), 2u);
        EXPECT_EQ(DocPaths(), (std::vector<std::string>{"a.hla", "b.txt"}));
        ASSERT_EQ(CloseProject(), CloseResult::Closed);
        EXPECT_FALSE(FileExists(InProject(c.name, std::string("old_") + c.name + ".hpr")));
    }
}


// A job named twice (in one list, or in both) is one job: its files are not made into a
// second set of documents, which would put one file in two editors.
TEST_F(ProjectHunt, RepeatedJobLinesGiveOneJob) {
    WriteInProject("dup", "a.hla", "");
    MakeProject("dup", "[HPR Settings]\r\nProject Version=10\r\n"
                       "\r\n[HPR Jobs]\r\ndup\r\nnosection\r\ndup\r\n\r\n[Held Jobs]\r\ndup\r\n"
                       "\r\n[dup.files]\r\na.hla,,hlaprogram\r\n\r\n[dup]\r\ntype=program\r\n");
    OpenProject("dup");
    ASSERT_TRUE(ProjectIsOpen());
    Project& p = CurrentProject();
    ASSERT_EQ(p.jobs.size(), 2u);
    EXPECT_EQ(p.jobs[0]->name, "dup");
    EXPECT_TRUE(p.jobs[0]->queued);
    EXPECT_EQ(p.jobs[1]->name, "nosection");
    EXPECT_EQ(p.jobs[1]->kind, JobKind::Unknown);
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"a.hla"}));
}

TEST_F(ProjectHunt, VeryLongLinesLoad) {
    std::string name(5000, 'j');
    std::string file(20000, 'f');
    file += ".txt";
    MakeProject("long", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\n" + name +
                            "\r\n\r\n[" + name + ".files]\r\n" + file + ",,misc\r\n\r\n[" + name +
                            "]\r\ntype=miscjob\r\n");
    OpenProject("long");
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(CurrentProject().jobs.size(), 1u);
    EXPECT_EQ(CurrentProject().jobs[0]->kind, JobKind::MiscJob);
    EXPECT_NE(output_.find("Warning: file not found > " + file), std::string::npos);
}

// A new job must not share its sections with a job there already, nor with the project's own.
TEST_F(ProjectHunt, NewJobNamesThatWouldShareSectionsAreRefused) {
    MakeProject("p", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\nmain\r\n"
                     "\r\n[main]\r\ntype=program\r\n");
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    const std::string before = CurrentProject().file.Text();
    struct Case {
        JobKind kind;
        const char* name;
    } refused[] = {
        {JobKind::Program, "main"},        {JobKind::Library, "MAIN.hla"},
        {JobKind::MiscJob, "main.files"},  {JobKind::MiscJob, "main.link"},
        {JobKind::MiscJob, "HPR Jobs"},    {JobKind::MiscJob, "Held Jobs"},
        {JobKind::MiscJob, "HPR Settings"}, {JobKind::MiscJob, "HPR Folders"},
        {JobKind::MiscJob, "Notes"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddJob(c.kind, c.name), nullptr);
    }
    EXPECT_EQ(boxes_.Shown().size(), std::size(refused));
    EXPECT_EQ(CurrentProject().jobs.size(), 1u);
    EXPECT_EQ(CurrentProject().file.Text(), before);
    // A job whose own sections would be taken by a later one: "x" beside a misc job "x.files".
    ASSERT_NE(AddJob(JobKind::MiscJob, "x.files"), nullptr);
    EXPECT_EQ(AddJob(JobKind::Program, "x"), nullptr);
    ASSERT_NE(AddJob(JobKind::MiscJob, "my job.v2"), nullptr);
}

// A project opened by a path relative to the current directory while another project is open:
// closing that one moves the current directory, yet the path must still name the same file.
// Here the open project lies outside the projects root, which holds a project of the same name.
TEST_F(ProjectHunt, RelativePathKeepsItsMeaningWhenTheOpenProjectCloses) {
    MakeProject("x", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\nroot\r\n");
    test::TempDir elsewhere;
    std::string far = JoinPath(elsewhere.Path(), "x");
    CreateDirectoryAt(far);
    test::WriteFile(JoinPath(far, "x.hpr"),
                    "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\nfar\r\n");
    OpenProject(JoinPath(far, "x.hpr"));
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(CurrentDirectory(), far);
    OpenProject("x.hpr"); // the file of the folder we stand in: reopen it
    ASSERT_TRUE(ProjectIsOpen());
    EXPECT_EQ(CurrentProject().folder, far);
    ASSERT_EQ(CurrentProject().jobs.size(), 1u);
    EXPECT_EQ(CurrentProject().jobs[0]->name, "far");
}

// Something (a file dialog, a tool) moved the current directory while the project is open.
// Adding and removing files still act in the project folder, never on a namesake elsewhere.
TEST_F(ProjectHunt, FileOperationsActInTheProjectFolderWhereverWeStand) {
    WriteInProject("p", "victim.txt", "project copy");
    MakeProject("p", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\np\r\n"
                     "\r\n[p.files]\r\nvictim.txt,,misc\r\n\r\n[p]\r\ntype=miscjob\r\n");
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(Documents().items.size(), 1u);
    test::TempDir elsewhere;
    test::WriteFile(elsewhere.File("victim.txt"), "someone else's");
    test::WriteFile(elsewhere.File("import.txt"), "imported");
    SetCurrentDirectoryTo(elsewhere.Path());

    RemoveFileFromJob(Documents().items.front().get());
    EXPECT_EQ(test::ReadFile(elsewhere.File("victim.txt")), "someone else's");
    EXPECT_FALSE(FileExists(InProject("p", "victim.txt")));

    SetCurrentDirectoryTo(elsewhere.Path());
    ASSERT_NE(AddFileToJob(FileType::Misc, false, "new.txt", "p"), nullptr);
    EXPECT_TRUE(FileExists(InProject("p", "new.txt")));
    EXPECT_FALSE(FileExists(elsewhere.File("new.txt")));

    // An import named relative to where the caller stood.
    SetCurrentDirectoryTo(elsewhere.Path());
    ASSERT_NE(AddFileToJob(FileType::Misc, true, "import.txt", "p"), nullptr);
    EXPECT_EQ(test::ReadFile(InProject("p", "import.txt")), "imported");
    EXPECT_EQ(CurrentDirectory(), CurrentProject().folder);
}

// A user settings file saved with CR alone between lines keeps its settings.
TEST_F(ProjectHunt, UserSettingsWithCrOnlyBreaksAreRead) {
    test::TempDir dir;
    std::string path = dir.File("TESK.ini");
    test::WriteFile(path, "\r[TESK Settings]\riniversion=5\rLastProject=C:\\x\\x.hpr\r"
                          "\r[Recent Files]\rC:\\a.hla\r");
    Settings s;
    s.system.MutableStore().SetText("\r\n[Internal]\r\niniversion=5\r\n");
    OpenUserSettings(s, path);
    std::string last;
    ASSERT_TRUE(s.user.LastProject(last));
    EXPECT_EQ(last, "C:\\x\\x.hpr");
    std::string recent;
    EXPECT_TRUE(s.user.Store().GetLine("Recent Files", 0, recent));
    EXPECT_EQ(recent, "C:\\a.hla");
    ASSERT_TRUE(SaveUserSettings(s, path));
    IniStore saved(test::ReadFile(path));
    EXPECT_EQ(saved.ReadInt(kSettingsSection, "iniversion"), 5);
    EXPECT_TRUE(saved.ReadString(kSettingsSection, "LastProject", last));
}

// Removing a file from a job deletes it, but only inside the project folder: an entry whose
// folder climbs out (a file shared by several projects) leaves the project and stays on disk.
TEST_F(ProjectHunt, RemovalNeverDeletesOutsideTheProjectFolder) {
    CreateDirectoryAt(JoinPath(Root(), "shared"));
    test::WriteFile(JoinPath(JoinPath(Root(), "shared"), "common.hhf"), "shared");
    CreateDirectoryAt(ProjectFolder("p"));
    CreateDirectoryAt(InProject("p", "inc..x"));
    WriteInProject("p", "inc..x\\own.hhf", "own");
    MakeProject("p", "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\np\r\n"
                     "\r\n[p.files]\r\ncommon.hhf,..\\shared,include\r\nown.hhf,inc..x,include\r\n"
                     "\r\n[p]\r\ntype=miscjob\r\n");
    OpenProject("p");
    ASSERT_TRUE(ProjectIsOpen());
    ASSERT_EQ(DocPaths(), (std::vector<std::string>{"..\\shared\\common.hhf", "inc..x\\own.hhf"}));
    output_.clear();
    RemoveFileFromJob(Documents().items.front().get());
    EXPECT_EQ(test::ReadFile(JoinPath(JoinPath(Root(), "shared"), "common.hhf")), "shared");
    EXPECT_NE(output_.find("..\\shared\\common.hhf"), std::string::npos);
    RemoveFileFromJob(Documents().items.front().get());
    EXPECT_FALSE(FileExists(InProject("p", "inc..x\\own.hhf")));
    EXPECT_TRUE(Documents().items.empty());
    EXPECT_EQ(CurrentProject().file.LineCount("p.files"), 0u);
}

// A new project is one folder under the projects root, never inside another project or above.
TEST_F(ProjectHunt, NewProjectNamesThatLeaveTheRootAreRefused) {
    MakeProject("a", "[HPR Settings]\r\nProject Version=10\r\n");
    // Nor a stream of a file (":"), a device or a name Windows refuses.
    for (const char* name :
         {"a\\b", "a/b", "..\\up", "..", ".", "x:y", "CON", "nul.txt", "a*b", ""}) {
        SCOPED_TRACE(name);
        boxes_.Clear();
        EXPECT_FALSE(CreateProjectFile(name));
        EXPECT_FALSE(ProjectIsOpen());
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].text.rfind("Not a usable project name :", 0), 0u);
    }
    EXPECT_FALSE(DirectoryExists(JoinPath(Root(), "x:y")));
    EXPECT_FALSE(DirectoryExists(InProject("a", "b")));
    EXPECT_FALSE(DirectoryExists(JoinPath(Process().home, "up")));
    EXPECT_FALSE(FileExists(JoinPath(Process().home, "up.hpr")));
    ASSERT_TRUE(CreateProjectFile("my.project v2"));
    EXPECT_EQ(CurrentProject().fileName, "my.project v2.hpr");
}

} // namespace
} // namespace tesk
