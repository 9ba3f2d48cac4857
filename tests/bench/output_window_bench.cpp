// Captured output into the real Output window, the wait handling window messages, against a
// bare CreateProcess + blocking pipe read + wait in the same run, on the stand-in tool: the
// throughput of 32 MiB of child output and the cost of one run of a silent tool.
// Goals: throughput >= 0.5x, overhead per run <= 1.2x.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "build/output_pane.h"
#include "build/process_runner.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "resources/resource_ids.h"
#include "store/process_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the command with stdout and stderr on one pipe and returns the bytes read. A result of 0
// means a silent tool or a failed start, so the big runs compare it with the expected size.
unsigned long long BareRun(const std::string& commandLine) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    tesk::KernelHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &sa, 0x100000)) return 0;
    // The pipe was made with both ends inheritable; the child should get only the write end.
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = writeEnd.get();
    si.hStdError = writeEnd.get();
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a non-const command line, so it gets a copy.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    tesk::KernelHandle process(pi.hProcess), thread(pi.hThread);
    // The parent's write handle must go before the read loop: ReadFile reports the end of the pipe
    // only once every write handle is closed, so with this one open the loop would hang after the
    // child exits.
    writeEnd.reset();
    std::vector<char> buffer(65536);
    unsigned long long total = 0;
    DWORD got = 0;
    while (ReadFile(readEnd.get(), buffer.data(), 65536, &got, nullptr) && got > 0) total += got;
    // Waiting comes after the pipe is drained. With the order reversed, a child writing 32 MiB
    // would fill the pipe's buffer and block, and neither side would go on.
    WaitForSingleObject(process.get(), INFINITE);
    return total;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    std::string root = tesk::FolderPart(tesk::ExecutableFolder());
    std::string fasm = root + "\\tests\\toolchain\\fasm.exe";
    std::string home = root + "\\TESK";
    if (!tesk::FileExists(fasm) || !tesk::FileExists(home + "\\Data\\RAEdit.dll")) {
        std::printf("output_window_bench: needs the stand-in tools and the built home folder\n");
        return 1;
    }
    const unsigned long long kBig = 32ull << 20;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string script = std::string(temp) + "tesk_output_bench.script";
    FILE* f = std::fopen(script.c_str(), "wb");
    if (!f) return 1;
    // A command line with "big" gets 33,554,432 bytes of output, while the plain section sets none
    // and gives the silent tool.
    std::fprintf(f, "[fasm ? big]\r\nstdout-bytes=%llu\r\n[fasm]\r\n", kBig);
    std::fclose(f);
    // Set before any tool starts, since BareRun's children inherit this environment. The null
    // value below removes the log variable.
    SetEnvironmentVariableA("TESK_STANDIN_SCRIPT", script.c_str());
    SetEnvironmentVariableA("TESK_STANDIN_LOG", nullptr);

    std::setvbuf(stdout, nullptr, _IONBF, 0);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!tesk::InitialiseProcess(home)) return 1;
    tesk::InstallModuleHooks();
    tesk::Process().cmdreturn = tesk::RunMode::Windowed;
    tesk::WindowedStart start;
    if (!start.Start({})) return 1;
    HWND main = tesk::MainWindow();
    // Sent only when the pane is hidden, so the measures include a visible Output window.
    if (!tesk::OutputVisible()) SendMessageA(main, WM_COMMAND, IDM_VIEW_OUTPUT, 0);
    HWND editor = tesk::OutputPaneEditor();

    const std::string silent = "\"" + fasm + "\" small";
    const std::string big = "\"" + fasm + "\" big";
    // One untimed run each way, so first-time loading of the tool is not charged to either
    // measure.
    BareRun(silent);
    tesk::RunCaptured(silent);

    // With an even count the median is the upper middle value, index 15 of the sorted 30.
    const int kRuns = 30;
    std::vector<double> bare, live;
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = Clock::now();
        BareRun(silent);
        auto t1 = Clock::now();
        tesk::RunCaptured(silent);
        auto t2 = Clock::now();
        bare.push_back(Seconds(t1 - t0));
        live.push_back(Seconds(t2 - t1));
    }
    double b = Median(bare), l = Median(live);
    std::printf("captured run of a silent tool into the Output window: %.2f ms, bare %.2f ms, "
                "ratio %.2fx (goal <= 1.2x)\n", l * 1e3, b * 1e3, l / b);

    std::vector<double> bareBig, liveBig;
    for (int i = 0; i < 3; ++i) {
        // The length check below counts all text in the pane; without this the second round would
        // find 64 MiB.
        tesk::ClearOutputText();
        auto t0 = Clock::now();
        unsigned long long got = BareRun(big);
        auto t1 = Clock::now();
        uint32_t result = tesk::RunCaptured(big);
        auto t2 = Clock::now();
        long long shown = tesk::EditorTextLength(editor);
        if (got != kBig || result != 0 || shown != static_cast<long long>(kBig)) {
            std::printf("output_window_bench: lost output (bare %llu, Output window %lld, result %u)\n",
                        got, shown, result);
            return 1;
        }
        bareBig.push_back(Seconds(t1 - t0));
        liveBig.push_back(Seconds(t2 - t1));
    }
    // Times become rates here, so the ratio is live over bare and higher is better: 0.1 s for 32
    // MiB is 320 MiB/s.
    double mib = static_cast<double>(kBig) / (1 << 20);
    double rb = mib / Median(bareBig), rl = mib / Median(liveBig);
    std::printf("32 MiB into the Output window: %.1f MiB/s, bare pipe read %.1f MiB/s, ratio %.2fx "
                "(goal >= 0.5x)\n", rl, rb, rl / rb);
    tesk::ClearOutputText();
    // No close: the built home's settings file stays as it was.
    DestroyWindow(main);
    DeleteFileA(script.c_str());
    return 0;
}
