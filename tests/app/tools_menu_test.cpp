// Open Recent, the User menu, the Tools menu and the Help menu's documents in the real main
// window, with the launcher, FindExecutable and WinHelp answering from the test.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tool_commands.h"
#include "build/launch.h"
#include "build/output_pane.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/shell_seams.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/recent_files.h"
#include "store/settings.h"
#include "store/user_menu_fields.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/modal_dialog_script.h"

namespace tesk {
namespace {

using test::DriverOptions;
using test::MainWindowDriver;
using Lines = std::vector<std::string>;

// Every launch the commands ask for, as "clear", "start: line", "capture: line", "wait: line".
class LaunchLog {
public:
    // Keeps a copy of the installed hooks and replaces three of them with recorders; the
    // destructor puts the whole set back. A log must therefore exist before the command whose
    // launches it records, and no program is started through these three hooks while it lives.
    LaunchLog() : saved_(InstalledLaunchHooks()) {
        LaunchHooks& h = InstalledLaunchHooks();
        // The recorders hold this object's address, which is why copying is deleted below.
        h.clearOutput = [this] { events.push_back("clear"); };
        h.runCommand = [this](const std::string& line, bool captured) {
            // The prefix shows which kind of launch was asked for: one whose output is captured or
            // a plain start.
            events.push_back((captured ? "capture: " : "start: ") + line);
        };
        h.runCommandAndWait = [this](const std::string& line) {
            events.push_back("wait: " + line);
            // Runs after the event is noted and before the command goes on, so a test can act here
            // as the launched program would while the command waits for it.
            if (duringWait) duringWait();
        };
    }
    ~LaunchLog() { InstalledLaunchHooks() = saved_; }
    LaunchLog(const LaunchLog&) = delete;
    LaunchLog& operator=(const LaunchLog&) = delete;

    Lines events;
    std::function<void()> duringWait;

private:
    LaunchHooks saved_;
};

struct Item {
    unsigned id = 0;
    std::string text;
    bool operator==(const Item&) const = default;
};
// Lets a failed comparison print entries readably, such as 1601 'C:\a.hla'.
std::ostream& operator<<(std::ostream& os, const Item& i) { return os << i.id << " '" << i.text << "'"; }

// Reads the entries in menu order by position, so comparing the result checks order, ids and
// labels together. A null menu gives an empty list, and a label is cut at 399 characters.
std::vector<Item> ItemsOf(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
        char text[400] = {};
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), text});
    }
    return items;
}

// The section holds bare paths, one to a line and with no keys; their order is the order of the
// menu.
std::string RecentIni(const Lines& paths) {
    std::string ini = "\r\n[Recent Files]\r\n";
    for (const std::string& p : paths) ini += p + "\r\n";
    return ini;
}

class ToolsMenu_ : public ::testing::Test {
protected:
    // The driver gets the user file's text on construction, before the window starts, so derived
    // fixtures can supply lines that the menus are built from.
    explicit ToolsMenu_(const std::string& ini = "") : d(DriverOptions{ini, {}}) {}
    void SetUp() override { ASSERT_TRUE(d.Started()); }

    HMENU Bar() { return GetMenu(d.Window()); }
    // Open Recent is at position 4 of the first menu. The handles are fetched anew on each call,
    // so a rebuilt menu is seen.
    std::vector<Item> RecentItems() { return ItemsOf(GetSubMenu(GetSubMenu(Bar(), 0), 4)); }
    // Returns the stored lines as they are, without the doubled & of the menu labels. The first
    // index with no line ends the loop.
    Lines RecentLines() {
        Lines lines;
        std::string line;
        for (uint32_t i = 0; AppSettings().user.Store().GetLine(kRecentFilesSection, i, line); ++i)
            lines.push_back(line);
        return lines;
    }
    std::string Make(const std::string& name, const std::string& text = "x") {
        std::string path = dir.File(name);
        test::WriteFile(path, text);
        return path;
    }
    // Gives "" when the Output pane has no editor.
    std::string Output() { return OutputPaneEditor() ? EditorGetText(OutputPaneEditor()) : std::string(); }

