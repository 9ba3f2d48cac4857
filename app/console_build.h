#pragma once
// Wires the console build mode: opening the project named on the command line and running
// Build Project or Rebuild Project on it.

namespace tesk {

// Installs the console build action of start-up (SetConsoleBuildAction).
void InstallConsoleBuild();

} // namespace tesk
