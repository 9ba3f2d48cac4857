#include "store/ini_store.h"

#include <cstring>

#include "platform/file_system.h"

namespace tesk {

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr char kCrLf[] = "\r\n";

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lines end at LF; a CR right before the LF belongs to the break. A lone CR is data.
std::size_t LineBreakAt(const std::string& t, std::size_t pos) {
    std::size_t lf = t.find('\n', pos);
    return lf == npos ? t.size() : lf;
}

std::size_t LineTextEnd(const std::string& t, std::size_t start, std::size_t lf) {
    return (lf < t.size() && lf > start && t[lf - 1] == '\r') ? lf - 1 : lf;
}

// Start of the line after the one whose break is at lf; the end of the text for the last line.
std::size_t AfterBreak(const std::string& t, std::size_t lf) {
    return lf < t.size() ? lf + 1 : t.size();
}

std::size_t FindIgnoreCase(const std::string& t, std::string_view what, std::size_t from) {
    for (std::size_t i = from; i + what.size() <= t.size(); ++i)
        if (StartsWithIgnoreCase(std::string_view(t).substr(i), what)) return i;
    return npos;
}

enum class SectionKind { Plain, TextBlock, BinaryBlock };

struct Section {
    SectionKind kind = SectionKind::Plain;
    std::size_t header = 0;       // the "[" of the header
    std::size_t body = 0;         // start of the line after the header (text end if none)
    std::size_t contentStart = 0; // what a section read returns (block data for blocks)
    std::size_t contentEnd = 0;
    std::size_t end = 0;          // before the CR LF that precedes the next header
};

// The end of a section whose lines start at or after from: before the CR LF in front of the
// next "[" that starts a line, or the end of the text.
std::size_t SectionEndFrom(const std::string& t, std::size_t from) {
    std::size_t lf = t.find("\n[", from);
    if (lf == npos) return t.size();
    return (lf > from && t[lf - 1] == '\r') ? lf - 1 : lf;
}

// A section of plain lines whose header and body are already known.
Section LocatePlain(const std::string& t, Section s) {
    s.kind = SectionKind::Plain;
    s.end = SectionEndFrom(t, s.body);
    s.contentStart = s.body;
    s.contentEnd = s.end;
    return s;
}

// The "</text>" that closes a text block whose "<text>" line starts at body: the first one
// standing at the start of a line after that line. npos when there is none.
std::size_t TextBlockClose(const std::string& t, std::size_t body) {
    std::size_t lf = t.find('\n', body);
    std::size_t close = lf == npos ? npos : lf + 1;
    while (close != npos) {
        close = FindIgnoreCase(t, "</text>", close);
        if (close == npos || t[close - 1] == '\n') break;
        ++close;
    }
    return close;
}

// The "</bin>" that closes a binary block starting at body: the first one after "<bin>", which
// must stand at the start of a line. npos when the block is broken.
std::size_t BinBlockClose(const std::string& t, std::size_t body) {
    std::size_t close = FindIgnoreCase(t, "</bin>", body + 5);
    return (close == npos || t[close - 1] != '\n') ? npos : close;
}

// Whether the line before the one starting at q holds a "[" with a "]" after it, as a header
// line does.
bool FollowsHeaderLine(const std::string& t, std::size_t q) {
    if (q == 0) return false;
    std::size_t ls = q >= 2 ? t.rfind('\n', q - 2) : npos;
    ls = ls == npos ? 0 : ls + 1;
    std::size_t open = t.find('[', ls);
    if (open == npos || open >= q) return false;
    std::size_t close = t.find(']', open);
    return close != npos && close < q;
}

// When pos lies inside a whole text or binary block of some section, the position after that
// block's closing tag; npos otherwise.
std::size_t EndOfBlockAround(const std::string& t, std::size_t pos) {
    std::size_t p = 0;
    while (p < pos) {
        std::size_t q = t.find('<', p);
        if (q == npos || q >= pos) return npos;
        p = q + 1;
        if (q > 0 && t[q - 1] != '\n') continue;
        std::string_view rest = std::string_view(t).substr(q);
        const bool text = StartsWithIgnoreCase(rest, "<text>");
        if (!text && !StartsWithIgnoreCase(rest, "<bin>")) continue;
        if (!FollowsHeaderLine(t, q)) continue;
        std::size_t close = text ? TextBlockClose(t, q) : BinBlockClose(t, q);
        if (close == npos) continue; // a broken block protects nothing
        std::size_t end = close + (text ? 7 : 6);
        if (pos < end) return end;
        p = end;
    }
    return npos;
}

// Where a section's header stands: the first "[" name "]" that is not inside another
// section's text or binary block (notes and embedded files may well quote a header).
std::size_t FindHeader(const std::string& t, std::string_view name) {
    std::string header;
    header.reserve(name.size() + 2);
    header += '[';
    header += name;
    header += ']';
    std::size_t from = 0;
    for (;;) {
        std::size_t h = t.find(header, from);
        if (h == npos) return npos;
        std::size_t end = EndOfBlockAround(t, h);
        if (end == npos) return h;
        from = end;
    }
}

// A block without its proper closing line makes the section count as missing. Writes pass
// forWrite: they then take such a section as plain lines under its header, since a second
// header of the same name would never be found and what went under it would be lost.
std::optional<Section> Locate(const std::string& t, std::string_view name,
                              bool forWrite = false) {
    Section s;
    s.header = FindHeader(t, name);
    if (s.header == npos) return std::nullopt;
    const std::size_t headerSize = name.size() + 2;
    s.body = AfterBreak(t, LineBreakAt(t, s.header + headerSize));
    std::string_view rest = std::string_view(t).substr(s.body);
    auto broken = [&]() -> std::optional<Section> {
        if (!forWrite) return std::nullopt;
        return LocatePlain(t, s);
    };

    if (!rest.empty() && rest[0] == '[') {
        s.contentStart = s.contentEnd = s.end = s.body;
        return s;
    }
    if (StartsWithIgnoreCase(rest, "<text>")) {
        std::size_t close = TextBlockClose(t, s.body);
        if (close == npos) return broken();
        s.kind = SectionKind::TextBlock;
        s.contentStart = t.find('\n', s.body) + 1;
        // The break before "</text>" is not content; for an empty block it is the one that
        // ends the "<text>" line itself.
        std::size_t ce = close - 1;
        if (ce > s.contentStart && t[ce - 1] == '\r') --ce;
        s.contentEnd = ce < s.contentStart ? s.contentStart : ce;
        s.end = SectionEndFrom(t, close + 7);
        return s;
    }
    if (StartsWithIgnoreCase(rest, "<bin>")) {
        std::size_t close = BinBlockClose(t, s.body);
        if (close == npos) return broken();
        s.kind = SectionKind::BinaryBlock;
        s.contentStart = s.body + 5;
        s.contentEnd = close;
        s.end = SectionEndFrom(t, close + 6);
        return s;
    }
    return LocatePlain(t, s);
}

struct KeyLine {
    std::size_t lineStart;
    std::size_t valueStart; // just after the "="
    std::size_t valueEnd;   // before the line break
    std::size_t next;       // start of the following line (text end for the last)
};

std::optional<KeyLine> FindKey(const std::string& t, const Section& s, std::string_view key) {
    std::size_t p = s.body;
    while (p < t.size() && t[p] != '[') {
        std::size_t lf = LineBreakAt(t, p);
        std::size_t lineEnd = LineTextEnd(t, p, lf);
        std::size_t eq = std::string_view(t).substr(p, lineEnd - p).find('=');
        if (eq != npos) {
            eq += p;
            std::size_t a = p, b = eq;
            while (a < b && IsSpaceOrTab(t[a])) ++a;
            while (b > a && IsSpaceOrTab(t[b - 1])) --b;
            if (std::string_view(t).substr(a, b - a) == key)
                return KeyLine{p, eq + 1, lineEnd, AfterBreak(t, lf)};
        }
        p = AfterBreak(t, lf);
    }
    return std::nullopt;
}

// Where a new line goes in a present section: right after its last non-blank line, so it
// comes before the blank lines that separate the section from the next header.
std::size_t AfterLastNonBlankLine(const std::string& t, const Section& s) {
    std::size_t q = s.end;
    while (q > s.body && IsBlank(t[q - 1])) --q;
    if (q == s.body) return s.body;
    return AfterBreak(t, LineBreakAt(t, q - 1));
}

// Inserts line + CR LF at pos, with a CR LF in front when pos does not start a line (the end
// of a text whose last line has no break). Returns the position just after the insertion.
std::size_t InsertOwnLine(TextBuffer& b, std::size_t pos, std::string_view line) {
    std::string piece;
    if (pos > 0 && b.At(pos - 1) != '\n') piece += kCrLf;
    piece += line;
    piece += kCrLf;
    b.InsertAt(pos, piece);
    return pos + piece.size();
}

void AppendSection(TextBuffer& b, std::string_view section, std::string_view body) {
    std::string piece;
    piece.reserve(section.size() + body.size() + 8);
    piece += "\r\n[";
    piece += section;
    piece += "]\r\n";
    piece += body;
    piece += kCrLf;
    b.InsertAt(b.Size(), piece);
}

// The lines of a list as read: from the line after the header up to an empty line, a line
// that begins with "[", or the end of the text. f(start, end) returns false to stop early.
template <typename F> void ForEachListLine(const std::string& t, const Section& s, F&& f) {
    std::size_t p = s.body;
    while (p < t.size() && t[p] != '[') {
        std::size_t lf = LineBreakAt(t, p);
        std::size_t lineEnd = LineTextEnd(t, p, lf);
        if (lineEnd == p) return;
        if (!f(p, lineEnd)) return;
        p = AfterBreak(t, lf);
    }
}

// The edits count every line, empty ones included, up to a "[" line or the end of the text.
std::size_t EditLineStart(const std::string& t, const Section& s, uint32_t index) {
    std::size_t p = s.body;
    for (uint32_t i = 0; p < t.size() && t[p] != '['; ++i) {
        if (i == index) return p;
        p = AfterBreak(t, LineBreakAt(t, p));
    }
    return npos;
}

std::size_t LineWithBreakEnd(const std::string& t, std::size_t start) {
    return AfterBreak(t, LineBreakAt(t, start));
}

std::string_view TrimBlanks(std::string_view v) {
    while (!v.empty() && IsSpaceOrTab(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsSpaceOrTab(v.back())) v.remove_suffix(1);
    return v;
}

// Decimal with an optional "-". Blanks around the number are allowed (hand-edited "k = 4"
// gives " 4"); anything else, or a number beyond 32 bits, is not a number.
std::optional<int64_t> ParseDecimal(std::string_view v, bool allowMinus) {
    v = TrimBlanks(v);
    bool negative = false;
    if (allowMinus && !v.empty() && v.front() == '-') {
        negative = true;
        v.remove_prefix(1);
    }
    if (v.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<uint32_t> ParseHex(std::string_view v) {
    v = TrimBlanks(v);
    uint64_t value = 0;
    bool digits = false;
    for (char c : v) {
        if (c == '_') continue;
        int d = HexValue(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFu) return std::nullopt;
        digits = true;
    }
    if (!digits) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::string FormatHex(uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() > 4) digits.insert(digits.size() - 4, 1, '_');
    return digits;
}

// Hex pairs, first digit high, with the given separators allowed between pairs. Stops once
// limit bytes are decoded. False on any other character or an unpaired digit.
bool DecodePairs(std::string_view v, std::string_view separators, std::size_t limit,
                 std::string& out) {
    std::size_t i = 0;
    while (i < v.size() && out.size() < limit) {
        if (separators.find(v[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        if (i + 1 >= v.size()) return false;
        int hi = HexValue(v[i]), lo = HexValue(v[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

} // namespace

bool IniStore::Open(const std::string& fileName) { return text_.Load(fileName); }

bool IniStore::Save(const std::string& fileName) const { return text_.Save(fileName); }

void IniStore::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section, true);
    if (!s) {
        std::string line(key);
        line += '=';
        line += value;
        AppendSection(text_, section, line);
        return;
    }
    if (std::optional<KeyLine> k = FindKey(t, *s, key)) {
        text_.Replace(k->valueStart, k->valueEnd - k->valueStart, value);
        return;
    }
    std::string line(key);
    line += '=';
    line += value;
    InsertOwnLine(text_, AfterLastNonBlankLine(t, *s), line);
}

bool IniStore::ReadString(std::string_view section, std::string_view key,
                          std::string& dest) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return false;
    std::optional<KeyLine> k = FindKey(t, *s, key);
    if (!k) return false;
    dest.assign(t, k->valueStart, k->valueEnd - k->valueStart);
    return true;
}

bool IniStore::ReadBool(std::string_view section, std::string_view key) const {
    std::string value;
    return ReadString(section, key, value) && value == "true";
}

void IniStore::WriteBool(std::string_view section, std::string_view key, bool flag) {
    WriteString(section, key, flag ? "true" : "false");
}

void IniStore::WriteHex(std::string_view section, std::string_view key, uint32_t value) {
    WriteString(section, key, FormatHex(value));
}

uint32_t IniStore::ReadHex(std::string_view section, std::string_view key) const {
    std::string value;
    if (!ReadString(section, key, value)) return 0;
    return ParseHex(value).value_or(0);
}

void IniStore::WriteBinary(std::string_view section, std::string_view key, const void* bytes,
                           std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::string value;
    value.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        value += kDigits[p[i] >> 4];
        value += kDigits[p[i] & 0xF];
    }
    WriteString(section, key, value);
}

bool IniStore::ReadBinary(std::string_view section, std::string_view key, void* dest,
                          std::size_t count) const {
    std::string value;
    if (!ReadString(section, key, value)) return false;
    // Decoded first and copied only when valid, so a damaged value leaves the caller's
    // defaults whole instead of half overwritten.
    std::string bytes;
    if (!DecodePairs(value, " \t", count, bytes)) return false;
    if (!bytes.empty()) std::memcpy(dest, bytes.data(), bytes.size());
    return true;
}

void IniStore::WriteInt(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

int32_t IniStore::ReadInt(std::string_view section, std::string_view key) const {
    std::string value;
    if (!ReadString(section, key, value)) return 0;
    std::optional<int64_t> n = ParseDecimal(value, true);
    if (!n || *n > INT32_MAX || *n < INT32_MIN) return 0;
    return static_cast<int32_t>(*n);
}

void IniStore::WriteUnsigned(std::string_view section, std::string_view key, uint32_t value) {
    WriteString(section, key, std::to_string(value));
}

uint32_t IniStore::ReadUnsigned(std::string_view section, std::string_view key) const {
    std::string value;
    if (!ReadString(section, key, value)) return 0;
    std::optional<int64_t> n = ParseDecimal(value, false);
    return n ? static_cast<uint32_t>(*n) : 0;
}

void IniStore::DeleteKey(std::string_view section, std::string_view key) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return;
    if (std::optional<KeyLine> k = FindKey(t, *s, key))
        text_.Delete(k->lineStart, k->next - k->lineStart);
}

void IniStore::DeleteSection(std::string_view section) {
    std::optional<Section> s = Locate(text_.Text(), section);
    if (!s) return;
    std::string t = text_.Text();
    t.erase(s->header, s->end - s->header);

    std::size_t first = 0;
    while (first < t.size() && IsBlank(t[first])) ++first;
    std::size_t last = t.size();
    while (last > first && IsBlank(t[last - 1])) --last;
    // Only blank lines and line breaks go at the end: spaces that end the last line are part
    // of its value and stay.
    std::size_t cut = first;
    if (last > first) {
        std::size_t lf = LineBreakAt(t, last - 1);
        cut = LineTextEnd(t, last - 1, lf);
    }
    std::string result = t.substr(first, cut - first);
    result += kCrLf;
    text_.Assign(std::move(result));
}

void IniStore::DeleteLine(std::string_view section, uint32_t index) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return;
    std::size_t start = EditLineStart(t, *s, index);
    if (start == npos) return;
    text_.Delete(start, LineWithBreakEnd(t, start) - start);
    if (text_.At(start) == '[' && start < text_.Size()) text_.InsertAt(start, kCrLf);
}

bool IniStore::ReadSectionText(std::string_view section, std::string& dest) const {
    std::optional<std::string> content = ReadSectionText(section);
    if (!content) return false;
    dest = std::move(*content);
    return true;
}

std::optional<std::string> IniStore::ReadSectionText(std::string_view section) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s || s->kind == SectionKind::BinaryBlock) return std::nullopt;
    return t.substr(s->contentStart, s->contentEnd - s->contentStart);
}

bool IniStore::ReadSectionInto(std::string_view section, TextBuffer& buffer) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return false;
    std::string_view content = std::string_view(t).substr(s->contentStart,
                                                          s->contentEnd - s->contentStart);
    if (s->kind != SectionKind::BinaryBlock) {
        buffer.Assign(std::string(content));
        return true;
    }
    std::string bytes;
    if (!DecodePairs(content, " \t\r\n", npos, bytes)) return false;
    buffer.Assign(std::move(bytes));
    return true;
}

void IniStore::WriteSectionText(std::string_view section, std::string_view text) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section, true);
    if (!s) {
        AppendSection(text_, section, text);
        return;
    }
    std::size_t start = s->body;
    if (start == t.size() && start > 0 && t[start - 1] != '\n') {
        // The header is the last line and has no break: the content must not join it.
        text_.InsertAt(start, kCrLf);
        start += 2;
        text_.InsertAt(start, text);
    } else {
        text_.Replace(start, s->end - start, text);
    }
    std::size_t after = start + text.size();
    if (after == text_.Size())
        text_.InsertAt(after, kCrLf);
    else if (text_.At(after) == '[')
        text_.InsertAt(after, "\r\n\r\n");
}

