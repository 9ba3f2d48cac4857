#pragma once
// The procedure in front of each document code editor's text area: Shift held, brackets,
// the HLA structure after Enter, the INS/OVR text, and the declaration look-ups of the mouse.
// It passes every message on to the procedure it replaced, which the document keeps.
#include "project/document.h"

namespace tesk {

// For a code editor (never a hex one); once per editor.
void InstallEditingHook(Document& doc);
// Before the editor goes. A procedure put in front of this one later keeps the chain.
void RemoveEditingHook(Document& doc);

void ResetHookState(); // tests: the Shift, jump and bracket state

} // namespace tesk
