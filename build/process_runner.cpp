#include "build/process_runner.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/append.h"
#include "platform/handles.h"
#include "platform/message_box.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
uint32_t gLaunchCount = 0;
uint32_t gErrorCount = 0;
DWORD gWaitLimit = kRunWaitLimitMs;

constexpr DWORD kPipeSize = 0x100000;
// The Output window takes the child's text in chunks of at most 4,091 bytes, each with a NUL
// behind it. The pipe itself is read in larger pieces: every read is a round trip to the
// system, and small reads would halve the throughput.
constexpr DWORD kDrainChunk = 4091;
constexpr DWORD kDrainRead = 16 * kDrainChunk;
// A child ended at the wait limit gets this long to go before its handles are closed.
constexpr DWORD kTerminateGraceMs = 5000;

// Milliseconds left until deadline (GetTickCount64 time), 0 once it has passed.
DWORD Remaining(ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

// The child's exit code once it has ended by deadline; a child still running then is ended
// and reported as still active.
uint32_t FinishChild(HANDLE process, ULONGLONG deadline) {
    if (WaitForSingleObject(process, Remaining(deadline)) != WAIT_OBJECT_0) {
        TerminateProcess(process, kStillActive);
        WaitForSingleObject(process, kTerminateGraceMs);
        return kStillActive;
    }
    DWORD code = kStillActive;
    GetExitCodeProcess(process, &code);
    return code;
}

uint32_t StartFailed() {
    DWORD error = GetLastError();
    SystemErrorBox(error);
    return error;
}

// The read end of the capture pipe and the child's write end, which alone is inheritable.
// A uniquely named pipe rather than an anonymous one: only such a pipe can be read with a
// time limit (overlapped), which the drain needs to keep to the wait limit while it reads.
bool CreateCapturePipe(KernelHandle& readEnd, KernelHandle& writeEnd) {
    static std::atomic<unsigned> counter{0};
    std::string name = "\\\\.\\pipe\\tesk-capture-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(GetTickCount64());
    readEnd.reset(CreateNamedPipeA(name.c_str(),
                                   PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                                       FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                       PIPE_REJECT_REMOTE_CLIENTS,
                                   1, kPipeSize,
                                   kPipeSize, 0, nullptr));
    if (!readEnd) return false;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    writeEnd.reset(CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(writeEnd);
}

// Hands count bytes at buffer on in chunks, each followed by a NUL (a C-string consumer can
// take chunk.data() as it is); buffer has room for one byte more than was read.
void Deliver(char* buffer, DWORD count) {
    for (DWORD at = 0; at < count; at += kDrainChunk) {
        DWORD n = count - at < kDrainChunk ? count - at : kDrainChunk;
        char kept = buffer[at + n];
        buffer[at + n] = '\0';
        AppendCaptured(std::string_view(buffer + at, n));
        buffer[at + n] = kept;
    }
}

// Reads the pipe while the child runs, so output of any size arrives whole and the child
// never blocks on a full pipe. Ends when every holder of the write end has closed it, or at
// the deadline. Returns false when the deadline ended it.
bool Drain(HANDLE readEnd, HANDLE process, ULONGLONG deadline) {
    KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) return true; // nothing can be read; the wait for the child still holds
    std::vector<char> buffer(kDrainRead + 1);
    bool childEnded = false;
    for (;;) {
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer.data(), kDrainRead, nullptr, &ov)) {
            if (GetLastError() != ERROR_IO_PENDING) return true; // broken pipe: all writers gone
            for (;;) {
                HANDLE waitFor[2] = {event.get(), process};
                DWORD w = WaitForMultipleObjects(childEnded ? 1 : 2, waitFor, FALSE,
                                                 Remaining(deadline));
                if (w == WAIT_OBJECT_0) break;
                if (w == WAIT_OBJECT_0 + 1) {
                    childEnded = true; // a grandchild may still hold the write end
                    continue;
                }
                // The deadline (or a failed wait): the read must be over before the buffer goes.
                CancelIo(readEnd);
                if (GetOverlappedResult(readEnd, &ov, &got, TRUE) && got > 0)
                    Deliver(buffer.data(), got);
                return false;
            }
        }
        if (!GetOverlappedResult(readEnd, &ov, &got, TRUE)) return true;
        if (got > 0) Deliver(buffer.data(), got);
        // A child that never stops writing must still meet the wait limit.
        if (Remaining(deadline) == 0) return false;
    }
}

