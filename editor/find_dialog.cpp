/*
 * Runs the one modeless dialog window and turns what the user does in it into calls on the search.
 * Edits, check boxes and the scope button are stored at once in the shared texts and settings, so
 * the search functions take nothing from the dialog but the direction. Opening makes an object,
 * hands it to the window through the thunk and keeps it in gDialog. The object fills its controls
 * on WM_INITDIALOG and is deleted when the window is gone, so code that follows a DestroyWindow
 * must not touch it.
 */
#include "editor/find_dialog.h"

#include <string>

#include "editor/find_replace.h"
#include "platform/window_thunk.h"
#include "project/document.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {
// The fields read at most this much; the controls take no more than the find text's limit.
constexpr int kFieldReadLimit = 300;

// Lives on the heap only, because Detached ends in delete this.
class FindDialog {
public:
    LRESULT Handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detached();

    HWND hwnd = nullptr;
    bool replaceMode = false;
    bool filling = false; // the set-up's own changes are no edits
    FindDialogRegistrar registrar;

    void SetReplaceMode(bool on);
    void FollowDocument();

private:
    void OnInit();
    void OnCommand(WORD id, WORD code);
    void StoreField(int id, std::string& into);
    bool Down() const { return IsDlgButtonChecked(hwnd, IDC_FIND_DOWN) == BST_CHECKED; }
    // Starts from the flags in force, so one check box leaves the other bits alone: 0x5 with bit
    // 0x4 switched off gives 0x1.
    void SetFlag(uint32_t bit, bool on) {
        uint32_t f = FindFlagsInForce();
        SetFindFlags(on ? (f | bit) : (f & ~bit));
    }
};

FindDialog* gDialog = nullptr;

