#include "store/environment.h"

#include "platform/file_system.h"
#include "store/path_macros.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

void InitialiseEnvironment() {
    ProcessState& p = Process();
    // The fixed tool-chain folders come first, so "%i", "%t" and the like in "ProjFold" and
    // "UserPath" see this installation's folders rather than whatever was inherited.
    SetEnvironmentValue("hlainc", p.home + "\\hlainc");
    SetEnvironmentValue("lib", p.home + "\\hlalib");
    SetEnvironmentValue("hlalib", p.home + "\\hlalib\\hlalib.lib");
    ResetHlaTemp();
    SetEnvironmentValue("include", p.home + "\\fasminc");

    std::string root;
    p.projectsRoot = AppSettings().user.ProjFold(root) ? PathMacros(root) : p.home + "\\Projects";

    std::string user;
    bool hasUserPath = AppSettings().user.UserPath(user);
    SetToolPath(hasUserPath, user);
}

void SetToolPath(bool hasUserPath, const std::string& userPath) {
    std::string path;
    if (hasUserPath) path = PathMacros(userPath) + ";";
    path += Process().home + "\\bin;";
    SetEnvironmentValue("PATH", path);
}

void SetHlaTemp(const std::string& folder) { SetEnvironmentValue("hlatmp", folder); }
void ResetHlaTemp() { SetHlaTemp(Process().home + "\\temp"); }

} // namespace tesk
