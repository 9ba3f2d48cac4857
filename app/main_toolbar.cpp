/*
 * Builds the main toolbar from one fixed table and supplies its tooltips. Create makes the
 * control, gives it the image lists and turns the table entries into buttons; Destroy undoes this,
 * so the pair can be run again for another size. The object owns the image lists and the tooltip
 * buffers, and must outlive the control's use of them.
 */
#include "app/main_toolbar.h"

#include <string>

#include "app/accelerator_text.h"
#include "app/message_loop.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {
// Order here is order on screen. The second number indexes the image lists; 17 is skipped, so an
// image's index is not the button's position.
constexpr ToolbarEntry kEntries[] = {
    {0, 0},
    {IDM_FILE_NEW, 0}, {IDM_FILE_OPEN, 1}, {IDM_FILE_SAVE, 2}, {IDM_FILE_SAVE_ALL, 3},
    {0, 0},
    {IDM_EDIT_CUT, 4}, {IDM_EDIT_COPY, 5}, {IDM_EDIT_PASTE, 6},
    {0, 0},
    {IDM_EDIT_UNDO, 7}, {IDM_EDIT_REDO, 8}, {IDM_EDIT_DELETE, 9},
    {0, 0},
    {IDM_EDIT_FIND, 10}, {IDM_EDIT_REPLACE, 11},
    {0, 0},
    {IDM_EDIT_TOGGLE_BOOKMARK, 12}, {IDM_EDIT_PREVIOUS_BOOKMARK, 13},
    {IDM_EDIT_NEXT_BOOKMARK, 14}, {IDM_EDIT_CLEAR_BOOKMARKS, 15},
    {0, 0},
    {IDM_VIEW_OUTPUT, 16},
    {0, 0},
    {IDM_BUILD_PROJECT, 18}, {IDM_REBUILD_PROJECT, 19}, {IDM_RUN, 20}, {IDM_BUILD_AND_RUN, 21},
    {0, 0},
    {IDM_TOOL_DEBUG_WINDOW, 22}, {IDM_TOOL_RESOURCE_EDITOR, 23}, {IDM_TOOL_BITMASKS, 24},
    {IDM_TOOL_ASCII, 25}, {IDM_TOOL_CALCULATOR, 26}, {IDM_TOOL_COLOR_PICKER, 27},
    {IDM_TOOL_CONSOLE, 28},
    {0, 0},
    {IDM_HELP_ABOUT, 29},
};
static_assert(std::size(kEntries) == 38);

// These three are added greyed and stay so until their state is set from elsewhere.
bool StartsDisabled(unsigned command) {
    return command == IDM_EDIT_CUT || command == IDM_EDIT_COPY || command == IDM_EDIT_PASTE;
}
} // namespace

std::span<const ToolbarEntry> ToolbarEntries() { return kEntries; }

// Any setting but 1 falls back to 0, so 2 or -1 both give the small size.
int NormalisedToolbarSize(int setting) { return setting == 1 ? 1 : 0; }

bool MainToolbar::Create(HWND parent, int size) {
    size_ = NormalisedToolbarSize(size);
    hwnd_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                            WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(IDC_TOOLBAR),
                            GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) return false;
    // The control needs the structure size before any button is added, to know which TBBUTTON
    // layout it is given.
    SendMessageA(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Kept in a member because a toolbar does not take ownership of its image lists.
    images_ = CreateToolbarImageLists(size_);
    SendMessageA(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.normal.get()));
    SendMessageA(hwnd_, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.hot.get()));
    SendMessageA(hwnd_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.disabled.get()));
    // Zeroed, so a separator needs no more than its style and carries command 0.
    TBBUTTON buttons[std::size(kEntries)]{};
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        const ToolbarEntry& e = kEntries[i];
        TBBUTTON& b = buttons[i];
        if (e.command == 0) {
            b.fsStyle = BTNS_SEP;
            continue;
        }
        b.iBitmap = e.image;
        b.idCommand = e.command;
        // State 0 leaves the button visible but greyed, as TBSTATE_ENABLED is missing.
        b.fsState = StartsDisabled(e.command) ? 0 : TBSTATE_ENABLED;
        b.fsStyle = BTNS_BUTTON;
    }
    SendMessageA(hwnd_, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    // The window was created with zero size; this makes it fit its buttons.
    SendMessageA(hwnd_, TB_AUTOSIZE, 0, 0);
    return true;
}

void MainToolbar::Destroy() {
    // A null handle is skipped, so a second call does no harm. The image lists are released only
    // after the window that draws with them is gone.
    if (hwnd_) {
        ShowWindow(hwnd_, SW_HIDE);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    images_ = ToolbarImageLists{};
}

void MainToolbar::FillTooltip(NMHDR* header) {
    unsigned command = static_cast<unsigned>(header->idFrom);
    // Zeroed, so a command without a string gives an empty text. The key is then not added either.
    char name[301] = {};
    LoadStringA(GetModuleHandleA(nullptr), command, name, sizeof name);
    std::string text = name;
    std::string key = FirstKeyOf(MainAccelerators(), command);
    // For example, the string "Save" with the key "Ctrl+S" becomes "Save (Ctrl+S)".
    if (!text.empty() && !key.empty()) text += " (" + key + ")";
    // The control reads the text through a pointer after this method has returned, so it must lie
    // in a member and not in the local string. Longer text is cut to 300 characters plus the
    // terminator.
    lstrcpynA(text_, text.c_str(), sizeof text_);
    if (header->code == TTN_NEEDTEXTW) {
        MultiByteToWideChar(CP_ACP, 0, text_, -1, wideText_, 301);
        reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText = wideText_;
    } else {
        reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = text_;
    }
}

} // namespace tesk
