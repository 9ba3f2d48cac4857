// Deciding that nothing needs compiling: a job of 500 HLA units, every object newer than its
// source and its header, built with the build action (no tool runs), against a bare loop
// that reads the same files' write times. The ratio is what the build's own bookkeeping costs
// on top of the file-system queries it cannot avoid.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "build/build_steps.h"
#include "platform/append.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "store/process_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFiles = 500;
// An odd count, so the median is a real middle value: index 10 of 21 sorted times.
constexpr int kRounds = 21;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The copy is sorted, so the caller's order stays; v must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Creates or overwrites the file and then stamps its last-write time, so the newer-than checks
// don't depend on how fast the files are made. The 64-bit time is split into the low and high
// halves of a FILETIME, and the stamp comes after the write because writing would change it.
void Write(const std::string& path, const std::string& text, uint64_t time) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

} // namespace

int main() {
    char tempPath[MAX_PATH];
    GetTempPathA(sizeof tempPath, tempPath);
    std::string root = std::string(tempPath) + "tesk_uptodate_bench";
    std::error_code ec;
    // Clears what an interrupted run left; with ec a missing folder raises no exception.
    std::filesystem::remove_all(root, ec);
    std::string folder = root + "\\big";
    std::filesystem::create_directories(folder, ec);

    // FILETIME ticks are 100 ns, so 36,000,000,000 of them put the objects one hour after the
    // sources.
    const uint64_t older = 133000000000000000ull, newer = older + 36000000000ull;
    std::string files;
    Write(folder + "\\common.hhf", "// shared\r\n", older);
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "unit" + std::to_string(i);
        Write(folder + "\\" + name + ".hla", "unit " + name + ";\r\n", older);
        Write(folder + "\\" + name + ".obj", "obj\r\n", newer);
        files += name + ".hla,,hlaunit\r\n";
    }
    Write(folder + "\\big.hpr",
          "[HPR Settings]\r\nProject Version=10\r\nuseunits=false\r\n\r\n[HPR Jobs]\r\nbig\r\n"
          "\r\n[big.files]\r\n" + files + "\r\n[big]\r\ntype=library\r\noutput=big.lib\r\n",
          older);

    tesk::Process().home = root;
    tesk::Process().projectsRoot = root;
    tesk::Process().cmdreturn = tesk::RunMode::ConsoleBuild; // no windows
    tesk::SetAppendSink([](std::string_view) {});
    tesk::OpenProject(folder + "\\big.hpr");
    if (!tesk::ProjectIsOpen()) {
        std::printf("build_uptodate_bench: the project did not open\n");
        return 1;
    }
    std::vector<tesk::Document*> docs;
    for (auto& d : tesk::Documents().items) {
        // Set by hand for each unit; the bare loop reads dependencies[0] without a check.
        d->dependencies = {"common.hhf"};
        docs.push_back(d.get());
    }

    std::vector<double> build, bare;
    // Collects results from both loops and is printed at the end, so the compiler cannot drop the
    // work being timed.
    unsigned long long sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point t0 = Clock::now();
        // Emptied each round, so the list holds one round's objects and not 21 rounds' worth.
        tesk::ClearObjects();
        for (tesk::Document* d : docs) sink += tesk::ProcessFile(tesk::BuildAction::Build, *d);
        Clock::time_point t1 = Clock::now();
        sink += tesk::ObjectList().size();
        for (tesk::Document* d : docs) {
            // Swaps the four-character extension: "unit7.hla" becomes "unit7.obj". With the source
            // and header this makes three time reads per document, 1,500 a round.
            std::string object = d->displayName.substr(0, d->displayName.size() - 4) + ".obj";
            uint64_t target = tesk::FileWriteTime(object);
            sink += tesk::FileWriteTime(d->fullPath) > target;
            sink += tesk::FileWriteTime(d->dependencies[0]) > target;
        }
        Clock::time_point t2 = Clock::now();
        build.push_back(Seconds(t1 - t0));
        bare.push_back(Seconds(t2 - t1));
    }
    double b = Median(build), r = Median(bare);
    std::printf("up-to-date decision, %d files: build %.3f ms, bare time reads %.3f ms, ratio %.2f"
                " (objects listed: %zu bytes; %llu)\n",
                kFiles, b * 1e3, r * 1e3, b / r, tesk::ObjectList().size(), sink);
    tesk::ResetProject();
    // Windows will not remove a folder that is a process's current directory, so the process moves
    // out of the tree first.
    tesk::SetCurrentDirectoryTo(tempPath);
    std::filesystem::remove_all(root, ec);
    return 0;
}
