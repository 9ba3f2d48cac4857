/*
 * Does the file, folder, time and environment work with POSIX calls and reports failure through
 * return values. Copying is a whole read followed by a replacing write, so it takes on the device
 * refusal of the one and the temporary file of the other. Listing and existence checks rest on
 * stat, which follows symbolic links. The current directory and the environment belong to the
 * whole process, so a change made here shows in later calls from any thread.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tesk {

bool WriteFileReplacing(const std::string& path, std::string_view data) {
    // The name sits in the target's own folder because rename cannot cross file systems; the
    // process id keeps two processes apart.
    std::string temp = path + ".tesk-" + std::to_string(getpid()) + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // "&& ok" comes last so that every step runs after a failure too, fclose above all. The order
    // matters: fflush hands the buffer to the kernel, and only then can fsync push it to disk.
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    if (IsDeviceName(path)) return false;
    // Non-blocking: opening a FIFO would otherwise wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Asked of the open descriptor, not the path, so the file checked is the file read.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string data;
    // The size is only a hint for the allocation; the loop reads until read gives 0, so a file
    // that grows or reports size 0 is still read whole.
    if (ok && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    while (ok) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    // On failure contents keeps its old value.
    if (ok) contents = std::move(data);
    return ok;
}

PathKind KindOfPath(const std::string& path) {
    if (IsDeviceName(path)) return PathKind::Device;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::File;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Device;
}

bool FileExists(const std::string& path) { return KindOfPath(path) == PathKind::File; }

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectoryAt(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || DirectoryExists(path);
}

bool DeleteFileAt(const std::string& path) { return unlink(path.c_str()) == 0; }

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite) {
    if (!overwrite && FileExists(to)) return false;
    std::string data;
    return ReadWholeFile(from, data) && WriteFileReplacing(to, data);
}

bool MoveFileTo(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

uint64_t FileWriteTime(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    // Seconds become 100 ns units: 2 s and 500 ns give 20,000,005. The count starts in 1970, where
    // Windows starts in 1601.
    return static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000u +
           static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        // A "*" also matches "." and ".."; FileExists drops them as folders.
        if (fnmatch(pattern.c_str(), entry->d_name, 0) == 0 &&
            FileExists(JoinPath(folder, entry->d_name)))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return JoinPath(CurrentDirectory(), path);
}

bool SetCurrentDirectoryTo(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string ExecutableFolder() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminator, so its count sets the length.
    std::string path(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    return FolderPart(path);
}

std::string GetEnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

bool IsEnvironmentSet(const std::string& name) { return std::getenv(name.c_str()) != nullptr; }

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

} // namespace tesk
