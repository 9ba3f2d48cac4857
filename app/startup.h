#pragma once
// Start-up, the console build and shutdown: the order of everything before the first message
// and after the last one.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace tesk {

// Builds (or rebuilds) the named project in console mode and returns the number of errors
// the build returned. Installed by the build; without one, nothing is built.
using ConsoleBuildAction = std::function<unsigned(const std::string& project, bool rebuild)>;
void SetConsoleBuildAction(ConsoleBuildAction action);

// Opens one command-line argument in windowed mode (a project or a document). Installed by
// the main window; without one, arguments are ignored.
using OpenArgumentAction = std::function<void(const std::string& argument)>;
void SetOpenArgumentAction(OpenArgumentAction action);
// With "Restore Project" and no arguments: the files open at the last close (after the project).
void SetRestoreFilesAction(std::function<void()> action);

// The whole program: returns the process exit code.
int RunTesk(const std::vector<std::string>& args);

// Steps 1 to 9 of start-up: process state, settings, environment. False when the system
// settings file cannot be opened (the installation is broken).
bool InitialiseProcess(const std::string& home);

// Steps 12 to 18 of a windowed start, without the loop: the editor libraries, the main window
// (created, shown), the accelerators, the command-line arguments (or the last project) and the
// first command states. The libraries stay loaded, and the window alive, while this lives.
class WindowedStart {
public:
    WindowedStart() = default;
    WindowedStart(const WindowedStart&) = delete;
    WindowedStart& operator=(const WindowedStart&) = delete;
    ~WindowedStart();
    // False (after its fatal box) when a library is missing or the window cannot be made.
    bool Start(const std::vector<std::string>& args);

private:
    bool LoadLibraries();
    ModuleHandle codeEditor_, hexEditor_, richEdit_;
};

// Opens the command-line arguments from the last to the first; without any, the last project
// when "Restore Project" is 1.
void OpenStartupArguments(const std::vector<std::string>& args);

} // namespace tesk
