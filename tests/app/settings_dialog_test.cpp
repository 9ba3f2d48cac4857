// "TESK Settings" and "Set Paths" driven in-process in the real main window.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/shell_seams.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"
#include "tests/support/modal_dialog_script.h"

namespace tesk {
namespace {

using test::DriverOptions;
using test::MainWindowDriver;
using test::ModalDialogScript;

// Reads through a zeroed 400-byte buffer, so an empty or missing control gives "" and a longer
// text comes back cut to 399 characters.
std::string Text(HWND dlg, int id) {
    char text[400] = {};
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
// Sets the state without the WM_COMMAND a real click sends, so the dialog learns of it only when
// it reads the button. It also leaves neighbouring radio buttons as they are, so callers clear the
// old choice themselves.
void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
// Sends the message a button click produces, control handle included. It is sent and not posted,
// so the dialog's handler has finished when this returns and the next line can check the result.
void Press(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id))); }

struct Spin {
    int low = 0, high = 0, pos = 0;
};
Spin SpinOf(HWND dlg, int id) {
    Spin s;
    // The message writes both limits through the pointers, which works because the dialog lives in
    // this same process.
    SendDlgItemMessageA(dlg, id, UDM_GETRANGE32, WPARAM(&s.low), LPARAM(&s.high));
    s.pos = int(SendDlgItemMessageA(dlg, id, UDM_GETPOS32, 0, 0));
    return s;
}

// One row for each option check box. The sixteen flags are the single bits 0x1 to 0x8000, each
// used once, so any flag word of that width can be set up or read back box by box. The ids and
// labels are spelled out and must be kept in step with the dialog resource.
constexpr struct {
    int id;
    uint32_t flag;
    const char* label;
} kBoxes[] = {
    {8503, 0x20, "Expand tabs"},        {8504, 0x40, "Auto indent"},
    {8505, 0x4, "Hilite lines"},        {8513, 0x8, "Hilite Comments"},
    {8507, 0x10, "Hide Divider LInes"}, {8508, 0x2, "Auto HLA structures"},
    {8519, 0x200, "Auto Parenthesis"},  {8515, 0x100, "Show Line #s"},
    {8509, 0x1, "Console to Output"},   {8522, 0x400, "Keep Temp Files"},
    {8524, 0x800, "Use Debug Lib"},     {8525, 0x1000, "Verbose Output"},
    {8526, 0x2000, "Link as PE GUI"},   {8528, 0x4000, "Auto Dependency"},
    {8514, 0x80, "Use Standard Templates"}, {8516, 0x8000, "Use External FASM"},
};

// Each test gets its own main window through the driver d. A test prepares AppSettings(), opens a
// dialog with RunSettings or RunPaths, acts on the controls inside the script, and compares the
// settings after the dialog has gone.
class Settings_ : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d.Started()); }

    // The dialog up, script run on it; false when it never showed.
    bool RunSettings(std::function<void(HWND)> script) {
        // Set up before the command goes out, because a modal dialog runs its own message loop and
        // the script has to act while that loop is running.
        ModalDialogScript dialog(IDD_SETTINGS, [&](HWND dlg) {
            script(dlg);
            // A dialog that has been ended is hidden at once though its window still exists, so
            // visibility tells whether the script closed it. Without this press, a script that
            // only looks would leave the modal loop running.
            if (IsWindowVisible(dlg)) Press(dlg, IDCANCEL); // a script that left it open
        });
        d.Command(IDM_OPTION_SETTINGS);
        // Exactly one showing counts, so a second dialog fails the test just as a missing one
        // does.
        return dialog.Shown() == 1;
    }
    // Same contract as RunSettings: false when the dialog did not show exactly once, and a dialog
    // the script left open is cancelled, which stores nothing.
    bool RunPaths(std::function<void(HWND)> script) {
        ModalDialogScript dialog(IDD_PATHS, [&](HWND dlg) {
            script(dlg);
            if (IsWindowVisible(dlg)) Press(dlg, IDCANCEL);
        });
        d.Command(IDM_OPTION_PATHS);
        return dialog.Shown() == 1;
    }

    MainWindowDriver d;
};

