#pragma once
#include <windows.h>

namespace tesk {

inline constexpr char kMainWindowClass[] = "TESKClass";

bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the main window from its dialog template and shows it as the saved state says.
HWND CreateMainWindow(HINSTANCE instance);
HWND MainWindow();

} // namespace tesk
