/*
 * Turns each command into a call on the build and output layer. The two Output toggles ask for the
 * opposite of the pane's present state, and the window handle passed in goes unused.
 */
#include "app/output_commands.h"

#include "build/launch.h"
#include "build/output_pane.h"
#include "build/process_runner.h"
#include "build/run.h"
#include "project/document.h"
#include "project/project.h"

namespace tesk {

void CommandOutput(HWND) { ShowOutput(OutputVisible() ? OutputShow::Hide : OutputShow::Show); }

void CommandDockOutput(HWND) { ShowOutput(OutputDocked() ? OutputShow::Undock : OutputShow::Dock); }

// A sent command bypasses the greying: each one checks for its document itself.
void CommandRun(HWND) {
    if (Document* doc = Documents().current) LaunchAction({.mode = LaunchMode::Run, .file = doc});
}

void CommandRunDebug(HWND) {
    if (Document* doc = Documents().current)
        LaunchAction({.mode = LaunchMode::Run, .file = doc, .debugger = true});
}

// An open project is enough without a current document; with neither, nothing happens.
void CommandBuildAndRun(HWND) {
    if (Documents().current || ProjectIsOpen()) BuildProjectAndRun();
}

// With no action running, Stop is ignored.
void CommandStop(HWND) {
    if (ActionRunning()) RequestStop();
}

} // namespace tesk