TEST_F(Settings_, EveryControlShowsItsValue) {
    for (const auto& box : kBoxes) {
        tesk::Settings& s = AppSettings();
        // One bit per round: with 0x4 set, box 8505 must be ticked and the other fifteen clear, so
        // a box tied to the wrong bit fails in its own round and in the other bit's round.
        s.working.optionFlags = box.flag;
        // 20 lies above the spin control's upper limit of 14, and the edit field must show it all
        // the same. Below, only the range of the tab spin is compared, not its position.
        s.working.tabSize = 20;
        s.working.backups = 3;
        // 2 has to tick the auto-save box, unlike the restore setting below, where 2 leaves its
        // box clear.
        s.user.SetAutoUntitled(2);
        s.user.SetTopWindow(0);
        s.user.SetRestoreProject(2); // only 1 ticks the box
        // 1 selects the 24 button, and the 16 button must then be clear.
        s.user.SetToolBarSize(1);
        s.user.SetHlaLevel(2);
        ASSERT_TRUE(RunSettings([&](HWND dlg) {
            char label[64] = {};
            GetDlgItemTextA(dlg, box.id, label, sizeof label);
            EXPECT_STREQ(label, box.label);
            for (const auto& other : kBoxes) EXPECT_EQ(Checked(dlg, other.id), other.id == box.id) << other.label;
            EXPECT_EQ(Text(dlg, IDC_SET_TAB_SIZE), "20");
            EXPECT_EQ(Text(dlg, IDC_SET_BACKUPS), "3");
            Spin tab = SpinOf(dlg, IDC_SET_TAB_SPIN), backups = SpinOf(dlg, IDC_SET_BACKUP_SPIN);
            EXPECT_EQ(tab.low, 1);
            EXPECT_EQ(tab.high, 14);
            EXPECT_EQ(backups.low, 0);
            EXPECT_EQ(backups.high, 10);
            EXPECT_EQ(backups.pos, 3);
            EXPECT_TRUE(Checked(dlg, IDC_SET_AUTOSAVE));
            EXPECT_FALSE(Checked(dlg, IDC_SET_TOP_WINDOW));
            EXPECT_FALSE(Checked(dlg, IDC_SET_OPEN_LAST));
            EXPECT_TRUE(Checked(dlg, IDC_SET_TOOLBAR_24));
            EXPECT_FALSE(Checked(dlg, IDC_SET_TOOLBAR_16));
            EXPECT_TRUE(Checked(dlg, IDC_SET_LEVEL_2));
            // The box can be used here because no project is open; with a project open it is
            // disabled.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PE_GUI)));
        }));
    }
}

TEST_F(Settings_, SaveWithoutAProjectWritesTheUsersRecordAndKeys) {
    ASSERT_TRUE(RunSettings([](HWND dlg) {
        // Sets all sixteen boxes, ticked or not, so the result does not depend on the defaults:
        // 0x20 and 0x4000 together give the 0x4020 expected below.
        for (const auto& box : kBoxes) Check(dlg, box.id, box.flag == 0x20 || box.flag == 0x4000);
        // Typed numbers may pass the spin limits: 15 is above 14 and 255 above 10, yet both are
        // accepted, since the check on saving is against a byte.
        SetDlgItemTextA(dlg, IDC_SET_TAB_SIZE, "15");
        SetDlgItemTextA(dlg, IDC_SET_BACKUPS, "255");
        Check(dlg, IDC_SET_AUTOSAVE, true);
        Check(dlg, IDC_SET_OPEN_LAST, true);
        // The old choice is cleared by hand, because with two radio buttons of a group ticked the
        // result would hang on which one the dialog reads first.
        Check(dlg, IDC_SET_TOOLBAR_16, false);
        Check(dlg, IDC_SET_TOOLBAR_24, true);
        Check(dlg, IDC_SET_LEVEL_0, false);
        Check(dlg, IDC_SET_LEVEL_3, true);
        Press(dlg, IDOK);
        EXPECT_FALSE(IsWindowVisible(dlg)); // ended
    }));
    // Without a project a save has to reach three places: the working options in use, the user's
    // record, and the keys of the user's store.
    const tesk::Settings& s = AppSettings();
    EXPECT_EQ(s.working.optionFlags, 0x4020u);
    EXPECT_EQ(s.working.tabSize, 15u);
    EXPECT_EQ(s.working.backups, 255u);
    EXPECT_EQ(s.record.optionFlags, 0x4020u);
    EXPECT_EQ(s.record.tabSize, 15);
    EXPECT_EQ(s.record.backups, 255);
    EXPECT_EQ(s.user.ToolBarSize(), 1);
    EXPECT_EQ(s.user.HlaLevel(), 3);
    EXPECT_EQ(s.user.AutoUntitled(), 1);
    EXPECT_EQ(s.autoUntitled, 1);
    EXPECT_EQ(s.user.RestoreProject(), 1);
    EXPECT_EQ(s.user.TopWindow(), 0);
    EXPECT_TRUE(d.Boxes().Shown().empty());
}

