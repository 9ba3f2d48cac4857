#pragma once
// Start-up, the console build and shutdown: the order of everything before the first message
// and after the last one.
#include <functional>
#include <string>
#include <vector>

namespace tesk {

// Builds (or rebuilds) the named project in console mode and returns the number of errors
// the build returned. Installed by the build; without one, nothing is built.
using ConsoleBuildAction = std::function<unsigned(const std::string& project, bool rebuild)>;
void SetConsoleBuildAction(ConsoleBuildAction action);

// Opens one command-line argument in windowed mode (a project or a document). Installed by
// the main window; without one, arguments are ignored.
using OpenArgumentAction = std::function<void(const std::string& argument)>;
void SetOpenArgumentAction(OpenArgumentAction action);

// The whole program: returns the process exit code.
int RunTesk(const std::vector<std::string>& args);

// Steps 1 to 9 of start-up: process state, settings, environment. False when the system
// settings file cannot be opened (the installation is broken).
bool InitialiseProcess(const std::string& home);

} // namespace tesk
