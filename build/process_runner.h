#pragma once
// Every external program the IDE starts goes through here: captured (its standard output and
// standard error into the Output window through a pipe) or detached (its own console or
// window). One child at a time, on the main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/process.h"

namespace tesk {

// How long a run waits for its child.
inline constexpr unsigned long kRunWaitLimitMs = 65535;

// Runs commandLine (passed to the system as it is; its program file found by FindProgram, so
// never from the build's own folder) and returns 0 when the child ran and returned 0;
// otherwise its exit code, or the system error code when the program was not found or the
// pipe or the child could not be created: a line "Tool not found: NAME (looked in ...)" or
// "Could not start NAME: REASON" says why (with the system error box, but not in console mode). A non-zero result is counted and reported by a
// "Return :" line, which always starts a line of its own. A child still running at the wait
// limit is ended, and the result is kStillActive. In console mode the child writes straight
// into this process's own standard output and error.
uint32_t RunCaptured(const std::string& commandLine);

// A program of the user's, run captured: a program named without a folder is the one in the
// current directory (the project's folder) when it is there, else the system looks for it.
uint32_t RunCapturedProgram(const std::string& commandLine);

// Starts commandLine with its own console or window and announces it; with wait, returns when
// the child ends or at the wait limit (the child is left running). Counts nothing.
void RunDetached(bool wait, const std::string& commandLine);

// Captured runs started, and those whose result was non-zero. A whole-project build resets
// them; everything else lets them run on.
uint32_t LaunchCount();
uint32_t ErrorCount();
void ResetRunCounters();

// While a run waits, window messages go through pump (the main window's loop for busy
// times); empty: none are handled until the child has ended.
void SetRunMessagePump(std::function<void()> pump);

// The user's Stop: the captured child and all it started end (its text so far kept, then
// "Stopped by the user" and "Return :1223", counted as an error), and no further captured
// run starts until the next action clears the request. A waiting mode-6 run only stops
// waiting.
void RequestStop();
bool StopRequested();
void ClearStopRequest();

// Told the working directory of each captured run before its child starts.
void SetCaptureStartHook(std::function<void(const std::string& directory)> hook);
// Told when a captured child's text is all in.
void SetCaptureEndHook(std::function<void()> hook);

// Tests shorten the wait limit; 0 puts kRunWaitLimitMs back.
void SetRunWaitLimitForTests(unsigned long ms);

} // namespace tesk
