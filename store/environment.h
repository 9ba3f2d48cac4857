#pragma once
// The tool chain's environment variables, set in this process so every child inherits them.
#include <cstddef>
#include <string>

namespace tesk {

// At start-up: "hlainc", "lib", "hlalib", "hlatmp", "include" from the home folder, the
// projects root from "ProjFold" (path macros expanded; home\Projects without the key), and
// PATH from the expanded "UserPath" and home\bin. Needs Process().home and the user settings.
void InitialiseEnvironment();

// PATH: the expanded user path and ";" when there is one (hasUserPath), then home\bin;. The
// paths dialog calls it again when it is confirmed with a non-empty user path. A user path too
// long for PATH is cut (a warning says so), so home\bin is always on it.
void SetToolPath(bool hasUserPath, const std::string& userPath);

// The longest value the system keeps in an environment variable.
inline constexpr std::size_t kMaxEnvironmentValue = 32766;

// The PATH value of SetToolPath from the expanded user path: when the whole would pass
// kMaxEnvironmentValue, the user path keeps only its folders that fit (cut after a ";") and
// cut is set.
std::string ToolPathValue(bool hasUserPath, const std::string& expandedUserPath,
                          const std::string& homeBin, bool& cut);

// "hlatmp": the home temp folder, or a project's own when it uses one.
void SetHlaTemp(const std::string& folder);
void ResetHlaTemp();

} // namespace tesk
