#pragma once
// Find and replace in the documents' editors: the search that carries on from file to file,
// Replace of the last match and Replace All. The matching is the controls' own (0x44F); a match
// is shown by selecting it, and the end of a search is written to the Output window.
#include <string>

#include "editor/find_replace_walk.h"
#include "project/document.h"

namespace tesk {

// The flags and scope in force: the user's record while no project is open, the project's
// values while one is (the project file gets them when it closes).
uint32_t FindFlagsInForce();
void SetFindFlags(uint32_t flags);
uint32_t FindScopeInForce();
void SetFindScope(uint32_t scope);

// The current document becomes the start document; the walk starts anew.
void ResetFindState();
// The current document's selection becomes the find text when it is 1 to 255 characters long.
void TakeSelectionAsFindText();

// True when a match was found and selected. At the end: "Search complete" and a reset.
bool FindNext();
bool FindPrevious();
// The dialog's Replace: the last match, when it is still selected, becomes the replace text
// (one undo step); then the search goes on in the direction from the end (down) or the start
// (up) of what was inserted.
void ReplaceAndFindOn(bool down);
// Every match in the scope's documents (extlinked files and hex views left out); the count is
// written to the Output window and returned.
int ReplaceAll();

// Every match of the scope's code documents listed in the Output window, one line each, then
// the count; no caret moves. Returns the count.
int FindAll();

// Hooks of the documents: the selected tab changed (not by the search itself), a document is
// about to go.
void FindTabChanged();
void FindDocumentClosing(const Document& doc);

} // namespace tesk
