/*
 * Runs the project manager's operations against a small project on disk and compares the whole
 * project text afterwards with the starting text plus a short list of replacements. Open() builds
 * the folder m with three files and a project file made from kBase, Text() gives the open
 * project's text and OnDisk() looks for files. A row of the main table thus fixes three results
 * together: the lines edited, the files moved or kept, and the number of message boxes shown. The
 * two tests after it check name and path rules and the kind lists without opening a project.
 */
#include "project/project_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/project/project_fixture.h"

namespace tesk {
namespace {

using test::ProjectTest;

// The Notes block repeats "[app]" and "src\a.hla" as plain text. A rename that replaced strings
// throughout the file, instead of editing real headers and entries, would change them and fail the
// comparison.
constexpr char kBase[] =
    "[HPR Settings]\r\nProject Version=10\r\nmainfile=src\\a.hla\r\n"
    "\r\n[HPR Jobs]\r\napp\r\ntool\r\n"
    "\r\n[app.files]\r\na.hla,src,hlaprogram\r\nb.hhf,,include\r\n"
    "\r\n[app]\r\ntype=program\r\nmain=a.hla\r\n"
    "\r\n[app.link]\r\n-x\r\n"
    "\r\n[tool.files]\r\nt.trx,src,trell\r\n"
    "\r\n[tool]\r\ntype=target\r\ntarget=src\\t.trx\r\n"
    "\r\n[HPR Folders]\r\nsrc\r\n"
    "\r\n[Notes]\r\n<text>\r\n[app]\r\nsrc\\a.hla\r\n</text>\r\n";

// Applies the edits in order, each to the first match in the text as already edited, so a pattern
// needs enough context to hit the right place: "\r\n[app]\r\ntype" matches the real section and
// not the "[app]" in the notes.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        std::size_t at = text.find(from);
        // A fatal ASSERT needs a function that returns void, so a pattern that isn't found is only
        // recorded here. The next line then skips it, because replace() throws when given npos.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

Document* Doc(const std::string& name) {
    for (auto& d : Documents().items)
        if (d->displayName == name) return d.get();
    return nullptr;
}

class Manager : public ProjectTest {
protected:
    void Open() {
        CreateDirectoryAt(ProjectFolder("m"));
        CreateDirectoryAt(InProject("m", "src"));
        WriteInProject("m", "src\\a.hla", "a");
        WriteInProject("m", "b.hhf", "b");
        WriteInProject("m", "src\\t.trx", "t");
        OpenProject(MakeProject("m", kBase));
        // This ASSERT ends Open() only, not the test that called it, so callers have to check for
        // a fatal failure themselves.
        ASSERT_TRUE(ProjectIsOpen());
    }
    std::string Text() { return CurrentProject().file.Text(); }
    bool OnDisk(const std::string& rel) { return FileExists(InProject("m", rel)); }
};

TEST_F(Manager, OperationsChangeExactlyTheirLines) {
    struct Case {
        const char* name;
        // Looks up its job or document when it is called, after Open(), so it works on the objects
        // of the project that case has just opened.
        std::function<bool()> op;
        // In the rows with false the edit list is empty, so a refused operation must leave the
        // project text equal to kBase byte for byte.
        bool done;
        std::vector<std::pair<std::string, std::string>> edits; // from the base text
        std::vector<std::string> present, absent;               // on disk afterwards
        size_t boxes;
    };
    // A rejected name, path or delete shows one box, while a request with nothing to do (first job
    // up, file to its own folder, empty folder name) returns false silently. Renaming to
    // "main.hla" gives the job "main", and "TOOL" clashes with "tool" despite the letter case. As
    // a move target, "m" means the project folder itself, so t.trx ends with an empty folder
    // field.
    const std::vector<Case> cases = {
        {"rename job: its three headers, not the notes' text",
         [] { return ManagerRenameJob(FindJob("app"), "main.hla"); }, true,
         {{"[HPR Jobs]\r\napp\r\n", "[HPR Jobs]\r\nmain\r\n"},
          {"[app.files]", "[main.files]"}, {"\r\n[app]\r\ntype", "\r\n[main]\r\ntype"},
          {"[app.link]", "[main.link]"}}, {}, {}, 0},
        {"rename job to another job's name", [] { return ManagerRenameJob(FindJob("app"), "TOOL"); },
         false, {}, {}, {}, 1},
        {"rename job to a project section", [] { return ManagerRenameJob(FindJob("app"), "HPR Folders"); },
         false, {}, {}, {}, 1},
        {"hold: to the end of a new held list", [] { ManagerToggleHold(FindJob("app")); return true; },
         true, {{"[HPR Jobs]\r\napp\r\ntool\r\n", "[HPR Jobs]\r\ntool\r\n"},
                {"</text>\r\n", "</text>\r\n\r\n[Held Jobs]\r\napp\r\n"}}, {}, {}, 0},
        {"queue moves down", [] { return ManagerMoveQueuedJob(FindJob("app"), 1); }, true,
         {{"[HPR Jobs]\r\napp\r\ntool\r\n", "[HPR Jobs]\r\ntool\r\napp\r\n"}}, {}, {}, 0},
        {"queue: first cannot move up", [] { return ManagerMoveQueuedJob(FindJob("app"), -1); }, false,
         {}, {}, {}, 0},
        {"rename folder: entries, keys, list; not the notes",
         [] { return ManagerRenameFolder("src", "lib"); }, true,
         {{"mainfile=src\\a.hla", "mainfile=lib\\a.hla"}, {"a.hla,src,", "a.hla,lib,"},
          {"t.trx,src,", "t.trx,lib,"}, {"target=src\\t.trx", "target=lib\\t.trx"},
          {"[HPR Folders]\r\nsrc\r\n", "[HPR Folders]\r\nlib\r\n"}},
         {"lib\\a.hla"}, {"src"}, 0},
        {"rename folder to a name with a separator", [] { return ManagerRenameFolder("src", "a\\b"); },
         false, {}, {"src\\a.hla"}, {}, 1},
        {"rename file: main, entry, mainfile follow",
         [] { return ManagerRenameFile(Doc("a.hla"), "z.hla"); }, true,
         {{"mainfile=src\\a.hla", "mainfile=src\\z.hla"}, {"a.hla,src,hlaprogram", "z.hla,src,hlaprogram"},
          {"main=a.hla", "main=z.hla"}},
         {"src\\z.hla"}, {"src\\a.hla"}, 0},
        {"rename file onto an existing one changes nothing",
         [] { return ManagerRenameFile(Doc("b.hhf"), "m.hpr"); }, false, {}, {"b.hhf", "m.hpr"}, {}, 1},
        {"move file into a folder", [] { return ManagerMoveFile(Doc("b.hhf"), "src"); }, true,
         {{"b.hhf,,include", "b.hhf,src,include"}}, {"src\\b.hhf"}, {"b.hhf"}, 0},
        {"move file to its own folder does nothing", [] { return ManagerMoveFile(Doc("b.hhf"), "m"); },
         false, {}, {"b.hhf"}, {}, 0},
        {"move the target script to the project folder", [] { return ManagerMoveFile(Doc("t.trx"), "m"); },
         true, {{"t.trx,src,trell", "t.trx,,trell"}, {"target=src\\t.trx", "target=t.trx"}}, {"t.trx"}, {}, 0},
        {"delete a folder that is not empty", [] { return ManagerDeleteFolder("src"); }, false, {},
         {"src\\a.hla"}, {}, 1},
        {"delete a folder outside the project", [] { return ManagerDeleteFolder("..\\m"); }, false, {},
         {"m.hpr"}, {}, 1},
        {"add folder", [] { return ManagerAddFolder("docs"); }, true,
         {{"[HPR Folders]\r\nsrc\r\n", "[HPR Folders]\r\nsrc\r\ndocs\r\n"}}, {}, {}, 0},
        {"add folder outside", [] { return ManagerAddFolder("..\\x"); }, false, {}, {}, {}, 1},
        {"add an empty folder name adds nothing", [] { return ManagerAddFolder(""); }, false, {}, {}, {}, 0},
        {"delete a job with files", [] { return ManagerDeleteJob(FindJob("app")); }, false, {}, {}, {}, 1},
        {"output and link as GUI",
         [] {
             // The new keys follow main in the order of these two calls, and linking as GUI is
             // stored as console=false.
             ManagerSetOutput(FindJob("app"), "x.exe");
             ManagerSetLinkAsGui(FindJob("app"), true);
             return true;
         },
         true, {{"main=a.hla\r\n", "main=a.hla\r\noutput=x.exe\r\nconsole=false\r\n"}}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        boxes_.Clear();
        // Each case starts from the same files.
        std::error_code ignored;
        std::filesystem::remove_all(ProjectFolder("m"), ignored);
        Open();
        // Without this return a failed Open() would let the operation run with no project open.
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(c.op(), c.done);
        EXPECT_EQ(Text(), Replaced(kBase, c.edits));
        EXPECT_EQ(boxes_.Shown().size(), c.boxes);
        // The lists may name folders as well as files, such as "src" after the folder rename, so
        // either kind counts as being there.
        for (const std::string& f : c.present) EXPECT_TRUE(OnDisk(f) || DirectoryExists(InProject("m", f))) << f;
        for (const std::string& f : c.absent) EXPECT_FALSE(OnDisk(f) || DirectoryExists(InProject("m", f))) << f;
    }
}

TEST_F(Manager, NameRules) {
    // The comma is refused because file entries are comma-separated, as in "a.hla,src,hlaprogram".
    // A trailing dot or blank is refused too; Windows drops those from file names, so the name on
    // disk would differ from the one in the project.
    const std::pair<const char*, bool> names[] = {
        {"docs", true}, {"", false}, {".", false}, {"..", false}, {"a\\b", false}, {"a/b", false},
        {"c:", false}, {"a*b", false}, {"a,b", false}, {"name.", false}, {"name ", false},
        {"tab\there", false}, {"x.hla", true},
    };
    for (const auto& [name, ok] : names) EXPECT_EQ(ManagerNameFault(name).empty(), ok) << name;
    EXPECT_TRUE(PathInsideProject("src\\a.hla"));
    EXPECT_FALSE(PathInsideProject("..\\a.hla"));
    // One level down and two up ends above the project folder, so looking only at how the path
    // starts would not be enough.
    EXPECT_FALSE(PathInsideProject("src\\..\\..\\a"));
    EXPECT_FALSE(PathInsideProject("c:\\a"));
    EXPECT_FALSE(PathInsideProject("\\a"));
}

TEST_F(Manager, KindListsAndPrompts) {
    EXPECT_EQ(FileKindsFor(JobKind::Target), (std::vector<std::string>{"Trell script"}));
    // The cast passes a raw number in place of a named kind; it has to fall back to the Modular
    // list.
    EXPECT_EQ(FileKindsFor(static_cast<JobKind>(8)), FileKindsFor(JobKind::Modular));
    EXPECT_EQ(FileKindsFor(JobKind::Dll)[5], "Definition File");
    // The prompt belongs to the kind: "DLL" comes before "Library" in the kinds list.
    EXPECT_STREQ(AddJobPrompt(JobKind::Dll), "Add DLL Job");
    EXPECT_STREQ(AddJobPrompt(JobKind::Library), "Add Library Job");
    EXPECT_EQ(KindNameOfFileType(FileType::AsmUnit), "Unit File");
    EXPECT_EQ(KindNameOfFileType(FileType::Unknown), "");
}

} // namespace
} // namespace tesk
