#pragma once
// "Colors & Key Words" (template 4000, modal): the fourteen colours and the keyword groups with
// their swatches, flags and words, the words on hold, the themes; Apply and OK store and apply,
// Cancel drops every edit the dialog holds.
#include <windows.h>

#include <functional>

namespace tesk {

// applied runs after every Apply, once the documents' editors have the new colours (other
// windows that draw with them follow there).
void RunColoursDialog(HWND owner, std::function<void()> applied);

// Every document's editor configured with the settings in force and repainted.
void ApplyColoursToEditors();

} // namespace tesk
