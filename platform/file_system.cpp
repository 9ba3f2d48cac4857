#include "platform/file_system.h"

#include <array>

namespace tesk {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
size_t LastSeparator(std::string_view path) {
    for (size_t i = path.size(); i-- > 0;)
        if (IsSeparator(path[i])) return i;
    return std::string_view::npos;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != upper[i]) return false;
    return true;
}

// COM and LPT take a digit or, in the system's 8-bit code page, a superscript one to three.
bool IsPortDigit(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') || u == 0xB9 || u == 0xB2 || u == 0xB3;
}
} // namespace

bool IsDeviceName(std::string_view path) {
    // "\\.\x" and "\\?\x" (either slash) reach devices by their own names.
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == '.' || path[2] == '?') && IsSeparator(path[3]))
        return true;
    std::size_t cut = LastSeparator(path);
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // A drive-relative name ("C:NUL") is the device too.
    if (name.size() >= 2 && name[1] == ':' && UpperAscii(name[0]) >= 'A' &&
        UpperAscii(name[0]) <= 'Z')
        name.remove_prefix(2);
    // The system ignores what follows the first "." or ":" and blanks before it.
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kNames{"CON", "PRN", "AUX", "NUL",
                                                            "CONIN$", "CONOUT$"};
    for (std::string_view device : kNames)
        if (SameLetters(name, device)) return true;
    return name.size() == 4 && IsPortDigit(name[3]) &&
           (SameLetters(name.substr(0, 3), "COM") || SameLetters(name.substr(0, 3), "LPT"));
}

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
