/*
 * Builds the "User" menu from lines in the user settings, runs its entries and lets the user edit
 * them. The settings section is the shared state: RebuildUserMenu turns line i into command
 * IDM_USER_FIRST + i, and RunUserEntry reads line n again when it is chosen, so menu and section
 * must stay in step. The editor dialog works on its own copy of the lines. After OK,
 * ShowUserMenuEditor writes that copy back and rebuilds the menu.
 */
#include "app/user_menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "build/launch.h"
#include "editor/documents.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/dialog_helpers.h"
#include "platform/modal_dialogs.h"
#include "platform/shell_seams.h"
#include "platform/window_thunk.h"
#include "resources/resource_ids.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"
#include "store/user_menu_fields.h"

namespace tesk {

namespace {
// Both the text inserted into the bar and the mark by which the old pop-up is found again; it must
// fit the 16-byte buffer in UserMenuIndex.
constexpr char kUserMenuLabel[] = "User";

IniStore& Store() { return AppSettings().user.Store(); }

// The pop-up this program put into the bar, found by its label.
int UserMenuIndex(HMENU bar) {
    char text[16];
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
        if (GetSubMenu(bar, i) && GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION) > 0 &&
            lstrcmpA(text, kUserMenuLabel) == 0)
            return i;
    return -1;
}

void OpenNamed(const std::string& path, bool hex) {
    // Opening says nothing about a missing file; a menu entry that names one must.
    if (KindOfPath(path) != PathKind::File) {
        WarningBox("File not found :" + path);
        return;
    }
    if (hex)
        OpenDocumentAsHex(path);
    else
        OpenDocument(path);
}
} // namespace

void RebuildUserMenu() {
    HWND main = MainWindow();
    HMENU bar = main ? GetMenu(main) : nullptr;
    if (!bar) return;
    // The old pop-up goes first, even when no lines are left, so repeated calls never pile up
    // copies.
    if (int old = UserMenuIndex(bar); old >= 0) DeleteMenu(bar, old, MF_BYPOSITION); // destroys it
    const uint32_t count = std::min(Store().LineCount(kUserMenuSection), kUserMenuMaxEntries);
    if (count > 0) {
        HMENU popup = CreatePopupMenu();
        std::string line;
        for (uint32_t i = 0; i < count; ++i) {
            Store().GetLine(kUserMenuSection, i, line);
            std::vector<std::string> fields = SplitUserMenuLine(line);
            std::string text = fields.empty() ? std::string() : fields[0];
            // A line without fields still gets an item, with empty text: skipping it would shift
            // the later commands away from their line numbers.
            AppendMenuA(popup, MF_STRING, IDM_USER_FIRST + i, text.c_str());
        }
        // A bar with fewer items takes the pop-up at its end: with 5 items, the smaller of 7 and 5
        // is 5.
        const int at = std::min(kUserMenuPosition, GetMenuItemCount(bar));
        // Once inserted, the pop-up belongs to the bar and is destroyed with it; after a failed
        // insertion it is still ours to destroy.
        if (!InsertMenuA(bar, at, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                         kUserMenuLabel))
            DestroyMenu(popup);
    }
    DrawMenuBar(main);
}

void RunUserEntry(uint32_t n) {
    std::string line;
    if (n >= kUserMenuMaxEntries || !Store().GetLine(kUserMenuSection, n, line)) return;
    std::vector<std::string> fields = SplitUserMenuLine(line);
    if (fields.size() < 2) return;
    // Blanks are trimmed before the macros are expanded, and the kind is decided on the expanded
    // text.
    UserCommand command = ClassifyUserCommand(PathMacros(TrimBlanks(fields[1])));
    switch (command.kind) {
    case UserCommandKind::None: return;
    case UserCommandKind::OpenDocument: OpenNamed(command.target, false); return;
    case UserCommandKind::OpenHex: OpenNamed(command.target, true); return;
    case UserCommandKind::Run: break;
    }
    std::string commandLine = command.target;
    if (NeedsAssociatedProgram(commandLine)) {
        FolderAndName place = SplitFolder(commandLine);
        // When no associated program is found, the command line is launched as it stands.
        if (std::optional<std::string> program = FindAssociatedProgram(place.name, place.folder))
            commandLine = AssociatedCommandLine(*program, commandLine);
    }
    LaunchAction({.mode = LaunchMode::RunCommand, .clear = ClearOutput::Yes, .commandLine = commandLine});
}

