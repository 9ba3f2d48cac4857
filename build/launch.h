#pragma once
// LaunchAction: the one entry of every build, run and tool action, inside a common frame (the
// Output window, saved documents, cursor, working directory). The build actions are here: the
// whole project job by job, one job, one file, and a single file that belongs to no job.
#include <cstdint>
#include <functional>
#include <string>

#include "build/build_steps.h"
#include "store/launch_request.h"

namespace tesk {

// Carries out request inside the common frame and returns its result: the error count of a
// whole-project build, 0 for everything else. Build Project is
//   LaunchAction({.mode = LaunchMode::BuildProject});
// and the second half of Build Project & Run keeps the Output:
//   LaunchAction({.mode = LaunchMode::Run, .clear = ClearOutput::No, .file = active});
uint32_t LaunchAction(const LaunchRequest& request);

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
    std::function<void()> cancelOutputTimedClose; // a pending timed close of the Output
    std::function<void(bool busy)> busyChanged;   // the outermost action starts or ends
    // Run modes. Mode 4 falls back to RunProgram, 5 and 6 to the runner when left empty.
    std::function<void(const LaunchRequest&)> run;                  // mode 4
    std::function<void(const std::string& line, bool captured)> runCommand; // mode 5
    std::function<void(const std::string& line)> runCommandAndWait;         // mode 6
};

LaunchHooks& InstalledLaunchHooks();

// True from the start of an action to its end: the window then takes no second one.
bool ActionRunning();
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
