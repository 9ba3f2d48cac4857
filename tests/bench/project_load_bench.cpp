// Opening a project, as the console build opens it: reading the file, checking every entry
// against the disk and building the job and document lists, for generated projects of 1,000,
// 10,000 and 100,000 jobs. Each job has a section, a library, a source that exists and one
// that is missing (reported). The time per job must not grow with the size of the project:
// the ratio of the largest project's time per job to the smallest's is the figure to watch
// (below 2 means the load is linear). Beside it, each size's time against a bare loop over the
// same file: reading it whole and asking the disk once for each entry that is looked for,
// which no load can avoid.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/append.h"
#include "platform/file_system.h"
#include "project/document.h"
#include "project/project.h"
#include "store/process_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSources = 64; // the existing sources, shared by the jobs
constexpr int kSizes[] = {1000, 10000, 100000};

std::string ProjectText(int jobs) {
    std::string list, sections;
    for (int i = 0; i < jobs; ++i) {
        std::string name = "job" + std::to_string(i);
        list += name + "\r\n";
        sections += "\r\n[" + name + "]\r\ntype=modular\r\nconsole=true\r\noutput=" + name +
                    ".exe\r\n\r\n[" + name + ".files]\r\nkernel32.lib,,extlinked\r\nunit" +
                    std::to_string(i % kSources) + ".hla,src,hlaunit\r\ngone" +
                    std::to_string(i) + ".hla,src,hlaunit\r\n\r\n[" + name +
                    ".link]\r\n-machine:ix86\r\n";
    }
    return "[HPR Settings]\r\nProject Version=10\r\n\r\n[HPR Jobs]\r\n" + list + sections;
}

// Seconds for one open, the best of rounds.
double TimeOpen(const std::string& path, int rounds, std::size_t& documents,
                std::size_t& warnings) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        warnings = 0;
        Clock::time_point t0 = Clock::now();
        tesk::OpenProject(path);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        best = std::min(best, s);
        documents = tesk::Documents().items.size();
        if (!tesk::ProjectIsOpen()) return -1;
        tesk::ResetProject(); // forgets it without writing the file back
    }
    return best;
}

// The same file read whole and its entries' files asked for, the best of rounds.
double TimeBare(const std::string& path, int jobs, int rounds, unsigned long long& sink) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        Clock::time_point t0 = Clock::now();
        std::string text;
        tesk::ReadWholeFile(path, text);
        sink += text.size();
        for (int i = 0; i < jobs; ++i) {
            std::string unit = "src\\unit" + std::to_string(i % kSources) + ".hla";
            std::string gone = "src\\gone" + std::to_string(i) + ".hla";
            sink += GetFileAttributesA(unit.c_str()) != INVALID_FILE_ATTRIBUTES;
            sink += GetFileAttributesA(gone.c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main() {
    char tempPath[MAX_PATH];
    GetTempPathA(sizeof tempPath, tempPath);
    std::string root = std::string(tempPath) + "tesk_project_load_bench";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root + "\\big\\src", ec);
    for (int i = 0; i < kSources; ++i)
        tesk::WriteFileReplacing(root + "\\big\\src\\unit" + std::to_string(i) + ".hla",
                                 "unit u;\r\nend u;\r\n");

    tesk::Process().home = root;
    tesk::Process().projectsRoot = root;
    tesk::Process().cmdreturn = tesk::RunMode::ConsoleBuild; // no windows
    std::size_t warnings = 0;
    unsigned long long sink = 0;
    tesk::SetAppendSink([&](std::string_view) { ++warnings; });

    std::vector<double> perJob;
    for (int jobs : kSizes) {
        std::string path = root + "\\big\\big.hpr";
        if (!tesk::WriteFileReplacing(path, ProjectText(jobs))) {
            std::printf("project_load_bench: could not write %s\n", path.c_str());
            return 1;
        }
        std::size_t documents = 0;
        const int rounds = jobs <= 10000 ? 5 : 2;
        double seconds = TimeOpen(path, rounds, documents, warnings);
        if (seconds < 0) {
            std::printf("project_load_bench: the project of %d jobs did not open\n", jobs);
            return 1;
        }
        perJob.push_back(seconds / jobs);
        tesk::SetCurrentDirectoryTo(root + "\\big");
        double bare = TimeBare(path, jobs, rounds, sink);
        std::printf("open, %6d jobs: %9.1f ms, %6.2f us per job (%zu documents, %zu warnings);"
                    " bare read and disk checks %8.1f ms, ratio %.2f\n",
                    jobs, seconds * 1e3, seconds / jobs * 1e6, documents, warnings, bare * 1e3,
                    seconds / bare);
    }
    std::printf("time per job, %d jobs against %d: ratio %.2f (linear below 2; %llu)\n",
                kSizes[2], kSizes[0], perJob.back() / perJob.front(), sink);
    tesk::SetCurrentDirectoryTo(tempPath);
    std::filesystem::remove_all(root, ec);
    return 0;
}
