#include "build/output_pane.h"

#include <memory>
#include <string>
#include <vector>

#include "build/error_lines.h"
#include "build/launch.h"
#include "build/process_runner.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/hex_control.h"
#include "platform/window_thunk.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace tesk {

namespace {
constexpr DWORD kEditorStyle = 0x50000227; // child, visible; plain text, no buttons or margin
constexpr DWORD kEditorExStyle = WS_EX_CLIENTEDGE;
// A tool's text is gathered and goes in with the editor's drawing off, shown at most this
// often: every insert costs the editor a round of messages, and one that redraws a scroll-bar
// and caret update besides.
constexpr UINT_PTR kRefreshTimerId = 202;
constexpr DWORD kRefreshMs = 50;
constexpr std::size_t kGatherMax = 1 << 20;

// Where each captured run's text starts, and the directory the tool ran in: the names it
// writes are relative to that directory.
struct RunSpan {
    int start;
    std::string directory;
};

class OutputPane {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached() {}

    HWND hwnd = nullptr;
    HWND main = nullptr;
    HWND editor = nullptr;
    WNDPROC textAreaProcedure = nullptr;
    EditorFonts fonts{};
    UINT_PTR timer = 0;
    bool placed = false; // sizes before the first placement are the template's, not the user's
    std::vector<RunSpan> spans;
    std::string pending;    // a tool's text not yet in the editor
    bool frozen = false;    // drawing off since captured text went in
    bool followEnd = false; // the caret was at the end: the view follows it
    DWORD shownAt = 0;

    void Freeze();
    void Flush();
    void Refresh();

