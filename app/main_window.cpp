#include "app/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/command_states.h"
#include "app/commands.h"
#include "editor/file_dialogs.h"
#include "app/main_placement.h"
#include "app/main_toolbar.h"
#include "app/menu_images.h"
#include "app/message_loop.h"
#include "app/recent_menu.h"
#include "app/user_menu.h"
#include "build/launch.h"
#include "build/output_pane.h"
#include "build/process_runner.h"
#include "app/work_area.h"
#include "app/command_line.h"
#include "editor/documents.h"
#include "editor/editing.h"
#include "platform/editor_control.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "platform/message_box.h"
#include "platform/popup_menu.h"
#include "platform/system_library.h"
#include "platform/window_thunk.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "navigation/properties_panel.h"
#include "project/project_panel.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "workspace/layout.h"

namespace tesk {

namespace {
constexpr DWORD kDocumentTabStyle = 0x5601C000;
constexpr DWORD kPanelTabStyle = 0x56018082;
constexpr int kTabStripSize = 22;
constexpr const char* kPanelTabs[] = {"Fold", "Project", "Properties", "Notes"};
constexpr int kProjectPanelTab = 1;
constexpr int kPropertiesPanelTab = 2;
constexpr int32_t kDefaultSideWidth = 200;
constexpr int kStatusPartEnds[kStatusParts] = {160, 190, 250, 300, -1};

// A font description from the settings as a LOGFONT. A face name without its terminator or a
// height no font has falls back to the built-in description.
LOGFONTA LogFontOf(const FontDescription& d, const FontDescription& builtIn) {
    const FontDescription& use =
        (std::memchr(d.faceName, 0, sizeof d.faceName) && d.height > -500 && d.height < 500) ? d
                                                                                             : builtIn;
    LOGFONTA lf{};
    static_assert(sizeof lf == sizeof use);
    std::memcpy(&lf, &use, sizeof lf);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return lf;
}

class MainFrame {
public:
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached() {}

    HWND hwnd = nullptr;
    HWND status = nullptr;
    HWND documentTabs = nullptr;
    HWND panelTabs = nullptr;
    HWND projectPanel = nullptr; // in the side area while the selector shows "Project"
    HWND propertiesPanel = nullptr; // ... and this one while it shows "Properties"
    MainToolbar toolbar;
    MenuImages menuImages;
    Font codeFont, italicFont, lineNumberFont, tabFont;
    MainFonts fonts;
    Cursor splitHorizontal, splitVertical;
    WorkAreaMemory layout;
    RECT editorArea{0, 0, 0, 0}; // the editor's place at the last layout
    bool closeAfterAction = false;

private:
    LRESULT OnInitDialog();
    void OnCommand(WPARAM wParam);
    LRESULT OnNotify(NMHDR* header);
    void OnSize(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    void OnMove();
    void OnActivateApp(bool active);
    void OnContextMenu(HWND target, LPARAM lParam);
    void OnDropFiles(HDROP drop);
    void OnClose();
    void OnDestroy();
    void OnShowOutput(LPARAM ms);
    void OnDebugStatus();
    void OnStatusText(WPARAM part, LPARAM text);
    void OnOverwriteStatus();

    void CreateFonts();
    void CreateStatusBar();
    void CreateTabStrips();
    void AttachDocuments();
    void ShowBars();
};

std::unique_ptr<MainFrame> gFrame;
HWND gMainWindow = nullptr;
MainWindowHooks gHooks;

HWND CurrentEditor() {
    const Document* doc = Documents().current;
    HWND e = doc ? static_cast<HWND>(doc->editor) : nullptr;
    return e && IsWindow(e) ? e : nullptr;
}

void SetStatusText(HWND status, int part, const char* text) {
    if (status) SendMessageA(status, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(text));
}

// The message table, in the order the window looks its messages up.
LRESULT MainFrame::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: OnCommand(wParam); return 0;
    case WM_SETCURSOR:
        // The wait cursor stays up for the whole of an action, over every part of the window.
        if (!ActionRunning()) break;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE: OnSize(wParam, lParam); return 0;
    case WM_SETFOCUS: OnSetFocus(); return 0;
    case WM_MOVE: OnMove(); break;
    case WM_ACTIVATEAPP: OnActivateApp(wParam != 0); break;
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_INITDIALOG: hwnd = h; return OnInitDialog();
    case WM_TESK_SHOW_OUTPUT: OnShowOutput(lParam); return 0;
    case WM_TESK_DEBUG_STATUS: OnDebugStatus(); return 0;
    case WM_TESK_STATUS_TEXT: OnStatusText(wParam, lParam); return 0;
    case WM_TESK_OVERWRITE_STATUS: OnOverwriteStatus(); return 0;
    case WM_TESK_CHECK_DISK: CheckCurrentDocumentOnDisk(); return 0;
    default: break;
    }
    return DefDlgProcA(h, msg, wParam, lParam);
}

void MainFrame::CreateFonts() {
    const Settings& s = AppSettings();
    LOGFONTA code = LogFontOf(s.codeFont, DefaultCodeFont());
    codeFont.reset(CreateFontIndirectA(&code));
    code.lfItalic = TRUE;
    italicFont.reset(CreateFontIndirectA(&code));
    LOGFONTA line = LogFontOf(s.lineNumberFont, DefaultLineNumberFont());
    lineNumberFont.reset(CreateFontIndirectA(&line));
    LOGFONTA tab{};
    tab.lfHeight = -11;
    tab.lfWeight = FW_NORMAL;
    tab.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(tab.lfFaceName, "MS Shell Dlg", LF_FACESIZE);
    tabFont.reset(CreateFontIndirectA(&tab));
    fonts = {codeFont.get(), italicFont.get(), lineNumberFont.get(), tabFont.get()};
}

void MainFrame::CreateStatusBar() {
    status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd,
                             reinterpret_cast<HMENU>(IDC_STATUSBAR), GetModuleHandleA(nullptr), nullptr);
    int ends[kStatusParts];
    std::memcpy(ends, kStatusPartEnds, sizeof ends);
    SendMessageA(status, SB_SETPARTS, kStatusParts, reinterpret_cast<LPARAM>(ends));
    SetStatusText(status, kStatusProject, "No Project");
}

