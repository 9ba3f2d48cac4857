/*
 * Runs a modal dialog that moves the caret while the user types: each command other than Cancel
 * reads the number field, parses it and goes to that line in the current document. Text that is no
 * line number, or no current document, changes nothing.
 */
#include "editor/goto_dialog.h"

#include <string>

#include "editor/editing.h"
#include "editor/editing_text.h"
#include "project/document.h"
#include "resources/resource_ids.h"

namespace tesk {

namespace {

constexpr UINT kRunObserver = WM_APP + 1;
std::function<void(HWND)> gObserver;

std::string FieldText(HWND dlg) {
    HWND field = GetDlgItem(dlg, IDC_GOTO_NUMBER);
    int n = field ? GetWindowTextLengthA(field) : 0;
    // One place more for the closing NUL: "120" needs four, and the resize then cuts the string to
    // the three characters read.
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(field ? GetWindowTextA(field, s.data(), n + 1) : 0));
    return s;
}

void GoToTypedLine(HWND dlg) {
    const Document* doc = Documents().current;
    if (!doc) return;
    if (auto line = ParseGotoLine(FieldText(dlg))) GoToLineNumber(*doc, *line);
}

INT_PTR CALLBACK GotoProcedure(HWND dlg, UINT msg, WPARAM w, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dlg, IDC_GOTO_NUMBER));
        // Posted, not called, so the observer runs from the message loop after the set-up is done.
        if (gObserver) PostMessageA(dlg, kRunObserver, 0, 0);
        return FALSE; // the focus is set
    case kRunObserver:
        if (gObserver) gObserver(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
        } else {
            // An exception must not pass through the Windows code that called this procedure.
            try {
                GoToTypedLine(dlg);
            } catch (...) {
            }
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void RunGotoDialog(HWND owner) {
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GOTO_LINE), owner, GotoProcedure, 0);
}

void SetGotoDialogObserver(std::function<void(HWND)> observer) { gObserver = std::move(observer); }

} // namespace tesk
