#include "build/process_runner.h"

#include <optional>

#include "build/tool_search.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
uint32_t gLaunchCount = 0;
uint32_t gErrorCount = 0;
unsigned long gWaitLimit = kRunWaitLimitMs;
std::function<void()> gPump;
std::function<void(const std::string&)> gCaptureStart;
std::function<void()> gCaptureEnd;
bool gStopRequested = false;

std::string WithoutTrailingBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The system's code for a file that does not exist (ERROR_FILE_NOT_FOUND; ENOENT on the host).
constexpr uint32_t kFileNotFound = 2;

ChildRequest Request(const std::string& commandLine) {
    ChildRequest request;
    request.commandLine = commandLine;
    request.waitMs = gWaitLimit;
    if (gPump && !Process().ConsoleMode())
        request.pump = [] {
            gPump();
            return !gStopRequested;
        };
    return request;
}

ChildResult Run(const ChildRequest& request) {
    if (Process().ConsoleMode()) return RunChildOnOwnHandles(request);
    if (gCaptureStart) gCaptureStart(CurrentDirectory());
    return RunCapturedChild(request, AppendCaptured);
}

bool HasFolderPart(const std::string& program) {
    return program.find_first_of("\\/:") != std::string::npos;
}

// The user's program: from the current directory when it is there, as a tool otherwise.
ChildResult RunUserProgram(const std::string& commandLine) {
    std::string program = ProgramOf(commandLine);
    ChildRequest request = Request(commandLine);
    if (!program.empty() && !HasFolderPart(program)) {
        for (const std::string& candidate : {program, program + ".exe"}) {
            std::string here = JoinPath(CurrentDirectory(), candidate);
            if (FileExists(here)) {
                request.application = here;
                break;
            }
        }
    }
    if (program.empty()) {
        ChildResult missing;
        missing.code = kFileNotFound;
        return missing;
    }
    return Run(request);
}

// The tool is found here rather than by the system, which would try the project's folder
// first; the command line itself stays as it was composed.
ChildResult RunTool(const std::string& commandLine, bool& notFound) {
    std::optional<std::string> program =
        FindProgram(ProgramOf(commandLine), JoinPath(Process().home, "bin"),
                    GetEnvironmentValue("PATH"), CurrentDirectory());
    if (!program) {
        notFound = true;
        ChildResult missing;
        missing.code = kFileNotFound;
        return missing;
    }
    ChildRequest request = Request(commandLine);
    request.application = *program;
    return Run(request);
}

// Where a tool that was not found was looked for: the folder it was named with, or the
// tool-chain folder and PATH.
std::string NotFoundLine(const std::string& program) {
    std::string shown = program;
    if (ExtensionOf(FileNamePart(shown)).empty()) shown += ".exe";
    std::string folder = FolderPart(program);
    if (!folder.empty() || (program.size() > 1 && program[1] == ':'))
        return "Tool not found: " + shown + " (looked in " + (folder.empty() ? program.substr(0, 2) : folder) + ")";
    return "Tool not found: " + shown + " (looked in " + JoinPath(Process().home, "bin") + " and on PATH)";
}

// The reason goes where the build's lines go; the windowed program also shows the box.
void ReportNotStarted(const std::string& commandLine, uint32_t error, bool notFound) {
    std::string program = ProgramOf(commandLine);
    std::string line = notFound ? NotFoundLine(program)
                                : "Could not start " + program + ": " + WithoutTrailingBreaks(SystemErrorText(error));
    if (!Process().ConsoleMode()) SystemErrorBox(error);
    Append(line + "\r\n");
}

uint32_t Report(const std::string& commandLine, const ChildResult& r, bool notFound = false) {
    if (!r.started) ReportNotStarted(commandLine, r.code, notFound);
    // The next line starts on a line of its own, whatever the tool left.
    if (r.endsMidLine) AppendCaptured("\r\n");
    if (gCaptureEnd) gCaptureEnd();
    if (r.stopped) Append("Stopped by the user\r\n");
    uint32_t result = r.code;
    if (result != 0) {
        ++gErrorCount;
        Append("Return :" + std::to_string(result) + "\r\n");
    }
    return result;
}

} // namespace

uint32_t RunCaptured(const std::string& commandLine) {
    // After a stop nothing more is started in the same action.
    if (gStopRequested) return kCancelled;
    ++gLaunchCount;
    if (!Process().ConsoleMode() && (AppSettings().working.optionFlags & kOptVerboseOutput))
        Append("=> " + commandLine + "\r\n");
    bool notFound = false;
    ChildResult r = RunTool(commandLine, notFound);
    return Report(commandLine, r, notFound);
}

uint32_t RunCapturedProgram(const std::string& commandLine) {
    if (gStopRequested) return kCancelled;
    ++gLaunchCount;
    if (!Process().ConsoleMode() && (AppSettings().working.optionFlags & kOptVerboseOutput))
        Append("=> " + commandLine + "\r\n");
    return Report(commandLine, RunUserProgram(commandLine));
}

void RunDetached(bool wait, const std::string& commandLine) {
    Append("\r\nRunning... " + commandLine + "\r\n\r\n");
    // No program named (an empty "output", an unset COMSPEC): the system would take the next
    // word for one.
    bool named = !commandLine.empty() && commandLine[0] != ' ' && commandLine[0] != '\t';
    ChildResult r;
    r.code = kFileNotFound;
    ChildRequest request = Request(commandLine);
    // Announced before the wait, so a waiting run shows what it waits for.
    request.started = [] { Append("Process Created\r\n\r\n"); };
    if (named) r = StartDetachedChild(request, wait);
    if (!r.started) {
        SystemErrorBox(r.code);
        Append("Could not execute file\r\n\r\n");
        return;
    }
    if (r.stopped) Append("Stopped waiting for return\r\n");
}

uint32_t LaunchCount() { return gLaunchCount; }
uint32_t ErrorCount() { return gErrorCount; }
void ResetRunCounters() {
    gLaunchCount = 0;
    gErrorCount = 0;
}

void SetRunMessagePump(std::function<void()> pump) { gPump = std::move(pump); }
void RequestStop() { gStopRequested = true; }
bool StopRequested() { return gStopRequested; }
void ClearStopRequest() { gStopRequested = false; }
void SetCaptureStartHook(std::function<void(const std::string&)> hook) {
    gCaptureStart = std::move(hook);
}

void SetCaptureEndHook(std::function<void()> hook) { gCaptureEnd = std::move(hook); }

void SetRunWaitLimitForTests(unsigned long ms) { gWaitLimit = ms == 0 ? kRunWaitLimitMs : ms; }

} // namespace tesk
