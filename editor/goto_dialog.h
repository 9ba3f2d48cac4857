#pragma once
// Goto Line: the modal "Goto" dialog over the main window. Every command in it but Cancel (each
// edit of the number included) puts the caret of the current document at the start of that
// line; it stays open until Cancel or its close box.
#include <windows.h>

#include <functional>

namespace tesk {

void RunGotoDialog(HWND owner);

// Tests: called with the dialog once its message loop runs.
void SetGotoDialogObserver(std::function<void(HWND dialog)> observer);

} // namespace tesk
