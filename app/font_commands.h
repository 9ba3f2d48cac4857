#pragma once
// Option menu: Code Editor Font (1031), Line Number Font (1032), Colors & Keywords (1033).
#include <windows.h>

namespace tesk {

void CommandCodeFont(HWND main);
void CommandLineNumberFont(HWND main);
void CommandColoursDialog(HWND main);

// The Output window's editor takes the colours in force (it draws with the code editors').
void ApplyColoursToOutput();

} // namespace tesk
