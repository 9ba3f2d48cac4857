/*
 * Does the same work through the 8-bit Win32 calls, with file and search handles held by owners
 * that close them on return. Reading and replacing are built up from handle calls, while most
 * other functions wrap one system call and translate its result. ExistsBeyondMaxPath alone uses
 * the wide calls, and KindOfPath asks it only after the 8-bit lookup has failed. Refusals decided
 * here, such as a device name or a read-only target, set the thread's last error as a failing
 * system call would.
 */
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/handles.h"

namespace tesk {

bool WriteFileReplacing(const std::string& path, std::string_view data) {
    // A file marked read-only is not replaced (Windows refuses the move; Wine would not).
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing target would
    // look read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // A unique temporary name beside the target keeps the replace on one volume.
    std::string temp = path + ".tesk-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    {
        // Opened with no sharing, so the handle must be closed before the file can be moved or
        // deleted; the inner scope sees to that on success. CREATE_ALWAYS overwrites a leftover of
        // the same name.
        FileHandle file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        const char* p = data.data();
        size_t left = data.size();
        while (left > 0) {
            // The 1 MiB cap keeps the cast to DWORD from cutting a large size: 2.5 MiB goes out as
            // 1, 1 and 0.5 MiB. Empty data skips the loop and gives an empty file.
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file.get(), p, chunk, &written, nullptr) || written != chunk) {
                file.reset();
                DeleteFileA(temp.c_str());
                return false;
            }
            p += written;
            left -= written;
        }
        // The bytes must be on disk before the new file takes over the name.
        if (!FlushFileBuffers(file.get())) {
            file.reset();
            DeleteFileA(temp.c_str());
            return false;
        }
    }
    if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

namespace {

// Whether anything exists at a path too long for the 8-bit calls: asked through the wide
// calls and the "\\?\" form of its full path, which take up to 32,767 characters.
bool ExistsBeyondMaxPath(const std::string& path) {
    // The first call only measures. The length is passed explicitly, so n counts no terminator; an
    // empty path gives 0 and ends here.
    int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // The measuring call counts the terminator and the filling call does not: "C:\a" gives 5, then
    // 4. A result that is not smaller than the buffer means the path no longer fitted.
    if (size == 0 || size >= full.size()) return false;
    full.resize(size);
    bool unc = full.size() > 2 && full[0] == L'\\' && full[1] == L'\\';
    // "C:\x" becomes "\\?\C:\x" and "\\server\share\x" becomes "\\?\UNC\server\share\x". The
    // prefix switches off path normalisation, so the path has to be made full first.
    std::wstring longForm = unc ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
    return GetFileAttributesW(longForm.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& contents) {
    if (IsDeviceName(path)) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return false;
    }
    // Overlapped: no read on this handle can hold the thread unless we wait for it, and we
    // wait only once the handle is known to be a disk file.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr));
    if (!file) return false;
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return false;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return false;
    std::string data;
    // Compared as 64 bits before the cast below, which in a 32-bit build would drop the high half
    // of the size.
    if (static_cast<uint64_t>(size.QuadPart) >= data.max_size()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    try {
        data.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // One manual-reset event serves the whole loop, since each read is finished before the next
    // starts.
    KernelHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!done) return false;
    std::size_t have = 0;
    while (have < data.size()) {
        OVERLAPPED at{};
        // An overlapped handle keeps no file position, so each read names its own offset in two
        // halves: at 4 GiB + 1 MiB, Offset is 0x100000 and OffsetHigh is 1.
        at.Offset = static_cast<DWORD>(static_cast<uint64_t>(have));
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(have) >> 32);
        at.hEvent = done.get();
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - have, 1u << 20));
        DWORD got = 0;
        // A read finishes at once, is pending and waited for, or fails. The wait (TRUE) is needed
        // because the system writes to data and at until the read is complete.
        bool read = ReadFile(file.get(), &data[have], chunk, &got, &at) ||
                    (GetLastError() == ERROR_IO_PENDING &&
                     GetOverlappedResult(file.get(), &at, &got, TRUE));
        if (!read && GetLastError() != ERROR_HANDLE_EOF) return false;
        if (!read) got = 0;
        if (got == 0) break; // the file shrank since its size was read
        have += got;
    }
    // Cuts the string to the bytes received; contents is assigned only after this, so a failure
    // leaves it alone.
    data.resize(have);
    contents = std::move(data);
    return true;
}

PathKind KindOfPath(const std::string& path) {
    if (IsDeviceName(path)) return PathKind::Device;
    DWORD a = GetFileAttributesA(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES)
        return (a & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
    // Beyond MAX_PATH the 8-bit calls fail as if nothing were there.
    bool mayBeLong = GetLastError() == ERROR_FILENAME_EXCED_RANGE ||
                     path.size() + CurrentDirectory().size() + 1 >= MAX_PATH;
    // The length test covers relative paths: 200 characters in a 59-character current directory
    // make 200 + 59 + 1 = 260, which is MAX_PATH. The last error is read before CurrentDirectory
    // makes another system call that could change it.
    return mayBeLong && ExistsBeyondMaxPath(path) ? PathKind::TooLong : PathKind::Missing;
}

bool FileExists(const std::string& path) { return KindOfPath(path) == PathKind::File; }

bool DirectoryExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectoryAt(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool DeleteFileAt(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite) {
    // The last argument means "fail if it exists", hence the reversal.
    return CopyFileA(from.c_str(), to.c_str(), overwrite ? FALSE : TRUE) != 0;
}

bool MoveFileTo(const std::string& from, const std::string& to) {
    // MOVEFILE_COPY_ALLOWED lets a file move to another volume, as a copy followed by a delete.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

uint64_t FileWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // This call already delivers the first entry, so the loop uses it before asking for the next.
    FindHandle find(FindFirstFileA(JoinPath(folder, pattern).c_str(), &found));
    if (!find) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(find.get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // When the buffer is too small the result is the size needed, not a length, so it must not be
    // used to build the string.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string AbsolutePath(const std::string& path) {
    std::string buffer(MAX_PATH, '\0');
    // Asked again with the size the first answer names when the path is longer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(),
                                   nullptr);
        if (n == 0) break;
        // A smaller n is the length written; otherwise it is the size needed with the terminator.
        // A 300-character result gives 301 first, then 300. If the call fails, path comes back
        // unchanged.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(n);
    }
    return path;
}

bool SetCurrentDirectoryTo(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != 0; }

std::string ExecutableFolder() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path that does not fit is cut and reported as the full buffer size; it becomes empty here
    // rather than a wrong folder.
    std::string path(buffer, n < sizeof buffer ? n : 0);
    size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(0, cut);
}

std::string GetEnvironmentValue(const std::string& name) {
    DWORD needed = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (needed == 0) return std::string();
    std::string value(needed, '\0');
    DWORD n = GetEnvironmentVariableA(name.c_str(), value.data(), needed);
    // "abc" needs 4 with its terminator and then reports 3. If the value grew between the calls, n
    // is not below needed and the result is empty.
    value.resize(n < needed ? n : 0);
    return value;
}

bool IsEnvironmentSet(const std::string& name) {
    return GetEnvironmentVariableA(name.c_str(), nullptr, 0) != 0 ||
           GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
    return SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}

} // namespace tesk