void FindDialog::OnInit() {
    // Setting a field's text sends EN_CHANGE to the dialog at once. Without this flag OnCommand
    // would take the filling for typing, store it and reset the search.
    filling = true;
    SendDlgItemMessageA(hwnd, IDC_FIND_TEXT, EM_LIMITTEXT, kMaxFindText, 0);
    SendDlgItemMessageA(hwnd, IDC_FIND_REPLACE_TEXT, EM_LIMITTEXT, kMaxFindText, 0);
    SetDlgItemTextA(hwnd, IDC_FIND_TEXT, TheFindTexts().find.c_str());
    SetDlgItemTextA(hwnd, IDC_FIND_REPLACE_TEXT, TheFindTexts().replace.c_str());
    uint32_t flags = FindFlagsInForce();
    CheckDlgButton(hwnd, IDC_FIND_MATCH_CASE, (flags & kFindFlagMatchCase) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, IDC_FIND_WHOLE_WORD, (flags & kFindFlagWholeWord) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(hwnd, IDC_FIND_DOWN, IDC_FIND_UP, (flags & kFindFlagDown) ? IDC_FIND_DOWN : IDC_FIND_UP);
    SetDlgItemTextA(hwnd, IDC_FIND_SCOPE, ScopeLabel(FindScopeInForce()));
    filling = false;
    SetReplaceMode(false);
    FollowDocument();
    ResetFindState();
}

// Only OnInit switches the mode off, so a dialog once turned to Replace stays that way until it
// closes.
void FindDialog::SetReplaceMode(bool on) {
    replaceMode = on;
    SetWindowTextA(hwnd, on ? "Replace ..." : "Find ...");
    ShowWindow(GetDlgItem(hwnd, IDC_FIND_REPLACE_LABEL), on ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(hwnd, IDC_FIND_REPLACE_TEXT), on ? SW_SHOW : SW_HIDE);
    FollowDocument();
}

void FindDialog::FollowDocument() {
    const Document* doc = Documents().current;
    // A current document counts only with a live editor window, as the search has no control to
    // ask otherwise.
    const bool any = doc && doc->editor && IsWindow(static_cast<HWND>(doc->editor));
    EnableWindow(GetDlgItem(hwnd, IDOK), any);
    // Enabled in Find mode too, where the first press is what switches the mode.
    EnableWindow(GetDlgItem(hwnd, IDC_FIND_REPLACE), any);
    EnableWindow(GetDlgItem(hwnd, IDC_FIND_REPLACE_ALL), any && replaceMode);
    EnableWindow(GetDlgItem(hwnd, IDC_FIND_ALL), any);
}

void FindDialog::StoreField(int id, std::string& into) {
    char buf[kFieldReadLimit + 1] = {};
    GetDlgItemTextA(hwnd, id, buf, sizeof buf);
    into = buf;
    // EM_LIMITTEXT holds back typing and pasting but not text set by code, so a field may hold 280
    // characters; they are cut to 255 here.
    if (into.size() > kMaxFindText) into.resize(kMaxFindText);
}

void FindDialog::OnCommand(WORD id, WORD code) {
    switch (id) {
    case IDC_FIND_TEXT:
    case IDC_FIND_REPLACE_TEXT:
        if (code != EN_CHANGE || filling) return;
        StoreField(id, id == IDC_FIND_TEXT ? TheFindTexts().find : TheFindTexts().replace);
        ResetFindState();
        return;
    case IDC_FIND_MATCH_CASE:
    case IDC_FIND_WHOLE_WORD:
        if (code != BN_CLICKED) return;
        SetFlag(id == IDC_FIND_MATCH_CASE ? kFindFlagMatchCase : kFindFlagWholeWord,
                IsDlgButtonChecked(hwnd, id) == BST_CHECKED);
        ResetFindState();
        return;
    case IDC_FIND_DOWN:
    case IDC_FIND_UP:
        // Both buttons write the one bit, and Up clears it. The state is not reset, so the last
        // match can still be replaced after turning round.
        if (code == BN_CLICKED) SetFlag(kFindFlagDown, id == IDC_FIND_DOWN);
        return;
    case IDC_FIND_SCOPE:
        SetFindScope(NextScope(FindScopeInForce()));
        SetDlgItemTextA(hwnd, IDC_FIND_SCOPE, ScopeLabel(FindScopeInForce()));
        ResetFindState();
        return;
    case IDOK:
        if (Down())
            FindNext();
        else
            FindPrevious();
        return;
    case IDC_FIND_REPLACE:
        if (!replaceMode) {
            SetReplaceMode(true);
            return;
        }
        ReplaceAndFindOn(Down());
        if (IsWindow(hwnd)) SetFocus(hwnd);
        return;
    case IDC_FIND_REPLACE_ALL:
        if (replaceMode) ReplaceAll();
        return;
    case IDC_FIND_ALL:
        FindAll();
        return;
    case IDCANCEL: {
        // Read before the window goes: hwnd is a member, and the object is freed with the window.
        HWND owner = GetWindow(hwnd, GW_OWNER);
        DestroyWindow(hwnd);
        if (owner) SetFocus(owner);
        return;
    }
    default: return;
    }
}

LRESULT FindDialog::Handle(HWND h, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // Set first, since OnInit reaches the controls through it.
        hwnd = h;
        OnInit();
        return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE: OnCommand(IDCANCEL, BN_CLICKED); return TRUE;
    case WM_DESTROY:
        if (registrar) registrar(nullptr);
        return FALSE;
    default: return FALSE;
    }
}

void FindDialog::Detached() {
    if (gDialog == this) gDialog = nullptr;
    delete this;
}
} // namespace

// While a dialog is open, the registrar of a further call is dropped and the first one stays in
// use.
void OpenFindDialog(HWND main, bool replace, FindDialogRegistrar registrar) {
    if (!gDialog) {
        auto* dialog = new FindDialog;
        dialog->registrar = std::move(registrar);
        gDialog = dialog;
        HWND h = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_FIND), main,
                                    WindowThunk<FindDialog>::DialogProc, reinterpret_cast<LPARAM>(dialog));
        if (!h) {
            // No window: no WM_NCDESTROY will free it.
            gDialog = nullptr;
            delete dialog;
            return;
        }
        if (gDialog->registrar) gDialog->registrar(h);
        ShowWindow(h, SW_SHOW);
    }
    // Comes after the creation, because OnInit runs inside CreateDialogParamA and starts in Find
    // mode; an earlier switch would be undone.
    if (replace && !gDialog->replaceMode) gDialog->SetReplaceMode(true);
    SetFocus(gDialog->hwnd);
}

HWND FindDialogWindow() { return gDialog ? gDialog->hwnd : nullptr; }
bool FindDialogInReplaceMode() { return gDialog && gDialog->replaceMode; }

void FindDialogFollowDocument() {
    if (gDialog && gDialog->hwnd) gDialog->FollowDocument();
}

void CloseFindDialog() {
    // Sets no focus itself, unlike Cancel, which hands it to the owner.
    if (gDialog && gDialog->hwnd) DestroyWindow(gDialog->hwnd);
}

} // namespace tesk
