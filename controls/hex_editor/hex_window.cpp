#include "controls/hex_editor/hex_window.h"

#include <new>

#include "controls/hex_editor/hex_view.h"

namespace tesk::hex {

namespace {

// Window data: word 0 points at the shared state record (the INS/OVR flag the program reads),
// word 1 at the HexView.
constexpr int kSharedSlot = 0;
constexpr int kViewSlot = sizeof(LONG_PTR);

LRESULT CALLBACK HexWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<HexView*>(GetWindowLongPtrA(hwnd, kViewSlot));
    if (msg == WM_NCCREATE) {
        view = new (std::nothrow) HexView(hwnd);
        if (!view) return FALSE;
        SetWindowLongPtrA(hwnd, kViewSlot, reinterpret_cast<LONG_PTR>(view));
        SetWindowLongPtrA(hwnd, kSharedSlot, reinterpret_cast<LONG_PTR>(view->Shared()));
    } else if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, kViewSlot, 0);
        SetWindowLongPtrA(hwnd, kSharedSlot, 0);
        delete view;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (!view) return DefWindowProcA(hwnd, msg, wParam, lParam);
    try {
        return view->Handle(msg, wParam, lParam);
    } catch (...) {
        // Out of memory in an edit: the document is unchanged (edits allocate first).
        MessageBeep(MB_ICONHAND);
        return 0;
    }
}

} // namespace

bool RegisterHexEditorClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = HexWindowProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = kHexEditorClass;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void UnregisterHexEditorClass(HINSTANCE instance) {
    UnregisterClassA(kHexEditorClass, instance);
}

} // namespace tesk::hex
