#pragma once
// The Tools menu and the Help menu's documents and Win32 API help: what each passes to
// LaunchAction, the colour picker and the F1 help.
#include <windows.h>

#include <cstdint>
#include <string>

namespace tesk {

void CommandDebugWindow(HWND main);
void CommandBitmasks(HWND main);
void CommandAsciiTable(HWND main);
void CommandCalculator(HWND main);
void CommandOpenConsole(HWND main);
void CommandResourceEditor(HWND main);
void CommandRunProgram(HWND main);
void CommandColorPicker(HWND main);
void CommandWin32Help(HWND main);
void CommandQuickstart(HWND main);
void CommandManual(HWND main);
void CommandToolsHelp(HWND main);
void CommandLibraryManual(HWND main);
void CommandUserMenuEditor(HWND main);

// "$" and the colour (0x00BBGGRR) as eight upper-case hex digits, "_" after the fourth: an HLA
// hexadecimal constant.
std::string HlaColourConstant(uint32_t colour);

// Why a common dialog failed (its extended error code), for the warning box.
std::string CommonDialogErrorText(unsigned long code);

} // namespace tesk
