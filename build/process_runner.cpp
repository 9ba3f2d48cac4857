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
    return request;
}

ChildResult Run(const ChildRequest& request) {
    if (Process().ConsoleMode()) return RunChildOnOwnHandles(request);
    return RunCapturedChild(request, AppendCaptured);
}

// The tool is found here rather than by the system, which would try the project's folder
// first; the command line itself stays as it was composed.
ChildResult RunTool(const std::string& commandLine) {
    std::optional<std::string> program =
        FindProgram(ProgramOf(commandLine), JoinPath(Process().home, "bin"),
                    GetEnvironmentValue("PATH"), CurrentDirectory());
    if (!program) {
        ChildResult missing;
        missing.code = kFileNotFound;
        return missing;
    }
    ChildRequest request = Request(commandLine);
    request.application = *program;
    return Run(request);
}

void ReportNotStarted(const std::string& commandLine, uint32_t error) {
    // No box in console mode: the reason goes where the build's lines go.
    if (Process().ConsoleMode())
        Append("Cannot run " + ProgramOf(commandLine) + ": " +
               WithoutTrailingBreaks(SystemErrorText(error)) + "\r\n");
    else
        SystemErrorBox(error);
}
} // namespace

uint32_t RunCaptured(const std::string& commandLine) {
    ++gLaunchCount;
    if (!Process().ConsoleMode() && (AppSettings().working.optionFlags & kOptVerboseOutput))
        Append("=> " + commandLine + "\r\n");
    ChildResult r = RunTool(commandLine);
    if (!r.started) ReportNotStarted(commandLine, r.code);
    // The next line starts on a line of its own, whatever the tool left.
    if (r.endsMidLine) AppendCaptured("\r\n");
    uint32_t result = r.code;
    if (result != 0) {
        ++gErrorCount;
        Append("Return :" + std::to_string(result) + "\r\n");
    }
    return result;
}

void RunDetached(bool wait, const std::string& commandLine) {
    Append("\r\nRunning... " + commandLine + "\r\n\r\n");
    ChildResult r = StartDetachedChild(Request(commandLine), wait);
    if (!r.started) {
        SystemErrorBox(r.code);
        Append("Could not execute file\r\n\r\n");
        return;
    }
    Append("Process Created\r\n\r\n");
}

uint32_t LaunchCount() { return gLaunchCount; }
uint32_t ErrorCount() { return gErrorCount; }
void ResetRunCounters() {
    gLaunchCount = 0;
    gErrorCount = 0;
}

void SetRunWaitLimitForTests(unsigned long ms) { gWaitLimit = ms == 0 ? kRunWaitLimitMs : ms; }

} // namespace tesk
