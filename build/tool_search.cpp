/*
 * Turns a command line into the path of an existing program file. ProgramOf cuts out the first
 * token and FindProgram resolves it: a name with a folder part is looked for in one place, while a
 * bare name goes through homeBin and then the path entries until a file is found. Both ways end in
 * ExistingFile, and no state is kept between calls.
 */
#include "build/tool_search.h"

#include <vector>

#include "platform/file_system.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\x", "C:/x", "\\server\share", and "/x" on the host.
bool IsAbsolute(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return true;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
    return kPathSeparator == '/' && !path.empty() && path[0] == '/';
}

// A colon counts too, so a name such as "C:tool" does not reach the folder search.
bool HasFolderPart(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

// The size check keeps a lone "/" from becoming empty.
std::string WithoutTrailingSeparators(std::string_view folder) {
    while (folder.size() > 1 && IsSeparator(folder.back())) folder.remove_suffix(1);
    return std::string(folder);
}

std::optional<std::string> ExistingFile(const std::string& path, bool tryExe) {
    if (FileExists(path)) return path;
    if (tryExe && FileExists(path + ".exe")) return path + ".exe";
    return std::nullopt;
}
} // namespace

std::string ProgramOf(std::string_view commandLine) {
    size_t i = commandLine.find_first_not_of(" \t");
    if (i == std::string_view::npos) return std::string();
    if (commandLine[i] == '"') {
        size_t close = commandLine.find('"', i + 1);
        // Without a closing quote the count is npos, which takes the rest of the line. For "a b"
        // in quotes at i = 0, close is 4 and the count is 3.
        return std::string(commandLine.substr(
            i + 1, close == std::string_view::npos ? close : close - i - 1));
    }
    size_t end = commandLine.find_first_of(" \t", i);
    return std::string(commandLine.substr(i, end == std::string_view::npos ? end : end - i));
}

std::optional<std::string> FindProgram(std::string_view program, std::string_view homeBin,
                                       std::string_view path, std::string_view currentDirectory) {
    if (program.empty()) return std::nullopt;
    bool tryExe = ExtensionOf(FileNamePart(program)).empty();
    if (HasFolderPart(program)) {
        std::string file = IsAbsolute(program) ? std::string(program)
                                               : JoinPath(currentDirectory, program);
        return ExistingFile(file, tryExe);
    }
    std::vector<std::string> folders{std::string(homeBin)};
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find(';', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view entry = path.substr(at, end - at);
        // Moves on before the continue below, or an empty entry would be read forever. For "a;b",
        // at goes 0, 2, 4 and the loop ends.
        at = end + 1;
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
            entry = entry.substr(1, entry.size() - 2);
        if (entry.empty()) continue;
        folders.push_back(std::string(entry));
    }
    std::string here = WithoutTrailingSeparators(currentDirectory);
    for (const std::string& folder : folders) {
        if (!IsAbsolute(folder)) continue;
        // Both sides are trimmed, so "C:\proj\" still matches "C:\proj".
        if (EqualsIgnoreCase(WithoutTrailingSeparators(folder), here)) continue;
        if (auto file = ExistingFile(JoinPath(folder, program), tryExe)) return file;
    }
    return std::nullopt;
}

} // namespace tesk
