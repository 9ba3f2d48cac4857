#include "controls/code_editor/blocks.h"

#include <algorithm>

namespace tesk::code_editor {

namespace {

constexpr int32_t kHeadBytes = 4096; // the head of a line that block finding looks at
constexpr int32_t kRoutineLookBack = 20000;

std::string Lowered(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return r;
}

bool ContainsLower(const char* p, int32_t n, std::string_view lowerNeedle) {
    const int32_t m = int32_t(lowerNeedle.size());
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

} // namespace

BlockDef MakeBlockDef(std::string_view start, std::string_view end, std::string_view middle1,
                      std::string_view middle2, uint32_t flags) {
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

bool BlockFinder::ClosesOnSameLine(const char* p, int32_t n, int32_t from,
                                   const BlockDef& d) const {
    if (d.end.empty()) return false;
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
            if (j - i == int32_t(d.end.size()) && Lowered(std::string_view(p + i, size_t(j - i))) == d.end)
                return true;
            i = j;
            continue;
        }
        ++i;
    }
    return false;
}

BlockFinder::LineHead BlockFinder::Analyse(int32_t line) const {
    LineHead h;
    if (line < 0 || line >= text_.LineCount()) return h;
    const int32_t start = text_.LineStart(line);
    const int32_t n = std::min(text_.LineEnd(line) - start, kHeadBytes);
    char buf[kHeadBytes];
    text_.GetRange(buf, start, n);
    int32_t i = 0;
    while (i < n && (buf[i] == ' ' || buf[i] == '\t' || classes_.IsBlank(buf[i]))) ++i;
    if (i == n) return h;
    h.blank = false;
    int32_t j = i;
    while (j < n && classes_.IsWord(buf[j])) ++j;
    if (j == i || j - i > 64) return h;
    h.word = Lowered(std::string_view(buf + i, size_t(j - i)));
    int32_t k = j;
    while (k < n && (buf[k] == ' ' || buf[k] == '\t')) ++k;
    int32_t m = k;
    while (m < n && (classes_.IsWord(buf[m]) || buf[m] == '.')) ++m; // class.method
    if (m > k) {
        std::string_view name(buf + k, size_t(m - k));
        size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(dot + 1);
        h.name = Lowered(name);
    }
    for (size_t d = 0; d < defs_.size(); ++d) {
        const BlockDef& def = defs_[d];
        if (!def.end.empty() && def.end == h.word) h.endWord = true;
        if (def.start != h.word) continue;
        h.startWord = true;
        if (h.opens >= 0) continue;
        if (ClosesOnSameLine(buf, n, j, def)) continue;
        // A forward or external declaration of a routine has no body.
        if (def.named && (ContainsLower(buf + j, n - j, "@forward") ||
                          ContainsLower(buf + j, n - j, "@external")))
            continue;
        h.opens = int32_t(d);
    }
    return h;
}

bool BlockFinder::Opens(int32_t line, std::string_view startWord) const {
    LineHead h = Analyse(line);
    return h.opens >= 0 && defs_[size_t(h.opens)].start == Lowered(startWord);
}

bool BlockFinder::BelongsToRoutine(int32_t line, const BlockDef& def) const {
    LineHead h = Analyse(line);
    if (h.name.empty() || h.word != def.start) return false;
    const int32_t floor = std::max(0, line - kRoutineLookBack);
    for (int32_t l = line - 1; l >= floor; --l) {
        LineHead p = Analyse(l);
        if (p.word.empty()) continue;
        if (p.opens >= 0) {
            const BlockDef& d = defs_[size_t(p.opens)];
            if (d.named && d.start != def.start && d.end == def.end && p.name == h.name)
                return true;
        }
        if (p.endWord && p.word == def.end && p.name == h.name) return false;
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

void BlockFinder::Step(int32_t line, std::vector<Open>& stack,
                       const std::function<void(int32_t, int32_t, int32_t)>& closed,
                       const std::function<void(int32_t)>* opened) const {
    LineHead h = Analyse(line);
    if (h.word.empty() || (!h.startWord && !h.endWord)) return;
    auto closeSection = [&](const Open& o) {
        int32_t last = LastNonBlankBefore(line, o.line);
        if (last > o.line) closed(o.line, last, o.def);
    };
    if (h.endWord) {
        int32_t found = -1;
        for (int32_t k = int32_t(stack.size()) - 1; k >= 0; --k) {
            const BlockDef& d = defs_[size_t(stack[size_t(k)].def)];
            if (d.end != h.word) continue;
            const std::string& n = stack[size_t(k)].name;
            if (d.named && !n.empty() && !h.name.empty() && n != h.name) continue;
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
        if ((d.flags & kBlockAskBeforeMarking) && d.named && !h.name.empty()) {
            for (const Open& o : stack) {
                const BlockDef& od = defs_[size_t(o.def)];
                if (od.named && od.start != d.start && od.end == d.end && o.name == h.name)
                    return; // the body of that routine, not a block of its own
            }
        }
        stack.push_back(Open{line, h.opens, h.name});
        if (opened) (*opened)(line);
    }
}

int32_t BlockFinder::FindEnd(int32_t line) const {
    LineHead h = Analyse(line);
    if (h.opens < 0) return -1;
    std::vector<Open> stack{Open{line, h.opens, h.name}};
    int32_t result = -1;
    const int32_t lines = text_.LineCount();
    for (int32_t l = line + 1; l < lines; ++l) {
        Step(l, stack, [&](int32_t s, int32_t e, int32_t) {
            if (s == line) result = e;
        });
        if (result >= 0 || stack.empty()) return result;
    }
    if (defs_[size_t(h.opens)].end.empty()) {
        int32_t last = LastNonBlankBefore(lines, line);
        return last > line ? last : -1;
    }
    return -1;
}

void BlockFinder::ForEachBlock(const std::function<void(int32_t, int32_t, int32_t)>& f) const {
    struct Found {
        int32_t start, end, def;
    };
    std::vector<Found> found;
    std::vector<Open> stack;
    auto collect = [&](int32_t s, int32_t e, int32_t d) { found.push_back(Found{s, e, d}); };
    const int32_t lines = text_.LineCount();
    for (int32_t l = 0; l < lines; ++l) Step(l, stack, collect);
    for (const Open& o : stack) {
        if (!defs_[size_t(o.def)].end.empty()) continue;
        int32_t last = LastNonBlankBefore(lines, o.line);
        if (last > o.line) collect(o.line, last, o.def);
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.start < b.start; });
    for (const Found& b : found) f(b.start, b.end, b.def);
}

void BlockFinder::ForEachOpener(const std::function<void(int32_t)>& f) const {
    std::vector<Open> stack;
    const std::function<void(int32_t, int32_t, int32_t)> ignore = [](int32_t, int32_t, int32_t) {};
    const int32_t lines = text_.LineCount();
    for (int32_t l = 0; l < lines; ++l) Step(l, stack, ignore, &f);
}

} // namespace tesk::code_editor
