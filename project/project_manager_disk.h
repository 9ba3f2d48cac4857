#pragma once
// The two file-system calls the Project Manager needs beyond platform/file_system.h.
#include <string>

namespace tesk {

// Renames a file or folder; fails when something of the new name exists (never replaces it).
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
// Removes an empty folder; fails for one that holds anything.
bool RemoveEmptyFolder(const std::string& path);

} // namespace tesk
