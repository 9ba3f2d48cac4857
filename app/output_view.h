#pragma once
// The main window's output view: a code editor control in the docked Output's place that receives
// everything Append and the tools write, until the dockable Output window takes its place.
#include <windows.h>

namespace tesk {

// Installs the view as the Append and capture sinks; the view itself, a child of parent, is
// made with the first text, clear or focus request.
void CreateOutputView(HWND parent);
void DestroyOutputView();
HWND OutputView(); // none before it was first needed

} // namespace tesk
