/*
 * Shows the modal settings dialog, fills it from the current settings and writes them back on OK.
 * Flags, tab size and backups come from the working options, the rest from the user settings. Save
 * checks both numbers before it stores anything, then updates the working options, the user
 * settings and, with no project open, the user's record. The editors are reconfigured last, when
 * the new values are in place.
 */
#include "app/settings_dialog.h"

#include <commctrl.h>

#include <string>

#include "app/main_window.h"
#include "editor/documents.h"
#include "platform/message_box.h"
#include "platform/dialog_helpers.h"
#include "platform/modal_dialogs.h"
#include "platform/window_thunk.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/settings.h"

namespace tesk {

namespace {


// Ties a check box to its option bit. OnInit and Save walk the same table, so a row added here is
// both shown and stored.
struct FlagBox {
    int id;
    uint32_t flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {IDC_SET_EXPAND_TABS, kOptExpandTabs},
    {IDC_SET_AUTO_INDENT, kOptAutoIndent},
    {IDC_SET_HILITE_LINES, kOptHiliteLines},
    {IDC_SET_HILITE_COMMENTS, kOptHiliteComments},
    {IDC_SET_HIDE_DIVIDERS, kOptHideDividerLines},
    {IDC_SET_AUTO_STRUCTURES, kOptAutoHlaStructures},
    {IDC_SET_AUTO_PARENTHESIS, kOptAutoParenthesis},
    {IDC_SET_LINE_NUMBERS, kOptShowLineNumbers},
    {IDC_SET_CONSOLE_OUTPUT, kOptConsoleToOutput},
    {IDC_SET_KEEP_TEMP, kOptKeepTempFiles},
    {IDC_SET_DEBUG_LIB, kOptUseDebugLib},
    {IDC_SET_VERBOSE, kOptVerboseOutput},
    {IDC_SET_PE_GUI, kOptLinkAsPeGui},
    {IDC_SET_AUTO_DEPENDENCY, kOptAutoDependency},
    {IDC_SET_STANDARD_TEMPLATES, kOptUseStandardTemplates},
    {IDC_SET_EXTERNAL_FASM, kOptUseExternalFasm},
};

std::string Text(HWND dlg, int id) { return DialogItemText(dlg, id); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Runs the dialog and holds its state. The thunk receives the object's address through the dialog
// parameter, so the object has to outlive the modal call.
class SettingsDialog {
public:
    void Run(HWND owner) {
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SETTINGS), owner,
                        WindowThunk<SettingsDialog>::DialogProc, reinterpret_cast<LPARAM>(this));
    }

    LRESULT Handle(HWND dlg, UINT msg, WPARAM w, LPARAM) {
        // The notice sees each message first, and a nonzero result from it ends the handling here.
        if (LRESULT r = 0; shown_.Handle(dlg, msg, w, IDD_SETTINGS, r)) return r;
        switch (msg) {
        // dlg_ is set before OnInit, since the other members reach the controls through it.
        case WM_INITDIALOG: dlg_ = dlg; OnInit(); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(w)) {
            // A refused number keeps the dialog open for another try.
            case IDOK: if (Save()) EndDialog(dlg, IDOK); return TRUE;
            case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
            case IDC_SET_GLOBAL_LINK: GlobalLinkSettings(); return TRUE;
            default: return FALSE;
            }
        case WM_CLOSE: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }
    void Detached() {}

private:
    void OnInit() {
        const Settings& s = AppSettings();
        const WorkingOptions& current = s.working; // the project's while one is open
        // Five characters is only a limit on typing; the real range is checked by Number on OK.
        SendDlgItemMessageA(dlg_, IDC_SET_TAB_SIZE, EM_LIMITTEXT, 5, 0);
        SendDlgItemMessageA(dlg_, IDC_SET_BACKUPS, EM_LIMITTEXT, 5, 0);
        SendDlgItemMessageA(dlg_, IDC_SET_TAB_SPIN, UDM_SETRANGE32, 1, 14);
        SendDlgItemMessageA(dlg_, IDC_SET_BACKUP_SPIN, UDM_SETRANGE32, 0, 10);
        SendDlgItemMessageA(dlg_, IDC_SET_TAB_SPIN, UDM_SETPOS32, 0, LPARAM(current.tabSize));
        SendDlgItemMessageA(dlg_, IDC_SET_BACKUP_SPIN, UDM_SETPOS32, 0, LPARAM(current.backups));
        // The spins show only values in their range; the field shows the value itself.
        SetDlgItemInt(dlg_, IDC_SET_TAB_SIZE, current.tabSize, FALSE);
        SetDlgItemInt(dlg_, IDC_SET_BACKUPS, current.backups, FALSE);
        for (const FlagBox& b : kFlagBoxes) Check(dlg_, b.id, (current.optionFlags & b.flag) != 0);
        // With a project open the box is greyed but keeps its check mark, and Save still reads it,
        // so the bit survives.
        EnableWindow(GetDlgItem(dlg_, IDC_SET_PE_GUI), ProjectIsOpen() ? FALSE : TRUE);
        const UserSettings& u = s.user;
        Check(dlg_, IDC_SET_AUTOSAVE, u.AutoUntitled() != 0);
        Check(dlg_, IDC_SET_TOP_WINDOW, u.TopWindow() != 0);
        // Only the value 1 checks this box; with anything else it stays clear, and OK then stores
        // 0.
        Check(dlg_, IDC_SET_OPEN_LAST, u.RestoreProject() == 1);
        // A value no button has (a hand-edited file) checks none.
        if (int32_t t = u.ToolBarSize(); t >= 0 && t <= 1) Check(dlg_, IDC_SET_TOOLBAR_16 + t, true);
        // The level is added to the first button's id, so the four ids must be consecutive.
        if (int32_t l = u.HlaLevel(); l >= 0 && l <= 3) Check(dlg_, IDC_SET_LEVEL_0 + l, true);
        SetFocus(GetDlgItem(dlg_, IDC_SET_TAB_SIZE));
    }

