// Finding text: both directions, each flag, ranges, matches across the gap of the buffer.
#include <gtest/gtest.h>

#include <string>

#include "controls/code_editor/text_search.h"

namespace tesk::code_editor {
namespace {

constexpr uint32_t D = kFindDown, W = kFindWholeWord, C = kFindMatchCase;

TEST(Search, TableOfCases) {
    //                   0         1         2         3
    //                   0123456789012345678901234567890123456
    const std::string s = "Foo foo food FOO xfoo foo_bar\r\nfoo";
    TextModel m;
    m.Insert(0, s.data(), int32_t(s.size()));
    CharClasses cc;
    struct Case {
        const char* needle;
        int32_t from, to;
        uint32_t flags;
        int32_t expected;
    } cases[] = {
        {"foo", 0, -1, D, 0},            // letter case ignored
        {"foo", 0, -1, D | C, 4},        // match case
        {"foo", 5, -1, D | C, 8},
        {"foo", 5, -1, D | C | W, 31},   // "food", "xfoo", "foo_bar" are no whole words
        {"FOO", 1, -1, D | W, 4},
        {"foo", 0, 7, D | C, 4},         // the match must end by "to"
        {"foo", 0, 6, D | C, -1},
        {"foo", 5, 10, D | C, -1},
        {"foo", -1, 0, C, 31},           // up from the end: the last match
        {"foo", 31, 0, C, 22},           // up from a position: ends at or before it
        {"foo", 33, 0, C, 22},
        {"foo", 34, 0, C, 31},
        {"foo", 7, 0, C, 4},
        {"foo", 6, 0, C, -1},            // "foo" at 4 ends at 7
        {"foo", -1, 5, 0, 31},
        {"foo", -1, 23, W, 31},          // the lower limit excludes 22
        {"foo", 21, 0, W, 13},           // FOO at 13, case ignored
        {"foo", 21, 0, W | C, 4},
        {"\r\nf", 0, -1, D, 29},
        {"zzz", 0, -1, D, -1},
        {"", 0, -1, D, -1},
        {"foo", 40, -1, D, -1},          // past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindText(m, cc, c.needle, c.from, c.to, c.flags), c.expected)
            << c.needle << " " << c.from << ".." << c.to << " flags " << c.flags;
}

TEST(Search, MatchesAcrossTheGap) {
    TextModel m;
    const std::string s = "abcdefghij";
    m.Insert(0, s.data(), int32_t(s.size()));
    CharClasses cc;
    for (int32_t gap = 0; gap <= int32_t(s.size()); ++gap) {
        m.Insert(gap, "#", 1); // puts the gap right here
        m.Delete(gap, 1);
        for (int32_t at = 0; at + 3 <= int32_t(s.size()); ++at) {
            std::string needle = s.substr(size_t(at), 3);
            EXPECT_EQ(FindText(m, cc, needle, 0, -1, D | C), at) << gap << " " << needle;
            EXPECT_EQ(FindText(m, cc, needle, -1, 0, C), at) << gap << " " << needle;
            for (char& ch : needle) ch = char(ch - 32); // upper case
            EXPECT_EQ(FindText(m, cc, needle, 0, -1, D), at) << gap << " " << needle;
            EXPECT_EQ(FindText(m, cc, needle, -1, 0, 0), at) << gap << " " << needle;
        }
    }
}

TEST(Search, LongTextFindsEachOccurrenceInBothDirections) {
    std::string s;
    std::vector<int32_t> at;
    for (int i = 0; i < 2000; ++i) {
        if (i % 37 == 0) {
            at.push_back(int32_t(s.size()));
            s += "Needle";
        }
        s += "mov( eax, ebx ); // haystack\r\n";
    }
    TextModel m;
    m.Insert(0, s.data(), int32_t(s.size()));
    m.Insert(int32_t(s.size() / 2), "", 0);
    CharClasses cc;
    int32_t pos = 0;
    for (int32_t expected : at) {
        int32_t found = FindText(m, cc, "needle", pos, -1, D);
        ASSERT_EQ(found, expected);
        pos = found + 1;
    }
    EXPECT_EQ(FindText(m, cc, "needle", pos, -1, D), -1);
    int32_t from = -1;
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        int32_t found = FindText(m, cc, "NEEDLE", from, 0, 0);
        ASSERT_EQ(found, *it);
        from = found + 5; // ends after from: not found again
    }
}

} // namespace
} // namespace tesk::code_editor
