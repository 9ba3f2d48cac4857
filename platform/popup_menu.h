#pragma once
// Context menus behind a seam that tests script: the chosen command reaches the owner as
// WM_COMMAND, as from the menu bar.
#include <functional>

namespace tesk {

struct PopupMenuRequest {
    void* menu = nullptr;  // HMENU
    int x = 0, y = 0;      // screen coordinates
    void* owner = nullptr; // HWND
};

// Returns the command chosen, 0 for none; the seam sends it to the owner.
using PopupMenuHandler = std::function<unsigned(const PopupMenuRequest&)>;
void SetPopupMenuHandler(PopupMenuHandler handler); // empty: the real menu

void ShowPopupMenu(void* menu, int x, int y, void* owner);

} // namespace tesk