void MainFrame::CreateTabStrips() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    documentTabs = CreateWindowExA(0, WC_TABCONTROLA, "", kDocumentTabStyle, 0, 0, 0, kTabStripSize,
                                   hwnd, reinterpret_cast<HMENU>(IDC_DOCUMENT_TABS), instance, nullptr);
    panelTabs = CreateWindowExA(0, WC_TABCONTROLA, "", kPanelTabStyle, 0, 0, kTabStripSize, 0, hwnd,
                                reinterpret_cast<HMENU>(IDC_PANEL_TABS), instance, nullptr);
    for (HWND strip : {documentTabs, panelTabs})
        SendMessageA(strip, WM_SETFONT, reinterpret_cast<WPARAM>(tabFont.get()), FALSE);
    int i = 0;
    for (const char* text : kPanelTabs) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        SendMessageA(panelTabs, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
    }
    int index = AppSettings().record.sidePanelShown;
    SendMessageA(panelTabs, TCM_SETCURSEL, index >= 0 && index < 4 ? index : 0, 0);
}

// The documents live in the editor area under the tab strip; their notifications come here.
void MainFrame::AttachDocuments() {
    SetFileDialogOwner(hwnd);
    DocumentHost host;
    host.main = hwnd;
    host.tabs = documentTabs;
    host.codeFont = codeFont.get();
    host.italicFont = italicFont.get();
    host.lineNumberFont = lineNumberFont.get();
    host.relayout = RequestLayout;
    host.updateCommandStates = UpdateCommandStates;
    host.refreshRecentMenu = RebuildRecentMenu;
    host.editorArea = [] { return gFrame ? gFrame->editorArea : RECT{0, 0, 0, 0}; };
    AttachDocumentHost(host);
    gHooks.documentTabChanged = DocumentTabSelectionChanged;
    gHooks.openDocument = [](const std::string& path) { OpenDocument(path); };
    gHooks.caretMoved = [](NMHDR* header) {
        const bool hex = IsHexEditorWindow(header->hwndFrom);
        if (!hex) EditorCaretMoved(*reinterpret_cast<const EditorNotify*>(header));
        UpdateCommandStates(hex ? 2 : 1);
    };
}

