#pragma once
// Find (1018), Find Next (1019, F3), Find Previous (1020, Ctrl+F3) and Replace (1021).
#include <windows.h>

namespace tesk {

void CommandFind(HWND main);
void CommandFindNext(HWND main);
void CommandFindPrevious(HWND main);
void CommandReplace(HWND main);

} // namespace tesk
