// The main window in this process: its command table against the real resources, dispatch,
// keys, command states, the status bar, placement, context menus and dropped files.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/accelerator_text.h"
#include "app/command_states.h"
#include "app/commands.h"
#include "app/main_toolbar.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/output_view.h"
#include "build/launch.h"
#include "platform/append.h"
#include "platform/common_dialogs.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/ini_store.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::DriverOptions;
using test::MainWindowDriver;

// Records the commands that reach the main window, then lets them through.
class CommandSpy {
public:
    // gSpy is set before the procedure is swapped, because Proc has no parameter for the instance
    // and reaches it through this pointer. Only one spy can therefore be in place at a time.
    explicit CommandSpy(HWND main) : main_(main) {
        gSpy = this;
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    // The old procedure goes back before gSpy is cleared, since Proc uses gSpy to pass messages
    // on. A window that is already destroyed is left alone.
    ~CommandSpy() {
        if (IsWindow(main_)) SetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        gSpy = nullptr;
    }
    // Ids pile up until Clear, so a step that expects a command not to arrive needs a Clear after
    // any earlier step that sent the same one.
    bool Saw(unsigned id) const { return std::count(ids_.begin(), ids_.end(), id) > 0; }
    void Clear() { ids_.clear(); }

private:
    // Records the id before the window handles it, so a command the window ignores is seen as
    // well. The high word is dropped: menu, key and control notification look alike here. The old
    // procedure is called through CallWindowProcA, as the stored value may be a handle instead of
    // a plain address.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_COMMAND && gSpy) gSpy->ids_.push_back(LOWORD(w));
        return CallWindowProcA(gSpy->previous_, h, m, w, l);
    }
    static inline CommandSpy* gSpy = nullptr;
    HWND main_;
    WNDPROC previous_ = nullptr;
    std::vector<unsigned> ids_;
};

// Also empty when there is no output window, so a test for "" does not show that the view exists.
std::string OutputText() {
    HWND view = OutputView();
    if (!view) return {};
    int n = GetWindowTextLengthA(view);
    std::string text(n + 1, '\0');
    GetWindowTextA(view, text.data(), n + 1);
    text.resize(n);
    return text;
}

// "Ctrl+Shift+S" and "Shift+Ctrl+S" name the same key.
std::multiset<std::string> KeyParts(const std::string& key) {
    // For "Ctrl+Shift+S" the loop finds the plus signs at 4 and 10 and stores "Ctrl" and "Shift";
    // the rest, "S", is added after it. The multiset sorts its parts, which makes two spellings
    // compare equal.
    std::multiset<std::string> parts;
    size_t start = 0;
    for (size_t plus; (plus = key.find('+', start)) != std::string::npos; start = plus + 1)
        parts.insert(key.substr(start, plus - start));
    parts.insert(key.substr(start));
    return parts;
}

// Walks the menu and its submenus depth first and appends to ids. An item that opens a submenu
// adds its own id too if it has one, which is why the caller needs a list of popup ids.
void CollectMenuIds(HMENU menu, std::vector<unsigned>& ids) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        // TRUE looks the item up by position, the only way to reach separators and popups whose id
        // is 0.
        GetMenuItemInfoA(menu, i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) continue;
        if (info.wID != 0) ids.push_back(info.wID);
        if (info.hSubMenu) CollectMenuIds(info.hSubMenu, ids);
    }
}

RECT ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

std::string DemoProject(const MainWindowDriver& d) { return d.Home().File("Projects\\demo\\demo.hpr"); }

