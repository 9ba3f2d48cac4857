#include "build/process_runner.h"

#include "platform/append.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
uint32_t gLaunchCount = 0;
uint32_t gErrorCount = 0;
unsigned long gWaitLimit = kRunWaitLimitMs;

// The program a command line starts: its first token, without quotes.
std::string ProgramOf(const std::string& commandLine) {
    size_t i = commandLine.find_first_not_of(" \t");
    if (i == std::string::npos) return std::string();
    if (commandLine[i] == '"') {
        size_t close = commandLine.find('"', i + 1);
        return commandLine.substr(i + 1, close == std::string::npos ? close : close - i - 1);
    }
    size_t end = commandLine.find_first_of(" \t", i);
    return commandLine.substr(i, end == std::string::npos ? end : end - i);
}

std::string WithoutTrailingBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

ChildRequest Request(const std::string& commandLine) {
    ChildRequest request;
    request.commandLine = commandLine;
    request.waitMs = gWaitLimit;
    return request;
}

// Console build: the child writes into exactly what this process writes into (console, file,
// pipe or device) and reads from its standard input.
uint32_t RunInConsole(const std::string& commandLine) {
    ChildResult r = RunChildOnOwnHandles(Request(commandLine));
    // No box in console mode: the reason goes where the build's lines go.
    if (!r.started)
        Append("Cannot run " + ProgramOf(commandLine) + ": " +
               WithoutTrailingBreaks(SystemErrorText(r.code)) + "\r\n");
    return r.code;
}

uint32_t RunThroughPipe(const std::string& commandLine) {
    if (AppSettings().working.optionFlags & kOptVerboseOutput)
        Append("=> " + commandLine + "\r\n");
    ChildResult r = RunCapturedChild(Request(commandLine), AppendCaptured);
    if (!r.started) SystemErrorBox(r.code);
    return r.code;
}
} // namespace

uint32_t RunCaptured(const std::string& commandLine) {
    ++gLaunchCount;
    uint32_t result = Process().ConsoleMode() ? RunInConsole(commandLine) : RunThroughPipe(commandLine);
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
