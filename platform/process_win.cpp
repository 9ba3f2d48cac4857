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

// Waits for one of handles until deadline, handing window messages to pump as they come.
// Returns the index of the handle that was signalled, count at the deadline (or a failed
// wait), and count + 1 when pump asked to stop.
DWORD WaitPumping(const HANDLE* handles, DWORD count, ULONGLONG deadline,
                  const std::function<bool()>& pump) {
    for (;;) {
        DWORD w = pump ? MsgWaitForMultipleObjectsEx(count, handles, Remaining(deadline), QS_ALLINPUT,
                                                     MWMO_INPUTAVAILABLE)
                       : WaitForMultipleObjects(count, handles, FALSE, Remaining(deadline));
        if (w < WAIT_OBJECT_0 + count) return w - WAIT_OBJECT_0;
        if (!pump || w != WAIT_OBJECT_0 + count) return count;
        if (!pump()) return count + 1;
    }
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
DWORD Start(const ChildRequest& request, STARTUPINFOA& startup, PROCESS_INFORMATION& info,
            HANDLE job = nullptr) {
    std::string line = request.commandLine;
    const char* application = request.application.empty() ? nullptr : request.application.c_str();
    // Suspended until it is in the job, so nothing it starts can escape a stop.
    DWORD flags = job ? CREATE_SUSPENDED : 0;
    if (!CreateProcessA(application, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &info))
        return GetLastError();
    if (job) {
        AssignProcessToJobObject(job, info.hProcess); // refused: a stop ends the child alone
        ResumeThread(info.hThread);
    }
    return 0;
}

// Ends the child and, when the job holds them, everything it started.
void EndChildTree(HANDLE job, HANDLE process, UINT code) {
    BOOL inJob = FALSE;
    if (job && IsProcessInJob(process, job, &inJob) && inJob) TerminateJobObject(job, code);
    TerminateProcess(process, code);
    WaitForSingleObject(process, kTerminateGraceMs);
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

enum class DrainEnd { PipeClosed, Deadline, Stopped };

// Reads the pipe while the child runs, so output of any size arrives whole and the child
// never blocks on a full pipe. Ends when every holder of the write end has closed it, at the
// deadline, or when pump asks to stop.
DrainEnd Drain(const ChunkSink& sink, HANDLE readEnd, HANDLE process, ULONGLONG deadline,
               const std::function<bool()>& pump, char& last) {
    KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) return DrainEnd::PipeClosed; // nothing can be read; the wait for the child still holds
    std::vector<char> buffer(kDrainRead + 1);
    bool childEnded = false;
    for (;;) {
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer.data(), kDrainRead, nullptr, &ov)) {
            if (GetLastError() != ERROR_IO_PENDING) return DrainEnd::PipeClosed; // all writers gone
            for (;;) {
                HANDLE waitFor[2] = {event.get(), process};
                DWORD count = childEnded ? 1 : 2;
                DWORD w = WaitPumping(waitFor, count, deadline, pump);
                if (w == 0) break;
                if (w == 1 && !childEnded) {
                    childEnded = true; // a grandchild may still hold the write end
                    continue;
                }
                // The deadline, a stop (or a failed wait): the read must be over before the
                // buffer goes.
                CancelIo(readEnd);
                if (GetOverlappedResult(readEnd, &ov, &got, TRUE) && got > 0)
                    Deliver(sink, buffer.data(), got, last);
                return w == count + 1 ? DrainEnd::Stopped : DrainEnd::Deadline;
            }
        }
        if (!GetOverlappedResult(readEnd, &ov, &got, TRUE)) return DrainEnd::PipeClosed;
        if (got > 0) Deliver(sink, buffer.data(), got, last);
        // A child that never stops writing must still meet the wait limit, and a stop.
        if (Remaining(deadline) == 0) return DrainEnd::Deadline;
        if (pump && PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE) && !pump())
            return DrainEnd::Stopped;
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
    // Only a run that can be stopped needs the job: what the child starts holds the pipe too.
    KernelHandle job(request.pump ? CreateJobObjectA(nullptr, nullptr) : nullptr);
    if (DWORD error = Start(request, startup, info, job.get())) return NotStarted(error);
    ULONGLONG deadline = GetTickCount64() + request.waitMs;
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    // Only the child may hold the write end now, or the drain would never see its end.
    writeEnd.reset();
    thread.reset();

    char last = '\n'; // no output leaves no line open
    switch (Drain(sink, readEnd.get(), process.get(), deadline, request.pump, last)) {
    case DrainEnd::Stopped: {
        EndChildTree(job.get(), process.get(), kCancelled);
        DrainWhatIsLeft(sink, readEnd.get(), last);
        ChildResult r = Finished(kCancelled, last != '\n');
        r.stopped = true;
        return r;
    }
    case DrainEnd::Deadline: {
        uint32_t code = FinishChild(process.get(), deadline);
        DrainWhatIsLeft(sink, readEnd.get(), last);
        return Finished(code, last != '\n');
    }
    case DrainEnd::PipeClosed: break;
    }
    // The pipe is closed but the child may still run: its end is waited for as the drain was.
    HANDLE waitFor[1] = {process.get()};
    if (WaitPumping(waitFor, 1, deadline, request.pump) == 2) {
        EndChildTree(job.get(), process.get(), kCancelled);
        ChildResult r = Finished(kCancelled, last != '\n');
        r.stopped = true;
        return r;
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
    if (request.started) request.started();
    if (wait) {
        HANDLE waitFor[1] = {process.get()};
        if (WaitPumping(waitFor, 1, GetTickCount64() + request.waitMs, request.pump) == 2) {
            ChildResult r = Finished(kCancelled);
            r.stopped = true;
            return r;
        }
    }
    return Finished(0);
}

} // namespace tesk
