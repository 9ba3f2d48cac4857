#pragma once
// Page Setup (1034) and Print (1035): the margins kept in the user settings, and the current
// document's text printed in the code font, long lines wrapped, tabs expanded.
#include <windows.h>

namespace tesk {

void PageSetup(HWND main);
void PrintDocument(HWND main);

inline constexpr char kNoRoomForText[] = "The page margins leave no room for text.";

} // namespace tesk
