/*
 * Turns a launch request into one command line and hands it to one of two replaceable starters,
 * captured or detached. RunProgram takes the program from the job's output key or from the file's
 * path; the debugger flag, the job's kind and console flag and the option word then choose the
 * starter. BuildProjectAndRun goes through LaunchAction twice, first to build and then to run.
 * Both paths to a start, plain and debugger, use gStarters, so a replacement set there sees them
 * all.
 */
#include "build/run.h"

#include "build/build_steps.h"
#include "build/launch.h"
#include "build/process_runner.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "project/project.h"
#include "store/path_macros.h"
#include "store/settings.h"

namespace tesk {

namespace {
RunStarters DefaultStarters() {
    return {[](const std::string& line) { return RunCapturedProgram(line); },
            [](const std::string& line) { RunDetached(false, line); }};
}

RunStarters gStarters = DefaultStarters();

bool MakesProgram(JobKind kind) {
    return kind == JobKind::Program || kind == JobKind::Modular || kind == JobKind::Asm;
}

bool Option(uint32_t flag) { return (AppSettings().working.optionFlags & flag) != 0; }

// A console program in a window of its own that stays open after it ends.
std::string InConsoleWindow(const std::string& program) {
    // If COMSPEC is empty the line begins with the blank before /k, and RunDetached refuses a line
    // that begins so.
    return GetEnvironmentValue("COMSPEC") + " /k " + program;
}

void RunUnderDebugger(const std::string& program) {
    std::string debugger;
    // An empty value names no debugger either: the system would run the program plainly.
    if (!AppSettings().user.Debugger(debugger) || debugger.find_first_not_of(" \t") == std::string::npos) {
        WarningBox("No debugger is selected\r\nOption > Set Paths > Debugger");
        return;
    }
    gStarters.detached(PathMacros(debugger) + " " + program);
}
} // namespace

std::string ProgramOfFile(const std::string& path) {
    std::size_t nameStart = path.find_last_of("\\/");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    // The dot counts only inside the file name: in C:\my.dir\tool it is at 5 and the name starts
    // at 10, so the path stays whole and .exe is added.
    std::string stem = dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
    return "\"" + stem + ".exe\"";
}

void RunProgram(const LaunchRequest& request) {
    const Job* job = request.job;
    if (!job && request.file) job = request.file->job;
    if (!job && !request.file) return;

    std::string program;
    if (job) {
        std::string output;
        // With no project open the key is not read and output stays empty.
        if (ProjectIsOpen()) CurrentProject().file.ReadString(job->name, "output", output);
        program = PathMacros(output);
    } else {
        program = ProgramOfFile(request.file->fullPath);
    }

    // Must stay ahead of the MakesProgram test, which would turn a dll's job away.
    if (request.debugger) return RunUnderDebugger(program);

    if (job) {
        if (!MakesProgram(job->kind)) return;
        // Nothing to run: the start fails visibly rather than opening an empty console.
        if (program.empty()) return gStarters.detached(program);
        if (!job->console) return gStarters.detached(program);
        if (Option(kOptConsoleToOutput)) {
            gStarters.captured(program);
            return;
        }
        return gStarters.detached(InConsoleWindow(program));
    }
    // A file alone has no console flag; the option that makes DefaultResponseText write
    // -subsystem:windows decides instead.
    if (Option(kOptLinkAsPeGui)) return gStarters.detached(program);
    if (Option(kOptConsoleToOutput)) {
        gStarters.captured(program);
        return;
    }
    gStarters.detached(InConsoleWindow(program));
}

void BuildProjectAndRun() {
    // A single-file build reports 0 whatever happened: its failures are read off the counts.
    uint32_t before = ErrorCount() + StepFailures();
    uint32_t result = LaunchAction({.mode = LaunchMode::BuildProject});
    // The counts matter only with no project open, because a whole-project build resets them and
    // the sum could then differ without a failure. For a single file, 3 before and 4 after means a
    // step failed, even with result 0.
    bool failed = result != 0 || StopRequested() ||
                  (!ProjectIsOpen() && ErrorCount() + StepFailures() != before);
    if (failed) return;
    if (Document* active = Documents().current)
        LaunchAction({.mode = LaunchMode::Run, .clear = ClearOutput::No, .file = active});
}

// Hands out the live object, so an assignment through it holds for later runs until
// ResetRunStarters.
RunStarters& InstalledRunStarters() { return gStarters; }
void ResetRunStarters() { gStarters = DefaultStarters(); }

} // namespace tesk
