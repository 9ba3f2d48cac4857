/*
 * Passing no flags makes MoveFileExA fail on an existing target and refuse to copy across volumes.
 */
#include "project/project_manager_disk.h"

#include <windows.h>

namespace tesk {

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }

} // namespace tesk
