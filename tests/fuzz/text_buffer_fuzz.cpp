// TextBuffer under random sequences of operations, against a plain model that recomputes
// everything from scratch: the text, the cursor and the selection must agree after every step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/text_buffer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tesk::TextBuffer;

constexpr std::size_t npos = TextBuffer::npos;

// start and end enclose the text without its break, while start up to next includes the break. In
// "a\r\nb" the lines are {0, 1, 3} and {3, 4, npos}.
struct Line {
    std::size_t start, end, next; // next: after the break; npos for the last line
};

// The lines of the text by one forward pass: CR LF, lone CR and lone LF each end a line.
std::vector<Line> LinesOf(const std::string& t) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n' || t[i] == '\r') {
            std::size_t next = (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? i + 2 : i + 1;
            lines.push_back({start, i, next});
            start = next;
            // The loop's own ++i then lands on next, so the LF of a CR LF pair is not counted as a
            // second break.
            i = next - 1;
        }
    }
    // Added unconditionally, so the result is never empty: empty text gives one empty line, and
    // text ending in a break gives an empty last line.
    lines.push_back({start, t.size(), npos});
    return lines;
}

// The line a position belongs to: from its start up to (not including) the next line's start.
Line LineAt(const std::string& t, std::size_t pos) {
    // A position on a break belongs to the line which that break ends: in "a\r\nb", position 2
    // (the LF) is still on the first line. The text's size falls on the last line.
    std::vector<Line> lines = LinesOf(t);
    for (const Line& l : lines)
        if (l.next == npos || pos < l.next) return l;
    return lines.back();
}

// Folds ASCII letters only; all other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameAt(const std::string& t, std::size_t pos, const std::string& w, bool ic) {
    // pos is tested first, so the subtraction cannot wrap. An empty w matches at each position up
    // to and including the text's size.
    if (pos > t.size() || w.size() > t.size() - pos) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        char a = t[pos + i], b = w[i];
        if (ic ? Lower(a) != Lower(b) : a != b) return false;
    }
    return true;
}

// The selection is the half-open range selA to selB, with selA <= selB. Edits collapse it onto the
// cursor, while cursor moves and searches leave it where it was, so the two can stand apart.
struct Model {
    std::string t;
    std::size_t cur = 0, selA = 0, selB = 0;
    void Collapse() { selA = selB = cur; }
};

