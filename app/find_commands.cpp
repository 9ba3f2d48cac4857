/*
 * Opens the find or replace dialog and repeats the search in either direction. The selection
 * becomes the find text only while the dialog is closed, so a search made with it open keeps the
 * text already in force.
 */
#include "app/find_commands.h"

#include "app/message_loop.h"
#include "editor/find_dialog.h"
#include "editor/find_replace.h"

namespace tesk {

namespace {
void Register(HWND dialog) { RegisterModeless(ModelessSlot::FindReplace, dialog); }

void OpenDialog(HWND main, bool replace) {
    if (HWND open = FindDialogWindow()) {
        // Already there: Replace still turns it into the replace dialog.
        OpenFindDialog(main, replace, Register);
        SetFocus(open);
        return;
    }
    TakeSelectionAsFindText();
    OpenFindDialog(main, replace, Register);
}

void FindOn(bool down) {
    if (!FindDialogWindow()) TakeSelectionAsFindText();
    // Checked after the selection was taken, which may just have supplied the text.
    if (TheFindTexts().find.empty()) return;
    if (down)
        FindNext();
    else
        FindPrevious();
}
} // namespace

void CommandFind(HWND main) { OpenDialog(main, false); }
void CommandReplace(HWND main) { OpenDialog(main, true); }
void CommandFindNext(HWND) { FindOn(true); }
void CommandFindPrevious(HWND) { FindOn(false); }

} // namespace tesk
