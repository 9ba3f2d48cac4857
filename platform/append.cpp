/*
 * Holds two replaceable sinks as function-local statics, one for ordinary text and one for
 * captured chunks. Captured chunks go through Append while the capture sink is empty.
 */
#include "platform/append.h"

#include <cstdio>
#include <utility>

namespace tesk {

namespace {
AppendSink& Sink() {
    static AppendSink sink;
    return sink;
}
AppendSink& CaptureSink() {
    static AppendSink sink;
    return sink;
}
} // namespace

AppendSink SetAppendSink(AppendSink sink) { return std::exchange(Sink(), std::move(sink)); }

void Append(std::string_view text) {
    if (Sink()) Sink()(text);
}

void AppendToConsole(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    // Flushing each time keeps the text from waiting in stdio's buffer when output is a pipe.
    std::fflush(stdout);
}

AppendSink SetCaptureSink(AppendSink sink) {
    return std::exchange(CaptureSink(), std::move(sink));
}

void AppendCaptured(std::string_view chunk) {
    if (CaptureSink()) CaptureSink()(chunk);
    else Append(chunk);
}

} // namespace tesk
