#pragma once
#include <string>

namespace tesk {

// Makes standard output reach the caller: an existing pipe or file is kept; otherwise the
// parent's console is attached, or a new console is created.
void AttachConsoleOutput();

// Reads one line from standard input (at most 1023 characters); returns at once when input
// is closed or at its end.
void ReadConsoleLine();

} // namespace tesk
