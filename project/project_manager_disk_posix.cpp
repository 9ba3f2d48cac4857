/*
 * Checks with lstat because rename would replace an existing file; lstat also counts a dangling
 * symbolic link as a taken name.
 */
#include "project/project_manager_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tesk {

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

} // namespace tesk
