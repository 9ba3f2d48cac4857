/*
 * Checks the keyword table against its own hash, the codes that the table and the token reader
 * give for the same word, and the separate classifier for structure words. The two word sets
 * follow different rules: source keywords match in lower case only, structure words in any letter
 * case. The hash is also worked out step by step here, so a change to it fails on its own and not
 * just as misplaced table entries.
 */
#include "navigation/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "navigation/token_reader.h"

namespace tesk {
namespace {

TEST(KeywordTable, TwentySevenKeywordsInTwentySevenSlots) {
    std::set<uint8_t> codes;
    std::set<std::string_view> words;
    int used = 0;
    for (std::size_t slot = 0; slot < kKeywordSlotCount; ++slot) {
        const KeywordEntry* k = KeywordInSlot(slot);
        // A slot may be empty and then yields null, so the used ones are counted separately.
        if (!k) continue;
        ++used;
        // Each keyword sits where its own hash puts it.
        EXPECT_EQ(KeywordSlot(k->word.size(), HashIdentifier(k->word)), slot) << k->word;
        codes.insert(k->code);
        words.insert(k->word);
    }
    // As many different words and codes as used slots means that no keyword is stored twice and no
    // two share a code.
    EXPECT_EQ(used, 27);
    EXPECT_EQ(codes.size(), 27u);
    EXPECT_EQ(words.size(), 27u);
    // An index just past the last slot gives null, so a caller need not check the range for it.
    EXPECT_EQ(KeywordInSlot(kKeywordSlotCount), nullptr);
}

TEST(KeywordTable, CodesOfTheWords) {
    // The codes use only the digits 0 to 9, so 0x59 is followed by 0x60 and 0x79 by 0x80. A code
    // cannot be found by adding one to the one before it.
    const std::pair<const char*, uint8_t> cases[] = {
        {"unit", 0x56},     {"program", 0x57},   {"procedure", 0x58}, {"iterator", 0x59},
        {"method", 0x60},   {"begin", 0x61},     {"end", 0x62},       {"static", 0x63},
        {"const", 0x64},    {"storage", 0x65},   {"readonly", 0x66},  {"macro", 0x67},
        {"type", 0x68},     {"var", 0x69},       {"val", 0x70},       {"label", 0x71},
        {"endmacro", 0x72}, {"record", 0x73},    {"endrecord", 0x74}, {"union", 0x75},
        {"endunion", 0x76}, {"class", 0x77},     {"endclass", 0x78},  {"forward", 0x79},
        {"external", 0x80}, {"include", 0x81},   {"includeonce", 0x82},
    };
    for (const auto& [word, code] : cases) {
        EXPECT_EQ(SourceKeywordCode(word), code) << word;
        std::string src = std::string(word) + ";";
        TokenReader r(src);
        EXPECT_EQ(r.NextToken(), code) << word;
        // The reader stops on the semicolon and does not consume it; for "end;" the position is 3.
        EXPECT_EQ(r.Position(), src.size() - 1) << word;
    }
}

// Every spelling other than all lower case is an identifier, including the mixed-case ones
// that hash into the keyword's own slot ("Begin", "Program", "Const" ...).
TEST(KeywordTable, OnlyLowerCaseIsAKeyword) {
    int sameSlot = 0;
    for (const KeywordEntry& k : kKeywords) {
        std::size_t n = k.word.size();
        std::size_t ownSlot = KeywordSlot(n, HashIdentifier(k.word));
        // Each bit of the mask turns one letter into upper case. Starting at 1 leaves out the
        // keyword itself, so "end" gives 7 spellings and "includeonce" 2047.
        for (unsigned mask = 1; mask < (1u << n); ++mask) {
            std::string v(k.word);
            for (std::size_t i = 0; i < n; ++i)
                if (mask & (1u << i)) v[i] = static_cast<char>(std::toupper(v[i]));
            if (KeywordSlot(n, HashIdentifier(v)) == ownSlot) ++sameSlot;
            ASSERT_EQ(SourceKeywordCode(v), 0) << v;
            TokenReader r(v);
            ASSERT_EQ(r.NextToken(), token::kWord) << v;
            ASSERT_EQ(r.Text(), v);
        }
    }
    EXPECT_GT(sameSlot, 0); // the case that a folded comparison would get wrong is covered
}

TEST(KeywordTable, NearMisses) {
    // These cover the empty word, words shorter and longer than a keyword, and keywords followed
    // by a dot or an underscore, which are part of the word and so do not end it.
    for (const char* w : {"", "includeoncex", "includ", "begins", "beg", "endrecords",
                          "begin.x", "begin_", "a_very_long_identifier_name"})
        EXPECT_EQ(SourceKeywordCode(w), 0) << w;
}

TEST(KeywordHash, MatchesTheDefinition) {
    // h <<= 1; low byte ^= c ^ (bits 8-15).
    uint32_t h = 0;
    // Sixteen letters push bits above the low byte, so the part that mixes bits 8-15 back in has
    // an effect. Two letters are too few for that.
    for (unsigned char c : std::string("abcdefghijklmnop")) {
        h <<= 1;
        uint32_t lo = (h & 0xFF) ^ c ^ ((h >> 8) & 0xFF);
        h = (h & 0xFFFFFF00u) | lo;
    }
    EXPECT_EQ(HashIdentifier("abcdefghijklmnop"), h);
    EXPECT_EQ(HashIdentifier("a"), 0x61u);
    // 0x61 shifted left is 0xC2, its bits 8-15 are zero, and 0xC2 ^ 0x62 gives 0xA0.
    EXPECT_EQ(HashIdentifier("ab"), (0x61u << 1) ^ 0x62u);
}

TEST(KeywordStructureWord, Classification) {
    const std::pair<const char*, int> words[] = {
        {"if", 1},        {"elseif", 2},  {"else", 3},       {"while", 4},     {"repeat", 5},
        {"forever", 6},   {"foreach", 7}, {"for", 8},        {"record", 9},    {"union", 10},
        {"static", 11},   {"storage", 12}, {"readonly", 13}, {"const", 14},    {"val", 15},
        {"var", 16},      {"type", 17},   {"class", 18},     {"macro", 19},    {"unit", 20},
        {"begin", 21},    {"program", 22}, {"end", 23},      {"method", 24},   {"procedure", 25},
        {"try", 26},      {"exception", 27}, {"anyexception", 28},
    };
    for (const auto& [w, code] : words) {
        EXPECT_EQ(ClassifyStructureWord(w), code) << w;
        // Upper case must give the same code, unlike the keyword table, where such a spelling is a
        // plain identifier.
        std::string upper(w);
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        EXPECT_EQ(ClassifyStructureWord(upper), code) << upper;
    }
    // The word is taken from the first character up to a delimiter: "begin;" and "else\tif" are
    // recognised, but "; if" is not, since nothing is skipped at the start. A dot or an underscore
    // belongs to the word, so "end.x" and "for_" give 0.
    const std::pair<const char*, int> others[] = {
        {"ELSEIF", 2},      {"elsif", 0},        {"", 0},           {"i", 0},
        {"begin;", 21},     {"if(", 1},          {"while ", 4},     {"endif", 0},
        {"end.x", 0},       {"for_", 0},         {"foreachx", 0},   {"AnyException", 28},
        {"anyexceptions", 0}, {"abcdefghijklmnopq", 0}, {"; if", 0}, {"else\tif", 3},
        {"[f", 0},          {"i\xc6", 0},
    };
    for (const auto& [w, code] : others) EXPECT_EQ(ClassifyStructureWord(w), code) << w;
}

} // namespace
} // namespace tesk
