/*
 * Declares the handlers that create, open, insert, save and close documents or step through the
 * tabs, all with one signature taking the main window.
 */
#pragma once
// The File menu's document commands.
#include <windows.h>

namespace tesk {

void CommandNewFile(HWND main);
void CommandNewProgram(HWND main);
void CommandNewAsmSource(HWND main);
void CommandOpenFile(HWND main);
void CommandOpenAsHex(HWND main);
void CommandInsertFile(HWND main);
void CommandSaveFile(HWND main);
void CommandSaveFileAs(HWND main);
void CommandSaveAllFiles(HWND main);
void CommandCloseFile(HWND main);
void CommandCloseAllFiles(HWND main);
void CommandNextTab(HWND main);

} // namespace tesk
