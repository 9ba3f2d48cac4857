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
extern const std::array<KeywordEntry, 27> kKeywords;

constexpr std::size_t kMaxKeywordLength = 12;
constexpr std::size_t kKeywordSlotCount = (kMaxKeywordLength + 1) * 256;

// One step of the identifier hash: shift left, then fold the character and bits 8-15 into the
// low byte. Taken over the characters as written, so the letter case changes the slot.
inline uint32_t HashStep(uint32_t h, unsigned char c) {
    h <<= 1;
    return (h & ~0xFFu) | ((h ^ c ^ (h >> 8)) & 0xFFu);
}
uint32_t HashIdentifier(std::string_view word);

// Slot of a word of at most 12 characters: length * 256 + low byte of its hash.
inline std::size_t KeywordSlot(std::size_t length, uint32_t hash) {
    return length * 256 + (hash & 0xFFu);
}

// The keyword that sits in a slot of the 13 x 256 table, or nullptr for an empty slot.
const KeywordEntry* KeywordInSlot(std::size_t slot);

// Keyword code of a whole word, or 0 when it is no keyword. Only the lower-case spelling is a
// keyword: "begin" is, "Begin" and "BEGIN" are not.
uint8_t SourceKeywordCode(std::string_view word);
// The same for a word whose hash is already known.
uint8_t KeywordCodeHashed(const char* word, std::size_t length, uint32_t hash);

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
