#pragma once
// The actions of the command table that the main window itself owns or passes on.
#include <windows.h>

namespace tesk {

void CommandExit(HWND main);
void CommandToggleToolbar(HWND main);
void CommandToggleStatusBar(HWND main);
void CommandAbout(HWND main);
void CommandShowEnvironment(HWND main);
void CommandOpenProject(HWND main);
void CommandCloseProject(HWND main);
void CommandConsolidateHeader(HWND main);
void CommandBuildActiveJob(HWND main);
void CommandBuildProject(HWND main);
void CommandRebuildProject(HWND main);
void CommandRebuildActiveFile(HWND main);
void CommandRebuildActiveJob(HWND main);

} // namespace tesk
