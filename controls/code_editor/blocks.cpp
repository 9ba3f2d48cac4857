/*
 * Finds code blocks in the text by looking at the first word of each line. BlockWords turns the
 * definitions into a small table, and Analyse uses it to turn one line into a LineHead: the
 * definition it opens, whether its first word is a start or an end word, and the name that
 * follows. Step feeds those heads, from top to bottom, into a stack of open blocks; FindEnd runs
 * it from one line on and ForEachBlock over the whole text. The finder keeps references to the
 * text, character classes, definitions and word table, so the table has to be built again whenever
 * the definitions change.
 */
#include "controls/code_editor/blocks.h"

#include <algorithm>
#include <cstring>

namespace tesk::code_editor {

namespace {

constexpr int32_t kHeadBytes = 4096; // the head of a line that block finding looks at
constexpr int32_t kRoutineLookBack = 5000;

// Only A to Z are lowered, with no locale; Analyse and ClosesOnSameLine fold the text the same
// way, so both sides of a comparison agree.
std::string Lowered(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return r;
}

bool ContainsLower(const char* p, int32_t n, std::string_view lowerNeedle) {
    const int32_t m = int32_t(lowerNeedle.size());
    // The needle's first character is no letter ("@forward"): most lines lack it altogether.
    if (m > 0 && !(lowerNeedle[0] >= 'a' && lowerNeedle[0] <= 'z') && n > 0 &&
        !std::memchr(p, lowerNeedle[0], size_t(n)))
        return false;
    for (int32_t i = 0; i + m <= n; ++i) {
        int32_t k = 0;
        while (k < m) {
            char c = p[i + k];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            if (c != lowerNeedle[size_t(k)]) break;
            ++k;
        }
        if (k == m) return true;
    }
    return false;
}

// Up to the first 4 bytes of a word as one number (one register on every machine).
uint32_t Head(const char* s, size_t n) {
    // The first character lands in the lowest byte: "end" becomes 0x646E65. Words of up to 4
    // letters are told apart by this number together with their length, so Analyse compares the
    // full strings only above that.
    uint32_t h = 0;
    const size_t m = n < 4 ? n : 4;
    for (size_t i = 0; i < m; ++i) h |= uint32_t(static_cast<unsigned char>(s[i])) << (8 * i);
    return h;
}

} // namespace

BlockDef MakeBlockDef(std::string_view start, std::string_view end, std::string_view middle1,
                      std::string_view middle2, uint32_t flags) {
    // A lone "-" stands for a word that is not given and becomes empty.
    auto none = [](std::string_view s) { return s == "-" ? std::string_view() : s; };
    BlockDef d;
    d.start = Lowered(none(start));
    d.end = Lowered(none(end));
    d.middle1 = Lowered(none(middle1));
    d.middle2 = Lowered(none(middle2));
    d.flags = flags;
    d.named = d.end == "end";
    return d;
}

// Looks for the end word as a whole word from offset from on, which Analyse sets just behind the
// first word. Comments end the search and quoted text is skipped, so an end word inside them
// closes nothing. The name after the end word is not compared.
bool BlockFinder::ClosesOnSameLine(const char* p, int32_t n, int32_t from,
                                   const BlockDef& d) const {
    if (d.end.empty() || from >= n) return false;
    // Without the end word's first letter in either case the rest cannot close the block.
    const char e0 = d.end[0];
    const char e1 = e0 >= 'a' && e0 <= 'z' ? char(e0 - 32) : e0;
    const size_t rest = size_t(n - from);
    if (!std::memchr(p + from, e0, rest) && (e1 == e0 || !std::memchr(p + from, e1, rest)))
        return false;
    int32_t i = from;
    while (i < n) {
        char c = p[i];
        uint8_t cls = classes_.Of(c);
        if (cls == kClassLineComment || (cls == kClassDoubledComment && i + 1 < n && p[i + 1] == c))
            return false;
        if (cls == kClassQuote) {
            int32_t j = i + 1;
            while (j < n && p[j] != c) ++j;
            i = j + 1;
            continue;
        }
        if (classes_.IsWord(c)) {
            int32_t j = i;
            while (j < n && classes_.IsWord(p[j])) ++j;
            if (j - i == int32_t(d.end.size())) {
                int32_t k = 0;
                while (k < j - i) {
                    char x = p[i + k];
                    if (x >= 'A' && x <= 'Z') x = char(x + 32);
                    if (x != d.end[size_t(k)]) break;
                    ++k;
                }
                if (k == j - i) return true;
            }
            // Goes on behind the whole word, so that the tail of "append" is not taken for "end".
            i = j;
            continue;
        }
        ++i;
    }
    return false;
}

// Fills the length masks, the word list and the index into it from scratch. The words keep indexes
// into defs, not copies, so after a change to the definitions this has to run again before the
// next Analyse.
void BlockWords::Build(const std::vector<BlockDef>& defs) {
    for (uint32_t& b : firstAndLength) b = 0;
    words.clear();
    std::vector<unsigned char> firsts;
    auto note = [&](const std::string& w, int32_t def, bool start) {
        // The length mask has 32 bits, so a longer word gets no entry and its definition is not
        // found by that word.
        if (w.empty() || w.size() > 32) return;
        firstAndLength[static_cast<unsigned char>(w[0])] |= 1u << (w.size() - 1);
        words.push_back(Word{Head(w.data(), w.size()), uint32_t(w.size()), def, start});
        firsts.push_back(static_cast<unsigned char>(w[0]));
    };
    for (size_t d = 0; d < defs.size(); ++d) {
        note(defs[d].start, int32_t(d), true);
        note(defs[d].end, int32_t(d), false);
    }
    // Grouped by first character (stable: the definitions keep their order in a group).
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return firsts[a] < firsts[b]; });
    std::vector<Word> grouped;
    grouped.reserve(words.size());
    for (size_t i : order) grouped.push_back(words[i]);
    words.swap(grouped);
    for (uint16_t& f : firstWord) f = 0;
    // Counting one place up makes the running sum below give start offsets. With one word in 'b'
    // and two in 'e', firstWord['e'] becomes 1 and firstWord['e' + 1] becomes 3, so words[1..3)
    // begin with 'e'.
    for (size_t i : order) ++firstWord[firsts[i] + 1];
    for (int c = 1; c <= 256; ++c) firstWord[c] = uint16_t(firstWord[c] + firstWord[c - 1]);
}

