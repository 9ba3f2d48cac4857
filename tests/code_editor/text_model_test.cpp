// The text model: gap buffer, line index with its lazy step, bulk loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "controls/code_editor/text_model.h"

namespace tesk::code_editor {
namespace {

// Line starts of a plain string, the reference the index is checked against.
std::vector<int32_t> StartsOf(const std::string& s) {
    std::vector<int32_t> starts{0};
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') starts.push_back(int32_t(i + 1));
    return starts;
}

void ExpectSame(const TextModel& m, const std::string& ref) {
    ASSERT_EQ(m.Length(), int32_t(ref.size()));
    ASSERT_EQ(m.All(), ref);
    std::vector<int32_t> starts = StartsOf(ref);
    ASSERT_EQ(m.LineCount(), int32_t(starts.size()));
    for (size_t l = 0; l < starts.size(); ++l) ASSERT_EQ(m.LineStart(int32_t(l)), starts[l]) << l;
    for (int32_t p = 0; p <= int32_t(ref.size()); ++p) {
        auto it = std::upper_bound(starts.begin(), starts.end(), p);
        ASSERT_EQ(m.LineFromPosition(p), int32_t(it - starts.begin()) - 1) << p;
    }
}

TEST(TextModel, EmptyTextHasOneLine) {
    TextModel m;
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.LineStart(0), 0);
    EXPECT_EQ(m.LineEnd(0), 0);
    EXPECT_EQ(m.LineFromPosition(0), 0);
    EXPECT_EQ(m.CharAt(0), '\0');
}

TEST(TextModel, LineEndsStopBeforeCrLfAndLf) {
    TextModel m;
    const std::string s = "ab\r\ncd\nef\r\n";
    m.Insert(0, s.data(), int32_t(s.size()));
    ASSERT_EQ(m.LineCount(), 4);
    struct Case {
        int32_t line, start, end;
        const char* text;
    } cases[] = {{0, 0, 2, "ab"}, {1, 4, 6, "cd"}, {2, 7, 9, "ef"}, {3, 11, 11, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.LineStart(c.line), c.start) << c.line;
        EXPECT_EQ(m.LineEnd(c.line), c.end) << c.line;
        EXPECT_EQ(m.LineText(c.line), c.text) << c.line;
    }
    EXPECT_EQ(m.LineStart(99), m.Length()) << "a line past the end clamps to the end";
}

TEST(TextModel, EditsReportLinesAddedAndRemoved) {
    TextModel m;
    LineChange a = m.Insert(0, "one\r\ntwo\r\nthree", 15);
    EXPECT_EQ(a.line, 0);
    EXPECT_EQ(a.linesAdded, 2);
    LineChange b = m.Delete(3, 7); // "\r\ntwo\r\n"
    EXPECT_EQ(b.line, 0);
    EXPECT_EQ(b.linesRemoved, 2);
    EXPECT_EQ(m.All(), "onethree");
    LineChange c = m.Delete(0, m.Length());
    EXPECT_EQ(c.linesRemoved, 0);
    EXPECT_EQ(m.LineCount(), 1);
}

// Random edits of every kind against a std::string: catches step bookkeeping faults (the
// pending shift applied to the wrong lines, lost when lines are removed behind it ...).
// With the text in chunks of the usual size (one here), and of a few bytes, so that edits fall
// on chunk boundaries, straddle them, empty chunks and split them.
TEST(TextModel, RandomEditsMatchAPlainString) {
  for (int chunk : {0, 5, 16}) {
    SCOPED_TRACE(chunk);
    SetTextChunkBytesForTests(chunk);
    std::mt19937 rng(12345);
    const char* pieces[] = {"a", "bc", "\r\n", "\n", "x\r\ny", "\r\n\r\n", "long line here", "\r"};
    TextModel m;
    SetTextChunkBytesForTests(0);
    std::string ref;
    for (int round = 0; round < 3000; ++round) {
        const int32_t len = int32_t(ref.size());
        if (len > 0 && rng() % 3 == 0) {
            int32_t pos = int32_t(rng() % uint32_t(len));
            int32_t n = int32_t(rng() % uint32_t(std::min(len - pos, 12) + 1));
            m.Delete(pos, n);
            ref.erase(size_t(pos), size_t(n));
        } else {
            int32_t pos = len == 0 ? 0 : int32_t(rng() % uint32_t(len + 1));
            const char* p = pieces[rng() % 8];
            m.Insert(pos, p, int32_t(strlen(p)));
            ref.insert(size_t(pos), p);
        }
        if (round % 97 == 0) ExpectSame(m, ref);
        if (round % 211 == 0) { // pieces, as the search and the stream out see them
            std::string joined;
            m.ForEachSegment(0, m.Length(), [&](const char* p, int32_t at, int32_t n) {
                ASSERT_EQ(at, int32_t(joined.size()));
                joined.append(p, size_t(n));
            });
            ASSERT_EQ(joined, ref);
        }
    }
    ExpectSame(m, ref);
    // Big pieces put in and taken out across many chunks.
    const std::string big(200, 'B');
    m.Insert(m.Length() / 3, big.data(), int32_t(big.size()));
    ref.insert(ref.size() / 3, big);
    ExpectSame(m, ref);
    m.Delete(7, m.Length() / 2);
    ref.erase(7, ref.size() / 2);
    ExpectSame(m, ref);
  }
}

// Lookups far apart, in no order, so that each starts from the index's sample of line starts:
// right while the sample is fresh, stale after a few edits (lines put in and taken out above,
// text grown), and taken again after many.
TEST(TextModel, LookupsInNoOrderAfterEdits) {
    std::mt19937 rng(99);
    std::string ref;
    for (int i = 0; i < 3000; ++i) ref += std::string(size_t(rng() % 70), 'a' + char(i % 26)) + (i % 7 ? "\r\n" : "\n");
    TextModel m;
    m.Insert(0, ref.data(), int32_t(ref.size()));
    auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const std::vector<int32_t> starts = StartsOf(ref);
        for (int k = 0; k < 4000; ++k) {
            const int32_t p = int32_t(rng() % uint32_t(ref.size() + 1));
            auto it = std::upper_bound(starts.begin(), starts.end(), p);
            ASSERT_EQ(m.LineFromPosition(p), int32_t(it - starts.begin()) - 1) << p;
        }
    };
    auto insert = [&](int32_t pos, const std::string& s) {
        m.Insert(pos, s.data(), int32_t(s.size()));
        ref.insert(size_t(pos), s);
    };
    check("fresh");
    for (int i = 0; i < 10; ++i) insert(int32_t(rng() % 200), "\r\n"); // lines above, under the limit
    check("lines put in above");
    m.Delete(5, 300);
    ref.erase(5, 300);
    check("lines taken out above");
    insert(int32_t(ref.size() / 2), std::string(400, 'z')); // a line grown, under the limit
    check("text grown");
    for (int i = 0; i < 100; ++i) insert(int32_t(rng() % ref.size()), "x\r\ny");
    check("many edits");
}

