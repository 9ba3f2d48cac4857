#include "app/message_loop.h"

#include "app/main_window.h"
#include "build/process_runner.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {
HWND gModeless[static_cast<int>(ModelessSlot::Count)] = {};

bool IsFunctionKey(const MSG& msg) {
    return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam >= VK_F1 &&
           msg.wParam <= VK_F12;
}

bool Accelerate(MSG& msg) {
    HWND main = MainWindow();
    HACCEL table = MainAccelerators();
    return main && table && TranslateAcceleratorA(main, table, &msg);
}
} // namespace

void RegisterModeless(ModelessSlot slot, HWND window) { gModeless[static_cast<int>(slot)] = window; }
HWND RegisteredModeless(ModelessSlot slot) { return gModeless[static_cast<int>(slot)]; }

HACCEL MainAccelerators() {
    // A table loaded from resources belongs to the module: it is not destroyed.
    static HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    return table;
}

bool PreTranslateMessage(MSG& msg) {
    // The dialog handling hands every key to the focused control, so F5 in the Output or Notes
    // window would never build: function keys go to the accelerators first.
    // Not in the completion list, which takes F1 itself.
    HWND completion = gModeless[static_cast<int>(ModelessSlot::Completion)];
    bool inCompletion = completion && msg.hwnd && (msg.hwnd == completion || IsChild(completion, msg.hwnd));
    if (IsFunctionKey(msg) && !inCompletion && Accelerate(msg)) return true;
    for (HWND w : gModeless)
        if (w && IsWindow(w) && IsDialogMessageA(w, &msg)) return true;
    return Accelerate(msg);
}

namespace {
bool InOutput(HWND w) {
    HWND output = RegisteredModeless(ModelessSlot::Output);
    return output && w && (w == output || IsChild(output, w));
}

bool IsViewKey(WPARAM vk) {
    if (vk >= VK_PRIOR && vk <= VK_DOWN) return true; // page, end, home, arrows
    if (vk == VK_SHIFT || vk == VK_CONTROL) return true;
    return vk == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}
} // namespace

bool AllowedWhileBusy(const MSG& msg) {
    switch (msg.message) {
    case WM_PAINT:
    case WM_TIMER:
    case WM_COMMAND: // the main window takes only Stop while busy
    case WM_SYSCOMMAND:
    case WM_CLOSE: // stops the action; the window closes after it
    case WM_SYSKEYDOWN: // the menu bar
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_NCMOUSEHOVER:
    case WM_NCMOUSELEAVE:
        return true;
    case WM_KEYDOWN:
        if (!InOutput(msg.hwnd)) return false;
        if (msg.wParam == VK_ESCAPE) {
            RequestStop();
            return false;
        }
        return IsViewKey(msg.wParam);
    case WM_KEYUP: return InOutput(msg.hwnd) && IsViewKey(msg.wParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: // the error lookup itself waits for the end of the action
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return InOutput(msg.hwnd);
    default:
        return msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK;
    }
}

void PumpWhileBusy() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: the main loop ends the program once the action is over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!AllowedWhileBusy(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int RunMessageLoop() {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace tesk
