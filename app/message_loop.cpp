#include "app/message_loop.h"

#include "app/main_window.h"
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
    if (IsFunctionKey(msg) && Accelerate(msg)) return true;
    for (HWND w : gModeless)
        if (w && IsWindow(w) && IsDialogMessageA(w, &msg)) return true;
    return Accelerate(msg);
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
