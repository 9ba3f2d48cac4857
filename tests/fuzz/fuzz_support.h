#pragma once
// Shared by the fuzz targets: a check that names the failed condition (so a crash found is
// quick to read), an independent count of line breaks and text made readable for traces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define Check(cond)                                                                        \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);         \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace tesk::fuzz {

// CR LF, a lone CR and a lone LF each end one line.
inline uint32_t CountLineBreaks(std::string_view s) {
    uint32_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            ++n;
        } else if (s[i] == '\r') {
            ++n;
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        }
    }
    return n;
}

// Text for a trace: control bytes (NUL among them), CR and bytes above 0x7E as escapes; LF kept
// so the lines show.
inline std::string Shown(std::string_view t) {
    std::string r;
    for (unsigned char c : t) {
        if (c == '\n' || (c >= 0x20 && c < 0x7F && c != '\\')) {
            r += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            r += hex;
        }
    }
    return r;
}

} // namespace tesk::fuzz
