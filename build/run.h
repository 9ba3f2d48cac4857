#pragma once
// Running what the build made: a job's program or the program built from a single file,
// plainly or under the user's debugger (mode 4 of LaunchAction), and Build Project & Run.
#include <cstdint>
#include <functional>
#include <string>

#include "store/launch_request.h"

namespace tesk {

// Mode 4: the request's job, or the job of its file, or the file alone. Nothing without
// either, and nothing for a job that makes no program (target, dll, library, misc) unless it
// runs under the debugger.
void RunProgram(const LaunchRequest& request);

// Build Project, then, only when no step of it failed or was stopped, Run on the active
// document without emptying the Output.
void BuildProjectAndRun();

// How mode 4 starts what it found; tests record instead.
struct RunStarters {
    std::function<uint32_t(const std::string& line)> captured;
    std::function<void(const std::string& line)> detached; // not waited for
};
RunStarters& InstalledRunStarters(); // the runner's by default
void ResetRunStarters();

// The program of a file built alone: its path with the extension of its file-name part
// replaced by ".exe" (added when it has none), in double quotes.
std::string ProgramOfFile(const std::string& path);

} // namespace tesk
