/*
 * Lets the user edit the linker switches of a job, or the default ones, in a modal dialog.
 * ShowLinkOptions picks the store and section, reads the text and hands it to LinkOptionsDialog.
 * OnInit parses that text into the controls, which hold the user's edits until OnDone reads them
 * back into a fresh LinkOptions. The alignment exponent is tracked beside them. Run passes the new
 * text out only after DONE, and only then is the section written.
 */
#include "build/link_options_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>

#include "build/link_options.h"
#include "platform/message_box.h"
#include "platform/dialog_helpers.h"
#include "platform/modal_dialogs.h"
#include "platform/window_thunk.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {
namespace {


std::string Text(HWND dlg, int id) { return DialogItemText(dlg, id); }
void SetText(HWND dlg, int id, const std::string& text) { SetDlgItemTextA(dlg, id, text.c_str()); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }

class LinkOptionsDialog {
public:
    LinkOptionsDialog(std::string text, LinkJobTraits job) : text_(std::move(text)), job_(job) {}

    // The new section text after DONE; none after CANCEL.
    bool Run(std::string& written) {
        // The window gets this object's address, so the object must outlive the call; being modal,
        // the call returns only once the dialog is gone.
        INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LINK_OPTIONS),
                                         ProgramWindow(), WindowThunk<LinkOptionsDialog>::DialogProc,
                                         reinterpret_cast<LPARAM>(this));
        // A dialog that could not be created also returns something other than IDOK, so it counts
        // as CANCEL and written stays untouched.
        if (answer != IDOK) return false;
        written = std::move(result_);
        return true;
    }

    LRESULT Handle(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
        // shown_ sees each message first; when it claims one, its r is the answer and the switch
        // below is skipped.
        if (LRESULT r = 0; shown_.Handle(dlg, msg, wParam, IDD_LINK_OPTIONS, r)) return r;
        switch (msg) {
        case WM_INITDIALOG: return OnInit(dlg);
        case WM_COMMAND: return OnCommand(dlg, LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY: return OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam));
        default: return FALSE;
        }
    }
    void Detached() {}