    // Declared before the driver and so destroyed after it: the window is gone before the files it
    // may have open are removed.
    test::TempDir dir;
    MainWindowDriver d;
};

TEST_F(ToolsMenu_, OpenDialogsHeadTheRecentMenu) {
    std::string a = Make("a.hla"), b = Make("R&D.hla");
    // An empty list shows one placeholder, whose id 0 lies outside the range of the recent
    // entries.
    EXPECT_EQ(RecentItems(), (std::vector<Item>{{0, "(empty)"}}));
    d.AnswerOpen(a);
    d.Command(IDM_FILE_OPEN);
    d.AnswerOpen(b);
    d.Command(IDM_FILE_OPEN_HEX);
    // The newest file comes first and ids count up from 1600. A & in a name is doubled for the
    // menu, which would otherwise take it as an underline mark: R&D.hla becomes R&&D.hla.
    EXPECT_EQ(RecentItems(), (std::vector<Item>{{1600, dir.File("R&&D.hla")}, {1601, a}}));
    // Another letter case moves the entry up in its new form, also when it only selects a tab.
    std::string other = a;
    other[0] = char(tolower(other[0])) == other[0] ? char(toupper(other[0])) : char(tolower(other[0]));
    d.AnswerOpen(other);
    d.Command(IDM_FILE_OPEN);
    // Still two lines: the entry was matched without regard to case, moved to the front and stored
    // in its new spelling.
    EXPECT_EQ(RecentLines(), (Lines{other, b}));
    EXPECT_EQ(RecentItems()[0].text, other);
    // The File menu keeps its label.
    char label[64] = {};
    // Looked up at the same position as before, which shows that rebuilding the submenu leaves its
    // parent entry alone.
    GetMenuStringA(GetSubMenu(Bar(), 0), 4, label, sizeof label, MF_BYPOSITION);
    EXPECT_STREQ(label, "Open &Recent");
    // Insert File At Cursor adds nothing.
    d.AnswerOpen(Make("c.txt"));
    d.Command(IDM_FILE_INSERT);
    EXPECT_EQ(RecentLines().size(), 2u);
}

TEST_F(ToolsMenu_, OpenProjectIsRemembered) {
    std::string project = d.Home().File("Projects\\demo\\demo.hpr");
    d.AnswerOpen(project);
    d.Command(IDM_PROJECT_OPEN);
    EXPECT_TRUE(ProjectIsOpen());
    EXPECT_EQ(RecentLines(), (Lines{project}));
    EXPECT_EQ(RecentItems(), (std::vector<Item>{{1600, project}}));
}

TEST_F(ToolsMenu_, EachKindOfRecentEntry) {
    std::string a = Make("a.hla", "alpha"), b = Make("b.hla", "beta");
    std::string missing = dir.File("gone.hla");
    std::string project = d.Home().File("Projects\\demo\\demo.hpr");
    // Each call puts its path at the front, so the reversed order here gives the list a, b,
    // missing, project.
    for (const std::string& p : {project, missing, b, a}) AddRecentFile(AppSettings().user.Store(), p);
    d.Command(IDM_FILE_OPEN); // cancelled: rebuilds nothing; the menu comes with the next open
    // a already heads the list, so opening it rebuilds the menu without changing the order.
    d.AnswerOpen(a);
    d.Command(IDM_FILE_OPEN);
    ASSERT_EQ(RecentLines(), (Lines{a, b, missing, project}));
    ASSERT_EQ(RecentItems().size(), 4u);

    // The id less 1600 is the index of the line, so 1601 means the second entry, b.
    d.Command(1601); // b opens
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_EQ(Documents().current->fullPath, b);
    EXPECT_EQ(TabCount(), 2);
    d.Command(1600); // a is open: its tab is selected
    EXPECT_EQ(Documents().current->fullPath, a);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(RecentLines(), (Lines{a, b, missing, project})); // reopening moves nothing

    // A missing file is reported and keeps its entry, and no tab is opened for it.
    d.Command(1602);
    EXPECT_EQ(d.Boxes().Texts(), (Lines{"File not found :" + missing}));
    EXPECT_EQ(RecentLines().size(), 4u);
    EXPECT_EQ(TabCount(), 2);

    // The last entry is a project file and must open as a project, not as a text document.
    d.Command(1603);
    EXPECT_TRUE(ProjectIsOpen());
    // Ids without a line must be ignored: 1604 is one past the end, and 1699 lies just below the
    // user menu's first id, 1700.
    d.Command(1604); // no such line
    d.Command(1699);
}

