#pragma once
// The keys of accelerator table 200 as the menus spell them ("Ctrl+Shift+S"), so tooltips and
// checks read the keys from the one table the program uses.
#include <windows.h>

#include <string>
#include <vector>

namespace tesk {

struct AcceleratorKey {
    unsigned command;
    std::string text; // "Ctrl+F5"
};

// Every entry of the table, in table order.
std::vector<AcceleratorKey> AcceleratorKeys(HACCEL table);
// "Ctrl+Alt+Shift+" ... in the menus' order: Ctrl, Shift, Alt, then the key.
std::string KeyText(BYTE virtFlags, WORD key);
// The first key of a command, empty without one.
std::string FirstKeyOf(HACCEL table, unsigned command);

} // namespace tesk
