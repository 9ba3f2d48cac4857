#pragma once
// Process-wide state set up at start-up and read everywhere.
#include <string>

namespace tesk {

enum class RunMode { Windowed = 0, ConsoleBuild = 1, ConsoleRebuild = 2 };

struct ProcessState {
    std::string home;             // folder of the executable, no trailing "\"
    std::string userSettingsPath; // home\Data\TESK.ini
    std::string templatesFolder;  // home\Data\Templates
    std::string projectsRoot;     // "ProjFold" expanded, or home\Projects
    RunMode cmdreturn = RunMode::Windowed;

    bool ConsoleMode() const { return cmdreturn != RunMode::Windowed; }
};

ProcessState& Process();
void ResetProcessState(); // tests

// Paths hold at most this many characters where the user can see them.
constexpr std::size_t kMaxPath = 300;

} // namespace tesk
