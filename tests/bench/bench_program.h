#pragma once
// The real program inside a benchmark process: the built home folder beside the benchmarks,
// the start-up steps and the main window, a scratch folder for the benchmark's files, and every
// message box printed and answered with its default (no box may wait for a click).
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "app/wiring.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace tesk::bench {

class BenchProgram {
public:
    // False when the program could not start.
    bool Start(const std::string& workFolderName) {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string bench = FolderPart(exe);
        work_ = JoinPath(bench, workFolderName);
        CreateDirectoryAt(work_);
        SetMessageBoxHandler([](const MessageBoxRequest& r) {
            std::printf("box: %s\n", ConsoleBoxLine(r).c_str());
            return DefaultAnswer(r.style);
        });
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        if (!InitialiseProcess(JoinPath(FolderPart(bench), "TESK"))) return false;
        InstallModuleHooks();
        return start_.Start({});
    }
    const std::string& Work() const { return work_; }

private:
    std::string work_;
    WindowedStart start_;
};

} // namespace tesk::bench
