#pragma once
// New Project (1101) and Project To Template (1053).
#include <windows.h>

namespace tesk {

void CommandNewProject(HWND main);
void CommandProjectToTemplate(HWND main);

} // namespace tesk
