/*
 * Holds the display names of the colour records and moves arrays of 32-bit colour words to and
 * from an IniStore as binary values.
 */
#include "editor/colours.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace tesk {

const char* const kBasicColourNames[kBasicColourWords] = {
    "Background",      "Text Color",      "Selected Back",   "Selected Text",
    "Comments",        "Strings",         "Operators",       "Hilited Line #1",
    "Hilited Line #2", "Hilited Line #3", "Selection Bar",   "Selection Bar Pen",
    "Line Numbers",    "Numbers & Hex",
};

const char* const kKeywordGroupNames[kKeywordGroupCount] = {
    "User #00", "User #01", "User #02",   "User #03",      "User #04",
    "User #05", "User #06", "User #07",   "User #08",      "User #09",
    "Namespaces", "StdLib", "API Constants", "API Functions",
};

bool ReadColourWords(const IniStore& store, std::string_view section, std::string_view key,
                     int32_t* words, std::size_t count) {
    std::string value;
    if (!store.ReadString(section, key, value)) return false;
    // Two hex digits make a byte and four bytes a word: 20 digits are 10 bytes, so two words are
    // taken and the last two bytes dropped.
    std::size_t digits = 0;
    for (char c : value) {
        if (std::isxdigit(static_cast<unsigned char>(c))) ++digits;
    }
    // The value is read into a copy, so neither a failed read nor a cut last word reaches the
    // caller's array.
    std::vector<int32_t> scratch(words, words + count);
    if (!store.ReadBinary(section, key, scratch.data(), count * sizeof(int32_t))) return false;
    // Only the words the value holds whole: a cut word would mix two colours.
    std::size_t whole = std::min(count, digits / 2 / sizeof(int32_t));
    std::memcpy(words, scratch.data(), whole * sizeof(int32_t));
    return true;
}

void WriteColourWords(IniStore& store, std::string_view section, std::string_view key,
                      const int32_t* words, std::size_t count) {
    store.WriteBinary(section, key, words, count * sizeof(int32_t));
}

} // namespace tesk
