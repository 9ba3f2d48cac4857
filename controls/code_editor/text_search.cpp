/*
 * Searches a text for a byte string by scanning its stored pieces for the first byte and testing
 * the rest at each hit. FindText turns the caller's range into [lo, hi), then builds a Searcher
 * for that one call and runs it forward or backward. The Searcher keeps raw pointers into the
 * text's chunks and a view of the needle, so neither may change while it lives. Without match
 * case, bytes are compared through lookup tables.
 */
#include "controls/code_editor/text_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/code_editor/byte_scan.h"

namespace tesk::code_editor {

namespace {

// One lookup per byte value, where bytes that are not paired letters map to themselves. A pair
// differs by 32: 'A' (65) and 'a' (97), 0xC0 and 0xE0.
struct CaseTables {
    unsigned char lower[256];
    unsigned char upper[256];
    CaseTables() {
        for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c) {
            lower[c] = static_cast<unsigned char>(c + 32);
            upper[c + 32] = static_cast<unsigned char>(c);
        }
        for (int c = 0xC0; c <= 0xDE; ++c) {
            // 0xD7 and 0xF7 are the multiplication and division signs in Latin-1, not two cases of
            // a letter.
            if (c == 0xD7) continue;
            lower[c] = static_cast<unsigned char>(c + 32);
            upper[c + 32] = static_cast<unsigned char>(c);
        }
    }
};
const CaseTables kCase;

class Searcher {
public:
    // The needle must not be empty, since its first byte is read here; FindText returns before
    // this for an empty one.
    Searcher(const TextModel& text, const CharClasses& classes, std::string_view needle,
             uint32_t flags)
        : text_(text), classes_(classes), needle_(needle), m_(int32_t(needle.size())),
          matchCase_(flags & kFindMatchCase), wholeWord_(flags & kFindWholeWord) {
        text.ForEachSegment(0, text.Length(), [&](const char* p, int32_t at, int32_t n) { segs_.push_back(Seg{p, at, n}); });
        const unsigned char c0 = static_cast<unsigned char>(needle[0]);
        first_ = char(matchCase_ ? c0 : kCase.lower[c0]);
        // Going through lower first gives both spellings whichever one the needle has: 'a' and 'A'
        // both yield 'a' here and 'A' in firstOther_. For '5' the two are equal, which selects the
        // single-byte scan.
        firstOther_ = char(matchCase_ ? c0 : kCase.upper[kCase.lower[c0]]);
        if (!matchCase_) {
            folded_.resize(needle.size());
            for (size_t i = 0; i < needle.size(); ++i)
                folded_[i] = char(kCase.lower[static_cast<unsigned char>(needle[i])]);
        }
    }

    // A match must end by hi, so starts run from lo to hi - m_: with lo 0, hi 10 and 3 bytes they
    // are 0 to 7. Only the start has to lie in the piece being scanned; Matches follows the rest
    // into later pieces.
    int32_t Forward(int32_t lo, int32_t hi) const {
        const int32_t lastStart = hi - m_;
        for (const Seg& s : segs_) {
            int32_t a = std::max(lo, s.base), b = std::min(lastStart + 1, s.base + s.n);
            while (a < b) {
                const char* p = s.p + (a - s.base);
                const char* hit = first_ == firstOther_ ? FindByte(p, b - a, first_)
                                                        : FindEitherByte(p, b - a, first_, firstOther_);
                if (!hit) break;
                int32_t at = a + int32_t(hit - p);
                if (Matches(s, at)) return at;
                // Resumes one byte on, not past the needle, so overlapping candidates count: "aab"
                // in "aaab" fails at 0 and matches at 1.
                a = at + 1;
            }
        }
        return -1;
    }

    // Takes pieces and hits from the end, so the first accepted hit is the last match in the
    // range.
    int32_t Backward(int32_t lo, int32_t hi) const {
        const int32_t lastStart = hi - m_;
        for (size_t k = segs_.size(); k-- > 0;) {
            const Seg& s = segs_[k];
            int32_t a = std::max(lo, s.base), b = std::min(lastStart + 1, s.base + s.n);
            while (a < b) {
                const char* p = s.p + (a - s.base);
                const char* hit = first_ == firstOther_
                                      ? FindByteReverse(p, b - a, first_)
                                      : FindEitherByteReverse(p, b - a, first_, firstOther_);
                if (!hit) break;
                int32_t at = a + int32_t(hit - p);
                if (Matches(s, at)) return at;
                // b is exclusive, so the rejected hit is not found again.
                b = at;
            }
        }
        return -1;
    }

private:
    struct Seg {
        const char* p;
        int32_t base;
        int32_t n;
    };

    // The scan has already matched the first byte, so comparison starts at index 1. Callers keep
    // at + m_ within the text.
    bool Matches(const Seg& s, int32_t at) const {
        if (m_ > 1) {
            // A match stored in one piece is compared in place; one that crosses a gap or chunk
            // boundary is read byte by byte through CharAt.
            if (at + m_ <= s.base + s.n) {
                const char* q = s.p + (at - s.base);
                if (matchCase_) {
                    if (std::memcmp(q + 1, needle_.data() + 1, size_t(m_ - 1)) != 0) return false;
                } else {
                    for (int32_t i = 1; i < m_; ++i)
                        if (char(kCase.lower[static_cast<unsigned char>(q[i])]) != folded_[size_t(i)])
                            return false;
                }
            } else { // runs across the gap
                for (int32_t i = 1; i < m_; ++i) {
                    unsigned char c = static_cast<unsigned char>(text_.CharAt(at + i));
                    char want = matchCase_ ? needle_[size_t(i)] : folded_[size_t(i)];
                    if (char(matchCase_ ? c : kCase.lower[c]) != want) return false;
                }
            }
        }
        if (wholeWord_) {
            // The neighbours come from the whole text, not the searched range, so a range that
            // starts inside a word does not make its tail a whole word.
            if (at > 0 && classes_.IsWord(text_.CharAt(at - 1))) return false;
            if (at + m_ < text_.Length() && classes_.IsWord(text_.CharAt(at + m_))) return false;
        }
        return true;
    }

    const TextModel& text_;
    const CharClasses& classes_;
    std::string_view needle_;
    std::string folded_;
    int32_t m_;
    bool matchCase_;
    bool wholeWord_;
    char first_ = 0, firstOther_ = 0;
    std::vector<Seg> segs_; // the stored pieces of the text, in order
};

} // namespace

unsigned char FoldCase(unsigned char c) { return kCase.lower[c]; }

int32_t FindText(const TextModel& text, const CharClasses& classes, std::string_view needle,
                 int32_t from, int32_t to, uint32_t flags) {
    const int32_t m = int32_t(needle.size());
    const int32_t len = text.Length();
    if (m == 0) return -1;
    int32_t lo, hi;
    if (flags & kFindDown) {
        lo = std::clamp(from, 0, len);
        hi = (to < 0 || to > len) ? len : to;
    } else {
        hi = (from < 0 || from > len) ? len : from;
        lo = std::clamp(to, 0, len);
    }
    // Also catches a reversed range, where the difference is negative.
    if (hi - lo < m) return -1;
    Searcher s(text, classes, needle, flags);
    return (flags & kFindDown) ? s.Forward(lo, hi) : s.Backward(lo, hi);
}

} // namespace tesk::code_editor