// After the child was ended at the deadline: what it had written already is still shown (and
// no more, should a grandchild go on writing).
void DrainWhatIsLeft(HANDLE readEnd) {
    DWORD left = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &left, nullptr) || left == 0) return;
    std::vector<char> buffer(kDrainRead + 1);
    KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) return;
    while (left > 0) {
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        DWORD want = left < kDrainRead ? left : kDrainRead;
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer.data(), want, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
            return;
        if (!GetOverlappedResult(readEnd, &ov, &got, TRUE) || got == 0) return;
        Deliver(buffer.data(), got);
        left -= got < left ? got : left;
    }
}

// An inheritable copy of one of this process's standard handles, for a child; none when the
// process has none.
KernelHandle InheritableCopy(DWORD which) {
    HANDLE own = GetStdHandle(which);
    KernelHandle copy;
    if (IsRealHandle(own))
        DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), copy.put(), 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    return copy;
}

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

// Console build: the child writes into exactly what this process writes into (console, file,
// pipe or device) and reads from its standard input. The handles are handed over explicitly:
// the ones this process was given are not necessarily inheritable.
uint32_t RunInConsole(const std::string& commandLine) {
    // What was written before the tool must come before the tool's own text.
    std::fflush(stdout);
    std::fflush(stderr);
    KernelHandle in = InheritableCopy(STD_INPUT_HANDLE);
    KernelHandle out = InheritableCopy(STD_OUTPUT_HANDLE);
    KernelHandle err = InheritableCopy(STD_ERROR_HANDLE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION info{};
    std::string line = commandLine; // CreateProcess may write into it
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
        DWORD error = GetLastError();
        // No box in console mode: the reason goes where the build's lines go.
        Append("Cannot run " + ProgramOf(commandLine) + ": " +
               WithoutTrailingBreaks(SystemErrorText(error)) + "\r\n");
        return error;
    }
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    // The child holds its own copies now.
    in.reset();
    out.reset();
    err.reset();
    return FinishChild(process.get(), GetTickCount64() + gWaitLimit);
}

uint32_t RunThroughPipe(const std::string& commandLine) {
    if (AppSettings().working.optionFlags & kOptVerboseOutput)
        Append("=> " + commandLine + "\r\n");

    KernelHandle readEnd, writeEnd;
    if (!CreateCapturePipe(readEnd, writeEnd)) return StartFailed();

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    PROCESS_INFORMATION info{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info))
        return StartFailed();
    ULONGLONG deadline = GetTickCount64() + gWaitLimit;
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    // Only the child may hold the write end now, or the drain would never see its end.
    writeEnd.reset();
    thread.reset();

    if (!Drain(readEnd.get(), process.get(), deadline)) {
        uint32_t result = FinishChild(process.get(), deadline);
        DrainWhatIsLeft(readEnd.get());
        return result;
    }
    return FinishChild(process.get(), deadline);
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
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    Append("\r\nRunning... " + commandLine + "\r\n\r\n");
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
        SystemErrorBox(GetLastError());
        Append("Could not execute file\r\n\r\n");
        return;
    }
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    Append("Process Created\r\n\r\n");
    if (wait) WaitForSingleObject(process.get(), gWaitLimit);
}

uint32_t LaunchCount() { return gLaunchCount; }
uint32_t ErrorCount() { return gErrorCount; }
void ResetRunCounters() {
    gLaunchCount = 0;
    gErrorCount = 0;
}

void SetRunWaitLimitForTests(unsigned long ms) { gWaitLimit = ms == 0 ? kRunWaitLimitMs : ms; }

} // namespace tesk
