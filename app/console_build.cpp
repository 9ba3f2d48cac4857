#include "app/console_build.h"

#include <vector>

#include "app/startup.h"
#include "build/launch.h"
#include "navigation/scanner.h"
#include "project/document.h"
#include "project/project.h"
#include "project/project_hooks.h"
#include "store/settings.h"

namespace tesk {

namespace {
// Without windows nothing keeps the declarations, but the build still needs each program's
// and unit's include list for its out-of-date rule: scan, keep the list, drop the rest.
void ScanForDependencies(Document& doc) {
    std::vector<ScanTarget> targets;
    targets.reserve(Documents().items.size());
    for (const auto& d : Documents().items)
        targets.push_back({d->fullPath, d->displayName, static_cast<int>(d->fileType), nullptr});
    DocumentDeclarations declarations;
    ScanTarget self{doc.fullPath, doc.displayName, static_cast<int>(doc.fileType), &declarations};
    ScanContext context{targets, (AppSettings().working.optionFlags & kOptAutoDependency) != 0};
    ScanDocument(self, context);
    doc.dependencies = std::move(declarations.dependencies);
}

unsigned BuildFromCommandLine(const std::string& project, bool rebuild) {
    InstalledProjectHooks().scanDocument = ScanForDependencies;
    // Nothing built is no success: the caller must not take a missing project for a clean build.
    if (!OpenProjectForBuild(project)) return 1;
    return LaunchAction(1, 0, nullptr, rebuild ? kLaunchRebuildProject : kLaunchBuildProject);
}
} // namespace

void InstallConsoleBuild() {
    InstallLaunchActionForProject();
    SetConsoleBuildAction(BuildFromCommandLine);
}

} // namespace tesk