void IniStore::WriteSectionFrom(std::string_view section, const TextBuffer& buffer) {
    WriteSectionText(section, buffer.View());
}

void IniStore::ReplaceLine(std::string_view section, uint32_t index, std::string_view line) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section, true);
    if (!s) {
        AppendSection(text_, section, line);
        return;
    }
    std::size_t after;
    std::size_t start = EditLineStart(t, *s, index);
    if (start != npos) {
        std::string piece(line);
        piece += kCrLf;
        text_.Replace(start, LineWithBreakEnd(t, start) - start, piece);
        after = start + piece.size();
    } else {
        after = InsertOwnLine(text_, AfterLastNonBlankLine(t, *s), line);
    }
    if (after < text_.Size() && text_.At(after) == '[') text_.InsertAt(after, kCrLf);
}

void IniStore::InsertLine(std::string_view section, uint32_t index, std::string_view line) {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section, true);
    if (!s) {
        AppendSection(text_, section, line);
        return;
    }
    std::size_t start = EditLineStart(t, *s, index);
    if (start != npos) {
        std::string piece(line);
        piece += kCrLf;
        text_.InsertAt(start, piece);
    } else {
        InsertOwnLine(text_, AfterLastNonBlankLine(t, *s), line);
    }
}

bool IniStore::GetLine(std::string_view section, uint32_t index, std::string& dest) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return false;
    uint32_t i = 0;
    bool found = false;
    ForEachListLine(t, *s, [&](std::size_t a, std::size_t b) {
        if (i++ != index) return true;
        dest.assign(t, a, b - a);
        found = true;
        return false;
    });
    return found;
}

