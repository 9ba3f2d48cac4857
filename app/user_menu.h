#pragma once
// The "User" menu: the "User Menu" lines of the user settings as commands 1700 + line, and
// the editor of those lines (Tools > User Menu...).
#include <windows.h>

#include <cstdint>

namespace tesk {

// Before Help: the menu bar's position of the pop-up.
inline constexpr int kUserMenuPosition = 7;

// Removes the "User" pop-up and, when the section has lines, inserts it anew (at most 100
// entries); the menu bar is redrawn.
void RebuildUserMenu();

// Entry n: field 2 trimmed and expanded; "<" opens a document, ">" opens it as hex, anything
// else runs (a document through the program the system associates with it).
void RunUserEntry(uint32_t n);

// The editor dialog; OK writes the lines and rebuilds the menu.
void ShowUserMenuEditor(HWND owner);

} // namespace tesk
