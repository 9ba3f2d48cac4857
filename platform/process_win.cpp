#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/handles.h"

namespace tesk {

namespace {
constexpr DWORD kPipeSize = 0x100000;
// The pipe is read in larger pieces than the chunks handed on: every read is a round trip to
// the system, and small reads would halve the throughput.
constexpr DWORD kDrainRead = 16 * kCapturedChunkMax;
// A child ended at the time limit gets this long to go before its handles are closed.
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

ChildResult NotStarted(DWORD error) {
    ChildResult r;
    r.code = error;
    return r;
}

ChildResult Finished(uint32_t code, bool endsMidLine = false) {
    ChildResult r;
    r.started = true;
    r.code = code;
    r.endsMidLine = endsMidLine;
    return r;
}

// Whether what was last written to out (this process's standard output, after a child wrote
// into it) stopped inside a line: the cursor column of a console, the last byte of a disk
// file. Anything else cannot be read back and counts as a line end.
bool EndsMidLine(HANDLE out) {
    if (!IsRealHandle(out)) return false;
    CONSOLE_SCREEN_BUFFER_INFO console;
    if (GetConsoleScreenBufferInfo(out, &console)) return console.dwCursorPosition.X != 0;
    if (GetFileType(out) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER zero{}, end{};
    if (!SetFilePointerEx(out, zero, &end, FILE_CURRENT) || end.QuadPart == 0) return false;
    // The handle may be write-only (a shell's redirection): the byte is read through another.
    KernelHandle reader(ReOpenFile(out, GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!reader) return false;
    LARGE_INTEGER last;
    last.QuadPart = end.QuadPart - 1;
    char byte = '\n';
    DWORD got = 0;
    if (!SetFilePointerEx(reader.get(), last, nullptr, FILE_BEGIN) ||
        !ReadFile(reader.get(), &byte, 1, &got, nullptr) || got != 1)
        return false;
    return byte != '\n';
}

// 0, or the system error code of a child that could not be started. CreateProcess may write
// into the command line; the application is the program file or none.
DWORD Start(const ChildRequest& request, STARTUPINFOA& startup, PROCESS_INFORMATION& info) {
    std::string line = request.commandLine;
    const char* application = request.application.empty() ? nullptr : request.application.c_str();
    if (CreateProcessA(application, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info))
        return 0;
    return GetLastError();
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
                                   1, kPipeSize, kPipeSize, 0, nullptr));
    if (!readEnd) return false;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    writeEnd.reset(CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(writeEnd);
}

// Hands count bytes at buffer on in chunks, each followed by a NUL; buffer has room for one
// byte more than was read.
void Deliver(const ChunkSink& sink, char* buffer, DWORD count, char& last) {
    if (count > 0) last = buffer[count - 1];
    for (DWORD at = 0; at < count; at += kCapturedChunkMax) {
        DWORD n = count - at < kCapturedChunkMax ? count - at : kCapturedChunkMax;
        char kept = buffer[at + n];
        buffer[at + n] = '\0';
        if (sink) sink(std::string_view(buffer + at, n));
        buffer[at + n] = kept;
    }
}

// Reads the pipe while the child runs, so output of any size arrives whole and the child
// never blocks on a full pipe. Ends when every holder of the write end has closed it, or at
// the deadline. Returns false when the deadline ended it.
bool Drain(const ChunkSink& sink, HANDLE readEnd, HANDLE process, ULONGLONG deadline,
           char& last) {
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
                    Deliver(sink, buffer.data(), got, last);
                return false;
            }
        }
        if (!GetOverlappedResult(readEnd, &ov, &got, TRUE)) return true;
        if (got > 0) Deliver(sink, buffer.data(), got, last);
        // A child that never stops writing must still meet the wait limit.
        if (Remaining(deadline) == 0) return false;
    }
}

// After the child was ended at the deadline: what it had written already is still handed on
// (and no more, should a grandchild go on writing).
void DrainWhatIsLeft(const ChunkSink& sink, HANDLE readEnd, char& last) {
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
        if (!ReadFile(readEnd, buffer.data(), want, nullptr, &ov) &&
            GetLastError() != ERROR_IO_PENDING)
            return;
        if (!GetOverlappedResult(readEnd, &ov, &got, TRUE) || got == 0) return;
        Deliver(sink, buffer.data(), got, last);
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
} // namespace

ChildResult RunCapturedChild(const ChildRequest& request, const ChunkSink& sink) {
    KernelHandle readEnd, writeEnd;
    if (!CreateCapturePipe(readEnd, writeEnd)) return NotStarted(GetLastError());

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    PROCESS_INFORMATION info{};
    if (DWORD error = Start(request, startup, info)) return NotStarted(error);
    ULONGLONG deadline = GetTickCount64() + request.waitMs;
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    // Only the child may hold the write end now, or the drain would never see its end.
    writeEnd.reset();
    thread.reset();

    char last = '\n'; // no output leaves no line open
    if (!Drain(sink, readEnd.get(), process.get(), deadline, last)) {
        uint32_t code = FinishChild(process.get(), deadline);
        DrainWhatIsLeft(sink, readEnd.get(), last);
        return Finished(code, last != '\n');
    }
    uint32_t code = FinishChild(process.get(), deadline);
    return Finished(code, last != '\n');
}

ChildResult RunChildOnOwnHandles(const ChildRequest& request) {
    // What was written before the child must come before the child's own text.
    std::fflush(stdout);
    std::fflush(stderr);
    // The handles this process was given are not necessarily inheritable (a shell's redirection
    // under Wine is not): the child gets copies that are.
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
    if (DWORD error = Start(request, startup, info)) return NotStarted(error);
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    // The child holds its own copies now.
    in.reset();
    out.reset();
    err.reset();
    uint32_t code = FinishChild(process.get(), GetTickCount64() + request.waitMs);
    return Finished(code, EndsMidLine(GetStdHandle(STD_OUTPUT_HANDLE)));
}

ChildResult StartDetachedChild(const ChildRequest& request, bool wait) {
    // All zero: the child opens its own console or window in the normal way.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (DWORD error = Start(request, startup, info)) return NotStarted(error);
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    if (wait) WaitForSingleObject(process.get(), request.waitMs);
    return Finished(0);
}

} // namespace tesk