// Goes from cheap tests to dear ones and returns at the first that rules the line out. The word
// may be filled in although it is no block word, when a block word shares its first letter and
// length; startWord and endWord tell the two cases apart. A line out of range comes back as blank
// with opens at -1.
BlockFinder::LineHead BlockFinder::Analyse(int32_t line) const {
    LineHead h;
    if (line < 0 || line >= text_.LineCount()) return h;
    const int32_t start = text_.LineStart(line);
    const int32_t length = text_.LineEnd(line) - start;
    // The head first: the first word and its name fit in it; the rest only when needed.
    constexpr int32_t kHead = 160;
    char copy[kHead];
    int32_t n = std::min(length, kHead);
    const char* head = text_.PointerIfContiguous(start, n);
    if (!head) {
        text_.GetRange(copy, start, n);
        head = copy;
    }
    int32_t i = 0;
    while (i < n && (head[i] == ' ' || head[i] == '\t' || classes_.IsBlank(head[i]))) ++i;
    // With 160 blanks at the head of a longer line, the rest is not looked at and the line is
    // taken as neither blank nor a block line.
    if (i == n) {
        h.blank = n == length;
        return h;
    }
    h.blank = false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    const uint32_t lengths = words_.firstAndLength[static_cast<unsigned char>(lower(head[i]))];
    if (lengths == 0) return h;
    int32_t j = i;
    while (j < n && classes_.IsWord(head[j])) ++j;
    if (j == i || j - i > 32 || !(lengths & (1u << (j - i - 1)))) return h;
    for (int32_t k = i; k < j; ++k) h.word[k - i] = lower(head[k]);
    h.wordLength = uint8_t(j - i);
    const std::string_view word = h.Word();
    const uint32_t wordHead = Head(word.data(), word.size());
    int32_t starts[8]; // the definitions this word starts, in order
    int nStarts = 0;
    const unsigned char first = static_cast<unsigned char>(word[0]);
    for (uint16_t wi = words_.firstWord[first]; wi < words_.firstWord[first + 1]; ++wi) {
        const BlockWords::Word& w = words_.words[wi];
        if (w.head != wordHead || w.length != word.size()) continue;
        const std::string& full = w.start ? defs_[size_t(w.def)].start : defs_[size_t(w.def)].end;
        if (w.length > 4 && full != word) continue;
        if (!w.start)
            h.endWord = true;
        else if (nStarts < 8)
            starts[nStarts++] = w.def;
    }
    if (nStarts == 0 && !h.endWord) return h;
    int32_t k = j;
    while (k < n && (head[k] == ' ' || head[k] == '\t')) ++k;
    int32_t m = k;
    while (m < n && (classes_.IsWord(head[m]) || head[m] == '.')) ++m; // class.method
    std::string_view name(head + k, size_t(m - k));
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(dot + 1);
    if (name.size() < sizeof h.name) {
        for (size_t q = 0; q < name.size(); ++q) h.name[q] = lower(name[q]);
        h.nameLength = uint8_t(name.size());
    }
    // Whether the line closes what it opens needs all of it (up to a limit).
    std::string full;
    const char* p = head;
    int32_t pn = n;
    // The first definition that the line does not close again wins; the later ones are passed
    // over. startWord is set even when none is left open, because Step ends a section at such a
    // line too.
    for (int si = 0; si < nStarts; ++si) {
        const int32_t d = starts[si];
        const BlockDef& def = defs_[size_t(d)];
        h.startWord = true;
        if (h.opens >= 0) continue;
        if (length > n && (!def.end.empty() || def.named) && pn == n) {
            pn = std::min(length, kHeadBytes);
            p = text_.PointerIfContiguous(start, pn);
            if (!p) {
                full.resize(size_t(pn));
                text_.GetRange(full.data(), start, pn);
                p = full.data();
            }
        }
        if (ClosesOnSameLine(p, pn, j, def)) continue;
        // A forward or external declaration of a routine has no body.
        if (def.named && (ContainsLower(p + j, pn - j, "@forward") ||
                          ContainsLower(p + j, pn - j, "@external")))
            continue;
        h.opens = d;
    }
    return h;
}

