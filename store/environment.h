#pragma once
// The tool chain's environment variables, set in this process so every child inherits them.
#include <string>

namespace tesk {

// At start-up: PATH, "hlainc", "lib", "hlalib", "hlatmp", "include" from the home folder and
// the user's "UserPath"; also settles the projects root from "ProjFold".
void InitialiseEnvironment();

// "hlatmp": the home temp folder, or a project's own when it uses one.
void SetHlaTemp(const std::string& folder);
void ResetHlaTemp();

} // namespace tesk
