/*
 * Fills the "Open Recent" pop-up from the stored list and opens the entry picked from it. Both
 * sides share the line number: RebuildRecentMenu adds it to the first command id, and
 * OpenRecentEntry uses it to read the list again, so the menu must be rebuilt whenever the list
 * changes.
 */
#include "app/recent_menu.h"

#include <windows.h>

#include <string>

#include "app/command_line.h"
#include "app/command_states.h"
#include "app/main_window.h"
#include "editor/documents.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/project.h"
#include "resources/resource_ids.h"
#include "store/recent_files.h"
#include "store/settings.h"
#include "store/user_menu_fields.h"

namespace tesk {

void RebuildRecentMenu() {
    HWND main = MainWindow();
    HMENU bar = main ? GetMenu(main) : nullptr;
    HMENU file = bar ? GetSubMenu(bar, 0) : nullptr;
    if (!file) return;
    HMENU popup = CreatePopupMenu();
    if (!popup) return;
    const IniStore& store = AppSettings().user.Store();
    std::string line;
    uint32_t shown = 0;
    // Stops at the first line that is missing, so ids run without gaps.
    for (uint32_t i = 0; i < kRecentFilesKept && store.GetLine(kRecentFilesSection, i, line); ++i, ++shown)
        AppendMenuA(popup, MF_STRING, IDM_RECENT_FIRST + i, MenuTextOf(line).c_str());
    // An empty pop-up would open as a sliver.
    if (shown == 0) AppendMenuA(popup, MF_STRING | MF_GRAYED, 0, "(empty)");
    // Only the pop-up changes: the item keeps its label and its own id for the greying.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU;
    GetMenuItemInfoA(file, kRecentMenuPosition, TRUE, &info);
    HMENU old = info.hSubMenu;
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = popup;
    // Until the item accepts the new pop-up, it belongs to this function and has to be destroyed
    // on failure. The old one goes only after the exchange.
    if (!SetMenuItemInfoA(file, kRecentMenuPosition, TRUE, &info)) {
        DestroyMenu(popup);
        return;
    }
    if (old) DestroyMenu(old);
    DrawMenuBar(main);
}

void OpenRecentEntry(uint32_t n) {
    std::string path;
    if (n >= kRecentFilesKept || !AppSettings().user.Store().GetLine(kRecentFilesSection, n, path)) return;
    // The extension is tested first, so a project path reaches OpenProject without the file check
    // below.
    if (HasProjectExtension(path)) {
        OpenProject(path);
    } else if (KindOfPath(path) == PathKind::File) {
        OpenDocument(path); // selects the tab that has exactly this path
    } else {
        WarningBox("File not found :" + path);
    }
    UpdateCommandStates(0);
}

} // namespace tesk
