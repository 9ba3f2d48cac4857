#include "app/console_build.h"

#include <utility>

#include "app/startup.h"
#include "build/launch.h"
#include "platform/append.h"
#include "project/project.h"

namespace tesk {

namespace {
unsigned BuildFromCommandLine(const std::string& project, bool rebuild) {
    // The loader speaks only of trouble (entries and jobs it refused, files it could not
    // take): what it left out is not built, so the run is no clean success either.
    bool loadReported = false;
    AppendSink console = SetAppendSink(nullptr);
    SetAppendSink([&](std::string_view text) {
        loadReported = true;
        if (console) console(text);
    });
    bool opened = OpenProjectForBuild(project);
    SetAppendSink(std::move(console));
    // Nothing built is no success: the caller must not take a missing project for a clean build.
    if (!opened) return 1;
    uint32_t errors =
        LaunchAction({.mode = rebuild ? LaunchMode::RebuildProject : LaunchMode::BuildProject});
    return errors + (loadReported ? 1 : 0);
}
} // namespace

void InstallConsoleBuild() {
    SetConsoleBuildAction(BuildFromCommandLine);
}

} // namespace tesk
