#pragma once
// The modeless "Find ..." dialog (template 2000), at most one. It turns into "Replace ..." on
// the first press of Replace or when opened for Replace. The texts, flags and scope outlive it.
#include <windows.h>

#include <functional>

namespace tesk {

// Told the dialog's window when it is made and none when it goes (the message loop's slot).
using FindDialogRegistrar = std::function<void(HWND)>;

// Opens the dialog owned by main (the find state is reset), or brings the open one forward;
// replace switches it to replace mode.
void OpenFindDialog(HWND main, bool replace, FindDialogRegistrar registrar);
HWND FindDialogWindow();
bool FindDialogInReplaceMode();
// Find, Replace and Replace All follow whether there is a current document.
void FindDialogFollowDocument();
void CloseFindDialog();

} // namespace tesk
