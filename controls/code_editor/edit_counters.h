#pragma once
// Running totals of the costly steps an edit can take: moving or growing a gap, shifting line
// starts, working out comment states and block markers. A few adds per step, kept always, so
// the benchmark can say what a slow keystroke spent its time on.
#include <cstdint>

namespace tesk::code_editor {

struct EditCounters {
    int64_t gapMoves = 0;      // gap moves of any buffer (text, line starts, line marks)
    int64_t gapBytesMoved = 0; // bytes those moves copied
    int64_t reallocations = 0; // buffers grown or shrunk
    int64_t bytesReallocated = 0;
    int64_t startsShifted = 0; // line starts adjusted by a pending step
    int64_t commentLines = 0;  // lines whose comment state was worked out line by line
    int64_t commentBytes = 0;  // bytes the comment-state scans looked at
    int64_t markerLines = 0;   // lines whose block marker was worked out
};

inline EditCounters gEditCounters;

} // namespace tesk::code_editor