bool BlockFinder::Opens(int32_t line, std::string_view startWord) const {
    LineHead h = Analyse(line);
    return h.opens >= 0 && defs_[size_t(h.opens)].start == Lowered(startWord);
}

bool BlockFinder::BelongsToRoutine(int32_t line, const BlockDef& def) const {
    LineHead h = Analyse(line);
    if (h.Name().empty() || h.Word() != def.start) return false;
    // Walk up to the nearest heading of a named block with the same end word. Routines nested
    // in the declarations above are stepped over: from their "end x;" up past their own
    // "begin x;" to their heading. The first other heading decides: the line is that one's
    // body when the heading is of another kind and carries the same name.
    const int32_t floor = std::max(0, line - kRoutineLookBack);
    std::string skipping; // the routine being stepped over, if any
    // Walking up from "begin p;" over "end q;", "begin q;" and "procedure q;" skips q, and
    // "procedure p;" above then answers true.
    for (int32_t l = line - 1; l >= floor; --l) {
        LineHead p = Analyse(l);
        if (p.Word().empty()) continue;
        const BlockDef* pd = p.opens >= 0 ? &defs_[size_t(p.opens)] : nullptr;
        const bool heading = pd && pd->named && pd->end == def.end;
        if (!skipping.empty()) {
            if (heading && p.Name() == skipping && pd->start != def.start) skipping.clear();
            continue;
        }
        if (heading) return pd->start != def.start && p.Name() == h.Name();
        if (p.endWord && p.Word() == def.end && !p.Name().empty()) {
            if (p.Name() == h.Name()) return false; // a block of that name ended above
            skipping = std::string(p.Name());
        }
    }
    return false;
}

int32_t BlockFinder::MarkableDef(int32_t line) const {
    LineHead h = Analyse(line);
    if (h.opens < 0) return -1;
    const BlockDef& d = defs_[size_t(h.opens)];
    if ((d.flags & kBlockAskBeforeMarking) && BelongsToRoutine(line, d)) return -1;
    return h.opens;
}

// Returns floor itself when the lines between hold nothing but spaces and tabs; callers take that
// as a section without content.
int32_t BlockFinder::LastNonBlankBefore(int32_t line, int32_t floor) const {
    for (int32_t l = line - 1; l > floor; --l) {
        const int32_t s = text_.LineStart(l), e = text_.LineEnd(l);
        for (int32_t p = s; p < e; ++p) {
            char c = text_.CharAt(p);
            if (c != ' ' && c != '\t') return l;
        }
    }
    return floor;
}

