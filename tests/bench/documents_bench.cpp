// Documents with 100 MB files, in the real main window: opening through OpenDocument against the
// control's own stream-in of the same file, a tab switch between two large documents against
// two tiny ones, and a save against a plain write and flush. Ratios in one run; goals: open
// <= 1.2 (a .txt), tab switch <= 1.2, save <= 1.5.
#include <windows.h>

#include "tests/bench/bench_program.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "editor/documents.h"
#include "platform/editor_control.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "project/document.h"
#include "store/settings.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Appends whole lines, so the text can pass the requested size by less than one line, which the
// reserve covers. A line is 62 bytes with its CR LF: for 100 MiB that is 1,691,252 lines and
// 104,857,624 bytes, 24 over.
std::string BigText(size_t bytes) {
    const std::string line = "    mov( eax, ebx );  // a line of an HLA program, 60 bytes.\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

// The control calls this until it reports zero bytes or returns nonzero. At the end of the file
// ReadFile succeeds with n = 0, which ends the stream normally; a read error returns 1 and stops
// it.
DWORD CALLBACK ReadHandle(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    DWORD n = 0;
    BOOL ok = ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(size), &n, nullptr);
    *done = static_cast<LONG>(n);
    return ok ? 0 : 1;
}

// Creating and destroying the control stay outside the clock, while opening and closing the file
// are inside. The control is a child without WS_VISIBLE, so no painting is counted.
double BaselineStreamIn(const std::string& path) {
    HWND e = CreateWindowExA(0, tesk::kEditorClassName, "", WS_CHILD, 0, 0, 100, 100, tesk::MainWindow(), nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    auto start = Clock::now();
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(f), 0, ReadHandle};
    SendMessageA(e, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    CloseHandle(f);
    double ms = Ms(start, Clock::now());
    DestroyWindow(e);
    return ms;
}

double PlainWrite(const std::string& path, const std::string& data) {
    auto start = Clock::now();
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    // Writes at most 1 MiB per call and moves on by the count really written, so a short write
    // continues where it stopped.
    for (size_t at = 0; at < data.size(); at += written)
        if (!WriteFile(f, data.data() + at, static_cast<DWORD>(std::min<size_t>(data.size() - at, 1 << 20)), &written,
                       nullptr))
            break;
    // Puts the time to reach the disk into the measure, not just the copy into the file cache.
    FlushFileBuffers(f);
    CloseHandle(f);
    return Ms(start, Clock::now());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double OpenMs(const std::string& path) {
    auto start = Clock::now();
    tesk::Document* doc = tesk::OpenDocument(path);
    double ms = Ms(start, Clock::now());
    if (!doc) std::printf("could not open %s\n", path.c_str());
    return ms;
}

// Median of switches back and forth between the first two tabs.
double SwitchMs(tesk::Document& a, tesk::Document& b) {
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        // Even rounds go to b and odd ones to a, so the 21 calls alternate and the median is the
        // eleventh sorted time.
        tesk::Document& to = i % 2 ? a : b;
        auto start = Clock::now();
        tesk::ActivateDocument(to);
        times.push_back(Ms(start, Clock::now()));
    }
    return Median(times);
}

void CloseAll() {
    // Clears the modified flags first, so closing has no changed document to ask about.
    for (auto& d : tesk::Documents().items) tesk::EditorSetModified(tesk::EditorOf(*d), false);
    (void)tesk::CloseAllDocuments();
}

double PeakMb() {
    PROCESS_MEMORY_COUNTERS pmc{};
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    // Peak commit charge over the life of the process, in MiB; it includes the benchmark's own
    // copy of the text.
    return pmc.PeakPagefileUsage / 1048576.0;
}

} // namespace

int main() {
    tesk::bench::BenchProgram program;
    if (!program.Start("documents_bench_files")) return 1;
    const std::string work = program.Work();

    const std::string big = BigText(100u << 20);
    std::string txt = tesk::JoinPath(work, "big.txt"), txt2 = tesk::JoinPath(work, "big2.txt");
    std::string hla = tesk::JoinPath(work, "big.hla");
    std::string tiny = tesk::JoinPath(work, "tiny.txt"), tiny2 = tesk::JoinPath(work, "tiny2.txt");
    for (const std::string& p : {txt, txt2, hla}) tesk::WriteFileReplacing(p, big);
    tesk::WriteFileReplacing(tiny, "tiny\r\n");
    tesk::WriteFileReplacing(tiny2, "tiny\r\n");
    std::printf("documents, %zu MB files\n", big.size() >> 20);

    // Warm the file cache for both measures alike; then each measure three times, interleaved.
    BaselineStreamIn(txt);
    std::vector<double> bases, opens;
    // Alternating the two measures spreads drift in the machine's speed over both, and closing
    // each time makes the next OpenMs load the file again.
    for (int i = 0; i < 3; ++i) {
        bases.push_back(BaselineStreamIn(txt));
        opens.push_back(OpenMs(txt));
        CloseAll();
    }
    double base = Median(bases), open = Median(opens);
    std::printf("open .txt: %.0f ms, control stream-in %.0f ms, ratio %.2f (goal <= 1.2)\n", open, base, open / base);
    // The same bytes under another extension, so the extra time is put down to the scan: 500 ms
    // against 400 ms gives 20%. A negative difference counts as 0.
    double openHla = OpenMs(hla);
    std::printf("open .hla: %.0f ms, ratio %.2f; the declaration scan's share %.0f%%\n", openHla, openHla / base,
                100.0 * std::max(0.0, openHla - open) / openHla);
    CloseAll();

    tesk::Document* a = tesk::OpenDocument(txt);
    tesk::Document* b = tesk::OpenDocument(txt2);
    // -1 stands for a switch not measured because a document did not open.
    double bigSwitch = a && b ? SwitchMs(*a, *b) : -1;
    CloseAll();
    a = tesk::OpenDocument(tiny);
    b = tesk::OpenDocument(tiny2);
    double tinySwitch = a && b ? SwitchMs(*a, *b) : -1;
    CloseAll();
    std::printf("tab switch: 100 MB %.3f ms, tiny %.3f ms, ratio %.2f (goal <= 1.2)\n", bigSwitch, tinySwitch,
                bigSwitch / tinySwitch);

    a = tesk::OpenDocument(txt);
    double plain = PlainWrite(txt2, big);
    // The flag is set before the clock starts because the text itself was never edited. The backup
    // count stays in the settings, so each call sets its own.
    auto saveMs = [&](unsigned backups) {
        tesk::AppSettings().working.backups = backups;
        tesk::EditorSetModified(tesk::EditorOf(*a), true);
        auto t = Clock::now();
        tesk::SaveDocument(*a);
        return Ms(t, Clock::now());
    };
    double save = a ? saveMs(0) : -1;
    double withCopy = a ? saveMs(1) : -1;
    std::printf("save: %.0f ms, plain write and flush %.0f ms, ratio %.2f (goal <= 1.5); with one backup copy %.0f ms\n",
                save, plain, save / plain, withCopy);
    std::printf("peak memory %.0f MB for %zu MB of text\n", PeakMb(), big.size() >> 20);
    CloseAll();
    for (const std::string& p : {txt, txt2, hla, tiny, tiny2}) tesk::DeleteFileAt(p);
    // Succeeds only on an empty folder, hence after the deletes.
    RemoveDirectoryA(work.c_str());
    return 0;
}
