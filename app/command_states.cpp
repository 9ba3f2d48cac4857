#include "app/command_states.h"

#include <commctrl.h>

#include <unordered_map>

#include "app/main_window.h"
#include "build/launch.h"
#include "editor/find_dialog.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "project/document.h"
#include "project/project.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {
// Asking the clipboard costs a round trip to the window system; its answer holds until the
// clipboard changes (or another editor asks).
template <typename Ask> bool CanPaste(HWND editor, Ask ask) {
    static DWORD sequence = 0;
    static HWND asker = nullptr;
    static bool answer = false;
    DWORD now = GetClipboardSequenceNumber();
    if (now == 0 || now != sequence || editor != asker) {
        answer = ask();
        sequence = now;
        asker = editor;
    }
    return answer;
}

void ReadCodeEditor(HWND e, CommandContext& c) {
    c.canUndo = SendMessageA(e, EM_CANUNDO, 0, 0) != 0;
    c.canRedo = SendMessageA(e, EM_CANREDO, 0, 0) != 0;
    CHARRANGE sel = EditorGetSelection(e);
    c.selection = sel.cpMin != sel.cpMax;
    c.canPaste = CanPaste(e, [e] { return SendMessageA(e, EM_CANPASTE, CF_TEXT, 0) != 0; });
    LRESULT caretLine = SendMessageA(e, EM_EXLINEFROMCHAR, 0, sel.cpMax);
    c.bookmarkAfter = SendMessageA(e, kEditorNextMarker, caretLine, kMarkerBookmark) >= 0;
    c.bookmarkBefore = SendMessageA(e, kEditorPrevMarker, caretLine, kMarkerBookmark) >= 0;
    c.anyBookmark = SendMessageA(e, kEditorNextMarker, static_cast<WPARAM>(-1), kMarkerBookmark) >= 0;
}

void ReadHexEditor(HWND e, CommandContext& c) {
    c.hexEditor = true;
    c.canUndo = SendMessageA(e, kHexMsgCanUndo, 0, 0) != 0;
    c.canRedo = SendMessageA(e, kHexMsgCanRedo, 0, 0) != 0;
    DWORD start = 0, end = 0;
    SendMessageA(e, kHexMsgGetSel, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    c.selection = start != end;
    c.canPaste = CanPaste(e, [e] { return SendMessageA(e, kHexMsgCanPaste, 0, 0) != 0; });
    c.anyBookmark = SendMessageA(e, kHexMsgHasBookmarks, 0, 0) != 0;
    c.bookmarkAfter = c.bookmarkBefore = c.anyBookmark;
}

bool IsEditState(unsigned id) {
    switch (id) {
    case IDM_EDIT_UNDO:
    case IDM_EDIT_REDO:
    case IDM_EDIT_CUT:
    case IDM_EDIT_COPY:
    case IDM_EDIT_PASTE:
    case IDM_EDIT_DELETE:
        return true;
    default:
        return false;
    }
}

bool InMode(unsigned id, int mode) {
    switch (mode) {
    case 0:
        return true;
    case 1:
        return IsEditState(id) || id == IDM_EDIT_NEXT_BOOKMARK || id == IDM_EDIT_PREVIOUS_BOOKMARK ||
               id == IDM_EDIT_CLEAR_BOOKMARKS;
    case 2:
        return IsEditState(id) || id == IDM_EDIT_NEXT_BOOKMARK || id == IDM_EDIT_PREVIOUS_BOOKMARK;
    default:
        return false;
    }
}
} // namespace

bool RuleHolds(EnableRule rule, const CommandContext& c) {
    switch (rule) {
    case EnableRule::Always: return true;
    case EnableRule::Document: return c.document;
    case EnableRule::Project: return c.project;
    case EnableRule::DocumentOrProject: return c.document || c.project;
    case EnableRule::CanUndo: return c.document && c.canUndo;
    case EnableRule::CanRedo: return c.document && c.canRedo;
    case EnableRule::Selection: return c.document && c.selection;
    case EnableRule::CanPaste: return c.document && c.canPaste;
    case EnableRule::BookmarkAfter: return c.document && c.bookmarkAfter;
    case EnableRule::BookmarkBefore: return c.document && c.bookmarkBefore;
    case EnableRule::AnyBookmark: return c.document && c.anyBookmark;
    }
    return false;
}

bool CommandEnabled(const CommandRow& row, const CommandContext& c) {
    return row.action != nullptr && RuleHolds(row.rule, c);
}

