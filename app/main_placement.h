#pragma once
// Where the main window goes at start and what its close records ("pos", offset 8).
#include <windows.h>

#include "store/settings.h"

namespace tesk {

// Moves the window to the saved rectangle (screen coordinates). A record with no size, or one
// that lies on no monitor (a monitor since removed, a damaged record), gives a default place on
// the primary monitor instead. Maximizing is left to the show step.
void PlaceMainWindow(HWND hwnd, const WindowPlacementBlock& saved);

// The rectangle PlaceMainWindow would use for saved.
RECT StartRectangle(const WindowPlacementBlock& saved);

// At close: a minimized window leaves the record as it is; a maximized one sets the flag and
// keeps its normal rectangle, so un-maximizing after the next start returns there; otherwise
// flag 0 and the window's screen rectangle.
void RecordMainPlacement(HWND hwnd, WindowPlacementBlock& record);

} // namespace tesk