// Typing far from the pending step and then near it again exercises both ways of folding the
// step in (forward to the end, and back a few lines).
TEST(TextModel, StepMovesBackAndForth) {
    TextModel m;
    std::string ref;
    for (int i = 0; i < 200; ++i) ref += "line " + std::to_string(i) + "\r\n";
    m.Insert(0, ref.data(), int32_t(ref.size()));
    const int32_t lines[] = {150, 149, 10, 180, 179, 2, 199, 0, 100};
    for (int32_t l : lines) {
        int32_t pos = m.LineStart(l) + 2;
        m.Insert(pos, "zz", 2);
        ref.insert(size_t(pos), "zz");
        ExpectSame(m, ref);
    }
}

TEST(TextModel, StreamedLoadKeepsBytesAndIndexesLines) {
    std::string src;
    for (int i = 0; i < 5000; ++i) src += "mov(eax, " + std::to_string(i) + ");\r\n";
    src += "no final break\rwith a lone CR";
    for (int64_t hint : {int64_t(0), int64_t(src.size())}) {
        TextModel m;
        m.BeginLoad(hint);
        size_t at = 0;
        while (at < src.size()) {
            // Room asked for in big pieces, as a stream-in does, and filled by short reads
            // that split CR LF pairs somewhere.
            const int32_t want = 1 << 16, got = 777;
            char* p = m.LoadSpace(want);
            int32_t n = int32_t(std::min<size_t>(size_t(got), src.size() - at));
            memcpy(p, src.data() + at, size_t(n));
            m.CommitLoad(n);
            at += size_t(n);
        }
        m.EndLoad();
        ExpectSame(m, src);
        EXPECT_LT(m.TextMemoryBytes(), int64_t(src.size()) * 3 / 2) << "room left in every chunk";
        // The model edits normally afterwards.
        m.Insert(5, "!\r\n", 3);
        std::string ref = src;
        ref.insert(5, "!\r\n");
        ExpectSame(m, ref);
    }
}

TEST(TextModel, IndexMemoryStaysNearFourBytesPerLine) {
    TextModel m;
    std::string chunk;
    for (int i = 0; i < 100000; ++i) chunk += "x\n";
    m.BeginLoad(0);
    char* p = m.LoadSpace(int32_t(chunk.size()));
    memcpy(p, chunk.data(), chunk.size());
    m.CommitLoad(int32_t(chunk.size()));
    m.EndLoad();
    EXPECT_LE(m.IndexMemoryBytes(), int64_t(m.LineCount()) * 9 / 2);
    EXPECT_LE(m.TextMemoryBytes(), int64_t(m.Length()) * 5 / 4);
}

} // namespace
} // namespace tesk::code_editor
