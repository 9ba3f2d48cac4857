#pragma once
#include <string>
#include <string_view>

namespace tesk {

// Makes standard output reach the caller. A standard handle that is not a console (a disk
// file, a pipe, the null device) is used as it is. Only when standard output has no such
// handle is the parent's console attached, or a new one created; it then also takes standard
// error and standard input where those have none.
void AttachConsoleOutput();

// Console mode from the start: standard output reached as above, and every message box
// written there as one line instead of shown (nobody would be there to answer it).
void BeginConsoleMode();

// Bytes to standard output exactly as given, flushed: what a tool's text needs after it, such
// as the line break it did not write itself.
void WriteConsoleRaw(std::string_view text);

// Reads one line from standard input (at most 1023 characters). Returns at once at the end of
// input, without input, and when the prompt went to a redirected output while input is a
// console: nobody would see what is being waited for.
void ReadConsoleLine();

} // namespace tesk
