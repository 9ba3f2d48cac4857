#pragma once
// The commands of the Output window and of running what the build made.
#include <windows.h>

namespace tesk {

void CommandOutput(HWND main);      // shown or hidden
void CommandDockOutput(HWND main);  // docked or floating
void CommandRun(HWND main);
void CommandRunDebug(HWND main);
void CommandBuildAndRun(HWND main);
void CommandStop(HWND main);        // the running tool, and the action with it

} // namespace tesk
