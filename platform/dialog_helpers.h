#pragma once
// Pieces every dialog of the program shares.
#include <windows.h>

#include <string>

namespace tesk {

// The whole text of a dialog's control.
std::string DialogItemText(HWND dlg, int id);

// The program's main window on this thread, the owner of its dialogs; none without one.
HWND ProgramWindow();

// Tells the modal-dialog seam (platform/modal_dialogs.h) once the dialog is on the screen: it
// becomes visible after its first messages, so the notice is posted at the first show. Give it
// every message; true when the message was one of its own, result then holds the answer.
class ShownNotice {
public:
    bool Handle(HWND dlg, UINT msg, WPARAM wParam, int templateId, LRESULT& result);

private:
    bool posted_ = false;
};

} // namespace tesk