std::string Piece(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(12);
    // Mostly a small alphabet, so line breaks and case-folded matches are frequent.
    if (in.ConsumeBool()) {
        static const char kAlphabet[] = "aAbB\r\n[=";
        // The cast matters where char is signed: a negative byte would give a negative index. The
        // 8 leaves out the literal's terminating zero.
        for (char& c : s) c = kAlphabet[static_cast<unsigned char>(c) % 8];
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Model m;
    m.t = Piece(in);
    TextBuffer b(m.t);

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        // Reaches two past the end, so operations that take a position are also tried with one
        // outside the text.
        const std::size_t pos = in.ConsumeIntegralInRange<std::size_t>(0, m.t.size() + 2);
        const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 6);
        switch (in.ConsumeIntegralInRange<int>(0, 20)) {
        case 0: {
            std::string s = Piece(in);
            b.Insert(s);
            m.t.insert(m.cur, s);
            m.cur += s.size();
            m.Collapse();
            break;
        }
        case 1: {
            char c = in.ConsumeIntegral<char>();
            b.InsertChar(c);
            m.t.insert(m.cur, 1, c);
            ++m.cur;
            m.Collapse();
            break;
        }
        case 2: {
            long long v = in.ConsumeIntegral<long long>();
            b.InsertInt(v);
            std::string s = std::to_string(v);
            m.t.insert(m.cur, s);
            m.cur += s.size();
            m.Collapse();
            break;
        }
        case 3: {
            std::string s = Piece(in);
            b.InsertAt(pos, s);
            std::size_t p = pos < m.t.size() ? pos : m.t.size();
            m.t.insert(p, s);
            // A cursor exactly at the insertion point moves too: with the cursor at 3, two
            // characters inserted at 3 take it to 5.
            if (m.cur >= p) m.cur += s.size();
            m.Collapse();
            break;
        }
        case 4: {
            b.Delete(pos, count);
            // A position at or past the end deletes nothing, yet the selection still collapses
            // below.
            if (pos < m.t.size()) {
                std::size_t n = count < m.t.size() - pos ? count : m.t.size() - pos;
                m.t.erase(pos, n);
                // Deleting 2 characters at 2 takes a cursor at 5 to 3, and one at 3, inside the
                // deleted stretch, to 2.
                if (m.cur >= pos + n)
                    m.cur -= n;
                else if (m.cur > pos)
                    m.cur = pos;
            }
            m.Collapse();
            break;
        }
        case 5: {
            b.DeleteLine();
            Line l = LineAt(m.t, m.cur);
            // The last line has no break of its own, and the one before it stays: "a\nb" with the
            // cursor at 2 becomes "a\n", the cursor still at 2.
            std::size_t end = l.next == npos ? m.t.size() : l.next;
            m.t.erase(l.start, end - l.start);
            m.cur = l.start;
            m.Collapse();
            break;
        }
        case 6: {
            std::size_t other = in.ConsumeIntegralInRange<std::size_t>(0, m.t.size() + 2);
            b.Select(pos, other);
            // The ends may come in either order and are clamped, then sorted. The cursor does not
            // move.
            std::size_t x = pos < m.t.size() ? pos : m.t.size();
            std::size_t y = other < m.t.size() ? other : m.t.size();
            m.selA = x < y ? x : y;
            m.selB = x < y ? y : x;
            break;
        }
        case 7: {
            std::string s = Piece(in);
            b.ReplaceSelection(s);
            // The text goes in at the selection even when the cursor has since moved elsewhere; an
            // empty selection makes this a plain insertion at selA.
            m.t.replace(m.selA, m.selB - m.selA, s);
            m.cur = m.selA + s.size();
            m.Collapse();
            break;
        }
        case 8: {
            std::string s = Piece(in);
            b.Replace(pos, count, s);
            // Unlike Delete, a position past the end is clamped, so the new text is appended. The
            // cursor goes behind the new text wherever it stood before.
            std::size_t p = pos < m.t.size() ? pos : m.t.size();
            std::size_t n = count < m.t.size() - p ? count : m.t.size() - p;
            m.t.replace(p, n, s);
            m.cur = p + s.size();
            m.Collapse();
            break;
        }
        case 9: {
            std::string w = Piece(in);
            bool ic = in.ConsumeBool();
            long long got = b.Find(w, ic);
            long long want = -1;
            // The search includes the cursor's own position, so repeating a successful one finds
            // the same place. Running i up to the size lets an empty w match at the end; a miss
            // leaves the cursor alone.
            for (std::size_t i = m.cur; i <= m.t.size(); ++i) {
                if (SameAt(m.t, i, w, ic)) {
                    want = static_cast<long long>(i);
                    break;
                }
            }
            Check(got == want);
            if (want >= 0) m.cur = static_cast<std::size_t>(want);
            break;
        }
        case 10: {
            std::string w = Piece(in);
            bool ic = in.ConsumeBool();
            // pos is not clamped here: past the end even an empty w must not match.
            Check(b.MatchesAt(pos, w, ic) == SameAt(m.t, pos, w, ic));
            Check(b.MatchesAt(w, ic) == SameAt(m.t, m.cur, w, ic));
            break;
        }
        case 11: {
            long long d = in.ConsumeIntegral<long long>();
            // Full-range distances try the clamping at both ends; the remainder gives steps of -7
            // to 7 that often stay inside the text.
            if (in.ConsumeBool()) d %= 8;
            b.MoveBy(d);
            long long target = static_cast<long long>(m.cur);
            // The distance is compared with the room left before it is added, so the sum cannot
            // overflow. At 4 in a text of 10, a move of 8 exceeds the 6 left and stops at 10.
            if (d < 0)
                target = d < -target ? 0 : target + d;
            else
                target = d > static_cast<long long>(m.t.size()) - target
                             ? static_cast<long long>(m.t.size())
                             : target + d;
            m.cur = static_cast<std::size_t>(target);
            break;
        }
        case 12: {
            bool moved = b.NextLine();
            Line l = LineAt(m.t, m.cur);
            Check(moved == (l.next != npos));
            if (moved) m.cur = l.next;
            break;
        }
        case 13: {
            bool moved = b.PreviousLine();
            Line l = LineAt(m.t, m.cur);
            Check(moved == (l.start != 0));
            // l.start - 1 is the last byte of the previous line's break, which LineAt counts as
            // that line. On the first line the cursor stays put, even in mid-line.
            if (moved) m.cur = LineAt(m.t, l.start - 1).start;
            break;
        }
        case 14:
            b.LineStart();
            m.cur = LineAt(m.t, m.cur).start;
            break;
        case 15:
            b.LineEnd();
            // This can move backwards: between the CR and LF of "a\r\nb", at 2, the cursor goes to
            // 1.
            m.cur = LineAt(m.t, m.cur).end;
            break;
        case 16: {
            Line l = LineAt(m.t, m.cur);
            Check(b.CurrentLine() == m.t.substr(l.start, l.end - l.start));
            Line at = LineAt(m.t, pos < m.t.size() ? pos : m.t.size());
            Check(b.LineStartOf(pos) == at.start);
            Check(b.LineEndOf(pos) == at.end);
            Check(b.NextLineStartOf(pos) == at.next);
            break;
        }
        case 17:
            b.SetCursor(pos);
            m.cur = pos < m.t.size() ? pos : m.t.size();
            break;
        case 18: {
            std::string delims = in.ConsumeRandomLengthString(3);
            // Starting with one empty part means empty text still yields one. Each delimiter opens
            // a new part, so neighbouring delimiters leave an empty one between them.
            std::vector<std::string> want(1);
            for (char c : m.t) {
                if (delims.find(c) != std::string::npos)
                    want.emplace_back();
                else
                    want.back() += c;
            }
            Check(TextBuffer::Split(b.Text(), delims) == want);
            break;
        }
        case 19:
            if (in.ConsumeBool()) {
                b.ToStart();
                m.cur = 0;
            } else {
                b.ToEnd();
                m.cur = m.t.size();
            }
            break;
        default: {
            std::string s = Piece(in);
            b.Assign(s);
            m.t = s;
            m.cur = 0;
            m.Collapse();
            break;
        }
        }
        // Compared after every step, so a mismatch shows at the operation that caused it.
        Check(b.Text() == m.t);
        Check(b.Cursor() == m.cur);
        Check(b.SelectionStart() == m.selA && b.SelectionEnd() == m.selB);
        Check(b.AtEnd() == (m.cur == m.t.size()));
        Check(b.Size() == m.t.size());
    }
    return 0;
}
