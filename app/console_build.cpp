#include "app/console_build.h"

#include "app/startup.h"
#include "build/launch.h"
#include "project/project.h"

namespace tesk {

namespace {
unsigned BuildFromCommandLine(const std::string& project, bool rebuild) {
    // Nothing built is no success: the caller must not take a missing project for a clean build.
    if (!OpenProjectForBuild(project)) return 1;
    return LaunchAction({.mode = rebuild ? LaunchMode::RebuildProject : LaunchMode::BuildProject});
}
} // namespace

void InstallConsoleBuild() {
    SetConsoleBuildAction(BuildFromCommandLine);
}

} // namespace tesk
