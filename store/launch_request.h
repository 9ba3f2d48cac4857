#pragma once
// What a build, run or tool action asks of LaunchAction (build/launch.h). Declared below the
// project layer, so the project's hooks can hand one up to the build.
#include <string>

namespace tesk {

struct Document;
struct Job;

// A value outside these does nothing inside the action's frame.
enum class LaunchMode : int {
    BuildProject = 0,
    RebuildProject = 1,
    RebuildFile = 2,
    BuildJob = 3,
    Run = 4,
    RunCommand = 5,
    RunCommandAndWait = 6,
    RebuildJob = 7,
};

// Whether the Output window is emptied before the action.
enum class ClearOutput : bool { No = false, Yes = true };

// Which fields count depends on the mode; the rest stay at their defaults.
struct LaunchRequest {
    LaunchMode mode = LaunchMode::BuildProject;
    ClearOutput clear = ClearOutput::Yes;
    Job* job = nullptr;        // BuildJob, RebuildJob (none: the active file alone), Run
    Document* file = nullptr;  // RebuildFile, Run
    bool debugger = false;     // Run: under the debugger
    std::string commandLine{}; // RunCommand, RunCommandAndWait: the complete command line
    bool captured = false;     // RunCommand: into the Output window, or detached
};

} // namespace tesk
