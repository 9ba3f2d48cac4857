/*
 * Scans a project's text once at construction, noting closing tags, section headers and line
 * starts, and then answers list and key reads by lookup instead of searching again. The closing
 * tags must be gathered before the headers, since they decide which blocks hide a "[". Reads go
 * from a section name to the start of its body, then to lines. Header names are views into the
 * store's text, so that text must outlive the index unchanged. Key lookups fill a cache from const
 * methods, so concurrent reads need outside locking.
 */
#include "project/section_index.h"

#include <algorithm>

namespace tesk {

namespace {

constexpr std::size_t npos = std::string::npos;

// A name holding a bracket or a line break is not found by the one-pass header scan (it stops
// at those); such names go to the store itself.
bool Indexable(std::string_view name) { return name.find_first_of("[]\n") == npos; }

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The end of a line's text: before the CR of a CR LF break; a CR with no LF after it is data.
std::size_t LineTextEnd(const std::string& t, std::size_t start, std::size_t lf) {
    // In "a=1\r\n" the LF is at 4 and the result is 3. A last line without an LF keeps its CR, and
    // lf > start stops the look back from leaving the line.
    return (lf < t.size() && lf > start && t[lf - 1] == '\r') ? lf - 1 : lf;
}

std::size_t LineBreakAt(const std::string& t, std::size_t pos) {
    std::size_t lf = t.find('\n', pos);
    return lf == npos ? t.size() : lf;
}

std::size_t AfterBreak(const std::string& t, std::size_t lf) {
    return lf < t.size() ? lf + 1 : t.size();
}

// Needs ascending positions, which the left-to-right scan in FindBlocks provides.
std::size_t FirstAtOrAfter(const std::vector<std::size_t>& sorted, std::size_t pos) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), pos);
    return it == sorted.end() ? npos : *it;
}

} // namespace

SectionIndex::SectionIndex(const IniStore& file) : file_(file), text_(file.Text()) {
    FindBlocks();
    FindLines();
}

void SectionIndex::FindBlocks() {
    const std::string& t = text_;
    // A "</bin>" is kept even in mid-line: readers take the first one after the opening tag and
    // reject the block if no LF precedes it. Filtering here would make them pick a later one
    // instead.
    for (std::size_t q = t.find('<'); q != npos; q = t.find('<', q + 1)) {
        std::string_view rest = std::string_view(t).substr(q);
        if (StartsWithIgnoreCase(rest, "</text>") && q > 0 && t[q - 1] == '\n')
            textCloses_.push_back(q);
        else if (StartsWithIgnoreCase(rest, "</bin>"))
            binCloses_.push_back(q);
    }
    FindHeaders();
}

void SectionIndex::FindHeaders() {
    const std::string& t = text_;
    // The text and binary blocks that hide what they hold, in the order the store finds them:
    // a "<text>" or "<bin>" line right after a line holding "[" ... "]", with its closing line.
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    std::size_t p = 0;
    while (p < t.size()) {
        std::size_t q = t.find('<', p);
        if (q == npos) break;
        // A candidate that fails a test below resumes just past its "<", so tags inside a broken
        // block are still considered.
        p = q + 1;
        if (q == 0 || t[q - 1] != '\n') continue;
        std::string_view rest = std::string_view(t).substr(q);
        const bool isText = StartsWithIgnoreCase(rest, "<text>");
        if (!isText && !StartsWithIgnoreCase(rest, "<bin>")) continue;
        // Position q - 1 is the LF ending the previous line, so the search for that line's start
        // begins one before it. In "[a]\n<text>", q is 4 and the line starts at 0.
        std::size_t lineStart = q >= 2 ? t.rfind('\n', q - 2) : npos;
        lineStart = lineStart == npos ? 0 : lineStart + 1;
        std::string_view previous = std::string_view(t).substr(lineStart, q - lineStart);
        std::size_t open = previous.find('[');
        if (open == npos || previous.find(']', open) == npos) continue;
        std::size_t close = npos;
        if (isText) {
            // A text block's closing tag must be on a later line than its opening tag.
            std::size_t lf = t.find('\n', q);
            if (lf != npos) close = FirstAtOrAfter(textCloses_, lf + 1);
        } else {
            close = FirstAtOrAfter(binCloses_, q + 5);
            if (close != npos && t[close - 1] != '\n') close = npos;
        }
        if (close == npos) continue; // a broken block hides nothing
        // 7 and 6 are the lengths of "</text>" and "</bin>". Going on from end keeps the blocks
        // ascending and apart, as the header walk needs.
        std::size_t end = close + (isText ? 7 : 6);
        blocks.emplace_back(q, end);
        p = end;
    }

    // Walks the "[" positions and the blocks side by side. With a block from 4 to 20 and a "[" at
    // 9, h becomes 19 and the next search starts at 20.
    std::size_t block = 0;
    for (std::size_t h = t.find('['); h != npos; h = t.find('[', h + 1)) {
        while (block < blocks.size() && blocks[block].second <= h) ++block;
        if (block < blocks.size() && blocks[block].first < h) {
            h = blocks[block].second - 1;
            continue;
        }
        // In "[a[b]" the first "[" meets another bracket and is dropped, and the second yields
        // "b". A header may stand anywhere in a line, and emplace keeps the first of equal names.
        std::size_t end = t.find_first_of("[]\n", h + 1);
        if (end != npos && t[end] == ']')
            headers_.emplace(std::string_view(t).substr(h + 1, end - h - 1), h);
    }
}

