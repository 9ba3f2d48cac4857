#pragma once
// The two word recognizers of the HLA tokenizer: the hashed table of declaration keywords and
// the table-free classifier of a line's first word (automatic structures of the editor).
// Both work on bytes and never allocate.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tesk {

// "." "0"-"9" "A"-"Z" "_" "a"-"z".
inline constexpr std::array<bool, 256> kIdentifierChars = [] {
    std::array<bool, 256> set{};
    for (int c = '0'; c <= '9'; ++c) set[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) set[c] = true;
    set['.'] = true;
    set['_'] = true;
    return set;
}();

inline bool IsIdentifierChar(unsigned char c) { return kIdentifierChars[c]; }

// Keyword codes, as the token reader returns them.
namespace keyword {
constexpr uint8_t kUnit = 0x56;
constexpr uint8_t kProgram = 0x57;
constexpr uint8_t kProcedure = 0x58;
constexpr uint8_t kIterator = 0x59;
constexpr uint8_t kMethod = 0x60;
constexpr uint8_t kBegin = 0x61;
constexpr uint8_t kEnd = 0x62;
constexpr uint8_t kStatic = 0x63;
constexpr uint8_t kConst = 0x64;
constexpr uint8_t kStorage = 0x65;
constexpr uint8_t kReadonly = 0x66;
constexpr uint8_t kMacro = 0x67;
constexpr uint8_t kType = 0x68;
constexpr uint8_t kVar = 0x69;
constexpr uint8_t kVal = 0x70;
constexpr uint8_t kLabel = 0x71;
constexpr uint8_t kEndmacro = 0x72;
constexpr uint8_t kRecord = 0x73;
constexpr uint8_t kEndrecord = 0x74;
constexpr uint8_t kUnion = 0x75;
constexpr uint8_t kEndunion = 0x76;
constexpr uint8_t kClass = 0x77;
constexpr uint8_t kEndclass = 0x78;
constexpr uint8_t kForward = 0x79;
constexpr uint8_t kExternal = 0x80;
constexpr uint8_t kInclude = 0x81;
constexpr uint8_t kIncludeonce = 0x82;
} // namespace keyword

struct KeywordEntry {
    std::string_view word;
    uint8_t code;
};

// The 27 keywords, in code order.
inline constexpr std::array<KeywordEntry, 27> kKeywords = {{
    {"unit", keyword::kUnit},           {"program", keyword::kProgram},
    {"procedure", keyword::kProcedure}, {"iterator", keyword::kIterator},
    {"method", keyword::kMethod},       {"begin", keyword::kBegin},
    {"end", keyword::kEnd},             {"static", keyword::kStatic},
    {"const", keyword::kConst},         {"storage", keyword::kStorage},
    {"readonly", keyword::kReadonly},   {"macro", keyword::kMacro},
    {"type", keyword::kType},           {"var", keyword::kVar},
    {"val", keyword::kVal},             {"label", keyword::kLabel},
    {"endmacro", keyword::kEndmacro},   {"record", keyword::kRecord},
    {"endrecord", keyword::kEndrecord}, {"union", keyword::kUnion},
    {"endunion", keyword::kEndunion},   {"class", keyword::kClass},
    {"endclass", keyword::kEndclass},   {"forward", keyword::kForward},
    {"external", keyword::kExternal},   {"include", keyword::kInclude},
    {"includeonce", keyword::kIncludeonce},
}};

constexpr std::size_t kMaxKeywordLength = 12;
constexpr std::size_t kKeywordSlotCount = (kMaxKeywordLength + 1) * 256;

// One step of the identifier hash: shift left, then fold the character and bits 8-15 into the
// low byte. Taken over the characters as written, so the letter case changes the slot.
constexpr uint32_t HashStep(uint32_t h, unsigned char c) {
    h <<= 1;
    return (h & ~0xFFu) | ((h ^ c ^ (h >> 8)) & 0xFFu);
}

constexpr uint32_t HashIdentifier(std::string_view word) {
    uint32_t h = 0;
    for (char c : word) h = HashStep(h, static_cast<unsigned char>(c));
    return h;
}

// Slot of a word of at most 12 characters: length * 256 + low byte of its hash.
constexpr std::size_t KeywordSlot(std::size_t length, uint32_t hash) {
    return length * 256 + (hash & 0xFFu);
}

// Per slot of the 13 x 256 table, 1 + the index of the keyword in it, or 0. Built from the
// hash itself, so the table cannot drift from the function; a keyword landing in a taken slot
// would be left out, which the keyword tests would catch.
inline constexpr std::array<uint8_t, kKeywordSlotCount> kKeywordSlots = [] {
    std::array<uint8_t, kKeywordSlotCount> slots{};
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        std::string_view w = kKeywords[i].word;
        std::size_t slot = KeywordSlot(w.size(), HashIdentifier(w));
        if (slots[slot] == 0) slots[slot] = static_cast<uint8_t>(i + 1);
    }
    return slots;
}();

// Per length (0-12) and first byte as written: whether some keyword starts so. Most words are
// told from keywords by this alone, before any hashing.
inline constexpr std::array<std::array<bool, 256>, kMaxKeywordLength + 1> kKeywordStarts = [] {
    std::array<std::array<bool, 256>, kMaxKeywordLength + 1> t{};
    for (const KeywordEntry& k : kKeywords) t[k.word.size()][static_cast<unsigned char>(k.word[0])] = true;
    return t;
}();

// The keyword that sits in a slot, or nullptr for an empty slot.
const KeywordEntry* KeywordInSlot(std::size_t slot);

// Keyword code of a word whose hash is known, or 0 when it is no keyword. Only the lower-case
// spelling is a keyword: "begin" is, "Begin" and "BEGIN" are not. The word is compared as
// written, not with its case folded: several mixed-case spellings ("Begin", "Program",
// "Const" ...) hash into their keyword's own slot and must stay identifiers.
inline uint8_t KeywordCodeHashed(const char* word, std::size_t length, uint32_t hash) {
    if (length > kMaxKeywordLength) return 0;
    uint8_t i = kKeywordSlots[KeywordSlot(length, hash)];
    if (i == 0) return 0;
    const KeywordEntry& k = kKeywords[i - 1];
    if (k.word.size() != length) return 0;
    for (std::size_t n = 0; n < length; ++n)
        if (word[n] != k.word[n]) return 0;
    return k.code;
}

inline uint8_t SourceKeywordCode(std::string_view word) {
    return KeywordCodeHashed(word.data(), word.size(), HashIdentifier(word));
}

// Codes of the structure recognizer.
namespace structure {
constexpr int kNone = 0;
constexpr int kIf = 1, kElseif = 2, kElse = 3, kWhile = 4, kRepeat = 5, kForever = 6;
constexpr int kForeach = 7, kFor = 8, kRecord = 9, kUnion = 10, kStatic = 11, kStorage = 12;
constexpr int kReadonly = 13, kConst = 14, kVal = 15, kVar = 16, kType = 17, kClass = 18;
constexpr int kMacro = 19, kUnit = 20, kBegin = 21, kProgram = 22, kEnd = 23, kMethod = 24;
constexpr int kProcedure = 25, kTry = 26, kException = 27, kAnyexception = 28;
} // namespace structure

// Classifies the run of identifier characters at the start of text, ignoring ASCII letter
// case: 1-28 for the structure words, 0 for anything else.
int ClassifyStructureWord(std::string_view text);

} // namespace tesk