// The end word is handled before the start word, since one word may be both in different
// definitions. A section can only lie on top of the stack, because a start word pops the sections
// there before anything is pushed.
template <typename Closed, typename Opened>
void BlockFinder::Step(int32_t line, std::vector<Open>& stack, Closed&& closed, Opened&& opened) const {
    LineHead h = Analyse(line);
    if (!h.startWord && !h.endWord) return;
    auto closeSection = [&](const Open& o) {
        int32_t last = LastNonBlankBefore(line, o.line);
        if (last > o.line) closed(o.line, last, o.def);
    };
    if (h.endWord) {
        int32_t found = -1;
        for (int32_t k = int32_t(stack.size()) - 1; k >= 0; --k) {
            const BlockDef& d = defs_[size_t(stack[size_t(k)].def)];
            if (d.end != h.Word()) continue;
            const std::string& n = stack[size_t(k)].name;
            // Names are compared only when both sides have one; otherwise the innermost block with
            // this end word is taken.
            if (d.named && !n.empty() && !h.Name().empty() && n != h.Name()) continue;
            found = k;
            break;
        }
        if (found >= 0) {
            // Sections inside end here; unfinished blocks inside are dropped.
            for (int32_t k = int32_t(stack.size()) - 1; k > found; --k)
                if (defs_[size_t(stack[size_t(k)].def)].end.empty()) closeSection(stack[size_t(k)]);
            closed(stack[size_t(found)].line, line, stack[size_t(found)].def);
            stack.resize(size_t(found));
        }
    }
    if (h.startWord) {
        while (!stack.empty() && defs_[size_t(stack.back().def)].end.empty()) {
            Open o = stack.back();
            stack.pop_back();
            closeSection(o);
        }
    }
    if (h.opens >= 0) {
        const BlockDef& d = defs_[size_t(h.opens)];
        // Same question as BelongsToRoutine, answered here from the open blocks instead of a walk
        // up the text.
        if ((d.flags & kBlockAskBeforeMarking) && d.named && !h.Name().empty()) {
            for (const Open& o : stack) {
                const BlockDef& od = defs_[size_t(o.def)];
                if (od.named && od.start != d.start && od.end == d.end && o.name == h.Name())
                    return; // the body of that routine, not a block of its own
            }
        }
        stack.push_back(Open{line, h.opens, std::string(h.Name())});
        opened(line, h.opens);
    }
}

// Seeds the stack with the one block and steps on until it is closed, so inner blocks are opened
// and closed on the way. A block whose end word never comes costs a scan to the end of the text.
int32_t BlockFinder::FindEnd(int32_t line) const {
    LineHead h = Analyse(line);
    if (h.opens < 0) return -1;
    std::vector<Open> stack{Open{line, h.opens, std::string(h.Name())}};
    int32_t result = -1;
    const int32_t lines = text_.LineCount();
    for (int32_t l = line + 1; l < lines; ++l) {
        Step(
            l, stack,
            [&](int32_t s, int32_t e, int32_t) {
                if (s == line) result = e;
            },
            [](int32_t, int32_t) {});
        if (result >= 0 || stack.empty()) return result;
    }
    if (defs_[size_t(h.opens)].end.empty()) {
        int32_t last = LastNonBlankBefore(lines, line);
        return last > line ? last : -1;
    }
    return -1;
}

// f runs after the whole scan, in order of start line, so an outer block comes before the ones
// inside it.
void BlockFinder::ForEachBlock(const std::function<void(int32_t, int32_t, int32_t)>& f) const {
    // Blocks are noted in the order they open (so by start line, no sorting) and get their end
    // when they close; those that never close are left out.
    struct Found {
        int32_t start, end, def;
    };
    std::vector<Found> found;
    std::vector<Open> stack;
    const auto opened = [&](int32_t line, int32_t def) { found.push_back(Found{line, -1, def}); };
    const auto closed = [&](int32_t s, int32_t e, int32_t) {
        // Usually one of the last opened: look there first.
        for (size_t k = found.size(), tries = 0; k > 0 && tries < 8; --k, ++tries) {
            if (found[k - 1].start == s) {
                found[k - 1].end = e;
                return;
            }
        }
        // found is sorted by start line because lines are stepped in order and each opens at most
        // one block, which makes the binary search valid.
        auto it = std::lower_bound(found.begin(), found.end(), s,
                                   [](const Found& b, int32_t l) { return b.start < l; });
        if (it != found.end() && it->start == s) it->end = e;
    };
    const int32_t lines = text_.LineCount();
    found.reserve(size_t(lines / 16));
    for (int32_t l = 0; l < lines; ++l) Step(l, stack, closed, opened);
    for (const Open& o : stack) {
        if (!defs_[size_t(o.def)].end.empty()) continue;
        int32_t last = LastNonBlankBefore(lines, o.line);
        if (last > o.line) closed(o.line, last, o.def);
    }
    for (const Found& b : found)
        if (b.end > b.start) f(b.start, b.end, b.def);
}

} // namespace tesk::code_editor
