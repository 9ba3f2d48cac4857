#include "app/console_build.h"

#include "app/startup.h"

namespace tesk {

void InstallConsoleBuild() {
    // The project loader and the build actions come with their own modules; until they are
    // wired here a console build opens nothing and reports no errors.
    SetConsoleBuildAction([](const std::string&, bool) -> unsigned { return 0; });
}

} // namespace tesk
