// Process runner against a bare CreateProcess + drain + wait loop, in the same run, on the
// stand-in tool: the cost of one captured run of a silent tool, and the throughput of 64 MiB
// of child output. Goals: overhead <= 1.2x, throughput >= 0.5x.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "build/process_runner.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "platform/handles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts any clock duration to fractional seconds; main scales it to milliseconds or divides MiB
// by it.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CreatePipe, the child with the pipe as its output, read until every writer is gone, wait.
unsigned long long BareRun(const std::string& commandLine, DWORD readSize) {
    // TRUE makes both pipe ends inheritable, since the child can write to writeEnd only if it
    // inherits that handle.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    tesk::KernelHandle readEnd, writeEnd;
    // Asks for a 1 MiB pipe buffer (0x100000 bytes). A failure returns 0 bytes, which main's
    // comparison with kBig catches in the big runs.
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &sa, 0x100000)) return 0;
    // The child must not inherit the read end: holding a copy of it, the child would keep the pipe
    // alive even after the parent closed its own.
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Without these two flags, the handles and wShowWindow set below would be ignored.
    si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = writeEnd.get();
    si.hStdError = writeEnd.get();
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a writable buffer for the command line, so the const parameter is
    // copied first.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    tesk::KernelHandle process(pi.hProcess), thread(pi.hThread);
    // Must come before the read loop. ReadFile reports the end of the pipe only once the last
    // write handle is closed, so with this one open the loop would block after the child has
    // exited.
    writeEnd.reset();
    std::vector<char> buffer(readSize);
    unsigned long long total = 0;
    DWORD got = 0;
    while (ReadFile(readEnd.get(), buffer.data(), readSize, &got, nullptr) && got > 0) total += got;
    // The output can end before the process does; waiting puts the child's exit into the measured
    // time too.
    WaitForSingleObject(process.get(), INFINITE);
    return total;
}

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty. An
// even count gives the upper of the two middle values: index 15 of 30 samples.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    std::string tools = tesk::JoinPath(tesk::FolderPart(tesk::ExecutableFolder()), "tests\\toolchain");
    std::string fasm = tools + "\\fasm.exe";
    if (!tesk::FileExists(fasm)) {
        std::printf("process_runner_bench: no stand-in tool at %s (build the standin target)\n",
                    fasm.c_str());
        return 1;
    }
    const unsigned long long kBig = 64ull << 20;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string script = std::string(temp) + "tesk_runner_bench.script";
    // Binary mode keeps the "\r\n" written below from becoming "\r\r\n".
    FILE* f = std::fopen(script.c_str(), "wb");
    if (!f) return 1;
    std::fprintf(f, "[fasm ? big]\r\nstdout-bytes=%llu\r\n[fasm]\r\n", kBig);
    std::fclose(f);
    // Set in this process's own environment, which BareRun's child inherits because CreateProcessA
    // gets a null environment block.
    SetEnvironmentVariableA("TESK_STANDIN_SCRIPT", script.c_str());
    // A null value removes the variable, so a setting left in the calling shell does not reach the
    // children.
    SetEnvironmentVariableA("TESK_STANDIN_LOG", nullptr);

    unsigned long long captured = 0;
    tesk::SetAppendSink([](std::string_view) {});
    // Adds up sizes without keeping the text. The lambda holds a reference to captured, which
    // therefore has to outlive the runs.
    tesk::SetCaptureSink([&captured](std::string_view t) { captured += t.size(); });

    const std::string silent = "\"" + fasm + "\" small";
    const std::string big = "\"" + fasm + "\" big";
    // Warm-up: the first start of a program pays for loading it.
    BareRun(silent, 4091);
    tesk::RunCaptured(silent);

    const int kRuns = 30;
    std::vector<double> bare, runner;
    // Each round times one bare run and one runner run back to back, so a change in machine load
    // during the bench touches both sets of samples.
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = Clock::now();
        BareRun(silent, 4091);
        auto t1 = Clock::now();
        tesk::RunCaptured(silent);
        auto t2 = Clock::now();
        bare.push_back(Seconds(t1 - t0));
        runner.push_back(Seconds(t2 - t1));
    }
    double bareRun = Median(bare), runnerRun = Median(runner);
    std::printf("captured run of a silent tool: runner %.2f ms, bare %.2f ms, ratio %.2fx (goal <= 1.2x)\n",
                runnerRun * 1e3, bareRun * 1e3, runnerRun / bareRun);

    std::vector<double> bareSmall, bareLarge, runnerBig;
    for (int i = 0; i < 3; ++i) {
        auto t0 = Clock::now();
        // 64 MiB in 4,091-byte reads takes at least 16,405 ReadFile calls; the 64 KiB reads below
        // can do it in 1,024.
        unsigned long long a = BareRun(big, 4091);
        auto t1 = Clock::now();
        unsigned long long b = BareRun(big, 65536);
        auto t2 = Clock::now();
        // The sink only ever adds, so without this reset the second round would end at twice kBig
        // and be reported as lost output.
        captured = 0;
        uint32_t result = tesk::RunCaptured(big);
        auto t3 = Clock::now();
        // A run that dropped bytes would look fast, so a round's times are kept only when the
        // three byte counts match and the runner returned 0.
        if (a != kBig || b != kBig || captured != kBig || result != 0) {
            std::printf("process_runner_bench: lost output (bare %llu / %llu, runner %llu, result %u)\n",
                        a, b, captured, result);
            return 1;
        }
        bareSmall.push_back(Seconds(t1 - t0));
        bareLarge.push_back(Seconds(t2 - t1));
        runnerBig.push_back(Seconds(t3 - t2));
    }
    double mib = static_cast<double>(kBig) / (1 << 20);
    // The three rates share the same size, so r / l is simply the bare time divided by the runner
    // time.
    double r = mib / Median(runnerBig), s = mib / Median(bareSmall), l = mib / Median(bareLarge);
    std::printf("64 MiB of output: runner %.0f MiB/s, bare read (64 KiB reads) %.0f MiB/s, "
                "ratio %.2fx (goal >= 0.5x)\n", r, l, r / l);
    std::printf("                  bare read (4,091-byte reads) %.0f MiB/s, ratio %.2fx\n", s, r / s);
    DeleteFileA(script.c_str());
    return 0;
}