// Holds the command table, the menu resource and the accelerators against each other, so that a
// command added to one and forgotten in another fails here. Then checks that rows without an
// action cannot be chosen.
TEST(CommandTable, AgreesWithTheMenuAndTheAccelerators) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    std::set<unsigned> table;
    // insert gives false in second for an id that is already there, so a duplicate row is reported
    // by its id.
    for (const CommandRow& row : CommandTable()) EXPECT_TRUE(table.insert(row.id).second) << row.id;
    // The 99 commands of the menus and keys, and ours: Stop and the user menu editor.
    for (unsigned added : {IDM_BUILD_STOP, IDM_TOOL_USER_MENU}) EXPECT_TRUE(table.count(added)) << added;
    EXPECT_EQ(table.size(), 99u + 2u);

    std::vector<unsigned> menuIds;
    CollectMenuIds(GetMenu(d.Window()), menuIds);
    // These ids belong to items that open a submenu. They are not commands and have no row, and
    // neither have the ids from IDM_RECENT_FIRST to IDM_USER_LAST.
    const std::set<unsigned> popups = {IDM_POPUP_DECLARE, IDM_POPUP_MARK, IDM_POPUP_NEW,
                                       IDM_POPUP_TUTORIALS, IDM_POPUP_RECENT};
    for (unsigned id : menuIds)
        EXPECT_TRUE(table.count(id) || popups.count(id) || (id >= IDM_RECENT_FIRST && id <= IDM_USER_LAST))
            << "menu id " << id << " is in no table";

    auto keys = AcceleratorKeys(MainAccelerators());
    ASSERT_FALSE(keys.empty());
    for (const AcceleratorKey& k : keys) {
        EXPECT_TRUE(table.count(k.command)) << k.text << " leads to " << k.command;
        test::MenuItemState item = d.MenuItem(k.command);
        if (!item.found) continue; // keys of commands without an item (Ctrl+Tab, Ctrl+Space)
        size_t tab = item.text.find('\t');
        // Ctrl+M opens the Manager although its item names no key.
        if (k.command == IDM_PROJECT_MANAGER) {
            EXPECT_EQ(tab, std::string::npos);
            continue;
        }
        ASSERT_NE(tab, std::string::npos) << item.text;
        std::string shown = item.text.substr(tab + 1);
        // A command with two keys shows the first one.
        if (FirstKeyOf(MainAccelerators(), k.command) == k.text) {
            EXPECT_EQ(KeyParts(shown), KeyParts(k.text)) << item.text << " vs " << k.text;
        }
    }
    // The accelerator text puts Ctrl first where the menu item says "Shift+Ctrl+F4". This is the
    // difference that KeyParts evens out above; here both spellings are pinned exactly.
    EXPECT_EQ(FirstKeyOf(MainAccelerators(), IDM_FILE_CLOSE), "Ctrl+F4");
    EXPECT_EQ(FirstKeyOf(MainAccelerators(), IDM_FILE_CLOSE_ALL), "Ctrl+Shift+F4");
    EXPECT_EQ(d.MenuItem(IDM_FILE_CLOSE).text, "&Close File\tCtrl+F4");
    EXPECT_EQ(d.MenuItem(IDM_FILE_CLOSE_ALL).text, "Close All Files\tShift+Ctrl+F4");

    // Rows without an action are greyed, in the menu and on the toolbar, project or not.
    for (bool project : {false, true}) {
        if (project) {
            // The answer must be queued before the command, since a dialog without one is
            // cancelled and no project would open.
            d.AnswerOpen(DemoProject(d));
            d.Command(IDM_PROJECT_OPEN);
            ASSERT_TRUE(ProjectIsOpen());
        }
        for (const CommandRow& row : CommandTable()) {
            if (row.action) continue;
            test::MenuItemState item = d.MenuItem(row.id);
            if (item.found) {
                EXPECT_FALSE(item.enabled) << row.id;
            }
            // Asked for rows without a button as well, so the driver has to answer false for an id
            // the toolbar does not have.
            EXPECT_FALSE(d.ToolbarButtonEnabled(row.id)) << row.id;
        }
    }
}

TEST(MainWindow, StartsWithItsMenusToolbarAndStatus) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    EXPECT_EQ(d.Title(), "TESK");
    EXPECT_EQ(d.MenuBarTexts(), (std::vector<std::string>{"&File", "&Edit", "&View", "&Project", "&Make",
                                                           "&Tools", "&Option", "&Help"}));
    HMENU file = GetSubMenu(GetMenu(d.Window()), 0);
    char text[64] = {};
    // Positions count from 0 and include separators, so this is the fifth entry of the File menu.
    // It is read by position because the entry opens a submenu.
    GetMenuStringA(file, 4, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Open &Recent");
    EXPECT_FALSE(d.MenuItem(IDM_PROJECT_CONSOLIDATE).enabled);
    EXPECT_EQ(d.StatusText(kStatusProject), "No Project");
    EXPECT_EQ(d.ToolbarButtonCount(), 38);
    EXPECT_NE(OutputView(), nullptr) << "the Output window is made with the main window";
    EXPECT_TRUE(d.MenuItem(IDM_FILE_NEW).hasBitmap);
    EXPECT_TRUE(d.MenuItem(IDM_HELP_ABOUT).hasBitmap);
    EXPECT_FALSE(d.MenuItem(IDM_FILE_EXIT).hasBitmap);
    // Every hook of the windowed program is in place once the window exists.
    const ProjectHooks& ph = InstalledProjectHooks();
    EXPECT_TRUE(ph.updateCommandStates && ph.showProjectStatus && ph.refreshDebugLibStatus);
    const LaunchHooks& lh = InstalledLaunchHooks();
    EXPECT_TRUE(lh.clearOutput && lh.focusOutput && lh.setWaitCursor);
    d.Screenshot("main_window");
    ASSERT_TRUE(d.Close());
    // ph and lh refer to the installed hooks themselves, so after the close they show that the
    // entries were emptied. A hook left in place would outlive the window it works on.
    EXPECT_FALSE(ph.updateCommandStates || ph.showProjectStatus || ph.refreshDebugLibStatus);
    EXPECT_FALSE(lh.clearOutput);
}

