#include "app/output_view.h"

#include <string>

#include "app/main_window.h"
#include "build/launch.h"
#include "platform/append.h"

namespace tesk {

namespace {
HWND gParent = nullptr;
HWND gView = nullptr;

// The view is made when the first text or action needs it: until then the editor area has
// the whole room, and start-up does not pay for an editor control nobody looks at yet.
HWND View() {
    if (gView || !gParent) return gView;
    // Plain text: no keyword or comment colouring of tool output.
    constexpr DWORD kPlainText = 0x24;
    gView = CreateWindowExA(WS_EX_CLIENTEDGE, "RAEDIT", "", WS_CHILD | WS_VISIBLE | kPlainText, 0,
                            0, 0, 0, gParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (gView) RequestLayout();
    return gView;
}

// Text goes in at the end, as written (the callers supply their own line ends), and is not
// undoable: output is a record, not an edit.
void InsertAtEnd(std::string_view text) {
    if (text.empty() || !View()) return;
    std::string copy(text);
    SendMessageA(gView, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessageA(gView, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
    SendMessageA(gView, EM_SCROLLCARET, 0, 0);
}

void Clear() {
    if (View()) SendMessageA(gView, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
}
} // namespace

void CreateOutputView(HWND parent) {
    gParent = parent;
    SetAppendSink(InsertAtEnd);
    SetCaptureSink(InsertAtEnd);
    LaunchHooks& hooks = InstalledLaunchHooks();
    hooks.clearOutput = Clear;
    hooks.focusOutput = [] {
        if (View()) SetFocus(gView);
    };
    hooks.setWaitCursor = [](bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); };
}

void DestroyOutputView() {
    SetAppendSink({});
    SetCaptureSink({});
    LaunchHooks& hooks = InstalledLaunchHooks();
    hooks.clearOutput = nullptr;
    hooks.focusOutput = nullptr;
    hooks.setWaitCursor = nullptr;
    gView = nullptr; // the window goes with its parent
    gParent = nullptr;
}

HWND OutputView() { return gView; }

} // namespace tesk
