#pragma once
// The Project Manager dialog (template 3100), modal over owner; the project must be open.
#include <windows.h>

namespace tesk {

void ShowProjectManager(HWND owner);
// The dialog while it is up (tests drive it); none otherwise.
HWND ProjectManagerWindow();

} // namespace tesk