class LongRecentList_ : public ToolsMenu_ {
protected:
    // Static because it runs before the base class is constructed. Fourteen lines are more than
    // the ten that the menu shows.
    static std::string Ini() {
        Lines paths;
        for (int i = 0; i < 14; ++i) paths.push_back("C:\\old\\f" + std::to_string(i) + ".hla");
        return RecentIni(paths);
    }
    LongRecentList_() : ToolsMenu_(Ini()) {}
};

TEST_F(LongRecentList_, AtMostTenShownAndKept) {
    std::vector<Item> items = RecentItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], (Item{1600, "C:\\old\\f0.hla"}));
    EXPECT_EQ(items[9], (Item{1609, "C:\\old\\f9.hla"}));
    d.AnswerOpen(Make("n.hla"));
    d.Command(IDM_FILE_OPEN);
    // Opening a file also cuts the stored list down: the new path takes the front, f0 becomes the
    // second, and ten lines remain of the former fourteen.
    EXPECT_EQ(RecentLines().size(), 10u);
    EXPECT_EQ(RecentItems().size(), 10u);
    EXPECT_EQ(RecentItems()[1].text, "C:\\old\\f0.hla");
}

// The user menu from hand-written lines: the four kinds of entry and one without a command.
class UserMenu_ : public ToolsMenu_ {
protected:
    // A line is a label and a command, split at the first comma, so the comma in a,b.html stays
    // part of its path. A leading < opens the file as text and > opens it in binary form; other
    // commands are launched. In the paths %h is the home folder and %p the projects folder.
    static std::string Ini() {
        return "\r\n[User Menu]\r\n"
               "Edit notes,<%p\\notes.txt\r\n"
               "Dump,>%h\\data.bin\r\n"
               "Page,\"C:\\My Docs\\a,b.html\"\r\n"
               "Tool,C:\\bin\\tool.exe\r\n"
               "Nothing\r\n"
               "R&un,  %h\\go.bat  \r\n";
    }
    UserMenu_() : ToolsMenu_(Ini()) {}
    void SetUp() override {
        ToolsMenu_::SetUp();
        SetFindExecutableHandler([this](const std::string& file, const std::string& folder) -> std::optional<std::string> {
            finds.push_back(file + " | " + folder);
            // No associated program is found for the batch file, so its command is started as it
            // stands.
            if (file == "go.bat") return std::nullopt;
            return std::string("C:\\Program Files\\Web\\web.exe");
        });
    }
    // The handler holds the fixture's address, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { SetFindExecutableHandler({}); }
    Lines finds;
};

