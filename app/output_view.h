#pragma once
// The main window's output view: a code editor control filling the client area that receives
// everything Append and the tools write, until the dockable Output window takes its place.
#include <windows.h>

namespace tesk {

// Creates the view as a child of parent and installs it as the Append and capture sinks.
bool CreateOutputView(HWND parent);
void DestroyOutputView();
void ResizeOutputView(int width, int height);
HWND OutputView();

} // namespace tesk
