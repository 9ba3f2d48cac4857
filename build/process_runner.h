#pragma once
// Every external program the IDE starts goes through here: captured (its standard output and
// standard error into the Output window through a pipe) or detached (its own console or
// window). One child at a time, on the main thread.
#include <cstdint>
#include <string>

#include "platform/process.h"

namespace tesk {

// How long a run waits for its child.
inline constexpr unsigned long kRunWaitLimitMs = 65535;

// Runs commandLine (passed to the system as it is; its program file found by FindProgram, so
// never from the build's own folder) and returns 0 when the child ran and returned 0;
// otherwise its exit code, or the system error code when the program was not found or the
// pipe or the child could not be created (with the system error box; in console mode a line
// "Cannot run NAME: REASON" instead). A non-zero result is counted and reported by a
// "Return :" line, which always starts a line of its own. A child still running at the wait
// limit is ended, and the result is kStillActive. In console mode the child writes straight
// into this process's own standard output and error.
uint32_t RunCaptured(const std::string& commandLine);

// Starts commandLine with its own console or window and announces it; with wait, returns when
// the child ends or at the wait limit (the child is left running). Counts nothing.
void RunDetached(bool wait, const std::string& commandLine);

// Captured runs started, and those whose result was non-zero. A whole-project build resets
// them; everything else lets them run on.
uint32_t LaunchCount();
uint32_t ErrorCount();
void ResetRunCounters();

// Tests shorten the wait limit; 0 puts kRunWaitLimitMs back.
void SetRunWaitLimitForTests(unsigned long ms);

} // namespace tesk
