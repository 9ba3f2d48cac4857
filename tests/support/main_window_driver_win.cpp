/*
 * Runs the program's main window inside the test process and drives it through window messages.
 * The constructor prepares the home copy, clears the program's global state, installs a recorder
 * for popup menus and starts the window; the destructor undoes this in an order that matters.
 * Commands and keys are delivered synchronously and followed by Pump, which handles whatever they
 * posted, so a test can read the state straight afterwards. The query methods ask the live menu,
 * toolbar, status bar and title, and give an empty or false result when the window is missing.
 */
#include "tests/support/main_window_driver.h"

#include <commctrl.h>

#include <cstdio>

#include "app/command_states.h"
#include "editor/file_dialogs.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "build/launch.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk::test {

namespace {
// The program keeps its state in globals that outlive a window. This runs before a start and again
// after the session has ended, so one test's project, settings and hooks do not reach the next.
void ResetProgramState() {
    ResetProject();
    ResetProjectHooks();
    ResetLaunchHooks();
    ResetMacroContext();
    ResetFileDialogState();
    ResetSettings();
    ResetProcessState();
    SetAppendSink({});
    SetCaptureSink({});
    for (int s = 0; s < static_cast<int>(ModelessSlot::Count); ++s)
        RegisterModeless(static_cast<ModelessSlot>(s), nullptr);
}

// Changes the key table of the calling thread, which GetKeyState reads. The general and the
// left-hand code are set together: MOD_CONTROL marks VK_CONTROL and VK_LCONTROL as down and clears
// the Shift and Alt pairs.
void SetModifiers(unsigned modifiers) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    auto set = [&](int vk, bool down) { keys[vk] = down ? 0x80 : 0; };
    set(VK_CONTROL, modifiers & MOD_CONTROL);
    set(VK_LCONTROL, modifiers & MOD_CONTROL);
    set(VK_SHIFT, modifiers & MOD_SHIFT);
    set(VK_LSHIFT, modifiers & MOD_SHIFT);
    set(VK_MENU, modifiers & MOD_ALT);
    set(VK_LMENU, modifiers & MOD_ALT);
    SetKeyboardState(keys);
}

bool WriteBitmapFile(const std::string& path, HDC dc, HBITMAP bitmap, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height; // bottom-up, as a BMP file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    // Rows of a bitmap file are padded to a multiple of four bytes: a width of 5 needs 15 bytes
    // and takes 16.
    int stride = (width * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
    if (!GetDIBits(dc, bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS)) return false;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // At 24 bits there is no palette, so the pixels follow the two headers directly.
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    return std::fclose(f) == 0;
}
} // namespace

// Members are destroyed in reverse order: start goes while COM is still initialised.
struct MainWindowDriver::Session {
    ComScope com; // the program initialises COM before its window, as the images need it
    WindowedStart start;
    std::string previousFolder;
};

// The ini file has to be in place before InitialiseProcess. If a step fails, started_ stays false
// and the reason goes to stderr; the object can still be destroyed normally.
MainWindowDriver::MainWindowDriver(const DriverOptions& options) {
    if (!options.userIni.empty()) WriteFile(home_.File("Data\\TESK.ini"), options.userIni);
    session_ = std::make_unique<Session>();
    session_->previousFolder = CurrentDirectory();
    ResetProgramState();
    // The handler captures this, so the destructor has to replace it before the object goes.
    // Answering 0 lets the caller continue without a real menu on the screen.
    SetPopupMenuHandler([this](const PopupMenuRequest& r) {
        popups_.push_back(r);
        return 0u;
    });
    if (!InitialiseProcess(home_.Path())) {
        std::fprintf(stderr, "start-up failed in %s\n", home_.Path().c_str());
        return;
    }
    InstallModuleHooks();
    Process().cmdreturn = RunMode::Windowed;
    std::vector<std::string> args = options.args;
    // Arguments that name an existing file become absolute; options starting with '-' and names
    // that do not exist are passed on unchanged.
    for (std::string& a : args)
        if (!a.empty() && a[0] != '-' && FileExists(a)) a = AbsolutePath(a);
    started_ = session_->start.Start(args);
    if (!started_) {
        std::fprintf(stderr, "main window did not start (error %lu)\n", GetLastError());
        for (const std::string& t : boxes_.Texts()) std::fprintf(stderr, "  box: %s\n", t.c_str());
    }
    Pump();
}

MainWindowDriver::~MainWindowDriver() {
    if (Window()) Close();
    // Copied out first, because the folder is restored after the session that holds it has been
    // destroyed.
    std::string back = session_->previousFolder;
    session_.reset(); // libraries freed
    Pump();
    SetPopupMenuHandler({});
    ResetProgramState();
    SetCurrentDirectoryTo(back);
}

HWND MainWindowDriver::Window() const { return MainWindow(); }

// Answers are appended, so several can be prepared before the dialogs open.
void MainWindowDriver::AnswerOpen(const std::string& path) {
    FileDialogResult r;
    r.accepted = true;
    r.paths = {path};
    r.folder = FolderPart(path);
    dialogs_.open.answers.push_back(r);
}

void MainWindowDriver::Command(unsigned id, unsigned code) {
    if (HWND w = Window()) SendMessageA(w, WM_COMMAND, MAKEWPARAM(id, code), 0);
    Pump();
}