    // A refused number is said and its field selected; nothing is stored.
    std::optional<uint32_t> Number(int id, uint32_t least, uint32_t most, const char* what) {
        std::optional<uint32_t> n = ParseSettingsNumber(Text(dlg_, id), least, most);
        if (!n) {
            WarningBox(std::string(what) + " must be a number from " + std::to_string(least) + " to " +
                       std::to_string(most) + ".");
            // The range 0 to -1 selects the whole text, so typing replaces it.
            SendDlgItemMessageA(dlg_, id, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dlg_, id));
        }
        return n;
    }

    bool Save() {
        // Both numbers are read before any setting changes: a bad backup count leaves the tab size
        // unstored too.
        std::optional<uint32_t> tab = Number(IDC_SET_TAB_SIZE, 1, kMaxTabSize, "The tab size");
        if (!tab) return false;
        std::optional<uint32_t> backups = Number(IDC_SET_BACKUPS, 0, kMaxBackups, "The number of backups");
        if (!backups) return false;
        Settings& s = AppSettings();
        // Built from zero, so the result holds just the bits that have a checked box in
        // kFlagBoxes.
        uint32_t flags = 0;
        for (const FlagBox& b : kFlagBoxes)
            if (Checked(dlg_, b.id)) flags |= b.flag;
        s.working.optionFlags = flags;
        s.working.tabSize = *tab;
        s.working.backups = *backups;
        // The scan runs after the new working options are stored, and on each OK with the flag
        // set, not only when it was just switched on.
        if (flags & kOptAutoDependency)
            if (auto& scanAll = InstalledProjectHooks().scanAllDocuments) scanAll();

        const int32_t toolbar = Checked(dlg_, IDC_SET_TOOLBAR_24) ? 1 : 0;
        s.user.SetToolBarSize(toolbar);
        RebuildToolbar(toolbar);
        // With no level button checked, as after a stored value outside 0..3, level 0 is stored.
        int32_t level = 0;
        for (int32_t i = 0; i < 4; ++i)
            if (Checked(dlg_, IDC_SET_LEVEL_0 + i)) level = i;
        s.user.SetHlaLevel(level);
        s.autoUntitled = Checked(dlg_, IDC_SET_AUTOSAVE) ? 1 : 0;
        s.user.SetAutoUntitled(s.autoUntitled);
        s.user.SetRestoreProject(Checked(dlg_, IDC_SET_OPEN_LAST) ? 1 : 0);
        const bool top = Checked(dlg_, IDC_SET_TOP_WINDOW);
        s.user.SetTopWindow(top ? 1 : 0);
        if (HWND main = MainWindow())
            SetWindowPos(main, top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);

        // With a project open the values are the project's; the user's come back at its close.
        if (!ProjectIsOpen()) {
            // The casts to one byte lose nothing, because Number has refused values above 255.
            s.record.optionFlags = flags;
            s.record.tabSize = uint8_t(*tab);
            s.record.backups = uint8_t(*backups);
        }
        ConfigureAllEditors();
        if (HWND main = MainWindow()) SendMessageA(main, WM_TESK_DEBUG_STATUS, 0, 0);
        return true;
    }

    void GlobalLinkSettings() {
        // Documents are saved before the link options open; the hook gets the current document's
        // job, or null when there is no document.
        SaveAllDocuments();
        Document* doc = Documents().current;
        if (auto& show = InstalledProjectHooks().showLinkOptions) show(doc ? doc->job : nullptr);
    }

    HWND dlg_ = nullptr;
    ShownNotice shown_;
};

} // namespace

// Trims blanks at both ends, then reads digits only: " 42 " gives 42 and "007" gives 7, while a
// sign, an inner blank or an empty field gives none.
std::optional<uint32_t> ParseSettingsNumber(std::string_view text, uint32_t least, uint32_t most) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t") + 1;
    uint64_t value = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + uint64_t(text[i] - '0');
        // Checked after each digit, so a long number can't overflow: with a most of 255, "99999"
        // goes 9, 99, 999 and stops there.
        if (value > most) return std::nullopt;
    }
    // The lower bound has to wait for the last digit, as a short prefix may still grow into range.
    if (value < least) return std::nullopt;
    return uint32_t(value);
}

// The dialog object can live on the stack because Run returns only after the dialog has closed.
void ShowSettingsDialog(HWND owner) {
    SettingsDialog dialog;
    dialog.Run(owner);
}

} // namespace tesk
