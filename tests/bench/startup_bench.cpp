// Start-up to the message loop: TESK.exe from a fresh home folder until WaitForInputIdle
// returns, against a minimal window program measured the same way in the same run (median
// after a warm-up, runs interleaved). Goal: <= 1.5x.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/handles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Carries the process id into the window enumeration and the window found back out, through the
// LPARAM of EnumWindows.
struct Found {
    DWORD pid;
    HWND window;
};

BOOL CALLBACK FindWindowOf(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<Found*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Visible and without an owner: this passes over hidden helper windows and owned dialogs.
    // Returning FALSE stops the enumeration, so the first match is the one kept.
    if (pid == f->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        f->window = w;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from CreateProcess until the program waits for input; then it is closed.
double StartOnce(const std::string& program, const std::string& folder) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + program + "\"";
    // Taken before CreateProcessA, so creating the process and loading the program count as
    // start-up.
    auto start = Clock::now();
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &pi))
        return -1;
    tesk::KernelHandle process(pi.hProcess), thread(pi.hThread);
    // Returns 0 once the program is idle, and another value on a timeout after 60 seconds or on
    // failure.
    DWORD idle = WaitForInputIdle(process.get(), 60000);
    // Read before the window search, so neither the search nor the shutdown below is counted.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Found f{pi.dwProcessId, nullptr};
    // The program can be idle before its window is visible, so the search is repeated up to 200
    // times with 10 ms pauses, about two seconds in all.
    for (int i = 0; i < 200 && !f.window; ++i) {
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
        if (!f.window) Sleep(10);
    }
    if (f.window) PostMessageA(f.window, WM_CLOSE, 0, 0);
    // A program that ignores WM_CLOSE, or whose window was not found, is ended after 20 seconds so
    // that it does not run on into the next measurement.
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);
    // The failure is reported only here, after the program has been closed; main stops at a
    // negative time.
    return idle == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool CopyTree(const std::string& from, const std::string& to) {
    // SHFileOperationA reads a list of names, each ended by a null character, with one more null
    // ending the list. The explicit length is needed because "\0" alone would build an empty
    // string.
    std::string src = from + std::string("\0", 1) + std::string("\0", 1);
    std::string dst = to + std::string("\0", 1) + std::string("\0", 1);
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_COPY;
    op.pFrom = src.c_str();
    op.pTo = dst.c_str();
    // No prompts and no error windows, so the bench can run unattended; failure shows only in the
    // return value.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | FOF_SILENT;
    return SHFileOperationA(&op) == 0;
}

} // namespace

int main() {
    std::string bench = tesk::ExecutableFolder();
    std::string built = tesk::JoinPath(tesk::FolderPart(bench), "TESK");
    std::string minimal = tesk::JoinPath(bench, "support\\minimal_window.exe");
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The process id keeps two benches running at once out of each other's home folder.
    std::string home = std::string(temp) + "tesk_startup_bench_" + std::to_string(GetCurrentProcessId());
    if (!tesk::FileExists(minimal) || !CopyTree(built, home)) {
        std::printf("startup_bench: needs %s and the built home %s\n", minimal.c_str(), built.c_str());
        return 1;
    }
    std::string tesk = home + "\\TESK.exe";
    std::string settings = home + "\\Data\\TESK.ini";
    constexpr int kWarmUp = 2, kRuns = 9;
    std::vector<double> ours, baseline;
    // Eleven rounds with the first two dropped leave nine samples each, so the median is the fifth
    // smallest.
    for (int i = 0; i < kWarmUp + kRuns; ++i) {
        DeleteFileA(settings.c_str()); // every start finds a fresh home
        double a = StartOnce(tesk, home);
        double b = StartOnce(minimal, tesk::FolderPart(minimal));
        if (a < 0 || b < 0) {
            std::printf("startup_bench: a program did not reach its message loop\n");
            return 1;
        }
        if (i >= kWarmUp) {
            ours.push_back(a);
            baseline.push_back(b);
        }
    }
    double m = Median(ours), base = Median(baseline);
    std::printf("start-up to the message loop: TESK %.1f ms, minimal window %.1f ms, ratio %.2f (goal <= 1.5)\n",
                m, base, base > 0 ? m / base : 0.0);
    SHFILEOPSTRUCTA op{};
    std::string gone = home + std::string("\0\0", 2);
    op.wFunc = FO_DELETE;
    op.pFrom = gone.c_str();
    // FOF_ALLOWUNDO is absent, so the copied home is deleted outright instead of going to the
    // recycle bin.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
    return 0;
}
