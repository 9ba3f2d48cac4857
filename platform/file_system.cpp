#include "platform/file_system.h"

#include <cstdio>

namespace tesk {

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) data.reserve(static_cast<size_t>(size));
        std::fseek(f, 0, SEEK_SET);
    }
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) contents = std::move(data);
    return ok;
}

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
size_t LastSeparator(std::string_view path) {
    for (size_t i = path.size(); i-- > 0;)
        if (IsSeparator(path[i])) return i;
    return std::string_view::npos;
}
} // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string result(folder);
    if (!result.empty() && !IsSeparator(result.back())) result += kPathSeparator;
    result += name;
    return result;
}

std::string FileNamePart(std::string_view path) {
    size_t cut = LastSeparator(path);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FolderPart(std::string_view path) {
    size_t cut = LastSeparator(path);
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string ExtensionOf(std::string_view path) {
    std::string name = FileNamePart(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace tesk
