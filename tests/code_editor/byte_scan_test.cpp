// The byte scans against plain loops, over lengths around their block sizes and hits in every
// block of a stride.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "controls/code_editor/byte_scan.h"

namespace tesk::code_editor {
namespace {

TEST(ByteScan, FindCountingLinesMatchesAPlainLoop) {
    std::mt19937 rng(5);
    for (int length : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 200, 4096, 20000}) {
        for (int round = 0; round < 40; ++round) {
            std::string s(size_t(length), 'a');
            for (char& c : s)
                if (rng() % 9 == 0) c = '\n';
            // No hit, or one at a place anywhere (often far in, past many strides).
            const int hit = round % 4 == 0 || length == 0 ? -1 : int(rng() % uint32_t(length));
            if (hit >= 0) s[size_t(hit)] = '/';
            int32_t lines = 7;
            const int32_t at = FindByteCountingLines(s.data(), int32_t(s.size()), '/', &lines);
            const size_t want = s.find('/');
            const int32_t expectAt = want == std::string::npos ? length : int32_t(want);
            int32_t expectLines = 7;
            for (int32_t i = 0; i < expectAt; ++i) expectLines += s[size_t(i)] == '\n';
            ASSERT_EQ(at, expectAt) << length << " " << round;
            ASSERT_EQ(lines, expectLines) << length << " " << round;
        }
    }
}

} // namespace
} // namespace tesk::code_editor