void MainFrame::ShowBars() {
    uint32_t flags = AppSettings().record.viewFlags;
    HMENU menu = GetMenu(hwnd);
    bool tb = (flags & kViewToolbar) != 0, sb = (flags & kViewStatusBar) != 0;
    CheckMenuItem(menu, IDM_VIEW_TOOLBAR, MF_BYCOMMAND | (tb ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_VIEW_STATUSBAR, MF_BYCOMMAND | (sb ? MF_CHECKED : MF_UNCHECKED));
    ShowWindow(toolbar.Window(), tb ? SW_SHOW : SW_HIDE);
    ShowWindow(status, sb ? SW_SHOW : SW_HIDE);
}

LRESULT MainFrame::OnInitDialog() {
    gMainWindow = hwnd;
    // "TopWindow" before any owned pop-up exists: Wine then orders the window under the
    // toolbar's tooltip window and drops the flag.
    if (AppSettings().user.TopWindow() != 0)
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreateFonts();
    PlaceMainWindow(hwnd, AppSettings().record.mainWindow);
    CreateStatusBar();
    toolbar.Create(hwnd, NormalisedToolbarSize(AppSettings().user.ToolBarSize()));
    CreateTabStrips();
    AttachDocuments();
    projectPanel = CreateProjectPanel(hwnd);
    propertiesPanel = CreatePropertiesPanel(hwnd);
    // The splitters get their drag handling with the docking panels.
    menuImages.Apply(GetMenu(hwnd));
    RebuildRecentMenu();
    RebuildUserMenu();
    ShowBars();
    // The dockable Output window takes the place of this view with the Output window feature.
    CreateOutputPane(hwnd, EditorFonts{codeFont.get(), italicFont.get(), lineNumberFont.get()});
    RegisterModeless(ModelessSlot::Output, OutputPaneWindow());
    SetRunMessagePump(PumpWhileBusy);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    splitHorizontal.reset(static_cast<HCURSOR>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDC_SPLIT_HORIZONTAL), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
    splitVertical.reset(static_cast<HCURSOR>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDC_SPLIT_VERTICAL), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
    SendMessageA(hwnd, WM_TESK_DEBUG_STATUS, 0, 0);
    SendMessageA(hwnd, WM_SIZE, 0, 0);
    std::string last;
    if (AppSettings().user.LastPath(last)) SetFileDialogFolder(last);
    UpdateCommandStates(0);
    // FALSE: the dialog manager would give a control the focus now, activating the window
    // before it is shown (a costly round trip under X); the show gives the focus instead.
    return FALSE;
}

void MainFrame::OnCommand(WPARAM wParam) {
    // While an action runs (its wait handles messages) a sent command would start a second
    // one, or open a document while the build walks the list: only Stop gets through.
    if (ActionRunning() && LOWORD(wParam) != IDM_BUILD_STOP) return;
    DispatchCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
}

LRESULT MainFrame::OnNotify(NMHDR* header) {
    if (!header) return 0;
    HWND editor = CurrentEditor();
    if (header->code == static_cast<UINT>(kEditorNotifyCode) && editor && header->hwndFrom == editor) {
        if (gHooks.caretMoved) gHooks.caretMoved(header);
        return 0;
    }
    if (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) {
        toolbar.FillTooltip(header);
        return 0;
    }
    if (header->hwndFrom == documentTabs && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        if (gHooks.documentTabChanged) gHooks.documentTabChanged();
    } else if (header->hwndFrom == panelTabs && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        AppSettings().record.sidePanelShown =
            static_cast<int32_t>(SendMessageA(panelTabs, TCM_GETCURSEL, 0, 0));
        if (gHooks.panelTabChanged) gHooks.panelTabChanged();
        RequestLayout();
    } else if (header->hwndFrom == panelTabs && header->code == static_cast<UINT>(TCN_SELCHANGING)) {
        if (gHooks.panelTabChanging) gHooks.panelTabChanging();
    }
    return 0;
}

void MainFrame::OnSize(WPARAM, LPARAM lParam) {
    if (gHooks.closeCompletion) gHooks.closeCompletion();
    bool realResize = lParam != 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    // Too small to lay out: every child, the bars too, stays where it was.
    if (client.right < kLeastClientSize || client.bottom < kLeastClientSize) return;
    SettingsRecord& record = AppSettings().record;

    WorkAreaInput in;
    in.clientWidth = client.right;
    in.clientHeight = client.bottom;
    in.realResize = realResize;
    in.toolbarShown = (record.viewFlags & kViewToolbar) != 0;
    in.statusBarShown = (record.viewFlags & kViewStatusBar) != 0;
    // The bars size themselves on a real resize; their heights are read afterwards.
    if (realResize && in.toolbarShown) SendMessageA(toolbar.Window(), TB_AUTOSIZE, 0, 0);
    if (realResize && in.statusBarShown) SendMessageA(status, WM_SIZE, 0, 0);
    RECT r{};
    if (GetWindowRect(toolbar.Window(), &r)) in.toolbarHeight = r.bottom - r.top;
    if (GetWindowRect(status, &r)) in.statusBarHeight = r.bottom - r.top;
    // Until the panels dock, the Project or the Properties panel takes the side area while its
    // tab is selected; the other tabs fold it.
    const int selectedTab = static_cast<int>(SendMessageA(panelTabs, TCM_GETCURSEL, 0, 0));
    HWND sidePanel = selectedTab == kProjectPanelTab      ? projectPanel
                     : selectedTab == kPropertiesPanelTab ? propertiesPanel
                                                          : nullptr;
    in.sidePanelIndex = sidePanel ? selectedTab : 0;
    if (record.sidePanelWidth <= 0 || record.sidePanelWidth > client.right / 2)
        record.sidePanelWidth = std::min<int32_t>(kDefaultSideWidth, client.right / 3);
    in.sideAreaWidth = record.sidePanelWidth;
    in.sideSplitterX = record.sidePanelLeft;
    // The output view stands in the docked Output's place until the Output window exists.
    in.outputDockedAndShown = OutputDockedAndShown();
    in.outputHeight = OutputDockedHeight();
    in.outputSplitterY = record.outputSplitterY;
    in.hasEditor = true;

    WorkAreaLayout out = LayoutWorkArea(in);
    for (HWND panel : {projectPanel, propertiesPanel})
        if (panel && panel != sidePanel) ShowWindow(panel, SW_HIDE);
    ApplyWorkAreaLayout(hwnd, out, WorkAreaWindows{toolbar.Window(), status, panelTabs,
                                                   GetDlgItem(hwnd, IDC_SIDE_SPLITTER),
                                                   sidePanel,
                                                   documentTabs, GetDlgItem(hwnd, IDC_OUTPUT_SPLITTER),
                                                   in.outputDockedAndShown ? OutputPaneWindow() : nullptr,
                                                   CurrentEditor()});
    if (sidePanel && out.sidePanel.action == ChildAction::Move) ShowWindow(sidePanel, SW_SHOWNA);
    if (out.editor.action == ChildAction::Move) {
        const LayoutBox& b = out.editor.box;
        editorArea = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
    }
    if (out.stop != LayoutStop::TooSmall) {
        record.workAreaTop = out.memory.workAreaTop;
        record.workAreaHeight = out.memory.workAreaHeight;
        record.editorAreaWidth = out.memory.editorAreaWidth;
        record.sidePanelLeft = out.memory.sideSplitterX;
        record.outputSplitterY = out.memory.outputSplitterY;
    }
}

void MainFrame::OnSetFocus() {
    if (HWND editor = CurrentEditor()) SetFocus(editor);
}

void MainFrame::OnMove() {
    if (gHooks.closeCompletion) gHooks.closeCompletion();
}

// Back from another program: the current file may have been changed there.
void MainFrame::OnActivateApp(bool active) {
    if (active) PostMessageA(hwnd, WM_TESK_CHECK_DISK, 0, 0);
}

void MainFrame::OnContextMenu(HWND target, LPARAM lParam) {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
        // From the keyboard: at the caret of the window with the focus.
        HWND focus = GetFocus();
        at = {0, 0};
        GetCaretPos(&at);
        if (focus) ClientToScreen(focus, &at);
        target = focus;
    }
    HMENU menu = GetMenu(hwnd);
    HWND editor = CurrentEditor();
    // The editor's text area is a child of the editor window: what was clicked may be either.
    if (editor && target && (target == editor || IsChild(editor, target)))
        ShowPopupMenu(GetSubMenu(menu, 1), at.x, at.y, hwnd);
    else if (target && target == documentTabs)
        ShowPopupMenu(GetSubMenu(menu, 0), at.x, at.y, hwnd);
}

