#include "store/environment.h"

#include "platform/file_system.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

void InitialiseEnvironment() {
    ProcessState& p = Process();
    std::string root;
    p.projectsRoot = AppSettings().user.ProjFold(root) ? root : JoinPath(p.home, "Projects");

    std::string path;
    std::string user;
    if (AppSettings().user.UserPath(user)) path = user + ";";
    path += p.home + "\\bin;";
    SetEnvironmentValue("PATH", path);
    SetEnvironmentValue("hlainc", p.home + "\\hlainc");
    SetEnvironmentValue("lib", p.home + "\\hlalib");
    SetEnvironmentValue("hlalib", p.home + "\\hlalib\\hlalib.lib");
    ResetHlaTemp();
    SetEnvironmentValue("include", p.home + "\\fasminc");
}

void SetHlaTemp(const std::string& folder) { SetEnvironmentValue("hlatmp", folder); }
void ResetHlaTemp() { SetHlaTemp(Process().home + "\\temp"); }

} // namespace tesk