TEST_F(Settings_, TopWindowAtOnce) {
    ASSERT_TRUE(RunSettings([](HWND dlg) {
        Check(dlg, IDC_SET_TOP_WINDOW, true);
        Press(dlg, IDOK);
    }));
    // Under Wine a window that owns pop-ups loses the topmost style again; the key is what lasts.
    EXPECT_EQ(AppSettings().user.TopWindow(), 1);
    // The second run starts from the stored 1, so it shows that unticking the box writes the key
    // back to 0 as well.
    ASSERT_TRUE(RunSettings([](HWND dlg) {
        Check(dlg, IDC_SET_TOP_WINDOW, false);
        Press(dlg, IDOK);
    }));
    EXPECT_EQ(AppSettings().user.TopWindow(), 0);
    EXPECT_FALSE(GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Settings_, WithAProjectOpenTheChangesAreTheProjects) {
    tesk::Settings& s = AppSettings();
    // These are copies, taken before the project opens, because s refers to the live settings that
    // change underneath. The record must still match after the save, and the working options again
    // after the project is closed.
    const SettingsRecord before = s.record;
    const WorkingOptions user = s.working;
    OpenProject(d.Home().File("Projects\\demo\\demo.hpr"));
    ASSERT_TRUE(ProjectIsOpen());
    // Read after opening, when the working options hold the project's values. Auto indent has to
    // be on in them, or unticking it below would prove nothing.
    const uint32_t projectFlags = s.working.optionFlags;
    ASSERT_TRUE(projectFlags & kOptAutoIndent) << std::hex << projectFlags;
    ASSERT_TRUE(RunSettings([](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PE_GUI)));
        EXPECT_TRUE(Checked(dlg, IDC_SET_AUTO_INDENT));
        Check(dlg, IDC_SET_AUTO_INDENT, false);
        SetDlgItemTextA(dlg, IDC_SET_TAB_SIZE, "8");
        Press(dlg, IDOK);
    }));
    // Exactly one bit may go. The flag behind the disabled PE GUI box has to survive the save
    // unchanged.
    EXPECT_EQ(s.working.optionFlags, projectFlags & ~uint32_t(kOptAutoIndent));
    EXPECT_EQ(s.working.tabSize, 8u);
    EXPECT_EQ(s.record.optionFlags, before.optionFlags);
    EXPECT_EQ(s.record.tabSize, before.tabSize);
    // Closing the project must bring the user's own options back into use, so the tab size of 8
    // does not leak into them.
    ASSERT_EQ(CloseProject(), CloseResult::Closed);
    EXPECT_EQ(s.working.optionFlags, user.optionFlags);
    EXPECT_EQ(s.working.tabSize, user.tabSize);
}

TEST_F(Settings_, NumbersThatNoByteOrEditorTakesAreRefused) {
    const WorkingOptions before = AppSettings().working;
    // Each row has one bad field and one good one. The tab size must be 1 to 255 and the backups 0
    // to 255, so "0" is refused as a tab size and "256" is the first number too large for either.
    const struct {
        const char* tab;
        const char* backups;
    } cases[] = {{"0", "1"}, {"256", "1"}, {"300", "1"}, {"abc", "1"}, {"", "1"}, {"4", "256"}, {"4", "-1"}, {"4", "2x"}};
    for (const auto& c : cases) {
        // Emptied for each row, so that the single box expected below can only come from this row.
        d.Boxes().Clear();
        ASSERT_TRUE(RunSettings([&](HWND dlg) {
            SetDlgItemTextA(dlg, IDC_SET_TAB_SIZE, c.tab);
            SetDlgItemTextA(dlg, IDC_SET_BACKUPS, c.backups);
            // Flips a box along with the bad number: a save that stored the flags before checking
            // the numbers would show up in the optionFlags comparison.
            Check(dlg, IDC_SET_EXPAND_TABS, !Checked(dlg, IDC_SET_EXPAND_TABS));
            Press(dlg, IDOK);
            EXPECT_TRUE(IsWindowVisible(dlg)) << c.tab << " " << c.backups; // still open
        }));
        ASSERT_EQ(d.Boxes().Shown().size(), 1u) << c.tab << " " << c.backups;
        EXPECT_EQ(d.Boxes().Shown()[0].title, "TESK WARNING");
        EXPECT_EQ(AppSettings().working.optionFlags, before.optionFlags);
        EXPECT_EQ(AppSettings().working.tabSize, before.tabSize);
    }
}

