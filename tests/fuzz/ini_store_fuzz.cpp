// IniStore over arbitrary text and arbitrary sequences of operations. Reads never crash and
// agree with each other; every edit of section S leaves the text before S's content alone,
// and (for an ordinary section) everything from the next header on; values, list lines and
// section text written with clean names read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/ini_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tesk::IniStore;

const char* const kSections[] = {"A", "B", "S", "Notes", "Recent Files", "a"};
const char* const kKeys[] = {"x", "y", "k", "X", "long key"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsCi(std::string_view t, std::string_view p) {
    if (t.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char a = t[i], b = p[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (a != b) return false;
    }
    return true;
}

// Where section S stands in a text, found independently of the store.
struct Shape {
    bool present = false;
    bool plain = false;            // no block after the header
    std::size_t header = 0;
    std::size_t body = 0;          // the line after the header
    std::size_t next = std::string::npos; // the "[" of the next header (plain sections)
};

// The stretches of whole text and binary blocks: a "<text>" or "<bin>" line right under a line
// holding "[...]", up to its closing tag (for text the first "</text>" line, for binary the
// first "</bin>", which must start a line). Found line by line.
std::vector<std::pair<std::size_t, std::size_t>> BlocksOf(const std::string& t) {
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n') starts.push_back(i + 1);
    std::size_t skipTo = 0;
    for (std::size_t li = 1; li < starts.size(); ++li) {
        const std::size_t q = starts[li];
        if (q < skipTo) continue;
        const std::string_view line = std::string_view(t).substr(q);
        const bool text = StartsCi(line, "<text>");
        if (!text && !StartsCi(line, "<bin>")) continue;
        const std::string_view above = std::string_view(t).substr(starts[li - 1], q - starts[li - 1]);
        const std::size_t open = above.find('[');
        if (open == std::string_view::npos || above.find(']', open) == std::string_view::npos) continue;
        std::size_t end = std::string::npos;
        if (text) {
            for (std::size_t lj = li + 1; lj < starts.size(); ++lj)
                if (StartsCi(std::string_view(t).substr(starts[lj]), "</text>")) {
                    end = starts[lj] + 7;
                    break;
                }
        } else {
            for (std::size_t i = q + 5; i + 6 <= t.size(); ++i)
                if (StartsCi(std::string_view(t).substr(i), "</bin>")) {
                    if (t[i - 1] == '\n') end = i + 6;
                    break;
                }
        }
        if (end == std::string::npos) continue;
        blocks.push_back({q, end});
        skipTo = end;
    }
    return blocks;
}

Shape ShapeOf(const std::string& t, const std::string& s) {
    Shape r;
    const std::string header = "[" + s + "]";
    const auto blocks = BlocksOf(t);
    r.header = t.find(header);
    for (const auto& b : blocks)
        if (r.header != std::string::npos && r.header >= b.first && r.header < b.second)
            r.header = t.find(header, b.second);
    if (r.header == std::string::npos) return r;
    r.present = true;
    std::size_t lf = t.find('\n', r.header + s.size() + 2);
    r.body = lf == std::string::npos ? t.size() : lf + 1;
    std::string_view rest = std::string_view(t).substr(r.body);
    r.plain = !StartsCi(rest, "<text>") && !StartsCi(rest, "<bin>");
    if (!rest.empty() && rest[0] == '[') {
        r.next = r.body;
    } else {
        std::size_t p = t.find("\n[", r.body);
        if (p != std::string::npos) r.next = p + 1;
    }
    return r;
}

// The edit kept what it must: before S's content, and from the next header on.
void CheckOutsideKept(const std::string& before, const std::string& after, const Shape& sh) {
    if (!sh.present) {
        Check(after.compare(0, before.size(), before) == 0);
        return;
    }
    Check(after.size() >= sh.body && after.compare(0, sh.body, before, 0, sh.body) == 0);
    if (sh.plain && sh.next != std::string::npos) {
        std::size_t tail = before.size() - sh.next;
        Check(after.size() >= tail &&
              after.compare(after.size() - tail, tail, before, sh.next, tail) == 0);
    }
}

std::string CleanValue(FuzzedDataProvider& in) {
    std::string v = in.ConsumeRandomLengthString(24);
    for (char& c : v)
        if (c == '\n') c = '_';
    // A final CR would join an LF-only break into CR LF and so leave the value.
    if (!v.empty() && v.back() == '\r') v.back() = '_';
    return v;
}

std::string CleanLine(FuzzedDataProvider& in) {
    std::string v = in.ConsumeRandomLengthString(16);
    for (char& c : v)
        if (c == '\n' || c == '\r') c = '_';
    // A first line "[..." ends the list, and one beginning "<text>" or "<bin>" turns the
    // section into a block: neither is an ordinary list line.
    if (v.empty() || v[0] == '[' || v[0] == '<') v.insert(0, 1, 'L');
    return v;
}

std::vector<std::string> ListOf(const IniStore& store, const std::string& s) {
    std::vector<std::string> lines;
    uint32_t n = store.LineCount(s);
    for (uint32_t i = 0; i < n; ++i) {
        std::string line;
        Check(store.GetLine(s, i, line));
        lines.push_back(line);
    }
    std::string none = "?";
    Check(!store.GetLine(s, n, none) && none == "?");
    return lines;
}

// Every read, with the answers checked against one another.
void ReadEverything(const IniStore& store, const std::string& s, const std::string& k) {
    std::string value = "\x01";
    bool has = store.ReadString(s, k, value);
    Check(has == store.HasKey(s, k));
    if (!has) Check(value == "\x01");
    Check(value.find('\n') == std::string::npos || !has);
    store.ReadBool(s, k);
    store.ReadInt(s, k);
    store.ReadUnsigned(s, k);
    store.ReadHex(s, k);
    unsigned char bytes[12];
    std::memset(bytes, 0xA5, sizeof bytes);
    store.ReadBinary(s, k, bytes, 8);
    for (std::size_t i = 8; i < sizeof bytes; ++i) Check(bytes[i] == 0xA5);

    std::string text = "\x02";
    bool found = store.ReadSectionText(s, text);
    std::optional<std::string> made = store.ReadSectionText(s);
    Check(found == made.has_value());
    if (found) Check(text == *made);
    if (found) Check(store.HasSection(s));
    tesk::TextBuffer buffer("keep");
    if (!store.ReadSectionInto(s, buffer)) Check(buffer.Text() == "keep");

    std::vector<std::string> lines = ListOf(store, s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(!lines[i].empty());
        int32_t at = store.FindLine(s, lines[i]);
        Check(at >= 0 && static_cast<std::size_t>(at) <= i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Often a text block first that quotes headers of the pooled sections, as notes may.
    std::string start = in.ConsumeBool()
                            ? "[Notes]\r\n<text>\r\n[A]\r\nx=quoted\r\n[S]\r\n</text>\r\n"
                            : "";
    start += in.ConsumeRandomLengthString(4096);
    IniStore store(start);

    for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
        const bool pooled = in.ConsumeIntegralInRange<int>(0, 7) != 0;
        const std::string s = pooled ? kSections[in.ConsumeIntegralInRange<std::size_t>(0, 5)]
                                     : in.ConsumeRandomLengthString(6);
        const std::string k = pooled ? kKeys[in.ConsumeIntegralInRange<std::size_t>(0, 4)]
                                     : in.ConsumeRandomLengthString(6);
        const std::string before = store.Text();
        const Shape sh = ShapeOf(before, s);
        // Round trips hold for clean names in an ordinary (or new) section.
        const bool clean = pooled && (!sh.present || sh.plain);
        const std::vector<std::string> list = clean ? ListOf(store, s) : std::vector<std::string>{};
        const uint32_t index = in.ConsumeBool() ? IniStore::kAppend
                                                : in.ConsumeIntegralInRange<uint32_t>(0, 6);

        const int op = in.ConsumeIntegralInRange<int>(0, 14);
        if (std::getenv("TESK_FUZZ_TRACE"))
            std::fprintf(stderr, "op %d [%s] [%s] index %u on:\n%s\n---\n", op, tesk::fuzz::Shown(s).c_str(),
                         tesk::fuzz::Shown(k).c_str(), index, tesk::fuzz::Shown(before).c_str());
        switch (op) {
        case 0: {
            std::string v = CleanValue(in);
            store.WriteString(s, k, v);
            std::string back;
            if (clean) Check(store.ReadString(s, k, back) && back == v);
            break;
        }
        case 1: {
            int32_t v = in.ConsumeIntegral<int32_t>();
            store.WriteInt(s, k, v);
            if (clean) Check(store.ReadInt(s, k) == v);
            break;
        }
        case 2: {
            uint32_t v = in.ConsumeIntegral<uint32_t>();
            store.WriteUnsigned(s, k, v);
            if (clean) Check(store.ReadUnsigned(s, k) == v);
            break;
        }
        case 3: {
            uint32_t v = in.ConsumeIntegral<uint32_t>();
            store.WriteHex(s, k, v);
            if (clean) Check(store.ReadHex(s, k) == v);
            break;
        }
        case 4: {
            bool v = in.ConsumeBool();
            store.WriteBool(s, k, v);
            if (clean) Check(store.ReadBool(s, k) == v);
            break;
        }
        case 5: {
            std::vector<uint8_t> v = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 16));
            store.WriteBinary(s, k, v.data(), v.size());
            std::vector<uint8_t> back(v.size() + 1, 0x5A);
            if (clean) {
                Check(store.ReadBinary(s, k, back.data(), v.size()));
                Check(std::equal(v.begin(), v.end(), back.begin()) && back.back() == 0x5A);
            }
            break;
        }
        case 6:
            store.DeleteKey(s, k);
            if (!sh.present) Check(store.Text() == before);
            break;
        case 7: {
            std::string line = CleanLine(in);
            store.InsertLine(s, index, line);
            if (clean && index < list.size()) {
                std::vector<std::string> now = ListOf(store, s);
                Check(now.size() == list.size() + 1 && now[index] == line);
                for (uint32_t j = 0; j < index; ++j) Check(now[j] == list[j]);
            } else if (clean && !sh.present) {
                Check(ListOf(store, s) == std::vector<std::string>{line});
            }
            break;
        }
        case 8: {
            std::string line = CleanLine(in);
            store.ReplaceLine(s, index, line);
            if (clean && index < list.size()) {
                std::vector<std::string> now = ListOf(store, s);
                std::vector<std::string> expect = list;
                expect[index] = line;
                Check(now == expect);
            }
            break;
        }
        case 9: {
            store.DeleteLine(s, index);
            // Taking away the first line can bring up a second one that opens a block.
            const bool opensBlock = index == 0 && list.size() > 1 &&
                                    (StartsCi(list[1], "<text>") || StartsCi(list[1], "<bin>"));
            if (clean && index < list.size() && !opensBlock) {
                std::vector<std::string> expect = list;
                expect.erase(expect.begin() + index);
                Check(ListOf(store, s) == expect);
            } else if (!sh.present) {
                Check(store.Text() == before);
            }
            break;
        }
        case 10: {
            std::string x = in.ConsumeRandomLengthString(40);
            store.WriteSectionText(s, x);
            // Text that does not itself end the section or start a block; a final CR would
            // pair with a following LF into the break before the next header. Nor may it hold a
            // closing tag, which could complete a block left open further up and so take in
            // the section's header.
            std::string lower = x;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            const bool plainText = x.find("\n[") == std::string::npos && !x.empty() &&
                                   x[0] != '[' && x[0] != '<' && x.back() != '\r' &&
                                   lower.find("</text>") == std::string::npos &&
                                   lower.find("</bin>") == std::string::npos;
            if (clean && plainText) {
                std::optional<std::string> back = store.ReadSectionText(s);
                Check(back && back->compare(0, x.size(), x) == 0);
            }
            break;
        }
        case 11: {
            store.DeleteSection(s);
            const std::string& t = store.Text();
            if (!sh.present || t == before) break; // a broken block counts as missing
            Check(t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0);
            Check(t == "\r\n" || !IsBlank(t[0]));
            // What stood before the header starts the text, without its blank ends.
            std::size_t a = 0, b = sh.header;
            while (a < b && IsBlank(before[a])) ++a;
            while (b > a && IsBlank(before[b - 1])) --b;
            Check(t.compare(0, b - a, before, a, b - a) == 0);
            if (sh.plain && sh.next != std::string::npos) {
                // The next header and all after it stay; at the end only blank lines go,
                // while blanks that end the last line are part of it and stay.
                std::size_t last = before.size();
                while (last > sh.next && IsBlank(before[last - 1])) --last;
                std::size_t q = t.size() - 2;
                while (q > 0 && (t[q - 1] == ' ' || t[q - 1] == '\t' || t[q - 1] == '\r')) --q;
                std::size_t n = last - sh.next;
                Check(q >= n && t.compare(q - n, n, before, sh.next, n) == 0);
            }
            break;
        }
        case 12:
            store.WriteSectionFrom(s, tesk::TextBuffer(in.ConsumeRandomLengthString(40)));
            break;
        case 13:
            ReadEverything(store, s, k);
            break;
        default:
            store.FindLine(s, in.ConsumeRandomLengthString(12));
            store.HasSection(s);
            break;
        }
        if (op != 11) CheckOutsideKept(before, store.Text(), sh);
        ReadEverything(store, s, k);
        if (store.Text().size() > (1u << 20)) break;
    }
    return 0;
}