CommandContext CurrentCommandContext() {
    CommandContext c;
    c.project = ProjectIsOpen();
    const Document* doc = Documents().current;
    HWND editor = doc ? static_cast<HWND>(doc->editor) : nullptr;
    c.document = editor != nullptr && IsWindow(editor);
    if (c.document) {
        if (IsHexEditorWindow(editor))
            ReadHexEditor(editor, c);
        else
            ReadCodeEditor(editor, c);
    }
    return c;
}

bool FindMenuItemById(HMENU menu, unsigned id, HMENU& owner, int& position) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, i, TRUE, &info)) continue;
        if (info.wID == id) {
            owner = menu;
            position = i;
            return true;
        }
        if (info.hSubMenu && FindMenuItemById(info.hSubMenu, id, owner, position)) return true;
    }
    return false;
}

namespace {
// Where each id was found last, for the menu bar it was found in. A caret move updates a few
// items; walking the whole menu tree for each of them costs more than the rest of a keystroke.
struct MenuPlace {
    HMENU owner;
    int position;
};
HMENU gPlacesMenu = nullptr;
std::unordered_map<unsigned, MenuPlace> gPlaces;

bool StillThere(const MenuPlace& p, unsigned id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    return GetMenuItemInfoA(p.owner, p.position, TRUE, &info) && info.wID == id;
}

// The item's menu and position; a menu changed since (a pop-up rebuilt, an item inserted) is
// searched again.
bool LocateMenuItem(HMENU menu, unsigned id, HMENU& owner, int& position) {
    if (menu != gPlacesMenu) {
        gPlaces.clear();
        gPlacesMenu = menu;
    }
    auto it = gPlaces.find(id);
    if (it != gPlaces.end() && StillThere(it->second, id)) {
        owner = it->second.owner;
        position = it->second.position;
        return true;
    }
    if (!FindMenuItemById(menu, id, owner, position)) return false;
    gPlaces[id] = {owner, position};
    return true;
}
} // namespace

void EnableMenuItemById(HMENU menu, unsigned id, bool enabled) {
    HMENU owner = nullptr;
    int position = 0;
    if (!menu || !LocateMenuItem(menu, id, owner, position)) return;
    UINT state = GetMenuState(owner, position, MF_BYPOSITION);
    bool now = state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    if (now != enabled) EnableMenuItem(owner, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

namespace {
// Only a button whose state changes is touched: a caret move repaints no toolbar.
void EnableButton(HWND toolbar, unsigned id, bool enabled) {
    LRESULT state = SendMessageA(toolbar, TB_GETSTATE, id, 0);
    if (state == -1) return; // no such button
    bool now = (state & TBSTATE_ENABLED) != 0;
    if (now != enabled) SendMessageA(toolbar, TB_ENABLEBUTTON, id, MAKELONG(enabled ? TRUE : FALSE, 0));
}
} // namespace

void UpdateCommandStates(int mode) {
    HWND main = MainWindow();
    if (!main) return;
    HMENU menu = GetMenu(main);
    HWND toolbar = GetDlgItem(main, IDC_TOOLBAR);
    CommandContext c = CurrentCommandContext();
    // While an action runs only Stop is offered; Stop is offered at no other time.
    const bool busy = ActionRunning();
    // A caret move that changes nothing the states look at costs no more than reading them.
    static struct {
        HWND main = nullptr;
        CommandContext context;
        bool busy = false;
    } applied;
    if (mode != 0 && applied.main == main && applied.context == c && applied.busy == busy) return;
    // The rows that follow the project come last, as the states of a document could otherwise
    // overrule them.
    for (bool projectRows : {false, true}) {
        for (const CommandRow& row : CommandTable()) {
            if (!InMode(row.id, mode) || (row.rule == EnableRule::Project) != projectRows) continue;
            bool on = busy ? row.id == IDM_BUILD_STOP
                           : row.id != IDM_BUILD_STOP && CommandEnabled(row, c);
            EnableMenuItemById(menu, row.id, on);
            if (toolbar) EnableButton(toolbar, row.id, on);
        }
    }
    // What mode 1 and 2 compare with holds for their rows once they are applied.
    applied = {main, c, busy};
    if (mode == 0) {
        // The submenus of the document's commands.
        EnableMenuItemById(menu, IDM_POPUP_DECLARE, c.document && !busy);
        EnableMenuItemById(menu, IDM_POPUP_MARK, c.document && !busy);
        FindDialogFollowDocument();
    }
}

} // namespace tesk