void MainFrame::OnDropFiles(HDROP drop) {
    char name[MAX_PATH] = {};
    auto query = SystemFunction<decltype(&DragQueryFileA)>("shell32.dll", "DragQueryFileA");
    auto finish = SystemFunction<decltype(&DragFinish)>("shell32.dll", "DragFinish");
    UINT count = query ? query(drop, 0xFFFFFFFF, nullptr, 0) : 0;
    bool have = count > 0 && query(drop, 0, name, sizeof name) > 0;
    if (finish) finish(drop);
    if (!have) return;
    std::string path = name;
    if (HasProjectExtension(path))
        OpenProject(path);
    else if (gHooks.openDocument)
        gHooks.openDocument(path);
    UpdateCommandStates(0);
}

void MainFrame::OnClose() {
    // A running action is stopped first; the window closes when it has ended.
    if (ActionRunning()) {
        closeAfterAction = true;
        RequestStop();
        return;
    }
    RememberOpenFiles();
    if (ProjectIsOpen()) {
        if (CloseProject() == CloseResult::Cancelled) return; // the user kept the project open
    } else {
        ProjectHooks& ph = InstalledProjectHooks();
        if (ph.closeAllDocuments && ph.closeAllDocuments() == CloseResult::Cancelled) return;
        DestroyAllDocuments();
    }
    // The panels and the Output window go with the window; their state is in the record.
    Settings& s = AppSettings();
    RecordMainPlacement(hwnd, s.record.mainWindow);
    std::string folder = FileDialogFolderToStore();
    if (!folder.empty()) s.user.SetLastPath(folder);
    // A file that could not be read at start was already reported and is not written over.
    if (!s.userFileUnreadable && !SaveUserSettings(s, Process().userSettingsPath)) {
        DWORD error = GetLastError();
        WarningBox("Could not save the settings to " + Process().userSettingsPath + " :\r\n" +
                   SystemErrorText(error) +
                   "\r\nThe settings of this session are lost; the file was left as it was.");
    }
    DestroyWindow(hwnd);
}