TEST_F(UserMenu_, EntriesBeforeHelpRunAsWritten) {
    Lines bar = d.MenuBarTexts();
    // The user menu goes in just before Help and makes nine entries; without user lines there are
    // eight.
    ASSERT_EQ(bar.size(), 9u);
    EXPECT_EQ(bar[7], "User");
    EXPECT_EQ(bar[8], "&Help");
    // Ids are 1700 plus the line's index, and the line without a command still takes one. Here the
    // & is left single, so it marks the underlined letter, unlike in the recent list.
    EXPECT_EQ(ItemsOf(GetSubMenu(Bar(), 7)),
              (std::vector<Item>{{1700, "Edit notes"}, {1701, "Dump"}, {1702, "Page"}, {1703, "Tool"},
                                 {1704, "Nothing"}, {1705, "R&un"}}));

    const std::string home = Process().home;
    test::WriteFile(Process().projectsRoot + "\\notes.txt", "notes");
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string and leave it empty.
    test::WriteFile(home + "\\data.bin", std::string("\0\1", 2));
    LaunchLog log;
    d.Command(1700);
    ASSERT_NE(Documents().current, nullptr);
    EXPECT_EQ(Documents().current->fullPath, Process().projectsRoot + "\\notes.txt");
    d.Command(1701);
    EXPECT_EQ(Documents().current->fullPath, home + "\\data.bin");
    EXPECT_EQ(Documents().current->fileType, FileType::Binary);
    d.Command(1704); // no command: nothing
    d.Command(1702);
    d.Command(1703);
    d.Command(1705);
    // The lookup gets the bare file name and its folder separately, with quotes removed. The .exe
    // is started without any lookup.
    EXPECT_EQ(finds, (Lines{"a,b.html | C:\\My Docs", "go.bat | " + home}));
    // A document is passed in quotes to the program found for it, while an executable is started
    // as written. For the batch file the surrounding spaces are gone and %h is expanded. Each
    // launch is preceded by its own clear.
    EXPECT_EQ(log.events, (Lines{"clear", "start: \"C:\\Program Files\\Web\\web.exe\" \"C:\\My Docs\\a,b.html\"",
                                 "clear", "start: C:\\bin\\tool.exe",
                                 "clear", "start: " + home + "\\go.bat"}));
    EXPECT_TRUE(d.Boxes().Shown().empty());
    // An entry that names a missing file says so.
    DeleteFileA((home + "\\data.bin").c_str());
    // The document is still open from before, so it is closed first; the next command then has to
    // go to the disk and find the file missing.
    CloseCurrentDocument();
    d.Command(1701);
    EXPECT_EQ(d.Boxes().Texts(), (Lines{"File not found :" + home + "\\data.bin"}));
}

class HundredsOfUserLines_ : public ToolsMenu_ {
protected:
    static std::string Ini() {
        std::string ini = "\r\n[User Menu]\r\n";
        // 105 lines, E0 to E104, of which the menu takes the first hundred.
        for (int i = 0; i < 105; ++i) ini += "E" + std::to_string(i) + ",C:\\t" + std::to_string(i) + ".exe\r\n";
        return ini;
    }
    HundredsOfUserLines_() : ToolsMenu_(Ini()) {}
};

TEST_F(HundredsOfUserLines_, TheMenuTakesAHundredAndTheRecentIdsStayApart) {
    std::vector<Item> items = ItemsOf(GetSubMenu(Bar(), 7));
    ASSERT_EQ(items.size(), 100u);
    // 1700 plus index 99 gives 1799, the highest id the user menu uses.
    EXPECT_EQ(items.back(), (Item{1799, "E99"}));
    LaunchLog log;
    d.Command(1799);
    EXPECT_EQ(log.events, (Lines{"clear", "start: C:\\t99.exe"}));
}