TEST(ParseSettingsNumber, DigitsInRange) {
    // Spaces around the number are dropped, while the space inside "1 2" below makes the text
    // invalid.
    EXPECT_EQ(ParseSettingsNumber(" 14 ", 1, 255), 14u);
    EXPECT_EQ(ParseSettingsNumber("255", 1, 255), 255u);
    EXPECT_EQ(ParseSettingsNumber("0", 0, 255), 0u);
    // Too large even for 64 bits, so it must be refused and not wrap round to some value inside
    // the range.
    EXPECT_EQ(ParseSettingsNumber("99999999999999999999", 0, 255), std::nullopt);
    EXPECT_EQ(ParseSettingsNumber("1 2", 0, 255), std::nullopt);
    EXPECT_EQ(ParseSettingsNumber("+3", 0, 255), std::nullopt);
}

TEST_F(Settings_, CancelChangesNothing) {
    // Comparing the whole text of the store catches any key that was written, whichever it is. The
    // working flags are kept apart from that text and are compared separately.
    const std::string before = AppSettings().user.Store().Text();
    const uint32_t flags = AppSettings().working.optionFlags;
    ASSERT_TRUE(RunSettings([](HWND dlg) {
        Check(dlg, IDC_SET_EXPAND_TABS, true);
        Check(dlg, IDC_SET_TOP_WINDOW, true);
        Check(dlg, IDC_SET_LEVEL_1, true);
        // Closes by the route of the title bar's close button, which has to act like Cancel.
        SendMessageA(dlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_EQ(AppSettings().user.Store().Text(), before);
    EXPECT_EQ(AppSettings().working.optionFlags, flags);
}

TEST_F(Settings_, GlobalLinkSettingsSaveTheDocumentsFirst) {
    std::vector<Job*> asked;
    std::vector<bool> savedFirst;
    test::TempDir dir;
    std::string free = dir.File("free.hla");
    test::WriteFile(free, "old");
    // The hook is shared beyond this test and its replacement refers to local variables here, so
    // the installed one is kept to be put back after both presses.
    auto saved = InstalledProjectHooks().showLinkOptions;
    InstalledProjectHooks().showLinkOptions = [&](Job* job) {
        asked.push_back(job);
        // Looks at the disk at the moment the hook is called: "new" there means that the save came
        // before the link options.
        savedFirst.push_back(test::ReadFile(free) == "new");
    };
    ASSERT_NE(OpenDocument(free), nullptr);
    HWND editor = EditorOf(*Documents().current);
    EditorSetText(editor, "new");
    // Marks the text as unsaved, the state in which there is something to save.
    EditorSetModified(editor, true);
    // With no project open the hook is asked with a null job; after the project opens, the second
    // press must pass the current document's job.
    ASSERT_TRUE(RunSettings([](HWND dlg) { Press(dlg, IDC_SET_GLOBAL_LINK); }));
    OpenProject(d.Home().File("Projects\\demo\\demo.hpr"));
    ASSERT_TRUE(ProjectIsOpen() && Documents().current && Documents().current->job);
    Job* job = Documents().current->job;
    ASSERT_TRUE(RunSettings([](HWND dlg) { Press(dlg, IDC_SET_GLOBAL_LINK); }));
    InstalledProjectHooks().showLinkOptions = saved;
    EXPECT_EQ(asked, (std::vector<Job*>{nullptr, job}));
    EXPECT_EQ(savedFirst, (std::vector<bool>{true, true}));
}

TEST_F(Settings_, PathsShowTheStoredTextAndSetStoresIt) {
    tesk::Settings& s = AppSettings();
    s.user.SetUserPath("%h\\tools");
    s.user.SetDebugger("%h\\dbg.exe");
    s.user.SetHelpFile("%h\\win32.hlp");
    // With the key gone, the field has to come up empty.
    s.user.Store().DeleteKey(kSettingsSection, "ProjFold");
    // Storing the user path changes PATH for this whole process, so the old value is kept and put
    // back at the end.
    const std::string path = GetEnvironmentValue("PATH");
    const std::string home = Process().home;
    ASSERT_TRUE(RunPaths([](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_PATH_USER), "%h\\tools");
        EXPECT_EQ(Text(dlg, IDC_PATH_PROJECTS), "");
        EXPECT_EQ(Text(dlg, IDC_PATH_DEBUGGER), "%h\\dbg.exe");
        EXPECT_EQ(Text(dlg, IDC_PATH_HELP), "%h\\win32.hlp");
        EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_PATH_HELP, EM_GETLIMITTEXT, 0, 0), 299);
        SetDlgItemTextA(dlg, IDC_PATH_USER, "%h\\more");
        SetDlgItemTextA(dlg, IDC_PATH_PROJECTS, "%h\\work");
        SetDlgItemTextA(dlg, IDC_PATH_DEBUGGER, ""); // keeps the stored one
        SetDlgItemTextA(dlg, IDC_PATH_HELP, "C:\\h.hlp");
        Press(dlg, IDOK);
    }));
    std::string v;
    EXPECT_TRUE(s.user.UserPath(v) && v == "%h\\more");
    // The key keeps %h as typed, while PATH gets the expanded folder followed by the home's bin.
    // With home C:\T, "%h\more" gives "C:\T\more;C:\T\bin;".
    EXPECT_EQ(GetEnvironmentValue("PATH"), home + "\\more;" + home + "\\bin;");
    EXPECT_TRUE(s.user.ProjFold(v) && v == "%h\\work");
    EXPECT_EQ(Process().projectsRoot, home + "\\work");
    // An empty debugger field leaves the key alone, whereas empty user and project fields delete
    // theirs, as the second run shows.
    EXPECT_TRUE(s.user.Debugger(v) && v == "%h\\dbg.exe");
    EXPECT_TRUE(s.user.HelpFile(v) && v == "C:\\h.hlp");

    // Cleared: the keys go, PATH stays until the next start, the root is home\Projects again.
    ASSERT_TRUE(RunPaths([](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_PATH_USER, "");
        SetDlgItemTextA(dlg, IDC_PATH_PROJECTS, "");
        Press(dlg, IDOK);
    }));
    EXPECT_FALSE(s.user.UserPath(v));
    EXPECT_FALSE(s.user.ProjFold(v));
    EXPECT_EQ(GetEnvironmentValue("PATH"), home + "\\more;" + home + "\\bin;");
    EXPECT_EQ(Process().projectsRoot, home + "\\Projects");
    SetEnvironmentValue("PATH", path);
}

