/*
 * Starts a program with chosen standard streams, waits for it up to a time limit and returns its
 * exit code and output. RunWithStreams opens inheritable handles, passes them to the child and
 * closes its own copies, then alternates between emptying the output pipe and waiting for the end.
 * Its files lie in a temporary folder that lasts only for the call, so their text is copied into
 * the result first.
 */
#pragma once
// A console build as a script or a build server runs it: TESK.exe (or TESKc.exe) as a child
// whose standard output is a file or a pipe, whose standard error is a file of its own and
// whose standard input is one of the kinds a caller can hand over without a console.
#include <windows.h>

#include <string>

#include "platform/handles.h"
#include "tests/support/test_support.h"

namespace tesk::test {

enum class StdoutKind { File, Pipe };
enum class StdinKind { NullDevice, EmptyFile, OneLineFile, ClosedPipe };

// What a StdinKind::OneLineFile holds.
inline constexpr char kInputLine[] = "input line\r\n";

// If started is false, setup or process creation failed and the other fields keep their defaults.
struct StreamsRun {
    bool started = false;
    bool timedOut = false;
    unsigned long exitCode = 0;
    std::string out;
    std::string err;
};

// Wine's own diagnostics ("0044:err:...") may share a child's standard error.
inline std::string WithoutWineNoise(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        // In "0044:err:" the colon is at index 4 and the class begins at 5; the length test comes
        // first so that both positions exist.
        bool noise = line.size() > 5 && line[4] == ':' &&
                     (line.compare(5, 4, "err:") == 0 || line.compare(5, 6, "fixme:") == 0 ||
                      line.compare(5, 5, "warn:") == 0);
        if (!noise) out += line;
        at = end;
    }
    return out;
}

namespace detail {
inline HANDLE OpenInheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Everything the pipe holds right now; false once it is broken (every writer gone).
inline bool DrainPipe(HANDLE pipe, std::string& out, bool& gotAny) {
    gotAny = false;
    for (;;) {
        DWORD available = 0;
        // ReadFile would block on an empty pipe with a live writer, and the caller could not keep
        // its deadline.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) return true;
        char buffer[65536];
        DWORD got = 0;
        DWORD want = available < sizeof buffer ? available : sizeof buffer;
        // The leading :: picks the Windows call over the test helper of the same name.
        if (!::ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) return false;
        out.append(buffer, got);
        gotAny = true;
    }
}
} // namespace detail

inline StreamsRun RunWithStreams(const std::string& program, const std::string& arguments,
                                 const std::string& workingDir, StdoutKind outKind,
                                 StdinKind inKind, unsigned timeoutMs) {
    StreamsRun run;
    TempDir files;
    // Declared after the folder, so the handles close before its destructor runs.
    KernelHandle in, out, err, outRead;
    switch (inKind) {
    case StdinKind::NullDevice:
        in.reset(detail::OpenInheritable("NUL", GENERIC_READ, OPEN_EXISTING));
        break;
    case StdinKind::EmptyFile:
    case StdinKind::OneLineFile: {
        std::string path = files.File("input.txt");
        WriteFile(path, inKind == StdinKind::OneLineFile ? kInputLine : "");
        in.reset(detail::OpenInheritable(path, GENERIC_READ, OPEN_EXISTING));
        break;
    }
    case StdinKind::ClosedPipe: {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        KernelHandle writeEnd;
        if (!CreatePipe(in.put(), writeEnd.put(), &inherit, 0)) return run;
        break; // the write end closes here: input ends before it began
    }
    }
    std::string outPath = files.File("stdout.txt");
    std::string errPath = files.File("stderr.txt");
    if (outKind == StdoutKind::File) {
        out.reset(detail::OpenInheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS));
    } else {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(outRead.put(), out.put(), &inherit, 1 << 16)) return run;
        // The child must not inherit the reading end, which belongs to this side alone.
        SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
    }
    err.reset(detail::OpenInheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS));
    if (!in || !out || !err) return run;

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.get();
    si.hStdOutput = out.get();
    si.hStdError = err.get();
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + program + "\" " + arguments;
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        workingDir.c_str(), &si, &pi))
        return run;
    run.started = true;
    KernelHandle process(pi.hProcess), thread(pi.hThread);
    // While this process held a write end, the pipe would not break when the child ended.
    in.reset();
    out.reset();
    err.reset();

    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        bool gotAny = false;
        if (outRead) detail::DrainPipe(outRead.get(), run.out, gotAny);
        // After data, look again at once, so a child with much output is not held up by a full
        // pipe.
        if (gotAny) continue;
        if (WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0) break;
        if (GetTickCount64() > deadline) {
            run.timedOut = true;
            TerminateProcess(process.get(), 259);
            // Termination is not immediate, so wait before reading the exit code and files.
            WaitForSingleObject(process.get(), 5000);
            break;
        }
    }
    // The child may have written between the last look and its end. An empty pipe ends the loop
    // even if another process still holds it open.
    if (outRead) {
        bool gotAny = false;
        while (detail::DrainPipe(outRead.get(), run.out, gotAny) && gotAny) {
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    run.exitCode = code;
    if (outKind == StdoutKind::File) run.out = ReadFile(outPath);
    run.err = WithoutWineNoise(ReadFile(errPath));
    return run;
}

} // namespace tesk::test
