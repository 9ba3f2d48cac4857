#pragma once
// The colour record of the code editors as the settings keep it: 14 basic colours ("Colors"
// "col"), 15 keyword-group words ("usrcol": groups 0-13 and one spare word) and the colour
// chooser's 16 custom colours ("user"). Each word is an RGB colour in its low 24 bits with flags
// in the top byte, which a colour change never touches.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/ini_store.h"

namespace tesk {

inline constexpr int kBasicColourWords = 14;
inline constexpr int kGroupColourWords = 15; // the fifteenth belongs to no group
inline constexpr int kKeywordGroupCount = 14;
inline constexpr int kCustomColourWords = 16;
inline constexpr uint32_t kColourRgbMask = 0x00FFFFFFu;
inline constexpr uint32_t kGroupBold = 0x01000000u;
inline constexpr uint32_t kGroupItalic = 0x02000000u;
inline constexpr uint32_t kGroupResourceFile = 0x10000000u;
inline constexpr uint32_t kSpareGroupWord = 0xFFFFFFFFu;

inline constexpr char kColoursSection[] = "Colors";

// The names the colours dialog shows, in record order.
extern const char* const kBasicColourNames[kBasicColourWords];
extern const char* const kKeywordGroupNames[kKeywordGroupCount];

// The word with its colour replaced by rgb (the top byte of rgb is ignored), its flags kept.
constexpr uint32_t WithColour(uint32_t word, uint32_t rgb) {
    return (word & ~kColourRgbMask) | (rgb & kColourRgbMask);
}

// A binary key of whole 32-bit words. A value shorter than count words fills only the words it
// holds whole; the rest keep what they hold. False (words untouched) when the key is missing or
// not a hex byte string.
bool ReadColourWords(const IniStore& store, std::string_view section, std::string_view key,
                     int32_t* words, std::size_t count);
void WriteColourWords(IniStore& store, std::string_view section, std::string_view key,
                      const int32_t* words, std::size_t count);

} // namespace tesk