// Checks menu and toolbar against one table, first without a project and then with one in the same
// window. Closing the project at the end must bring the first state back.
TEST(MainWindow, CommandStatesFollowTheProject) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    // The two flags give the expected state without and with an open project. Cut is false in
    // both: opening a project is not enough to enable it.
    struct Expect {
        unsigned id;
        bool without, with;
    } expected[] = {
        {IDM_PROJECT_OPEN, true, true},     {IDM_PROJECT_CLOSE, false, true},
        {IDM_PROJECT_CONSOLIDATE, false, true}, {IDM_BUILD_PROJECT, false, true},
        {IDM_REBUILD_PROJECT, false, true}, {IDM_BUILD_JOB, false, true}, // the main file's tab
        {IDM_REBUILD_JOB, false, true},    {IDM_HELP_SHOW_ENVIRONMENT, true, true},
        {IDM_FILE_EXIT, true, true},        {IDM_EDIT_CUT, false, false},
    };
    for (bool project : {false, true}) {
        if (project) {
            d.AnswerOpen(DemoProject(d));
            d.Command(IDM_PROJECT_OPEN);
            // The request is checked along with its result: title, extension, folder and filter
            // are what the user would see in the dialog.
            const auto& asked = d.Dialogs().open.requests;
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "Open Project");
            EXPECT_EQ(asked[0].defaultExtension, "hpr");
            EXPECT_EQ(asked[0].initialFolder, d.Home().Path()) << "no last path, no project: the program folder";
            ASSERT_EQ(asked[0].filters.size(), 1u);
            EXPECT_EQ(asked[0].filters[0].label, "HLA Project File (*.hpr)");
            EXPECT_EQ(asked[0].filters[0].pattern, "*.hpr");
            EXPECT_EQ(d.StatusText(kStatusProject), "demo");
        }
        for (const Expect& e : expected) {
            bool want = project ? e.with : e.without;
            EXPECT_EQ(d.MenuItem(e.id).enabled, want) << e.id << (project ? " with" : " without") << " a project";
            // TB_COMMANDTOINDEX gives -1 for a command without a button; such a command is checked
            // in the menu alone.
            if (SendMessageA(d.Child(IDC_TOOLBAR), TB_COMMANDTOINDEX, e.id, 0) >= 0) {
                EXPECT_EQ(d.ToolbarButtonEnabled(e.id), want) << "toolbar " << e.id;
            }
        }
    }
    d.Command(IDM_PROJECT_CLOSE);
    EXPECT_FALSE(ProjectIsOpen());
    EXPECT_EQ(d.StatusText(kStatusProject), "No Project");
    EXPECT_FALSE(d.MenuItem(IDM_PROJECT_CLOSE).enabled);
}

