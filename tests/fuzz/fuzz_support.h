#pragma once
// Shared by the fuzz targets: a check that names the failed condition (so a crash found is
// quick to read) and an independent count of line breaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

} // namespace tesk::fuzz