private:
    LRESULT OnInit(HWND dlg) {
        // Kept as a member because OnDone needs the tokens in kept, which no control holds.
        options_ = ReadLinkOptions(text_, job_);
        const LinkOptions& o = options_;
        // The limit applies to typing only; a longer value already in the section is still shown
        // whole.
        for (int id : {IDC_LINK_HEAP_RESERVE, IDC_LINK_HEAP_COMMIT, IDC_LINK_STACK_RESERVE,
                       IDC_LINK_STACK_COMMIT, IDC_LINK_BASE, IDC_LINK_ENTRY_TEXT, IDC_LINK_SECTION_TEXT})
            SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, kMaxPath, 0);
        SetText(dlg, IDC_LINK_HEAP_RESERVE, o.heapReserve);
        SetText(dlg, IDC_LINK_HEAP_COMMIT, o.heapCommit);
        SetText(dlg, IDC_LINK_STACK_RESERVE, o.stackReserve);
        SetText(dlg, IDC_LINK_STACK_COMMIT, o.stackCommit);
        SetText(dlg, IDC_LINK_BASE, o.base);
        Check(dlg, IDC_LINK_ENTRY, o.entry);
        SetText(dlg, IDC_LINK_ENTRY_TEXT, o.entryText);
        Check(dlg, IDC_LINK_DEBUG, o.debug);
        Check(dlg, IDC_LINK_CV, o.cv);
        Check(dlg, IDC_LINK_COFF, o.coff);
        // Both depend on the debug box; OnCommand keeps the same rule when it is clicked.
        Enable(dlg, IDC_LINK_CV, o.debug);
        Enable(dlg, IDC_LINK_COFF, o.debug);
        Check(dlg, IDC_LINK_FIXED_YES, o.fixedYes);
        Check(dlg, IDC_LINK_FIXED_NO, o.fixedNo);
        for (const std::string& s : o.sections)
            SendDlgItemMessageA(dlg, IDC_LINK_SECTIONS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        SetText(dlg, IDC_LINK_ALIGN, o.align);
        // "32" gives 4, since 2 << 4 is 32. A value off the list, such as "100", gives 12: it
        // stays on show until an arrow is pressed, and the down arrow then leads to 4096.
        exponent_ = AlignExponentOf(o.align);
        // A range that counts upwards, so the upper arrow is always a larger alignment.
        SendDlgItemMessageA(dlg, IDC_LINK_ALIGN_SPIN, UDM_SETRANGE32, 0, kMaxAlignExponent);
        // Must follow the range, because the control clamps a position to the range it has at that
        // moment.
        SendDlgItemMessageA(dlg, IDC_LINK_ALIGN_SPIN, UDM_SETPOS32, 0, exponent_);
        // Disabled fields keep their contents and OnDone still reads them; job_ tells
        // WriteLinkOptions that this is a DLL.
        if (job_.dll) {
            for (int id : {IDC_LINK_HEAP_RESERVE, IDC_LINK_HEAP_COMMIT, IDC_LINK_STACK_RESERVE,
                           IDC_LINK_STACK_COMMIT, IDC_LINK_FIXED_YES})
                Enable(dlg, id, false);
        }
        UpdateButtons(dlg);
        return TRUE;
    }

    // OnDelete must call this itself, because removing items by message sends no LBN_SELCHANGE.
    void UpdateButtons(HWND dlg) {
        Enable(dlg, IDC_LINK_ADD, !Text(dlg, IDC_LINK_SECTION_TEXT).empty());
        Enable(dlg, IDC_LINK_DELETE, SendDlgItemMessageA(dlg, IDC_LINK_SECTIONS, LB_GETSELCOUNT, 0, 0) > 0);
    }

    LRESULT OnCommand(HWND dlg, int id, int code) {
        switch (id) {
        case IDC_LINK_SECTION_TEXT:
            if (code == EN_CHANGE) UpdateButtons(dlg);
            return TRUE;
        case IDC_LINK_SECTIONS:
            if (code == LBN_SELCHANGE) UpdateButtons(dlg);
            return TRUE;
        case IDC_LINK_ADD: OnAdd(dlg); return TRUE;
        case IDC_LINK_DELETE: OnDelete(dlg); return TRUE;
        case IDC_LINK_DEBUG: {
            bool on = Checked(dlg, IDC_LINK_DEBUG);
            // A disabled box keeps its check mark and OnDone would read it, so both are cleared
            // first. Turning debug on again does not bring them back.
            if (!on) {
                Check(dlg, IDC_LINK_CV, false);
                Check(dlg, IDC_LINK_COFF, false);
            }
            Enable(dlg, IDC_LINK_CV, on);
            Enable(dlg, IDC_LINK_COFF, on);
            return TRUE;
        }
        case IDOK: OnDone(dlg); return TRUE;
        // Esc arrives here too.
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }

    void OnAdd(HWND dlg) {
        std::string text = Text(dlg, IDC_LINK_SECTION_TEXT);
        if (text.empty()) return;
        SendDlgItemMessageA(dlg, IDC_LINK_SECTIONS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SetText(dlg, IDC_LINK_SECTION_TEXT, "");
        UpdateButtons(dlg);
    }

    void OnDelete(HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_LINK_SECTIONS);
        // From the end, because a deletion moves the later items down. With 1 and 2 selected,
        // going forward would delete 1, move 2 into its place and step over it.
        for (LRESULT i = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        UpdateButtons(dlg);
    }

    LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
        if (hdr->idFrom != IDC_LINK_ALIGN_SPIN || hdr->code != UDN_DELTAPOS) return FALSE;
        const auto* change = reinterpret_cast<const NMUPDOWN*>(hdr);
        // Only the sign of iDelta counts, so a held arrow that speeds up still moves one power of
        // two at a time: from 4 ("32") a delta of 5 gives 5 ("64").
        int e = exponent_ + (change->iDelta > 0 ? 1 : change->iDelta < 0 ? -1 : 0);
        exponent_ = e < 0 ? 0 : e > kMaxAlignExponent ? kMaxAlignExponent : e;
        SetText(dlg, IDC_LINK_ALIGN, AlignTextOf(exponent_));
        SendDlgItemMessageA(dlg, IDC_LINK_ALIGN_SPIN, UDM_SETPOS32, 0, exponent_);
        // A dialog procedure passes a notification's result this way; nonzero stops the control
        // from adding iDelta itself. Set last, since messages sent in between could overwrite it.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, TRUE); // the position is ours, not the control's
        return TRUE;
    }

    void OnDone(HWND dlg) {
        LinkOptions o;
        o.heapReserve = Text(dlg, IDC_LINK_HEAP_RESERVE);
        o.heapCommit = Text(dlg, IDC_LINK_HEAP_COMMIT);
        o.stackReserve = Text(dlg, IDC_LINK_STACK_RESERVE);
        o.stackCommit = Text(dlg, IDC_LINK_STACK_COMMIT);
        o.base = Text(dlg, IDC_LINK_BASE);
        o.entry = Checked(dlg, IDC_LINK_ENTRY);
        o.entryText = Text(dlg, IDC_LINK_ENTRY_TEXT);
        o.debug = Checked(dlg, IDC_LINK_DEBUG);
        o.cv = Checked(dlg, IDC_LINK_CV);
        o.coff = Checked(dlg, IDC_LINK_COFF);
        o.fixedYes = Checked(dlg, IDC_LINK_FIXED_YES);
        // Derived, so exactly one of the two is set even if neither button is checked.
        o.fixedNo = !o.fixedYes;
        HWND list = GetDlgItem(dlg, IDC_LINK_SECTIONS);
        for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            LRESULT len = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            // One extra byte for the terminator LB_GETTEXT writes: ".text" needs 6, and the resize
            // below cuts it back to the 5 characters copied. A failed read gives an empty string.
            std::string item(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
            LRESULT got = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(item.data()));
            item.resize(got < 0 ? 0 : static_cast<size_t>(got));
            o.sections.push_back(std::move(item));
        }
        o.align = Text(dlg, IDC_LINK_ALIGN);
        // Without this, DONE would drop every switch the dialog does not show.
        o.kept = options_.kept;
        result_ = WriteLinkOptions(o, job_);
        EndDialog(dlg, IDOK);
    }

    std::string text_;
    LinkJobTraits job_;
    LinkOptions options_;
    // Place of "4", the default alignment; OnInit replaces it.
    int exponent_ = 1;
    std::string result_;
    ShownNotice shown_;
};

} // namespace