    void SaveGeometry();
    void LayoutEditor();
    void PlaceFloating();

private:
    LRESULT OnInitDialog();
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnExitSizeMove();
};

std::unique_ptr<OutputPane> gPane;
OutputNavigationHooks gNavigation;

SettingsRecord& Record() { return AppSettings().record; }
uint32_t& Flags() { return Record().viewFlags; }

HWND Splitter() { return gPane ? GetDlgItem(gPane->main, IDC_OUTPUT_SPLITTER) : nullptr; }

void Check(unsigned id, bool on) {
    if (gPane) CheckMenuItem(GetMenu(gPane->main), id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The program's own relayout; placed means as a real resize does, which gives the docked
// Output its saved height again instead of the splitter place of an older layout.
void Relayout(bool placed = false) {
    if (!gPane || !gPane->main) return;
    RECT c{};
    GetClientRect(gPane->main, &c);
    LPARAM size = placed && !IsIconic(gPane->main) ? MAKELPARAM(c.right, c.bottom) : 0;
    SendMessageA(gPane->main, WM_SIZE, size ? SIZE_RESTORED : 0, size);
}

void SetReply(HWND dialog, LRESULT value) { SetWindowLongPtrA(dialog, DWLP_MSGRESULT, value); }

// ---------------------------------------------------------------------------------------------
// Text

// True when the caret was at the end, so the view should follow it.
bool InsertPiece(HWND e, const char* text) {
    int end = EditorTextLength(e);
    CHARRANGE sel = EditorGetSelection(e);
    bool follow = sel.cpMin == sel.cpMax && sel.cpMax >= end;
    EditorSetSelection(e, end, end);
    EditorReplaceSelection(e, text, false);
    if (!follow) EditorSetSelection(e, sel.cpMin, sel.cpMax);
    return follow;
}

void InsertText(std::string_view text, bool captured);

std::string LineText(HWND e, int line) {
    int start = EditorLineIndex(e, line);
    if (start < 0) return {};
    int length = int(EditorSend(e, EM_LINELENGTH, WPARAM(start)));
    if (length <= 0) return {};
    std::string text(size_t(length) + 1, '\0');
    TEXTRANGEA range{{start, start + length}, text.data()};
    LRESULT n = EditorSend(e, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(size_t(n < 0 ? 0 : n));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Finding the document an error line names

bool IsAbsolute(const std::string& p) {
    return (p.size() > 1 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
}

// Without opening anything: a tab, then a project entry by path, then by name.
Document* FindKnown(const std::string& name, const std::string& runDirectory) {
    if (gNavigation.findTab) {
        if (Document* d = gNavigation.findTab(name)) return d;
        if (!runDirectory.empty() && !IsAbsolute(name))
            if (Document* d = gNavigation.findTab(JoinPath(runDirectory, name))) return d;
    }
    for (int byName = 0; byName < 2; ++byName)
        for (const auto& doc : Documents().items) {
            if (!doc->job) continue;
            if ((byName ? doc->displayName : doc->fullPath) != name) continue;
            if (gNavigation.showTab) gNavigation.showTab(*doc);
            return doc.get();
        }
    return nullptr;
}

// A file on disk, never a folder, a device or a name the system refuses.
Document* OpenFromDisk(const std::string& name, const std::string& runDirectory) {
    std::vector<std::string> candidates;
    if (!runDirectory.empty() && !IsAbsolute(name)) candidates.push_back(JoinPath(runDirectory, name));
    candidates.push_back(name);
    for (const std::string& path : candidates) {
        if (IsDeviceName(path) || KindOfPath(path) != PathKind::File) continue;
        std::string full = AbsolutePath(path);
        if (gNavigation.findTab)
            if (Document* d = gNavigation.findTab(full)) return d;
        if (gNavigation.openDocument)
            if (Document* d = gNavigation.openDocument(full)) return d;
    }
    return nullptr;
}

void MarkLine(Document& doc, int number) {
    HWND e = static_cast<HWND>(doc.editor);
    bool code = e && IsWindow(e) && !IsHexEditorWindow(e);
    int index = ErrorLineIndex(number, code ? EditorLineCount(e) : 1);
    if (gNavigation.goToLine) {
        gNavigation.goToLine(doc, index);
    } else if (code) {
        int at = EditorLineIndex(e, index);
        EditorSetSelection(e, at, at);
        EditorScrollCaret(e);
    }
    if (code) EditorSetLineBack(e, index, kLineBackErrorLine);
}

std::string RunDirectoryAt(int position) {
    std::string directory;
    if (!gPane) return directory;
    for (const RunSpan& s : gPane->spans) {
        if (s.start > position) break;
        directory = s.directory;
    }
    return directory;
}

LRESULT CALLBACK TextAreaHook(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    OutputPane* pane = gPane.get();
    WNDPROC next = pane ? pane->textAreaProcedure : nullptr;
    if (pane && msg == WM_SETCURSOR && ActionRunning()) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    // Before the editor's own handling, which then selects the clicked word as usual; the
    // first click of the pair has put the caret on the line.
    if (pane && msg == WM_LBUTTONDBLCLK && !ActionRunning()) {
        CHARRANGE sel = EditorGetSelection(pane->editor);
        NavigateFromOutputLine(EditorLineFromChar(pane->editor, sel.cpMin));
    }
    return next ? CallWindowProcA(next, h, msg, wParam, lParam) : DefWindowProcA(h, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The window

LRESULT OutputPane::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: hwnd = h; return OnInitDialog();
    case WM_SIZE:
        LayoutEditor();
        SaveGeometry();
        // The layout moves a docked Output without repainting; its caption must follow.
        if (OutputDocked()) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        return TRUE;
    case WM_MOUSEACTIVATE:
        CancelOutputTimedClose();
        if (!OutputDocked()) SetForegroundWindow(main);
        return FALSE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_DESTROY: SaveGeometry(); return TRUE;
    case WM_EXITSIZEMOVE: OnExitSizeMove(); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_SETCURSOR:
        if (!ActionRunning()) return FALSE;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        SetReply(h, TRUE);
        return TRUE;
    case WM_COMMAND:
        // Esc through the dialog handling; while a tool runs the loop turns it into Stop.
        return LOWORD(wParam) == IDCANCEL;
    default: return FALSE;
    }
}

LRESULT OutputPane::OnInitDialog() {
    editor = CreateWindowExA(kEditorExStyle, kEditorClassName, "", kEditorStyle, 0, 0, 0, 0, hwnd,
                             reinterpret_cast<HMENU>(IDC_OUTPUT_EDITOR), GetModuleHandleA(nullptr), nullptr);
    if (editor) {
        EditorSetFonts(editor, fonts);
        const Settings& s = AppSettings();
        EditorColours colours{};
        bool any = false;
        for (int i = 0; i < kBasicColourCount; ++i) any |= (colours.basic[i] = DWORD(s.colors[i])) != 0;
        for (int i = 0; i < 15; ++i) colours.groups[i] = DWORD(s.groupColors[i]);
        if (any) EditorSetColours(editor, colours); // no colours read: the control's own
        textAreaProcedure = EditorInstallHook(editor, TextAreaHook);
    }
    // The saved size first, also for a docked start: docking keeps the window's height.
    PlaceFloating();
    placed = true;
    if (Flags() & kViewOutputDocked) {
        Flags() &= ~kViewOutputDocked; // set again by the dock
        ShowOutput(OutputShow::Dock);
    }
    LayoutEditor();
    return FALSE;
}

void OutputPane::PlaceFloating() {
    const WindowPlacementBlock& g = Record().outputWindow;
    if (g.width > 0 && g.height > 0)
        SetWindowPos(hwnd, nullptr, g.left, g.top, g.width, g.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void OutputPane::LayoutEditor() {
    if (!editor) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    MoveWindow(editor, 0, 0, r.right, r.bottom, TRUE);
}

// Floating: the whole rectangle. Docked: only the height, which the docked layout keeps; the
// floating place stays for the next undock.
void OutputPane::SaveGeometry() {
    if (!placed || !hwnd || IsIconic(hwnd) || IsIconic(main)) return;
    WindowPlacementBlock& g = Record().outputWindow;
    if (IsZoomed(hwnd)) {
        g.maximized = 1;
        return;
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    g.maximized = 0;
    if (OutputDocked()) {
        if (r.bottom - r.top > 0) g.height = r.bottom - r.top;
        return;
    }
    g.left = r.left;
    g.top = r.top;
    g.width = r.right - r.left;
    g.height = r.bottom - r.top;
}

void OutputPane::OnClose() {
    SaveGeometry();
    ShowOutput(OutputShow::Hide);
}

void OutputPane::Freeze() {
    if (frozen || !editor) return;
    EditorSetRedraw(editor, false);
    frozen = true;
    SetTimer(hwnd, kRefreshTimerId, kRefreshMs, nullptr);
}

// The gathered text into the editor. The editor takes C strings: a NUL the tool wrote is
// dropped, the text around it kept.
void OutputPane::Flush() {
    if (pending.empty() || !editor) return;
    Freeze();
    std::erase(pending, '\0');
    if (!pending.empty()) followEnd = InsertPiece(editor, pending.c_str());
    pending.clear();
}

void OutputPane::Refresh() {
    Flush();
    shownAt = GetTickCount();
    if (!frozen) return;
    frozen = false;
    KillTimer(hwnd, kRefreshTimerId);
    EditorSetRedraw(editor, true);
    if (followEnd) EditorScrollCaret(editor);
}

void OutputPane::OnTimer(UINT_PTR id) {
    if (id == kRefreshTimerId) return Refresh();
    if (id != kOutputTimerId) return;
    CancelOutputTimedClose();
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
}

// Dragging the docked window by its caption floats it where it was let go.
void OutputPane::OnExitSizeMove() {
    if (!OutputDocked()) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    WindowPlacementBlock& g = Record().outputWindow;
    g.left = r.left;
    g.top = r.top;
    if (g.width <= 0) g.width = r.right - r.left;
    ShowOutput(OutputShow::Undock);
}

using Thunk = WindowThunk<OutputPane>;

void InstallSinks() {
    SetAppendSink([](std::string_view text) {
        if (gPane && !OutputVisible())
            SendMessageA(gPane->main, WM_TESK_SHOW_OUTPUT, 0, kOutputTimedCloseMs);
        InsertText(text, false);
    });
    SetCaptureSink([](std::string_view chunk) { InsertText(chunk, true); });
    SetCaptureStartHook([](const std::string& directory) {
        if (!gPane || !gPane->editor) return;
        gPane->Flush();
        gPane->spans.push_back({EditorTextLength(gPane->editor), directory});
    });
    SetCaptureEndHook([] {
        if (gPane) gPane->Refresh();
    });
    LaunchHooks& hooks = InstalledLaunchHooks();
    hooks.clearOutput = ClearOutputText;
    hooks.focusOutput = [] {
        if (gPane && gPane->editor) SetFocus(gPane->editor);
    };
    hooks.outputVisible = OutputVisible;
    hooks.showOutput = [] {
        if (gPane) SendMessageA(gPane->main, WM_TESK_SHOW_OUTPUT, 0, 0);
    };
    hooks.startOutputTimedClose = StartOutputTimedClose;
    hooks.cancelOutputTimedClose = CancelOutputTimedClose;
    hooks.setWaitCursor = [](bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); };
}

void RemoveSinks() {
    SetAppendSink({});
    SetCaptureSink({});
    SetCaptureStartHook({});
    SetCaptureEndHook({});
    LaunchHooks& hooks = InstalledLaunchHooks();
    hooks.clearOutput = nullptr;
    hooks.focusOutput = nullptr;
    hooks.outputVisible = nullptr;
    hooks.showOutput = nullptr;
    hooks.startOutputTimedClose = nullptr;
    hooks.cancelOutputTimedClose = nullptr;
    hooks.setWaitCursor = nullptr;
}
} // namespace

OutputNavigationHooks& InstalledOutputNavigationHooks() { return gNavigation; }

bool CreateOutputPane(HWND main, const EditorFonts& fonts) {
    gPane = std::make_unique<OutputPane>();
    gPane->main = main;
    gPane->fonts = fonts;
    InstallSinks();
    HWND h = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_OUTPUT), main,
                                Thunk::DialogProc, reinterpret_cast<LPARAM>(gPane.get()));
    if (!h) {
        RemoveSinks();
        gPane.reset();
        return false;
    }
    Check(IDM_VIEW_DOCK_OUTPUT, OutputDocked());
    if (Flags() & kViewOutput) {
        Flags() &= ~kViewOutput;
        ShowOutput(OutputShow::Show);
    } else {
        Check(IDM_VIEW_OUTPUT, false);
    }
    return true;
}

void DestroyOutputPane() {
    RemoveSinks();
    if (!gPane) return;
    if (gPane->hwnd && IsWindow(gPane->hwnd)) {
        CancelOutputTimedClose();
        DestroyWindow(gPane->hwnd);
    }
    gPane.reset();
}

HWND OutputPaneWindow() { return gPane ? gPane->hwnd : nullptr; }
HWND OutputPaneEditor() { return gPane ? gPane->editor : nullptr; }

bool OutputVisible() { return (Flags() & kViewOutput) != 0 && gPane; }
bool OutputDocked() { return (Flags() & kViewOutputDocked) != 0; }
bool OutputDockedAndShown() { return gPane && OutputDocked() && (Flags() & kViewOutput); }
int OutputDockedHeight() {
    int h = Record().outputWindow.height;
    return h > 0 ? h : kDefaultOutputHeight;
}

void ShowOutput(OutputShow mode) {
    if (!gPane || !gPane->hwnd) return;
    HWND pane = gPane->hwnd;
    uint32_t& flags = Flags();
    switch (mode) {
    case OutputShow::Hide:
        Check(IDM_VIEW_OUTPUT, false);
        ShowWindow(pane, SW_HIDE);
        ShowWindow(Splitter(), SW_HIDE);
        flags &= ~(kViewOutput | kViewOutputSplitter);
        break;
    case OutputShow::Show:
        Check(IDM_VIEW_OUTPUT, true);
        flags |= kViewOutput;
        if (OutputDocked()) {
            flags |= kViewOutputSplitter;
            Relayout(true); // in its place, at its height, before it shows
            ShowWindow(Splitter(), SW_SHOW);
        }
        ShowWindow(pane, SW_SHOWNA);
        break;
    case OutputShow::Dock: {
        if (OutputDocked()) break;
        LONG_PTR style = GetWindowLongPtrA(pane, GWL_STYLE);
        style = (style & ~(WS_THICKFRAME | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
        SetWindowLongPtrA(pane, GWL_STYLE, style);
        SetParent(pane, gPane->main);
        SetWindowPos(pane, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Check(IDM_VIEW_DOCK_OUTPUT, true);
        flags |= kViewOutputDocked;
        if (flags & kViewOutput) ShowOutput(OutputShow::Show);
        break;
    }
    case OutputShow::Undock: {
        if (!OutputDocked()) break;
        flags &= ~(kViewOutputSplitter | kViewOutputDocked);
        SetParent(pane, nullptr);
        LONG_PTR style = GetWindowLongPtrA(pane, GWL_STYLE);
        style = (style & ~(WS_CHILD | WS_CLIPSIBLINGS)) | WS_THICKFRAME;
        SetWindowLongPtrA(pane, GWL_STYLE, style);
        // Back to an owned window, as it was made.
        SetWindowLongPtrA(pane, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(gPane->main));
        SetWindowPos(pane, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        gPane->PlaceFloating();
        Check(IDM_VIEW_DOCK_OUTPUT, false);
        ShowWindow(Splitter(), SW_HIDE);
        break;
    }
    }
    Relayout();
    SetFocus(gPane->main);
}

void ShowOutputFor(unsigned ms) {
    if (!gPane) return;
    if (!OutputVisible()) ShowOutput(OutputShow::Show);
    if (ms != 0) StartOutputTimedClose(ms);
    SetFocus(gPane->main);
}

void StartOutputTimedClose(unsigned ms) {
    if (!gPane || !gPane->hwnd) return;
    gPane->timer = SetTimer(gPane->hwnd, kOutputTimerId, ms, nullptr);
}

void CancelOutputTimedClose() {
    if (!gPane || !gPane->timer) return;
    KillTimer(gPane->hwnd, kOutputTimerId);
    gPane->timer = 0;
}

bool OutputTimedClosePending() { return gPane && gPane->timer != 0; }

void InsertOutputText(std::string_view text) { InsertText(text, false); }

namespace {
void InsertText(std::string_view text, bool captured) {
    if (!gPane || !gPane->editor || text.empty()) return;
    OutputPane& pane = *gPane;
    pane.Freeze();
    pane.pending.append(text);
    // The program's own lines show at once; a tool's at the next refresh.
    if (!captured || pane.pending.size() >= kGatherMax || GetTickCount() - pane.shownAt >= kRefreshMs)
        pane.Refresh();
}
} // namespace

void ClearOutputText() {
    if (!gPane || !gPane->editor) return;
    gPane->pending.clear();
    gPane->Refresh();
    EditorSetText(gPane->editor, "");
    gPane->spans.clear();
}

void NavigateFromOutputLine(int line) {
    if (!gPane || !gPane->editor || ActionRunning()) return;
    HWND e = gPane->editor;
    OutputLines lines{[e] { return EditorLineCount(e); }, [e](int i) { return LineText(e, i); }};
    std::vector<ErrorLocation> targets = ErrorTargetsAt(lines, line);
    if (targets.empty()) return;
    std::string directory = RunDirectoryAt(EditorLineIndex(e, line));
    if (directory == CurrentDirectory()) directory.clear();
    // The user's own code first (the end of a macro trail), else the last candidate.
    for (const ErrorLocation& t : targets) {
        if (t.file.size() > kErrorNameMax) continue;
        if (Document* doc = FindKnown(t.file, directory)) {
            MarkLine(*doc, t.line);
            return;
        }
    }
    const ErrorLocation& last = targets.back();
    Document* doc = last.file.size() > kErrorNameMax ? nullptr : OpenFromDisk(last.file, directory);
    if (!doc) {
        Append("\r\n\r\nFile not found :" + last.file + "\r\n\r\n");
        return;
    }
    MarkLine(*doc, last.line);
}

} // namespace tesk
