/*
 * Gets a command from the installed handler or the real menu and sends it to the owner, which
 * handles it before the call returns.
 */
#include "platform/popup_menu.h"

#include <windows.h>

#include <utility>

namespace tesk {

namespace {
PopupMenuHandler gHandler;
}

void SetPopupMenuHandler(PopupMenuHandler handler) { gHandler = std::move(handler); }

void ShowPopupMenu(void* menu, int x, int y, void* owner) {
    HMENU m = static_cast<HMENU>(menu);
    HWND w = static_cast<HWND>(owner);
    if (!m || !w) return;
    unsigned chosen = 0;
    if (gHandler) {
        chosen = gHandler(PopupMenuRequest{menu, x, y, owner});
    } else {
        SetForegroundWindow(w);
        chosen = static_cast<unsigned>(TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, w, nullptr));
        // Together with the foreground call above, this empty message lets the menu close properly
        // when the user clicks elsewhere.
        PostMessageA(w, WM_NULL, 0, 0);
    }
    if (chosen != 0) SendMessageA(w, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

} // namespace tesk
