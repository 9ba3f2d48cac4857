#pragma once
// The "RAHEXEDIT" window class.
#include <windows.h>

namespace tesk::hex {

// Registers the class (global, so any module of the process can create it). False on failure.
bool RegisterHexEditorClass(HINSTANCE instance);
void UnregisterHexEditorClass(HINSTANCE instance);

} // namespace tesk::hex