// One window serves the whole sequence and later steps build on earlier ones: the open project,
// the chosen folder and the number of dialogs asked all carry over. A step added or moved changes
// the counts further down.
TEST(MainWindow, LiveCommandsDoWhatTheySay) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    // Cancel in the Open dialog does nothing.
    d.Command(IDM_PROJECT_OPEN);
    EXPECT_EQ(d.Dialogs().open.requests.size(), 1u);
    EXPECT_FALSE(ProjectIsOpen());
    d.Command(IDM_HELP_SHOW_ENVIRONMENT);
    EXPECT_NE(OutputText().find("%h home    : " + d.Home().Path()), std::string::npos) << OutputText();

    // ToolBar and StatusBar: flag, window, check mark, and the layout below moves up.
    HWND tabs = d.Child(IDC_DOCUMENT_TABS);
    // Gives the upper edge in client coordinates, so the value depends on the layout and not on
    // where the main window stands on the screen.
    auto top = [&](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        POINT p{r.left, r.top};
        ScreenToClient(d.Window(), &p);
        return p.y;
    };
    ASSERT_TRUE(IsWindowVisible(d.Child(IDC_TOOLBAR)));
    int before = top(tabs);
    d.Command(IDM_VIEW_TOOLBAR);
    EXPECT_FALSE(IsWindowVisible(d.Child(IDC_TOOLBAR)));
    EXPECT_FALSE(d.MenuItem(IDM_VIEW_TOOLBAR).checked);
    EXPECT_EQ(AppSettings().record.viewFlags & kViewToolbar, 0u);
    EXPECT_LT(top(tabs), before);
    // With the toolbar hidden nothing is left above the tabs, so they start at the very top of the
    // client area.
    EXPECT_EQ(top(tabs), 0);
    d.Command(IDM_VIEW_TOOLBAR);
    EXPECT_TRUE(IsWindowVisible(d.Child(IDC_TOOLBAR)));
    EXPECT_TRUE(d.MenuItem(IDM_VIEW_TOOLBAR).checked);
    EXPECT_EQ(top(tabs), before);
    d.Command(IDM_VIEW_STATUSBAR);
    EXPECT_FALSE(IsWindowVisible(d.Child(IDC_STATUSBAR)));
    EXPECT_FALSE(d.MenuItem(IDM_VIEW_STATUSBAR).checked);

    // Build Project runs the build into the output view.
    d.AnswerOpen(DemoProject(d));
    d.Command(IDM_PROJECT_OPEN);
    d.Command(IDM_BUILD_PROJECT);
    EXPECT_NE(OutputText().find("Build: demo"), std::string::npos) << OutputText();
    d.Boxes().Clear(); // the tool chain is not installed here: its missing compiler was reported
    // The job and file commands act on the current document's job (sent, they bypass greying).
    Document* demo = nullptr;
    // The list owns the documents. demo is a borrowed pointer, good only while the document stays
    // in the list.
    for (auto& doc : Documents().items)
        if (doc->displayName == "demo.hla") demo = doc.get();
    ASSERT_TRUE(demo && demo->job);
    for (unsigned id : {IDM_BUILD_JOB, IDM_REBUILD_JOB, IDM_REBUILD_FILE}) {
        Documents().current = nullptr;
        // Emptied first, so that an empty pane after the command means nothing was written, and a
        // later match cannot come from the command before.
        SetWindowTextA(OutputView(), "");
        d.Command(id);
        EXPECT_EQ(OutputText(), "") << id << ": nothing without a current document";
        Documents().current = demo;
        d.Command(id);
        // The file name shows that the job was taken from the current document. The build's
        // success is not asked for.
        EXPECT_NE(OutputText().find("-demo.hla"), std::string::npos) << id << ": " << OutputText();
    }
    // Both are reset for the next step, which expects no message box at all and must not see those
    // of the job commands.
    Documents().current = nullptr;
    d.Boxes().Clear();

    // What has no action, an unknown id and a control notification do nothing.
    std::string was = OutputText();
    d.Command(IDM_VIEW_HIDE_WINDOWS);
    d.Command(4242);
    // The second argument goes in as the notification code. Menus send 0 and accelerators 1, so 2
    // marks a control's message that happens to carry the id of a command.
    d.Command(IDM_BUILD_PROJECT, 2);
    EXPECT_EQ(OutputText(), was);
    // The streamed text is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(d.Boxes().Shown().empty()) << d.Boxes().Texts().front();

    // The next dialog opens where the last file was chosen, and the close keeps that folder.
    d.Command(IDM_PROJECT_OPEN);
    // The first request was the cancelled one, the second opened demo and this is the third,
    // unanswered and so cancelled again.
    ASSERT_EQ(d.Dialogs().open.requests.size(), 3u);
    std::string demoFolder = d.Home().File("Projects\\demo");
    EXPECT_EQ(d.Dialogs().open.requests[2].initialFolder, demoFolder);
    d.Command(IDM_FILE_EXIT);
    EXPECT_EQ(d.Window(), nullptr);
    // The settings are read back from disk, not from memory. The driver's home folder is still
    // there, although its window is gone.
    IniStore written;
    ASSERT_TRUE(written.Open(d.Home().File("Data\\TESK.ini")));
    std::string last;
    EXPECT_TRUE(written.ReadString(kSettingsSection, "LastPath", last));
    EXPECT_EQ(last, demoFolder);
}

