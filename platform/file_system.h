#pragma once
// Files, folders, times, the current directory and environment variables. Paths are 8-bit
// ANSI strings with "\" separators on Windows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// Reads the whole file, bytes as they are. False when it cannot be opened or read, and for
// anything but a disk file: a device name or a handle of another type is refused before the
// first read, since a serial port or a pipe can keep a read waiting for ever.
bool ReadWholeFile(const std::string& path, std::string& contents);

// Whether the last part of path is one of the names Windows keeps for devices (CON, PRN, AUX,
// NUL, COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$), with any extension and in any letter case, or
// the path leads into the device namespace ("\\.\", "\\?\"). Such a path is never opened.
bool IsDeviceName(std::string_view path);

// What a path names, found without opening it. TooLong: something exists there, but its full
// path is longer than the system's 8-bit file calls take, so it cannot be opened as named.
enum class PathKind { Missing, File, Folder, Device, TooLong };
PathKind KindOfPath(const std::string& path);

// Writes data as the whole new content of path without ever leaving a truncated file: the
// bytes go to a temporary file beside it, which then replaces the old file. When anything
// fails the old file is left as it was and the result is false.
bool WriteFileReplacing(const std::string& path, std::string_view data);

bool FileExists(const std::string& path);      // a file: not a folder, a device or too long
bool DirectoryExists(const std::string& path);
bool CreateDirectoryAt(const std::string& path);   // one level; true when it exists already
bool DeleteFileAt(const std::string& path);
bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite);
bool MoveFileTo(const std::string& from, const std::string& to); // replaces an existing target

// Last-write time as a 64-bit count (100 ns units on Windows); 0 when the file cannot be read.
uint64_t FileWriteTime(const std::string& path);

// The names (not paths) of the files in folder matching pattern ("*.txt"), sorted.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

std::string CurrentDirectory();
// path made absolute against the current directory (no check that it exists).
std::string AbsolutePath(const std::string& path);
bool SetCurrentDirectoryTo(const std::string& path);

// The folder of the running executable: its full path cut at the last separator.
std::string ExecutableFolder();

// Environment of this process (and so of every child it starts). A variable that is not set
// reads as empty.
std::string GetEnvironmentValue(const std::string& name);
bool IsEnvironmentSet(const std::string& name);
bool SetEnvironmentValue(const std::string& name, const std::string& value);

// Path helpers, on text only.
constexpr char kPathSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif
std::string JoinPath(std::string_view folder, std::string_view name);
std::string FileNamePart(std::string_view path);   // after the last "\" (or "/")
std::string FolderPart(std::string_view path);     // before the last "\" (or "/"); "" if none
std::string ExtensionOf(std::string_view path);    // after the last "." of the name; no dot

} // namespace tesk