void MainFrame::OnDestroy() {
    DestroyAllDocuments();
    DetachDocumentHost();
    SetFileDialogOwner(nullptr);
    gHooks.documentTabChanged = nullptr;
    gHooks.openDocument = nullptr;
    gHooks.caretMoved = nullptr;
    SetRunMessagePump({});
    RegisterModeless(ModelessSlot::Output, nullptr);
    DestroyOutputPane();
    toolbar.Destroy();
    menuImages.Release();
    codeFont.reset();
    italicFont.reset();
    lineNumberFont.reset();
    tabFont.reset();
    fonts = {};
    splitHorizontal.reset();
    splitVertical.reset();
    ProjectHooks& ph = InstalledProjectHooks();
    ph.updateCommandStates = nullptr;
    ph.showProjectStatus = nullptr;
    ph.refreshDebugLibStatus = nullptr;
    gMainWindow = nullptr;
    PostQuitMessage(0);
}

void MainFrame::OnShowOutput(LPARAM ms) {
    // Straight to the Output, not through WM_COMMAND: text written during an action, when
    // commands are not taken, must still show it.
    ShowOutputFor(static_cast<unsigned>(ms));
}

void MainFrame::OnDebugStatus() {
    bool debug = (AppSettings().working.optionFlags & kOptUseDebugLib) != 0;
    SetStatusText(status, kStatusDebug, debug ? "DbgWin" : "");
}

void MainFrame::OnStatusText(WPARAM part, LPARAM text) {
    if (part >= static_cast<WPARAM>(kStatusParts) || text == 0) return;
    SetStatusText(status, static_cast<int>(part), reinterpret_cast<const char*>(text));
}

void MainFrame::OnOverwriteStatus() {
    HWND editor = CurrentEditor();
    if (!editor) {
        SetStatusText(status, kStatusInsert, "");
        return;
    }
    bool over = IsHexEditorWindow(editor) ? HexIsOverwrite(editor) : EditorIsOverwrite(editor);
    SetStatusText(status, kStatusInsert, over ? "OVR" : "INS");
}