TEST_F(ToolsMenu_, NoUserLinesNoUserMenu) {
    EXPECT_EQ(d.MenuBarTexts().size(), 8u);
    LaunchLog log;
    // With no user lines, an id from the user range has nothing behind it and must start nothing.
    d.Command(1700);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ToolsMenu_, EachLauncherAsksForItsProgram) {
    // The console entry starts whatever COMSPEC names, so the test fixes the value to know what to
    // expect.
    SetEnvironmentVariableA("COMSPEC", "C:\\windows\\system32\\cmd.exe");
    LaunchLog log;
    // Each row lists the whole sequence: the Output is cleared before each start, and the ASCII
    // tool alone has its output captured.
    const struct {
        unsigned id;
        Lines events;
    } cases[] = {
        {IDM_TOOL_DEBUG_WINDOW, {"clear", "start: Morwen"}},
        {IDM_TOOL_BITMASKS, {"clear", "start: Pimber.exe"}},
        {IDM_TOOL_ASCII, {"clear", "capture: runel.exe"}},
        {IDM_TOOL_CALCULATOR, {"clear", "start: Calc.exe"}},
        {IDM_TOOL_CONSOLE, {"clear", "start: C:\\windows\\system32\\cmd.exe"}},
    };
    for (const auto& c : cases) {
        log.events.clear();
        d.Command(c.id);
        EXPECT_EQ(log.events, c.events) << c.id;
    }
    // No COMSPEC: said, nothing started.
    SetEnvironmentVariableA("COMSPEC", nullptr);
    log.events.clear();
    d.Command(IDM_TOOL_CONSOLE);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(d.Boxes().Shown().size(), 1u);
    SetEnvironmentVariableA("COMSPEC", "C:\\windows\\system32\\cmd.exe");
}

TEST_F(ToolsMenu_, HelpDocumentsStartTheViewerOrSayWhatIsMissing) {
    const std::string docs = Process().home + "\\Documents\\";
    CreateDirectoryA((docs + "Tutorials").c_str(), nullptr);
    test::WriteFile(docs + "Tutorials\\Tutorial.orrin", "t");
    test::WriteFile(docs + "tesk.orrin", "m");
    LaunchLog log;
    d.Command(IDM_HELP_QUICKSTART);
    d.Command(IDM_HELP_MANUAL);
    // The document's full path is quoted, so a home folder with spaces in its name still arrives
    // as one argument.
    EXPECT_EQ(log.events, (Lines{"clear", "start: Orrin \"" + docs + "Tutorials\\Tutorial.orrin\"", "clear",
                                 "start: Orrin \"" + docs + "tesk.orrin\""}));
    log.events.clear();
    d.Command(IDM_HELP_TOOLS);
    d.Command(IDM_HELP_LIBRARY);
    // Not even a clear is logged, so the second message does not wipe out the first and both can
    // be found in the Output.
    EXPECT_TRUE(log.events.empty());
    EXPECT_NE(Output().find("\r\n\r\nFile not found: " + docs + "Tools.orrin\r\n\r\n"), std::string::npos);
    EXPECT_NE(Output().find("\r\n\r\nFile not found: " + docs + "tesklib.orrin\r\n\r\n"), std::string::npos);
}

TEST_F(ToolsMenu_, RunProgramStoresTheCommandAsTyped) {
    LaunchLog log;
    AppSettings().user.SetCommand("old");
    // Queues a single answer. The second command below finds none left, which counts as Cancel.
    d.Dialogs().text.answers.push_back(std::string("%h\\x.exe -v"));
    d.Command(IDM_TOOL_RUN_PROGRAM);
    ASSERT_EQ(d.Dialogs().text.requests.size(), 1u);
    EXPECT_EQ(d.Dialogs().text.requests[0].title, "Enter Command");
    EXPECT_EQ(d.Dialogs().text.requests[0].text, "old");
    std::string stored;
    ASSERT_TRUE(AppSettings().user.Command(stored));
    EXPECT_EQ(stored, "%h\\x.exe -v");
    // The key keeps %h as typed, and it is expanded only for the launch. The prompt of the second
    // run therefore offers the unexpanded text again.
    EXPECT_EQ(log.events, (Lines{"clear", "capture: " + Process().home + "\\x.exe -v"}));
    // Cancel: nothing stored, nothing run.
    log.events.clear();
    d.Command(IDM_TOOL_RUN_PROGRAM);
    EXPECT_EQ(d.Dialogs().text.requests.back().text, "%h\\x.exe -v");
    EXPECT_TRUE(log.events.empty());
}

TEST(HlaColourConstant, EightDigitsWithTheBreak) {
    // The value is written in the order Windows keeps a colour, with red in the lowest byte, so
    // pure red 0x000000FF gives $0000_00FF without any swapping of bytes.
    EXPECT_EQ(HlaColourConstant(0x000000FF), "$0000_00FF");
    EXPECT_EQ(HlaColourConstant(0x00ABCDEF), "$00AB_CDEF");
    EXPECT_EQ(HlaColourConstant(0), "$0000_0000");
}