void SectionIndex::FindLines() {
    const std::string& t = text_;
    for (std::size_t p = 0; p < t.size(); p = AfterBreak(t, LineBreakAt(t, p)))
        lineStarts_.push_back(p);
    // The extra last entry holds the line count, meaning no further "[" line, and lets the
    // backward pass read i + 1 on the last line. Lines "[a]", "k=1", "[b]" give 0, 2, 2, 3.
    nextBracketLine_.assign(lineStarts_.size() + 1, static_cast<uint32_t>(lineStarts_.size()));
    for (std::size_t i = lineStarts_.size(); i-- > 0;)
        nextBracketLine_[i] =
            t[lineStarts_[i]] == '[' ? static_cast<uint32_t>(i) : nextBracketLine_[i + 1];
}

std::size_t SectionIndex::LineOf(std::size_t lineStart) const {
    return static_cast<std::size_t>(
        std::lower_bound(lineStarts_.begin(), lineStarts_.end(), lineStart) - lineStarts_.begin());
}

std::optional<std::size_t> SectionIndex::Body(std::string_view section) const {
    const std::string& t = text_;
    auto found = headers_.find(section);
    if (found == headers_.end()) return std::nullopt;
    // Skips the name and its two brackets, then whatever else is on that line. A header on an
    // unbroken last line gives the text's end.
    std::size_t body = AfterBreak(t, LineBreakAt(t, found->second + section.size() + 2));
    std::string_view rest = std::string_view(t).substr(body);
    // Only checks that the block is closed; the body returned still starts at the opening tag's
    // line.
    if (StartsWithIgnoreCase(rest, "<text>")) {
        std::size_t lf = t.find('\n', body);
        if (lf == npos || FirstAtOrAfter(textCloses_, lf + 1) == npos) return std::nullopt;
    } else if (StartsWithIgnoreCase(rest, "<bin>")) {
        std::size_t close = FirstAtOrAfter(binCloses_, body + 5);
        if (close == npos || t[close - 1] != '\n') return std::nullopt;
    }
    return body;
}

// Lists matching lines of the whole text, in ascending order, whatever their section; ReadString
// narrows them down. The first request for a key scans every line and later ones reuse the result,
// even an empty one. The returned reference survives later insertions into the map.
const std::vector<uint32_t>& SectionIndex::LinesWithKey(std::string_view key) const {
    auto found = keyLines_.find(std::string(key));
    if (found != keyLines_.end()) return found->second;
    const std::string& t = text_;
    std::vector<uint32_t> lines;
    for (std::size_t i = 0; i < lineStarts_.size(); ++i) {
        std::size_t p = lineStarts_[i];
        std::size_t end = LineTextEnd(t, p, LineBreakAt(t, p));
        std::size_t eq = std::string_view(t).substr(p, end - p).find('=');
        if (eq == npos) continue;
        // Trims only the line's side: "  mode = 1" matches "mode". Case must match.
        std::size_t a = p, b = p + eq;
        while (a < b && IsSpaceOrTab(t[a])) ++a;
        while (b > a && IsSpaceOrTab(t[b - 1])) --b;
        if (std::string_view(t).substr(a, b - a) == key) lines.push_back(static_cast<uint32_t>(i));
    }
    return keyLines_.emplace(std::string(key), std::move(lines)).first->second;
}

std::vector<std::string> SectionIndex::ListLines(std::string_view section) const {
    std::vector<std::string> lines;
    if (!Indexable(section)) {
        uint32_t count = file_.LineCount(section);
        std::string line;
        for (uint32_t i = 0; i < count; ++i)
            if (file_.GetLine(section, i, line)) lines.push_back(line);
        return lines;
    }
    std::optional<std::size_t> body = Body(section);
    if (!body) return lines;
    const std::string& t = text_;
    for (std::size_t p = *body; p < t.size() && t[p] != '[';) {
        std::size_t lf = LineBreakAt(t, p);
        std::size_t end = LineTextEnd(t, p, lf);
        // An empty line ends the list, also one holding just CR LF; a line of spaces does not.
        if (end == p) break;
        lines.emplace_back(t, p, end - p);
        p = AfterBreak(t, lf);
    }
    return lines;
}

bool SectionIndex::ReadString(std::string_view section, std::string_view key,
                              std::string& dest) const {
    if (!Indexable(section)) return file_.ReadString(section, key, dest);
    std::optional<std::size_t> body = Body(section);
    // A body at the text's end has no line, so it must be turned away before first is used as an
    // index.
    if (!body || *body >= text_.size()) return false;
    std::size_t first = LineOf(*body);
    const std::vector<uint32_t>& withKey = LinesWithKey(key);
    auto it = std::lower_bound(withKey.begin(), withKey.end(), static_cast<uint32_t>(first));
    if (it == withKey.end() || *it >= nextBracketLine_[first]) return false;
    std::size_t p = lineStarts_[*it];
    std::size_t end = LineTextEnd(text_, p, LineBreakAt(text_, p));
    // LinesWithKey has ensured there is a "=". The value isn't trimmed, so "mode = 1" gives " 1",
    // and an empty value still counts as found.
    std::size_t value = text_.find('=', p) + 1;
    dest.assign(text_, value, end - value);
    return true;
}

bool SectionIndex::ReadBool(std::string_view section, std::string_view key) const {
    std::string value;
    // Only the exact text "true" counts; a missing key, "True" or " true" gives false.
    return ReadString(section, key, value) && value == "true";
}

} // namespace tesk