// Sends keys through the program's own message handling and watches which commands come out. Items
// are enabled by hand where needed, because a greyed item swallows its key and a missing command
// would then say nothing about the key itself.
TEST(MainWindow, KeysGoThroughTheAcceleratorsAndTheDialogs) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    CommandSpy spy(d.Window());
    HMENU menu = GetMenu(d.Window());

    // A greyed command's key does nothing.
    d.Key(VK_F5, 0, d.Window());
    // Accelerator translation sends no WM_COMMAND for a disabled menu item, so the spy must not
    // see even an attempt.
    EXPECT_FALSE(spy.Saw(IDM_BUILD_JOB));
    // Both keys of New Project reach it (its dialog, unscripted, is cancelled).
    EnableMenuItemById(menu, IDM_PROJECT_NEW, true);
    d.Key('N', MOD_ALT, d.Window());
    EXPECT_TRUE(spy.Saw(IDM_PROJECT_NEW));
    spy.Clear();
    d.Key('N', MOD_CONTROL | MOD_SHIFT, d.Window());
    EXPECT_TRUE(spy.Saw(IDM_PROJECT_NEW));
    spy.Clear();
    d.Key('N', MOD_CONTROL, d.Window());
    EXPECT_FALSE(spy.Saw(IDM_PROJECT_NEW)) << "Ctrl+N is New File";

    // A modeless window: function keys still reach the table; Tab and Ctrl+C stay its own.
    HWND dialog = CreateWindowExA(0, "#32770", "test", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100,
                                  d.Window(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(dialog);
    // Both boxes carry WS_TABSTOP, which is what lets the dialog's Tab move from the first to the
    // second.
    HWND first = CreateWindowExA(0, "EDIT", "abc", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 80, 20,
                                 dialog, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    HWND second = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 30, 80, 20,
                                  dialog, reinterpret_cast<HMENU>(102), nullptr, nullptr);
    // Puts the window into the chain of modeless windows that get keys before the accelerators.
    // The slot is emptied again below, before the window is destroyed, so that no dead handle
    // stays in it.
    RegisterModeless(ModelessSlot::Output, dialog);
    EnableMenuItemById(menu, IDM_BUILD_JOB, true);
    // Copy is enabled on purpose: if Ctrl+C then brings no command, the dialog has taken the key
    // and greying is not the reason.
    EnableMenuItemById(menu, IDM_EDIT_COPY, true);
    SetFocus(first);
    spy.Clear();
    d.Key(VK_F5, 0, first);
    EXPECT_TRUE(spy.Saw(IDM_BUILD_JOB));
    d.Key('C', MOD_CONTROL, first);
    EXPECT_FALSE(spy.Saw(IDM_EDIT_COPY)) << "Ctrl+C belongs to the focused box";
    if (GetFocus() == first) { // the dialog's own Tab moves the focus (when the window is active)
        d.Key(VK_TAB, 0, first);
        EXPECT_EQ(GetFocus(), second);
    }
    // Without the dialog in the chain, Ctrl+C is the program's Copy (enabled again: the keys
    // above refreshed the states, and without a document Copy is greyed).
    RegisterModeless(ModelessSlot::Output, nullptr);
    EnableMenuItemById(menu, IDM_EDIT_COPY, true);
    d.Key('C', MOD_CONTROL, first);
    EXPECT_TRUE(spy.Saw(IDM_EDIT_COPY));
    DestroyWindow(dialog);
}

// Shrinks the client area to about 10 pixels and expects the tabs and the status bar to stay
// exactly where they were.
TEST(MainWindow, AWindowTooSmallToLayOutLeavesItsChildren) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    HWND tabs = d.Child(IDC_DOCUMENT_TABS);
    RECT before = ScreenRect(tabs), statusBefore = ScreenRect(d.Child(IDC_STATUSBAR));
    RECT window = ScreenRect(d.Window());
    // Keep the window where it is, only make the client area shrink below 15 pixels high.
    RECT client{};
    GetClientRect(d.Window(), &client);
    // The client rectangle starts at 0, so bottom is its height and frame is what caption, menu
    // and borders take. A window 600 high with a client area of 540 has a frame of 60 and is set
    // to 70. The width is kept, so the menu bar does not wrap and change the frame.
    int frame = (window.bottom - window.top) - client.bottom;
    MoveWindow(d.Window(), window.left, window.top, window.right - window.left, frame + 10, TRUE);
    d.Pump();
    GetClientRect(d.Window(), &client);
    ASSERT_LT(client.bottom, 15);
    RECT after = ScreenRect(tabs), statusAfter = ScreenRect(d.Child(IDC_STATUSBAR));
    // Screen coordinates can be compared directly, because the upper left corner of the main
    // window did not move.
    EXPECT_TRUE(EqualRect(&before, &after));
    // A status bar control places itself at the bottom of its parent when it gets WM_SIZE, so it
    // would have moved if that message had been passed on.
    EXPECT_TRUE(EqualRect(&statusBefore, &statusAfter)) << "the status bar sized itself";
}

TEST(MainWindow, StatusMessages) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    HWND w = d.Window();
    // The message carries the part in wParam and a pointer to the text in lParam. It is sent, so
    // the text has to live only until the call returns.
    SendMessageA(w, WM_TESK_STATUS_TEXT, kStatusDeclaration, reinterpret_cast<LPARAM>("x:int32"));
    EXPECT_EQ(d.StatusText(kStatusDeclaration), "x:int32");
    // A part outside 0-4 or no text is ignored.
    SendMessageA(w, WM_TESK_STATUS_TEXT, 5, reinterpret_cast<LPARAM>("no"));
    // A null text must not clear the part: the declaration set before is still expected
    // afterwards.
    SendMessageA(w, WM_TESK_STATUS_TEXT, kStatusDeclaration, 0);
    EXPECT_EQ(d.StatusText(kStatusDeclaration), "x:int32");
    EXPECT_EQ(d.StatusText(kStatusDebug), "");
    AppSettings().working.optionFlags |= kOptUseDebugLib;
    // The debug part is refreshed in two ways, by this message when the option is set and through
    // the project hook when it is cleared again.
    SendMessageA(w, WM_TESK_DEBUG_STATUS, 0, 0);
    EXPECT_EQ(d.StatusText(kStatusDebug), "DbgWin");
    AppSettings().working.optionFlags &= ~kOptUseDebugLib;
    InstalledProjectHooks().refreshDebugLibStatus();
    EXPECT_EQ(d.StatusText(kStatusDebug), "");
    SendMessageA(w, WM_TESK_OVERWRITE_STATUS, 0, 0);
    EXPECT_EQ(d.StatusText(kStatusInsert), "") << "no editor, no state";
}

// Builds the settings text for a start with a given window placement. The other fields come from
// StartupRecord, so a test varies the placement and nothing else. The record is stored as raw
// bytes, which ties the stored value to the layout of the struct.
std::string PosIni(const WindowPlacementBlock& main) {
    SettingsRecord record = StartupRecord();
    record.viewFlags = kViewToolbar | kViewStatusBar;
    record.mainWindow = main;
    IniStore ini;
    ini.WriteInt(kSettingsSection, "iniversion", 5);
    ini.WriteBinary(kSettingsSection, "pos", &record, sizeof record);
    return ini.Text();
}

