/*
 * Sets the environment variables and the projects root from the home folder and the user's
 * settings. InitialiseEnvironment does it all in one go, while SetToolPath and the temp folder
 * functions can also be called alone to change one value. Process().home must be filled in before
 * any of this.
 */
#include "store/environment.h"

#include "platform/file_system.h"
#include "platform/message_box.h"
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

std::string ToolPathValue(bool hasUserPath, const std::string& expandedUserPath,
                          const std::string& homeBin, bool& cut) {
    // Set on each call, so the caller need not clear it.
    cut = false;
    std::string tail = homeBin + ";";
    if (!hasUserPath) return tail;
    std::string user = expandedUserPath;
    if (user.size() + 1 + tail.size() > kMaxEnvironmentValue) {
        cut = true;
        // The system would refuse the whole value and leave the inherited PATH, without bin\.
        size_t room = kMaxEnvironmentValue > tail.size() + 1
                          ? kMaxEnvironmentValue - tail.size() - 1
                          : 0;
        // Cuts between entries. If the limit were 20, a tail of 7 leaves room 12;
        // "C:\\aaa;C:\\bbbb" has its last ";" at 6 and shrinks to "C:\\aaa".
        size_t end = user.rfind(';', room);
        user.resize(end == std::string::npos ? 0 : end);
        // Avoids a leading ";" when not even the first entry fits.
        if (user.empty()) return tail;
    }
    return user + ";" + tail;
}

void SetToolPath(bool hasUserPath, const std::string& userPath) {
    bool cut = false;
    std::string homeBin = Process().home + "\\bin";
    // Replaces PATH as a whole; bin comes last, behind the user's folders.
    SetEnvironmentValue("PATH", ToolPathValue(hasUserPath, PathMacros(userPath), homeBin, cut));
    if (cut)
        WarningBox("UserPath was cut: PATH holds at most " + std::to_string(kMaxEnvironmentValue) +
                   " characters, and " + homeBin + " must stay on it");
}

void SetHlaTemp(const std::string& folder) { SetEnvironmentValue("hlatmp", folder); }
void ResetHlaTemp() { SetHlaTemp(Process().home + "\\temp"); }

} // namespace tesk