void ShowLinkOptions(Job* job) {
    // Comes before the section is looked up, so documents are saved even if the section is missing
    // or the user cancels.
    if (auto& save = InstalledProjectHooks().saveAllDocuments) save();
    // With no project open a given job is ignored; job is dereferenced below only when global is
    // false, hence never when null.
    const bool global = job == nullptr || !ProjectIsOpen();
    IniStore& store = global ? AppSettings().user.Store() : CurrentProject().file;
    const std::string section = global ? std::string("default link") : job->name + ".link";
    std::string text;
    if (!store.ReadSectionText(section, text)) {
        WarningBox("Link Section not found");
        return;
    }
    LinkJobTraits traits;
    // The default section belongs to no job, so both traits stay false for it.
    if (!global) {
        traits.dll = job->kind == JobKind::Dll;
        traits.hasDef = store.HasKey(job->name, "def");
    }
    // The up-down class must be registered before the dialog is created, or creating a template
    // that uses it fails.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    LinkOptionsDialog dialog(std::move(text), traits);
    std::string written;
    if (!dialog.Run(written)) return;
    store.WriteSectionText(section, written);
    // Only the default section needs the user settings saved here; if that fails, the user is
    // warned and the new text is not rolled back.
    if (global && !SaveUserSettings(AppSettings(), Process().userSettingsPath))
        WarningBox("The link settings could not be saved to " + Process().userSettingsPath);
}

} // namespace tesk