bool IniStore::GetLine(std::string_view section, uint32_t index, TextBuffer& dest) const {
    std::string line;
    if (!GetLine(section, index, line)) return false;
    dest.Assign(std::move(line));
    return true;
}

int32_t IniStore::FindLine(std::string_view section, std::string_view text) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return -1;
    int32_t i = 0, found = -1;
    ForEachListLine(t, *s, [&](std::size_t a, std::size_t b) {
        if (EqualsIgnoreCase(std::string_view(t).substr(a, b - a), text)) {
            found = i;
            return false;
        }
        ++i;
        return true;
    });
    return found;
}

bool IniStore::HasSection(std::string_view section) const {
    return FindHeader(text_.Text(), section) != npos;
}

bool IniStore::HasKey(std::string_view section, std::string_view key) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    return s && FindKey(t, *s, key).has_value();
}

uint32_t IniStore::LineCount(std::string_view section) const {
    const std::string& t = text_.Text();
    std::optional<Section> s = Locate(t, section);
    if (!s) return 0;
    uint32_t n = 0;
    ForEachListLine(t, *s, [&](std::size_t, std::size_t) {
        ++n;
        return true;
    });
    return n;
}

void UseCrLfWhenOnlyCr(IniStore& file) {
    const std::string& text = file.Text();
    if (text.find('\r') == std::string::npos || text.find('\n') != std::string::npos) return;
    std::string fixed;
    fixed.reserve(text.size() * 2);
    for (char c : text) {
        fixed += c;
        if (c == '\r') fixed += '\n';
    }
    file.SetText(std::move(fixed));
}

} // namespace tesk