TEST(MainWindow, PlacementAtStartAndClose) {
    // The values are maximized, left, top, width and height, so this is a normal window of 700 by
    // 500 with its corner at 100, 80.
    const WindowPlacementBlock saved{0, 100, 80, 700, 500};
    // The last case is chosen to overflow: left and width are both 0x7FFFFFF0, or 2147483632, and
    // their sum, the right edge, does not fit a signed 32-bit integer. A monitor test on a wrapped
    // edge could accept it.
    struct Case {
        const char* name;
        WindowPlacementBlock start;
        bool expectSaved; // the window opens at the saved rectangle
    } cases[] = {
        {"restored", saved, true},
        {"zero size", {0, 100, 80, 0, 0}, false},
        {"on no monitor", {0, -30000, -30000, 700, 500}, false},
        {"damaged", {0, 0x7FFFFFF0, 5, 0x7FFFFFF0, 5}, false},
    };
    for (const Case& c : cases) {
        MainWindowDriver d(DriverOptions{PosIni(c.start), {}});
        ASSERT_TRUE(d.Started()) << c.name;
        RECT r = ScreenRect(d.Window());
        if (c.expectSaved) {
            EXPECT_EQ(r.left, 100) << c.name;
            EXPECT_EQ(r.top, 80) << c.name;
            EXPECT_EQ(r.right - r.left, 700) << c.name;
            EXPECT_EQ(r.bottom - r.top, 500) << c.name;
        } else {
            // The fallback position is not fixed, so the test asks only for a usable window: a
            // point 10 pixels inside its corner lies on some monitor, and it is wider than 200.
            // MONITOR_DEFAULTTONULL is needed, as the other modes would give the nearest or
            // primary monitor.
            POINT corner{r.left + 10, r.top + 10};
            EXPECT_TRUE(MonitorFromPoint(corner, MONITOR_DEFAULTTONULL)) << c.name;
            EXPECT_GT(r.right - r.left, 200) << c.name;
        }
    }

    // Closing: normal stores the rectangle, minimized keeps what was stored, maximized sets
    // the flag and keeps the normal rectangle.
    {
        MainWindowDriver d(DriverOptions{PosIni(saved), {}});
        MoveWindow(d.Window(), 150, 120, 640, 480, TRUE);
        ASSERT_TRUE(d.Close());
        // The record in memory is still readable after the window has closed. The file is read
        // separately below, to show that the same values were written.
        const WindowPlacementBlock& b = AppSettings().record.mainWindow;
        EXPECT_EQ(b.maximized, 0);
        EXPECT_EQ(b.left, 150);
        EXPECT_EQ(b.top, 120);
        EXPECT_EQ(b.width, 640);
        EXPECT_EQ(b.height, 480);
        IniStore written;
        ASSERT_TRUE(written.Open(d.Home().File("Data\\TESK.ini")));
        SettingsRecord record{};
        ASSERT_TRUE(written.ReadBinary(kSettingsSection, "pos", &record, sizeof record));
        EXPECT_EQ(record.mainWindow.left, 150);
    }
    {
        MainWindowDriver d(DriverOptions{PosIni(saved), {}});
        ShowWindow(d.Window(), SW_MINIMIZE);
        d.Pump();
        ASSERT_TRUE(d.Close());
        const WindowPlacementBlock& b = AppSettings().record.mainWindow;
        // Windows parks a minimized window far outside the screen. Had its current rectangle been
        // stored, left would not be 100 and the next start would find no monitor there.
        EXPECT_EQ(b.left, 100);
        EXPECT_EQ(b.width, 700);
    }
    {
        MainWindowDriver d(DriverOptions{PosIni(saved), {}});
        ShowWindow(d.Window(), SW_MAXIMIZE);
        d.Pump();
        ASSERT_TRUE(d.Close());
        const WindowPlacementBlock& b = AppSettings().record.mainWindow;
        EXPECT_EQ(b.maximized, 1);
        // The rectangle is the one to restore to, not the size of the screen, so a later return
        // from the maximized state still has a place to go.
        EXPECT_EQ(b.left, 100);
        EXPECT_EQ(b.top, 80);
        EXPECT_EQ(b.width, 700);
        EXPECT_EQ(b.height, 500);
    }
}

