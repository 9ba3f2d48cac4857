#pragma once
// The main window's output view: a code editor control in the docked Output's place that receives
// everything Append and the tools write, until the dockable Output window takes its place.
#include <windows.h>

namespace tesk {

// Creates the view as a child of parent and installs it as the Append and capture sinks.
bool CreateOutputView(HWND parent);
void DestroyOutputView();
HWND OutputView();

} // namespace tesk
