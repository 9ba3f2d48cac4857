#pragma once
// Child processes: started, waited for with a time limit, and their output either drained
// through a pipe into a sink or written straight into this process's own standard handles.
// One child at a time, on the calling thread; every handle is closed before a call returns.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tesk {

// The system's exit code of a process that is still running; the result of a child that was
// ended at its time limit.
inline constexpr uint32_t kStillActive = 259;

// A drained chunk holds at most this many bytes and has a NUL behind it in memory
// (chunk.data()[chunk.size()] == 0), so a C-string consumer can take it as it is.
inline constexpr std::size_t kCapturedChunkMax = 4091;
using ChunkSink = std::function<void(std::string_view chunk)>;

struct ChildRequest {
    // The program file; empty lets the system take the command line's first token.
    std::string application;
    // Handed to the system unchanged.
    std::string commandLine;
    // A child still running after this long is ended.
    unsigned long waitMs = 0;
    // Called whenever window messages arrive while the call waits; false asks it to stop. A
    // captured child is then ended with everything it started, what it wrote so far still
    // handed on; a detached one is left running and only the wait ends. Empty: no messages
    // are handled meanwhile.
    std::function<bool()> pump;
    // A detached child: called once it has started, before any wait for it.
    std::function<void()> started;
};

// The result of a child that was stopped on request (ERROR_CANCELLED).
inline constexpr uint32_t kCancelled = 1223;

struct ChildResult {
    bool started = false;
    // The exit code; kStillActive when the child was ended at the limit; the system error code
    // when it could not be started (or its pipe could not be made).
    uint32_t code = 0;
    // What the child wrote did not end with a line break, so text written after it would run
    // into its last line. Known for a captured child; for one on this process's own handles
    // when they lead to a console or a disk file (a pipe or a device cannot be read back).
    bool endsMidLine = false;
    // Ended (or, detached, no longer waited for) because pump asked to stop; code kCancelled.
    bool stopped = false;
};

// Standard output and standard error both into one pipe, drained while the child runs (output
// of any size passes) and handed to sink chunk by chunk exactly as written; no standard
// input; no window shown. The drain goes on after the child's end while a grandchild still
// holds the pipe, up to the time limit.
ChildResult RunCapturedChild(const ChildRequest& request, const ChunkSink& sink);

// The child reads and writes this process's own standard input, output and error, whatever
// they are (console, file, pipe, device): copies of them are handed over explicitly.
// Buffered standard output is flushed first, so the order of the text is kept.
ChildResult RunChildOnOwnHandles(const ChildRequest& request);

// A child with its own console or window and nothing of ours but the inheritable handles.
// With wait, returns when it ends or at the time limit (it is then left running).
ChildResult StartDetachedChild(const ChildRequest& request, bool wait);

} // namespace tesk