TEST(MainWindow, SettingsThatShapeTheWindow) {
    struct Case {
        const char* ini;
        int imageSide;
        bool topmost;
    } cases[] = {
        {"", 22, false},
        {"ToolBarSize=1\r\n", 30, false},
        {"ToolBarSize=7\r\n", 22, false}, // anything else is small
        {"TopWindow=1\r\n", 22, true},
    };
    for (const Case& c : cases) {
        // Each case starts its own driver from its own settings text, as these values are checked
        // right after the window has started.
        std::string ini = std::string("[TESK Settings]\r\niniversion=5\r\n") + c.ini;
        MainWindowDriver d(DriverOptions{ini, {}});
        ASSERT_TRUE(d.Started()) << c.ini;
        auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(d.Child(IDC_TOOLBAR), TB_GETIMAGELIST, 0, 0));
        int cx = 0, cy = 0;
        ASSERT_TRUE(images && ImageList_GetIconSize(images, &cx, &cy)) << c.ini;
        // The images are square, so one expected side serves both directions. Their number stays
        // at 30 for either size.
        EXPECT_EQ(cx, c.imageSide) << c.ini;
        EXPECT_EQ(cy, c.imageSide) << c.ini;
        EXPECT_EQ(ImageList_GetImageCount(images), 30) << c.ini;
        // Topmost is read from the extended window style, which is where Windows keeps it, and not
        // from the setting.
        bool topmost = (GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        EXPECT_EQ(topmost, c.topmost) << c.ini;
        if (c.imageSide == 30) d.Screenshot("toolbar_medium");
    }
}

TEST(MainWindow, DamagedFontFallsBackToTheBuiltInOne) {
    FontDescription bad = DefaultCodeFont();
    // Fills the name to its last byte, so code that treats it as a C string would read past the
    // field. The height is damaged as well.
    std::memset(bad.faceName, 'x', sizeof bad.faceName); // no terminator
    bad.height = 1000000;
    IniStore ini;
    ini.WriteInt(kSettingsSection, "iniversion", 5);
    ini.WriteBinary("Fonts", "code", &bad, sizeof bad);
    MainWindowDriver d(DriverOptions{ini.Text(), {}});
    ASSERT_TRUE(d.Started());
    LOGFONTA lf{};
    // GetObjectA gives back the description the font was created with, so the check covers the
    // font in use and not the settings.
    ASSERT_TRUE(GetObjectA(MainWindowFonts().code, sizeof lf, &lf));
    FontDescription builtIn = DefaultCodeFont();
    EXPECT_EQ(lf.lfHeight, builtIn.height);
    // Both fields must come from the default: a sound height with the damaged name, or the
    // reverse, is not accepted.
    EXPECT_STREQ(lf.lfFaceName, builtIn.faceName);
    LOGFONTA italic{};
    ASSERT_TRUE(GetObjectA(MainWindowFonts().italic, sizeof italic, &italic));
    EXPECT_TRUE(italic.lfItalic);
}

// The driver records the popup menus, so the test can compare menu handle and position without a
// menu being open and waiting for the user.
TEST(MainWindow, ContextMenus) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    HMENU menu = GetMenu(d.Window());
    SendMessageA(d.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.Child(IDC_DOCUMENT_TABS)),
                 MAKELPARAM(300, 200));
    ASSERT_EQ(d.Popups().size(), 1u);
    EXPECT_EQ(d.Popups()[0].menu, GetSubMenu(menu, 0)) << "File menu over the tabs";
    EXPECT_EQ(d.Popups()[0].x, 300);
    EXPECT_EQ(d.Popups()[0].y, 200);

    // Over the current document's editor (its inner text area is what the mouse hits), and
    // from the keyboard at the caret of the focused window.
    HWND editor = CreateWindowExA(0, "RAEDIT", "", WS_CHILD | WS_VISIBLE, 0, 60, 300, 200, d.Window(),
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(editor);
    // The document is made by hand and given the editor, so that the window can match the clicked
    // control with the current document.
    Document* doc = AppendDocument("a.hla", "a.hla", FileType::HlaProgram);
    doc->editor = editor;
    Documents().current = doc;
    HWND inner = GetWindow(editor, GW_CHILD);
    // An editor without a child window is taken as the target itself.
    HWND target = inner ? inner : editor;
    SendMessageA(d.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(50, 90));
    ASSERT_EQ(d.Popups().size(), 2u);
    EXPECT_EQ(d.Popups()[1].menu, GetSubMenu(menu, 1)) << "Edit menu over the editor";
    // From the keyboard (needs the focus, which another test program on the display may hold).
    SetFocus(target);
    size_t shown = d.Popups().size();
    if (GetFocus() == target) {
        // An lParam of -1 is how Windows reports the context menu key: there is no mouse point,
        // and the window must find the position itself.
        SendMessageA(d.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), -1);
        // The expected count rises only inside this branch. The last check, that nothing more was
        // shown, therefore holds whether or not the window got the focus.
        ASSERT_EQ(d.Popups().size(), ++shown);
        EXPECT_EQ(d.Popups().back().menu, GetSubMenu(menu, 1));
    }
    // Elsewhere: nothing.
    SendMessageA(d.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.Child(IDC_STATUSBAR)), MAKELPARAM(5, 5));
    EXPECT_EQ(d.Popups().size(), shown);
    // current is cleared before the document is removed, so it never points to one that is gone.
    // The editor was made by this test and is destroyed last.
    Documents().current = nullptr;
    RemoveDocument(doc);
    DestroyWindow(editor);
}