using Thunk = WindowThunk<MainFrame>;

// The dialog manager sends WM_INITDIALOG only to a dialog that has a dialog procedure; the
// class procedure handles everything, this one only has to exist.
INT_PTR CALLBACK NoDialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void InstallWindowHooks() {
    // Busy: every command but Stop greyed; a close asked for meanwhile comes after.
    InstalledLaunchHooks().busyChanged = [](bool busy) {
        UpdateCommandStates(0);
        if (!busy && gFrame && gFrame->closeAfterAction && gMainWindow) {
            gFrame->closeAfterAction = false;
            PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
        }
    };
    ProjectHooks& ph = InstalledProjectHooks();
    ph.updateCommandStates = UpdateCommandStates;
    // The project part names the open project (its file name without ".hpr").
    ph.showProjectStatus = [](const std::string& text) {
        if (!gFrame) return;
        std::string shown = text;
        if (ProjectIsOpen()) shown = CurrentProject().OwnName();
        SetStatusText(gFrame->status, kStatusProject, shown.c_str());
    };
    ph.refreshDebugLibStatus = [] {
        if (gMainWindow) SendMessageA(gMainWindow, WM_TESK_DEBUG_STATUS, 0, 0);
    };
}
} // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(instance, kMainWindowClass, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Thunk::DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA + 30;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TESK));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassExA(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
    gFrame = std::make_unique<MainFrame>();
    InstallWindowHooks();
    HWND h = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAINWINDOW), nullptr, NoDialogProcedure,
                                reinterpret_cast<LPARAM>(gFrame.get()));
    if (!h) {
        gFrame.reset();
        return nullptr;
    }
    return h;
}

void ShowMainWindow() {
    if (!gMainWindow) return;
    ShowWindow(gMainWindow, AppSettings().record.mainWindow.maximized == 1 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(gMainWindow);
}

HWND MainWindow() { return gMainWindow; }

void RemakeEditorFonts() {
    if (!gFrame) return;
    MainFrame& f = *gFrame;
    // The old handles live until every editor has the new ones.
    Font oldCode = std::move(f.codeFont), oldItalic = std::move(f.italicFont),
         oldLine = std::move(f.lineNumberFont);
    const Settings& s = AppSettings();
    LOGFONTA code = LogFontOf(s.codeFont, DefaultCodeFont());
    f.codeFont.reset(CreateFontIndirectA(&code));
    code.lfItalic = TRUE;
    f.italicFont.reset(CreateFontIndirectA(&code));
    LOGFONTA line = LogFontOf(s.lineNumberFont, DefaultLineNumberFont());
    f.lineNumberFont.reset(CreateFontIndirectA(&line));
    f.fonts.code = f.codeFont.get();
    f.fonts.italic = f.italicFont.get();
    f.fonts.lineNumber = f.lineNumberFont.get();
    SetDocumentFonts(f.codeFont.get(), f.italicFont.get(), f.lineNumberFont.get());
    ConfigureAllEditors();
    // The Output window's editor copies the fonts it is given, as every code editor does.
    if (HWND out = OutputPaneEditor())
        EditorSetFonts(out, EditorFonts{f.codeFont.get(), f.italicFont.get(), f.lineNumberFont.get()});
}

const MainFonts& MainWindowFonts() {
    static const MainFonts none;
    return gFrame ? gFrame->fonts : none;
}

void RebuildToolbar(int size) {
    if (!gFrame || !gMainWindow) return;
    gFrame->toolbar.Destroy();
    gFrame->toolbar.Create(gMainWindow, NormalisedToolbarSize(size));
    bool shown = (AppSettings().record.viewFlags & kViewToolbar) != 0;
    ShowWindow(gFrame->toolbar.Window(), shown ? SW_SHOW : SW_HIDE);
    UpdateCommandStates(0);
    RequestLayout();
}

void RequestLayout() {
    if (gMainWindow) SendMessageA(gMainWindow, WM_SIZE, 0, 0);
}

MainWindowHooks& InstalledMainWindowHooks() { return gHooks; }

} // namespace tesk