TEST_F(ToolsMenu_, ColorPickerInsertsTheConstant) {
    // Sixteen distinct values, so a shifted or partial copy shows: entry 3 is 0x10101 * 3 =
    // 0x30303, as checked in the request.
    for (int i = 0; i < 16; ++i) AppSettings().customColors[i] = 0x10101 * i;
    ColourDialogResult red;
    red.accepted = true;
    red.colour = 0x000000FF;
    // The colours handed back by the dialog must replace the stored ones; entry 5 is 0x20 + 5 =
    // 0x25.
    for (int i = 0; i < 16; ++i) red.custom[size_t(i)] = 0x20 + uint32_t(i);
    d.Dialogs().colour.answers.push_back(red);
    // The Output may already hold text, so the later checks compare against this plus what was
    // added.
    std::string before = Output();
    d.Command(IDM_TOOL_COLOR_PICKER); // no document: into the Output
    ASSERT_EQ(d.Dialogs().colour.requests.size(), 1u);
    const ColourDialogRequest& r = d.Dialogs().colour.requests[0];
    EXPECT_EQ(r.colour, 0u);
    EXPECT_TRUE(r.flags & kColourFullOpen);
    EXPECT_EQ(r.custom[3], 0x30303u);
    EXPECT_EQ(r.owner, d.Window());
    EXPECT_EQ(Output(), before + "\r\n$0000_00FF");
    EXPECT_EQ(AppSettings().customColors[5], 0x25);

    ASSERT_NE(OpenDocument(Make("c.hla", "mov(eax, 0);")), nullptr);
    HWND editor = EditorOf(*Documents().current);
    // In "mov(eax, 0);" the 0 stands at offset 9, so this selects just that digit and the constant
    // has to replace it.
    EditorSetSelection(editor, 9, 10);
    ColourDialogResult green = red;
    green.colour = 0x0000FF00;
    d.Dialogs().colour.answers.push_back(green);
    d.Command(IDM_TOOL_COLOR_PICKER);
    EXPECT_EQ(EditorGetText(editor), "mov(eax, $0000_FF00);");
    // Once a document is open, the constant goes there and the Output stays as it was.
    EXPECT_EQ(Output(), before + "\r\n$0000_00FF");
    // A single undo must bring the old text back, so the selection has to be replaced as one step.
    EditorUndo(editor);
    EXPECT_EQ(EditorGetText(editor), "mov(eax, 0);");
    // Cancel changes no text.
    d.Command(IDM_TOOL_COLOR_PICKER);
    EXPECT_EQ(EditorGetText(editor), "mov(eax, 0);");
}

TEST_F(ToolsMenu_, F1OpensTheHelpFileOnTheWordOrItsContents) {
    std::vector<WinHelpRequest> asked;
    SetWinHelpHandler([&](const WinHelpRequest& r) {
        asked.push_back(r);
        return true;
    });
    d.Command(IDM_HELP_WIN32); // no key: nothing
    AppSettings().user.SetHelpFile("");
    d.Command(IDM_HELP_WIN32); // empty: nothing
    EXPECT_TRUE(asked.empty());
    // The stored path keeps %h and is expanded when the request is made. With no document open the
    // keyword stays empty.
    AppSettings().user.SetHelpFile("%h\\win32.hlp");
    d.Command(IDM_HELP_WIN32);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].helpFile, Process().home + "\\win32.hlp");
    EXPECT_EQ(asked[0].keyword, "");
    EXPECT_EQ(asked[0].owner, d.Window());
    ASSERT_NE(OpenDocument(Make("w.hla", "call CreateWindowEx;")), nullptr);
    HWND editor = EditorOf(*Documents().current);
    // An empty selection inside the word, which starts at offset 5. The whole word has to be
    // taken, without the semicolon after it.
    EditorSetSelection(editor, 8, 8);
    d.Command(IDM_HELP_WIN32);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].keyword, "CreateWindowEx");
    SetWinHelpHandler({});
}