// A drop of names as the shell makes it.
HGLOBAL DropOf(const std::vector<std::string>& names) {
    // Room for the header, each name with its terminator and one more zero that ends the list. The
    // names "a" and "bc" need 2 + 3 + 1 bytes after the header.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& n : names) size += n.size() + 1;
    // GHND zeroes the block. This supplies the closing zero, which is not written below, and
    // leaves fWide at 0, marking the names as single-byte text.
    HGLOBAL h = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(h));
    // An offset in bytes from the start of the block, not a pointer: the names follow directly
    // after the header.
    drop->pFiles = sizeof(DROPFILES);
    char* p = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& n : names) {
        std::memcpy(p, n.c_str(), n.size() + 1);
        p += n.size() + 1;
    }
    GlobalUnlock(h);
    // The block is not freed here or by the callers. By the shell's convention the window that
    // handles WM_DROPFILES releases it with DragFinish.
    return h;
}

TEST(MainWindow, DroppedFilesOpenOnlyTheFirst) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    std::vector<std::string> opened;
    // The lambda holds a reference to the local list, so the hook has to be taken out again before
    // the test returns.
    InstalledMainWindowHooks().openDocument = [&](const std::string& p) { opened.push_back(p); };
    std::string a = d.Home().File("Projects\\demo\\demo.hla");
    SendMessageA(d.Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({a, "b.hla", "c.hla"})), 0);
    EXPECT_EQ(opened, std::vector<std::string>{a});
    EXPECT_FALSE(ProjectIsOpen());
    SendMessageA(d.Window(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({DemoProject(d), a, "c.hla"})), 0);
    EXPECT_TRUE(ProjectIsOpen());
    // Still 1 from the first drop: a project file is opened as a project and does not go through
    // openDocument, and the source dropped along with it is ignored.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(d.StatusText(kStatusProject), "demo");
    EXPECT_TRUE(d.MenuItem(IDM_PROJECT_CLOSE).enabled);
    InstalledMainWindowHooks().openDocument = nullptr;
}

// A settings file that cannot be written must cost the user neither the file nor the way out: one
// warning, old content kept, window closed.
TEST(MainWindow, FailedSettingsSaveWarnsKeepsTheFileAndStillCloses) {
    std::string ini = "[TESK Settings]\r\niniversion=5\r\nToolBarSize=0\r\n";
    MainWindowDriver d(DriverOptions{ini, {}});
    ASSERT_TRUE(d.Started());
    std::string path = d.Home().File("Data\\TESK.ini");
    // The attribute makes writing fail while reading still works. It is set after the start and
    // removed after the close, because Windows does not delete a read-only file and the home
    // folder would be left behind.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(d.Close());
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Compared as a whole, so a file that was emptied or half written before the failure would be
    // found.
    EXPECT_EQ(test::ReadFile(path), ini);
    ASSERT_EQ(d.Boxes().Shown().size(), 1u);
    EXPECT_EQ(d.Boxes().Shown()[0].title, "TESK WARNING");
    EXPECT_NE(d.Boxes().Shown()[0].text.find("Data\\TESK.ini"), std::string::npos) << d.Boxes().Shown()[0].text;
}

TEST(MainWindow, ToolbarTooltipsNameTheirKeys) {
    MainWindowDriver d;
    ASSERT_TRUE(d.Started());
    struct Case {
        unsigned id;
        const char* text;
    } cases[] = {
        {IDM_BUILD_PROJECT, "Build Project (Ctrl+F5)"},
        {IDM_FILE_SAVE_ALL, "Save All Files (Ctrl+Shift+S)"},
        {IDM_TOOL_CALCULATOR, "Calculator"},
    };
    for (const Case& c : cases) {
        // Plays the part of the tooltip control: it names the toolbar as sender and the button's
        // command as id, and expects the window to fill in lpszText.
        NMTTDISPINFOA a{};
        a.hdr.hwndFrom = d.Child(IDC_TOOLBAR);
        a.hdr.idFrom = c.id;
        a.hdr.code = TTN_NEEDTEXTA;
        SendMessageA(d.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&a));
        ASSERT_TRUE(a.lpszText);
        // The key in brackets is added only for commands that have one, so "Calculator" stands
        // alone.
        EXPECT_STREQ(a.lpszText, c.text);
        // A tooltip control may ask in either character width, so the same request is repeated in
        // the wide form and must give the same text.
        NMTTDISPINFOW w{};
        w.hdr = a.hdr;
        w.hdr.code = TTN_NEEDTEXTW;
        SendMessageA(d.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&w));
        ASSERT_TRUE(w.lpszText);
        char narrow[301] = {};
        // A length of -1 converts up to and including the terminator, so narrow is a complete
        // string that can be compared with the expected one.
        WideCharToMultiByte(CP_ACP, 0, w.lpszText, -1, narrow, sizeof narrow, nullptr, nullptr);
        EXPECT_STREQ(narrow, c.text);
    }
}

} // namespace
} // namespace tesk
