#include "navigation/keywords.h"

#include <algorithm>
#include <cstring>

namespace tesk {

const std::array<KeywordEntry, 27> kKeywords = {{
    {"unit", keyword::kUnit},
    {"program", keyword::kProgram},
    {"procedure", keyword::kProcedure},
    {"iterator", keyword::kIterator},
    {"method", keyword::kMethod},
    {"begin", keyword::kBegin},
    {"end", keyword::kEnd},
    {"static", keyword::kStatic},
    {"const", keyword::kConst},
    {"storage", keyword::kStorage},
    {"readonly", keyword::kReadonly},
    {"macro", keyword::kMacro},
    {"type", keyword::kType},
    {"var", keyword::kVar},
    {"val", keyword::kVal},
    {"label", keyword::kLabel},
    {"endmacro", keyword::kEndmacro},
    {"record", keyword::kRecord},
    {"endrecord", keyword::kEndrecord},
    {"union", keyword::kUnion},
    {"endunion", keyword::kEndunion},
    {"class", keyword::kClass},
    {"endclass", keyword::kEndclass},
    {"forward", keyword::kForward},
    {"external", keyword::kExternal},
    {"include", keyword::kInclude},
    {"includeonce", keyword::kIncludeonce},
}};

namespace {

constexpr uint32_t HashConst(std::string_view word) {
    uint32_t h = 0;
    for (char c : word) {
        h <<= 1;
        h = (h & ~0xFFu) | ((h ^ static_cast<unsigned char>(c) ^ (h >> 8)) & 0xFFu);
    }
    return h;
}

// Index into kKeywords + 1 per slot; 0 is an empty slot. Built once at start from the hash, so
// the table cannot drift from the function; a second keyword landing in a taken slot would be
// dropped, which the keyword tests catch.
struct SlotTable {
    std::array<uint8_t, kKeywordSlotCount> index{};
    SlotTable() {
        for (std::size_t i = 0; i < kKeywords.size(); ++i) {
            std::string_view w = kKeywords[i].word;
            std::size_t slot = KeywordSlot(w.size(), HashConst(w));
            if (index[slot] == 0) index[slot] = static_cast<uint8_t>(i + 1);
        }
    }
};

const SlotTable& Slots() {
    static const SlotTable table;
    return table;
}

} // namespace

uint32_t HashIdentifier(std::string_view word) {
    uint32_t h = 0;
    for (char c : word) h = HashStep(h, static_cast<unsigned char>(c));
    return h;
}

const KeywordEntry* KeywordInSlot(std::size_t slot) {
    if (slot >= kKeywordSlotCount) return nullptr;
    uint8_t i = Slots().index[slot];
    return i ? &kKeywords[i - 1] : nullptr;
}

uint8_t KeywordCodeHashed(const char* word, std::size_t length, uint32_t hash) {
    if (length > kMaxKeywordLength) return 0;
    uint8_t i = Slots().index[KeywordSlot(length, hash)];
    if (i == 0) return 0;
    const KeywordEntry& k = kKeywords[i - 1];
    // Compared as written, not with the case folded: several mixed-case spellings ("Begin",
    // "Program", "Const" ...) hash into their keyword's own slot, and they must stay
    // identifiers like every other spelling that is not all lower case.
    if (k.word.size() != length || std::memcmp(word, k.word.data(), length) != 0) return 0;
    return k.code;
}

uint8_t SourceKeywordCode(std::string_view word) {
    return KeywordCodeHashed(word.data(), word.size(), HashIdentifier(word));
}

// Structure words: each packed into three 32-bit groups of four folded characters, the first
// character in the high byte, so that comparing the groups in order compares the words.
namespace {

struct PackedWord {
    uint32_t g[3];
    int code;
};

constexpr bool operator<(const PackedWord& a, const PackedWord& b) {
    for (int i = 0; i < 3; ++i)
        if (a.g[i] != b.g[i]) return a.g[i] < b.g[i];
    return false;
}

constexpr unsigned char Fold(unsigned char c) { return c <= 'Z' ? c | 0x20 : c; }

constexpr PackedWord Pack(std::string_view w, int code) {
    PackedWord p{{0, 0, 0}, code};
    for (std::size_t i = 0; i < 12; ++i) {
        uint32_t c = i < w.size() ? Fold(static_cast<unsigned char>(w[i])) : 0;
        p.g[i / 4] = (p.g[i / 4] << 8) | c;
    }
    return p;
}

struct StructureWord {
    std::string_view word;
    int code;
};

constexpr StructureWord kStructureWords[] = {
    {"if", structure::kIf},           {"elseif", structure::kElseif},
    {"else", structure::kElse},       {"while", structure::kWhile},
    {"repeat", structure::kRepeat},   {"forever", structure::kForever},
    {"foreach", structure::kForeach}, {"for", structure::kFor},
    {"record", structure::kRecord},   {"union", structure::kUnion},
    {"static", structure::kStatic},   {"storage", structure::kStorage},
    {"readonly", structure::kReadonly}, {"const", structure::kConst},
    {"val", structure::kVal},         {"var", structure::kVar},
    {"type", structure::kType},       {"class", structure::kClass},
    {"macro", structure::kMacro},     {"unit", structure::kUnit},
    {"begin", structure::kBegin},     {"program", structure::kProgram},
    {"end", structure::kEnd},         {"method", structure::kMethod},
    {"procedure", structure::kProcedure}, {"try", structure::kTry},
    {"exception", structure::kException}, {"anyexception", structure::kAnyexception},
};

constexpr std::size_t kMaxStructureLength = 16;

// Per length, the packed words of that length, sorted for the binary search.
struct StructureTable {
    PackedWord words[std::size(kStructureWords)]{};
    std::size_t first[kMaxStructureLength + 2]{};
};

constexpr StructureTable MakeStructureTable() {
    StructureTable t;
    std::size_t n = 0;
    for (std::size_t len = 0; len <= kMaxStructureLength; ++len) {
        t.first[len] = n;
        for (const StructureWord& s : kStructureWords)
            if (s.word.size() == len) t.words[n++] = Pack(s.word, s.code);
        std::sort(t.words + t.first[len], t.words + n);
    }
    t.first[kMaxStructureLength + 1] = n;
    return t;
}

constexpr StructureTable kStructureTable = MakeStructureTable();

} // namespace

int ClassifyStructureWord(std::string_view text) {
    std::size_t len = 0;
    while (len < text.size() && IsIdentifierChar(static_cast<unsigned char>(text[len]))) ++len;
    if (len > kMaxStructureLength) return structure::kNone;
    const PackedWord* lo = kStructureTable.words + kStructureTable.first[len];
    const PackedWord* hi = kStructureTable.words + kStructureTable.first[len + 1];
    if (lo == hi) return structure::kNone;
    PackedWord key = Pack(text.substr(0, len), 0);
    const PackedWord* it = std::lower_bound(lo, hi, key);
    if (it != hi && !(key < *it)) return it->code;
    return structure::kNone;
}

} // namespace tesk