namespace {

std::string Text(HWND dlg, int id) { return DialogItemText(dlg, id); }

// The modal editor of the menu lines. An index in the list box is used directly as an index into
// entries_, so the list must keep the order in which Fill adds its strings. Changes stay in
// entries_; the settings are not written here.
class UserMenuEditor {
public:
    struct Entry {
        std::string line; // as stored; written back unchanged unless edited
        std::string text, command;
        bool edited = false;
    };

    bool Run(HWND owner) {
        std::string line;
        for (uint32_t i = 0; i < Store().LineCount(kUserMenuSection) && i < kUserMenuMaxEntries; ++i) {
            Store().GetLine(kUserMenuSection, i, line);
            std::vector<std::string> f = SplitUserMenuLine(line);
            // A field the line lacks is shown as empty text, while the stored line itself is kept
            // beside it.
            entries_.push_back({line, f.size() > 0 ? f[0] : "", f.size() > 1 ? f[1] : "", false});
        }
        // A dialog that cannot be created returns something other than IDOK and so counts as
        // cancelled.
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_USER_MENU), owner,
                               WindowThunk<UserMenuEditor>::DialogProc, reinterpret_cast<LPARAM>(this)) == IDOK;
    }
    const std::vector<Entry>& Entries() const { return entries_; }

    LRESULT Handle(HWND dlg, UINT msg, WPARAM w, LPARAM) {
        if (LRESULT r = 0; shown_.Handle(dlg, msg, w, IDD_USER_MENU, r)) return r;
        switch (msg) {
        case WM_INITDIALOG:
            // Set before Fill, which reaches the controls through dlg_.
            dlg_ = dlg;
            SendDlgItemMessageA(dlg, IDC_UM_TEXT, EM_LIMITTEXT, 100, 0);
            SendDlgItemMessageA(dlg, IDC_UM_COMMAND, EM_LIMITTEXT, kMaxPath, 0);
            Fill(entries_.empty() ? -1 : 0);
            return TRUE;
        case WM_COMMAND: OnCommand(LOWORD(w), HIWORD(w)); return TRUE;
        case WM_CLOSE: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }
    void Detached() {}

private:
    int Selected() const { return int(SendDlgItemMessageA(dlg_, IDC_UM_LIST, LB_GETCURSEL, 0, 0)); }

    // Refills the list from entries_ and selects one entry, or none for -1. Setting the selection
    // by message sends no LBN_SELCHANGE, so the edit fields are updated by an explicit call.
    void Fill(int select) {
        HWND list = GetDlgItem(dlg_, IDC_UM_LIST);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const Entry& e : entries_) {
            std::string shown = e.text + "\t" + e.command;
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        }
        SendMessageA(list, LB_SETCURSEL, select, 0);
        ShowSelected();
    }

    void ShowSelected() {
        int i = Selected();
        bool have = i >= 0 && i < int(entries_.size());
        SetDlgItemTextA(dlg_, IDC_UM_TEXT, have ? entries_[size_t(i)].text.c_str() : "");
        SetDlgItemTextA(dlg_, IDC_UM_COMMAND, have ? entries_[size_t(i)].command.c_str() : "");
        UpdateButtons();
    }

    // Add needs text and room for another entry, Change needs text and a selection, Remove a
    // selection, and Up and Down a neighbour on that side. OnCommand tests the same conditions
    // again before it alters entries_.
    void UpdateButtons() {
        int i = Selected();
        bool have = i >= 0 && i < int(entries_.size());
        bool typed = !Text(dlg_, IDC_UM_TEXT).empty();
        EnableWindow(GetDlgItem(dlg_, IDC_UM_ADD), typed && entries_.size() < kUserMenuMaxEntries);
        EnableWindow(GetDlgItem(dlg_, IDC_UM_CHANGE), typed && have);
        EnableWindow(GetDlgItem(dlg_, IDC_UM_REMOVE), have);
        EnableWindow(GetDlgItem(dlg_, IDC_UM_UP), have && i > 0);
        EnableWindow(GetDlgItem(dlg_, IDC_UM_DOWN), have && i + 1 < int(entries_.size()));
    }

    Entry Typed() const {
        Entry e;
        e.text = Text(dlg_, IDC_UM_TEXT);
        e.command = Text(dlg_, IDC_UM_COMMAND);
        // The new entry has no stored line, so it must be marked as edited for its text and
        // command to be written.
        e.edited = true;
        return e;
    }

    void OnCommand(int id, int code) {
        int i = Selected();
        bool have = i >= 0 && i < int(entries_.size());
        switch (id) {
        case IDC_UM_LIST:
            if (code == LBN_SELCHANGE) ShowSelected();
            return;
        case IDC_UM_TEXT:
        case IDC_UM_COMMAND:
            if (code == EN_CHANGE) UpdateButtons();
            return;
        case IDC_UM_ADD:
            if (Text(dlg_, IDC_UM_TEXT).empty() || entries_.size() >= kUserMenuMaxEntries) return;
            entries_.push_back(Typed());
            Fill(int(entries_.size()) - 1);
            return;
        case IDC_UM_CHANGE:
            if (!have || Text(dlg_, IDC_UM_TEXT).empty()) return;
            entries_[size_t(i)] = Typed();
            Fill(i);
            return;
        case IDC_UM_REMOVE:
            if (!have) return;
            entries_.erase(entries_.begin() + i);
            // Selects the entry that moved into the gap, or the new last one: removing index 2 of
            // 3 selects 1, and removing the sole entry selects -1, none.
            Fill(std::min(i, int(entries_.size()) - 1));
            return;
        case IDC_UM_UP:
        case IDC_UM_DOWN: {
            // The selection follows the moved entry. Up on index 0 gives -1 and is refused, as is
            // Down on the last.
            int to = id == IDC_UM_UP ? i - 1 : i + 1;
            if (!have || to < 0 || to >= int(entries_.size())) return;
            std::swap(entries_[size_t(i)], entries_[size_t(to)]);
            Fill(to);
            return;
        }
        case IDOK: EndDialog(dlg_, IDOK); return;
        case IDCANCEL: EndDialog(dlg_, IDCANCEL); return;
        default: return;
        }
    }

    HWND dlg_ = nullptr;
    ShownNotice shown_;
    std::vector<Entry> entries_;
};

} // namespace

void ShowUserMenuEditor(HWND owner) {
    UserMenuEditor editor;
    if (!editor.Run(owner)) return;
    IniStore& store = Store();
    // A list longer than the menu keeps its lines past the hundredth as they were.
    uint32_t kept = std::min(store.LineCount(kUserMenuSection), kUserMenuMaxEntries);
    // Deletes at index 0 each time, because the following lines move up.
    for (uint32_t i = 0; i < kept; ++i) store.DeleteLine(kUserMenuSection, 0);
    uint32_t at = 0;
    // The entries go in before the untouched rest. With 120 lines, 100 are deleted and 20 remain;
    // if 98 entries come back, those 20 start at index 98, and the first two of them now appear in
    // the menu.
    for (const UserMenuEditor::Entry& e : editor.Entries())
        store.InsertLine(kUserMenuSection, at++, e.edited ? JoinUserMenuLine(e.text, e.command) : e.line);
    if (store.LineCount(kUserMenuSection) == 0) store.DeleteSection(kUserMenuSection);
    RebuildUserMenu();
}

} // namespace tesk