// The demo project: its main file is current, its job has the resource script demo.rc.
class ResourceEditor_ : public ToolsMenu_ {
protected:
    void SetUp() override {
        ToolsMenu_::SetUp();
        OpenProject(d.Home().File("Projects\\demo\\demo.hpr"));
        ASSERT_TRUE(ProjectIsOpen());
        // The pointer is only borrowed from the document list, so it is good only while the
        // project's documents stay open.
        for (const auto& item : Documents().items)
            if (item->displayName == "demo.rc") script = item.get();
        ASSERT_NE(script, nullptr);
        ASSERT_NE(EditorOf(*script), nullptr);
        // Makes the main file current, so the command has to find the script through the job and
        // not by taking the document in front.
        ShowDocumentTab(*FindDocumentNamed("demo.hla"));
        ASSERT_EQ(Documents().current->displayName, "demo.hla");
        path = DocumentDiskPath(*script);
    }
    Document* FindDocumentNamed(const std::string& name) {
        for (const auto& item : Documents().items)
            if (item->displayName == name) return item.get();
        return nullptr;
    }
    Document* script = nullptr;
    std::string path;
};

TEST_F(ResourceEditor_, TheJobsScriptIsSavedEditedAndReloaded) {
    HWND editor = EditorOf(*script);
    EditorSetText(editor, "// unsaved edit\r\n");
    EditorSetModified(editor, true);
    LaunchLog log;
    // Called while the command waits: the unsaved edit must already be on disk here, and the file
    // is then rewritten as the resource editor would do it.
    log.duringWait = [&] {
        EXPECT_EQ(test::ReadFile(path), "// unsaved edit\r\n");
        test::WriteFile(path, "// from the resource editor\r\n");
    };
    d.Command(IDM_TOOL_RESOURCE_EDITOR);
    EXPECT_EQ(log.events, (Lines{"clear", "wait: ResEd \"" + path + "\""}));
    // After the wait the text is loaded again from disk, and the document no longer counts as
    // modified because both now agree.
    EXPECT_EQ(EditorGetText(editor), "// from the resource editor\r\n");
    EXPECT_FALSE(EditorIsModified(editor));
}

TEST_F(ResourceEditor_, AFailedSaveStartsNothingAndKeepsTheEdits) {
    HWND editor = EditorOf(*script);
    EditorSetText(editor, "// unsaved edit\r\n");
    EditorSetModified(editor, true);
    // A read-only file makes the save before the launch fail.
    ASSERT_TRUE(test::SetReadOnly(path, true));
    LaunchLog log;
    d.Command(IDM_TOOL_RESOURCE_EDITOR);
    // Lifted straight after the command, since Windows refuses to delete or overwrite a file that
    // is read-only.
    test::SetReadOnly(path, false);
    // Had the resource editor started, it would have worked on the old script, and the reload
    // afterwards would have overwritten the unsaved edits.
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(d.Boxes().Shown().empty()); // the save said why
    EXPECT_EQ(EditorGetText(editor), "// unsaved edit\r\n");
}

TEST_F(ToolsMenu_, ResourceEditorWithoutAScript) {
    LaunchLog log;
    // The file is a resource script and current, but without a job it is not handed to the
    // resource editor.
    ASSERT_NE(OpenDocument(Make("free.rc", "x")), nullptr); // a free document has no job
    d.Command(IDM_TOOL_RESOURCE_EDITOR);
    // There is no clear in this case, so the note written to the Output is still there to read.
    EXPECT_EQ(log.events, (Lines{"start: Resed"}));
    EXPECT_NE(Output().find("Resed launching without selected rc file.\r\nAny resource created should be "
                            "imported if desired\r\n"),
              std::string::npos);
}

} // namespace
} // namespace tesk
