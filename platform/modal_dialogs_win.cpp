/*
 * Cancels a dialog by posting its Cancel click, so the call returns without waiting for it to
 * close.
 */
#include "platform/modal_dialogs.h"

#include <windows.h>

namespace tesk {

void CancelModalDialog(void* dialog) {
    HWND dlg = static_cast<HWND>(dialog);
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
}

} // namespace tesk
