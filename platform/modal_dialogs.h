#pragma once
// The program's own modal dialogs (made from its dialog templates), behind a seam that tests
// script like the common dialogs: once a dialog is on the screen the installed observer gets
// its window and template number and may drive it; without one the dialog waits for the user.
#include <functional>

namespace tesk {

using ModalDialogObserver = std::function<void(void* dialog, int templateId)>;

// Returns the observer it replaces; an empty one leaves the dialogs to the user.
ModalDialogObserver SetModalDialogObserver(ModalDialogObserver observer);

// Each dialog calls it once it is shown.
void ModalDialogShown(void* dialog, int templateId);

// Closes a dialog as its Cancel button would (tests' default for a dialog nobody scripted).
void CancelModalDialog(void* dialog);

} // namespace tesk