TEST_F(Settings_, PathsCancelAndBrowseChangeOnlyTheFields) {
    tesk::Settings& s = AppSettings();
    s.user.SetUserPath("C:\\a");
    const std::string before = s.user.Store().Text();
    std::vector<std::string> titles;
    // Answers each browse with the same folder and notes the title, which tells the two folder
    // buttons apart.
    SetFolderBrowseHandler([&](const FolderBrowseRequest& r) -> std::optional<std::string> {
        titles.push_back(r.title);
        return std::string("C:\\picked");
    });
    FileDialogResult exe;
    exe.accepted = true;
    exe.paths = {"C:\\dbg\\x64dbg.exe"};
    d.Dialogs().open.answers.push_back(exe);
    ASSERT_TRUE(RunPaths([](HWND dlg) {
        Press(dlg, IDC_PATH_BROWSE_USER);
        // The user path is a list, so the picked folder is added after a semicolon; the project
        // folder and the debugger are single paths and are replaced.
        EXPECT_EQ(Text(dlg, IDC_PATH_USER), "C:\\a;C:\\picked");
        Press(dlg, IDC_PATH_BROWSE_PROJECTS);
        EXPECT_EQ(Text(dlg, IDC_PATH_PROJECTS), "C:\\picked");
        Press(dlg, IDC_PATH_BROWSE_DEBUGGER);
        EXPECT_EQ(Text(dlg, IDC_PATH_DEBUGGER), "C:\\dbg\\x64dbg.exe");
        Press(dlg, IDCANCEL);
    }));
    // The handler refers to the local titles, so it is removed before they go out of scope.
    SetFolderBrowseHandler({});
    EXPECT_EQ(titles, (std::vector<std::string>{"User Paths", "Project Folder"}));
    EXPECT_EQ(s.user.Store().Text(), before);
}

} // namespace
} // namespace tesk
