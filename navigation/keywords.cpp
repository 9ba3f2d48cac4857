/*
 * Looks words up in tables built at compile time. Slots of the hashed keyword table are turned
 * back into entries, and the first word of a line is classified by a separate route: its length
 * picks a range of packed words, and a binary search in that range finds the code. Packing folds
 * case, so this route accepts any letter case.
 */
#include "navigation/keywords.h"

#include <algorithm>

namespace tesk {

const KeywordEntry* KeywordInSlot(std::size_t slot) {
    if (slot >= kKeywordSlotCount) return nullptr;
    uint8_t i = kKeywordSlots[slot];
    // Slots store the index plus one, leaving 0 for empty. "unit" has length 4 and hash 0x2B6, so
    // its slot is 4 * 256 + 0xB6 = 1206, which holds 1 and leads to kKeywords[0].
    return i ? &kKeywords[i - 1] : nullptr;
}

// Structure words: each packed into three 32-bit groups of four folded characters, the first
// character in the high byte, so that comparing the groups in order compares the words.
namespace {

struct PackedWord {
    uint32_t g[3];
    int code;
};

// The code takes no part in the order, so a search key packed with code 0 still finds its word.
constexpr bool operator<(const PackedWord& a, const PackedWord& b) {
    for (int i = 0; i < 3; ++i)
        if (a.g[i] != b.g[i]) return a.g[i] < b.g[i];
    return false;
}

// Enough for identifier characters: digits and "." already have bit 0x20 set, and "_" lies above
// "Z" and is left alone.
constexpr unsigned char Fold(unsigned char c) { return c <= 'Z' ? c | 0x20 : c; }

constexpr PackedWord Pack(std::string_view w, int code) {
    PackedWord p{{0, 0, 0}, code};
    // Short words are padded with zero bytes: "if" becomes 0x69660000, 0, 0. Characters after the
    // twelfth are dropped, so a longer word in the table would need more groups.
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
    // Words of length n lie from first[n] up to first[n + 1], hence one entry beyond the greatest
    // length. "if" is the one word of length 2 and five have length 3, so first[2], first[3] and
    // first[4] are 0, 1 and 6.
    std::size_t first[kMaxStructureLength + 2]{};
};

constexpr StructureTable MakeStructureTable() {
    StructureTable t;
    std::size_t n = 0;
    for (std::size_t len = 0; len <= kMaxStructureLength; ++len) {
        t.first[len] = n;
        for (const StructureWord& s : kStructureWords)
            if (s.word.size() == len) t.words[n++] = Pack(s.word, s.code);
        // Each length is sorted by itself, as lower_bound needs its range in the order of
        // operator<.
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
    // Catches empty text and the lengths no structure word has, among them 13 to 16, which Pack
    // would cut short.
    if (lo == hi) return structure::kNone;
    PackedWord key = Pack(text.substr(0, len), 0);
    const PackedWord* it = std::lower_bound(lo, hi, key);
    // lower_bound gives the first word not less than the key; if the key is not less either, they
    // are equal. The whole run must match, so "if(x" is kIf but "if_x" is kNone.
    if (it != hi && !(key < *it)) return it->code;
    return structure::kNone;
}

} // namespace tesk
