#pragma once
// The "Recent Files" list of the user settings: full paths, most recent first, at most 10.
#include <string>

namespace tesk {

class IniStore;

inline constexpr const char* kRecentFilesSection = "Recent Files";
inline constexpr unsigned kRecentFilesKept = 10;

// path goes to the head; the same path in other letter case leaves the list first.
void AddRecentFile(IniStore& store, const std::string& path);

} // namespace tesk
