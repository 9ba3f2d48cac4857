#pragma once
// The tool chain's environment variables, set in this process so every child inherits them.
#include <string>

namespace tesk {

// At start-up: "hlainc", "lib", "hlalib", "hlatmp", "include" from the home folder, the
// projects root from "ProjFold" (path macros expanded; home\Projects without the key), and
// PATH from the expanded "UserPath" and home\bin. Needs Process().home and the user settings.
void InitialiseEnvironment();

// PATH: the expanded user path and ";" when there is one (hasUserPath), then home\bin;. The
// paths dialog calls it again when it is confirmed with a non-empty user path.
void SetToolPath(bool hasUserPath, const std::string& userPath);

// "hlatmp": the home temp folder, or a project's own when it uses one.
void SetHlaTemp(const std::string& folder);
void ResetHlaTemp();

} // namespace tesk