void MainWindowDriver::Key(unsigned vk, unsigned modifiers, HWND target) {
    HWND w = Window();
    if (!w) return;
    SetModifiers(modifiers);
    // Another test program on the same display may hold the activation, and with it the
    // focus: tests that need a particular window name it.
    if (!target) target = GetFocus();
    if (!target) target = w;
    bool alt = (modifiers & MOD_ALT) != 0;
    // The low bits of lParam hold a repeat count of 1, and bit 29 says that Alt is down. With Alt
    // the value is 0x20000001.
    MSG down{target, static_cast<UINT>(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), vk,
             static_cast<LPARAM>(1 | (alt ? 0x20000000 : 0)), GetTickCount(), {}};
    if (!PreTranslateMessage(down)) {
        TranslateMessage(&down);
        DispatchMessageA(&down);
    }
    // TranslateMessage posts the character message, which is delivered here, before the key goes
    // up and while the modifiers still count as held.
    Pump();
    MSG up = down;
    up.message = alt ? WM_SYSKEYUP : WM_KEYUP;
    // Bits 30 and 31 mark a key that was down and is now released: 1 becomes 0xC0000001.
    up.lParam |= static_cast<LPARAM>(0xC0000000);
    if (!PreTranslateMessage(up)) {
        TranslateMessage(&up);
        DispatchMessageA(&up);
    }
    SetModifiers(0);
    Pump();
}

void MainWindowDriver::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is dropped, not obeyed: the test process lives on, and a quit message left in
        // the queue would end a later message loop.
        if (msg.message == WM_QUIT) continue;
        if (PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

MenuItemState MainWindowDriver::MenuItem(unsigned id) const {
    MenuItemState s;
    HWND w = Window();
    HMENU menu = w ? GetMenu(w) : nullptr;
    HMENU owner = nullptr;
    int pos = 0;
    // The item may sit in a submenu. The search yields the menu that owns it and its position
    // there, and the query below uses that pair.
    if (!menu || !FindMenuItemById(menu, id, owner, pos)) return s;
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_STRING | MIIM_CHECKMARKS;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(owner, pos, TRUE, &info)) return s;
    s.found = true;
    s.text = text;
    s.enabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
    s.checked = (info.fState & MFS_CHECKED) != 0;
    s.hasBitmap = info.hbmpChecked != nullptr && info.hbmpUnchecked != nullptr;
    return s;
}

std::vector<std::string> MainWindowDriver::MenuBarTexts() const {
    std::vector<std::string> texts;
    HMENU menu = Window() ? GetMenu(Window()) : nullptr;
    for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
        char text[64] = {};
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

bool MainWindowDriver::ToolbarButtonEnabled(unsigned id) const {
    HWND tb = Child(IDC_TOOLBAR);
    // TB_COMMANDTOINDEX gives -1 for an id the toolbar does not have, so an unknown button counts
    // as disabled.
    return tb && SendMessageA(tb, TB_COMMANDTOINDEX, id, 0) >= 0 &&
           SendMessageA(tb, TB_ISBUTTONENABLED, id, 0) != 0;
}

int MainWindowDriver::ToolbarButtonCount() const {
    HWND tb = Child(IDC_TOOLBAR);
    return tb ? static_cast<int>(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0)) : 0;
}

std::string MainWindowDriver::StatusText(int part) const {
    HWND sb = Child(IDC_STATUSBAR);
    if (!sb) return {};
    char text[512] = {};
    // SB_GETTEXTA takes no buffer size, so the length is checked first. 511 characters still fit
    // with the terminating zero; longer text gives an empty string.
    if (LOWORD(SendMessageA(sb, SB_GETTEXTLENGTHA, part, 0)) >= sizeof text) return {};
    SendMessageA(sb, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string MainWindowDriver::Title() const {
    char text[512] = {};
    if (HWND w = Window()) GetWindowTextA(w, text, sizeof text);
    return text;
}

HWND MainWindowDriver::Child(int id) const { return Window() ? GetDlgItem(Window(), id) : nullptr; }

// Returns the path of the written file, or an empty string on failure. The folder may already
// exist, so the result of creating it is not checked.
std::string MainWindowDriver::Screenshot(const std::string& name) const {
    std::string folder = TestProgramFolder() + "\\..\\screenshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + name + ".bmp";
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    WindowDc screen(nullptr);
    MemoryDc mem(CreateCompatibleDC(screen.get()));
    Bitmap bitmap(CreateCompatibleBitmap(screen.get(), w, h));
    {
        // GetDIBits needs a bitmap that is not selected into a device context, so the selection is
        // confined to this block.
        SelectedObject sel(mem.get(), bitmap.get());
        BitBlt(mem.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY);
    }
    return WriteBitmapFile(path, mem.get(), bitmap.get(), w, h) ? path : std::string();
}

// True also when there was no window to begin with. False means the window is still there after
// WM_CLOSE, as when the program declines to close.
bool MainWindowDriver::Close() {
    HWND w = Window();
    if (!w) return true;
    SendMessageA(w, WM_CLOSE, 0, 0);
    Pump();
    return Window() == nullptr;
}

} // namespace tesk::test
