/*
 * Reads control text, finds the program's main window by class name among the current thread's
 * windows, and turns a dialog's first show into one posted message, so ModalDialogShown runs from
 * the message loop and not inside the show itself.
 */
#include "platform/dialog_helpers.h"

#include "platform/modal_dialogs.h"

namespace tesk {

namespace {
constexpr UINT kShownMessage = WM_APP + 1;

BOOL CALLBACK FindProgramWindow(HWND w, LPARAM out) {
    char name[32];
    if (GetClassNameA(w, name, sizeof name) && lstrcmpA(name, "TESKClass") == 0) {
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    return TRUE;
}
} // namespace

std::string DialogItemText(HWND dlg, int id) {
    HWND w = GetDlgItem(dlg, id);
    int n = GetWindowTextLengthA(w);
    // The extra byte takes the terminator GetWindowTextA writes; the resize then keeps just the
    // characters copied: "abc" needs 4 bytes and returns 3.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(w, s.data(), n + 1)));
    return s;
}

HWND ProgramWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool ShownNotice::Handle(HWND dlg, UINT msg, WPARAM wParam, int templateId, LRESULT& result) {
    if (msg == WM_SHOWWINDOW) {
        if (wParam && !posted_) {
            posted_ = true;
            PostMessageA(dlg, kShownMessage, 0, 0);
        }
        result = FALSE;
        return true;
    }
    if (msg == kShownMessage) {
        ModalDialogShown(dlg, templateId);
        result = TRUE;
        return true;
    }
    return false;
}

} // namespace tesk
