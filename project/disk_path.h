#pragma once
// Project paths are written with "\" whatever the machine; the host build's file system wants
// "/". Every project path goes through DiskPath just before it reaches the file system.
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tesk {

inline std::string DiskPath(std::string_view path) {
    std::string result(path);
    if constexpr (kPathSeparator != '\\') {
        for (char& c : result)
            if (c == '\\') c = kPathSeparator;
    }
    return result;
}

} // namespace tesk
