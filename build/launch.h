#pragma once
// LaunchAction: the one entry of every build, run and tool action, inside a common frame (the
// Output window, saved documents, cursor, working directory). The build actions are here: the
// whole project job by job, one job, one file, and a single file that belongs to no job.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "build/build_steps.h"

namespace tesk {

struct Document;
struct Job;

// Modes of LaunchAction; any other value does nothing inside the frame.
enum LaunchMode : int {
    kLaunchBuildProject = 0,
    kLaunchRebuildProject = 1,
    kLaunchRebuildFile = 2,
    kLaunchBuildJob = 3,
    kLaunchRun = 4,
    kLaunchRunCommand = 5,
    kLaunchRunCommandAndWait = 6,
    kLaunchRebuildJob = 7,
};

// The argument and subject of an action; which fields count depends on the mode.
struct LaunchRequest {
    int argument = 0;         // mode 4: 2 runs under the debugger
    std::string commandLine;  // modes 5 and 6: the complete command line
    Job* job = nullptr;       // modes 3, 4, 7
    Document* file = nullptr; // modes 2, 4
    int captured = 0;         // mode 5: 1 captured, 0 detached
};

uint32_t LaunchAction(int clear, const LaunchRequest& request, int mode);
// The common calls: a build or run of a job, a file, or nothing.
inline uint32_t LaunchAction(int clear, int argument, Job* job, int mode) {
    return LaunchAction(clear, LaunchRequest{argument, {}, job, nullptr, 0}, mode);
}
inline uint32_t LaunchAction(int clear, int argument, Document* file, int mode) {
    return LaunchAction(clear, LaunchRequest{argument, {}, nullptr, file, 0}, mode);
}
// Build Project, Rebuild Project, and the job modes without a job (a single-file build).
inline uint32_t LaunchAction(int clear, int argument, std::nullptr_t, int mode) {
    return LaunchAction(clear, LaunchRequest{argument, {}, nullptr, nullptr, 0}, mode);
}
// Modes 5 and 6.
inline uint32_t LaunchAction(int clear, const std::string& commandLine, int captured, int mode) {
    return LaunchAction(clear, LaunchRequest{0, commandLine, nullptr, nullptr, captured}, mode);
}

// What the frame and the run modes ask of the windows. Each member left empty does nothing
// (console mode, tests); in console mode the window members are never called.
struct LaunchHooks {
    std::function<void()> focusOutput;            // the Output window's editor gets the focus
    std::function<void()> clearOutput;            // its text set to empty
    std::function<void(bool wait)> setWaitCursor; // the wait cursor, or the arrow again
    std::function<bool()> outputVisible;          // missing: taken as visible
    std::function<void()> showOutput;             // shown without a timed close
    std::function<void(unsigned ms)> startOutputTimedClose;
    std::function<void()> saveModified;           // modified documents and the notes
    std::function<void()> focusMainWindow;
    std::function<void()> refreshChangedMarkers;  // the Project panel's changed-file markers
    // Run modes. Mode 5 and 6 fall back to the runner when left empty.
    std::function<void(const LaunchRequest&)> run;                  // mode 4
    std::function<void(const std::string& line, bool captured)> runCommand; // mode 5
    std::function<void(const std::string& line)> runCommandAndWait;         // mode 6
};

LaunchHooks& InstalledLaunchHooks();
void ResetLaunchHooks(); // tests

// How long the Output window stays up after an action that had to show it.
inline constexpr unsigned kOutputTimedCloseMs = 5000;

// Gives the project layer its way into LaunchAction (Consolidate Windows Header runs sifter
// through mode 5). Called once at start-up, windowed and console alike.
void InstallLaunchActionForProject();

// The build actions, also called by LaunchAction's modes.
uint32_t BuildAll(BuildAction action);             // every queued job; the summary; ErrorCount
void BuildJob(BuildAction action, const Job& job); // one job, then the separator line
void BuildSingleFile();                            // the active document, always rebuilt

} // namespace tesk
