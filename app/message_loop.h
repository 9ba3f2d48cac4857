#pragma once
// The one message loop: every message is first offered to the modeless windows as a dialog
// message, then to the main window's accelerators, and is otherwise translated and dispatched.
#include <windows.h>

namespace tesk {

// The modeless windows, in the order they are offered a message.
enum class ModelessSlot { Completion, FindReplace, Output, Notes, Count };

// A window registers when it is created and clears its slot (nullptr) when it goes.
void RegisterModeless(ModelessSlot slot, HWND window);
HWND RegisteredModeless(ModelessSlot slot);

// Accelerator table 200 of the program, loaded once.
HACCEL MainAccelerators();

// True when msg was consumed: by a function-key accelerator, a modeless window's dialog
// handling, or an accelerator.
bool PreTranslateMessage(MSG& msg);

// The loop while an action waits for its tool: paint, the non-client area (move or size the
// window), sent messages, timers, the menu bar, and scrolling, selecting and copying in the
// Output window; Esc there asks the action to stop. All other input is dropped.
void PumpWhileBusy();
// Whether PumpWhileBusy lets msg through (Esc in the Output is taken as Stop here).
bool AllowedWhileBusy(const MSG& msg);

// Runs until WM_QUIT and returns its code.
int RunMessageLoop();

} // namespace tesk
