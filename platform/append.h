#pragma once
// Append is the one way build and run text reaches the user. A sink is installed at start-up:
// standard output in console mode, the Output window in windowed mode.
#include <functional>
#include <string_view>

namespace tesk {

using AppendSink = std::function<void(std::string_view text)>;

// Installs the sink (an empty one drops text); returns the previous one.
AppendSink SetAppendSink(AppendSink sink);

// Sends text to the current sink, as given (the console sink adds CR LF after it).
void Append(std::string_view text);

// The console sink: the text, then CR LF, to standard output.
void AppendToConsole(std::string_view text);

// What a captured child wrote, chunk by chunk, exactly as it came: the Output window inserts
// it at its caret without popping up and without adding line ends. Until a capture sink is
// installed the chunks go to the Append sink. A captured chunk holds at most 4,091 bytes and
// is followed by a NUL in memory (chunk.data()[chunk.size()] == 0).
AppendSink SetCaptureSink(AppendSink sink);
void AppendCaptured(std::string_view chunk);

} // namespace tesk
