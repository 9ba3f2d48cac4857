#pragma once
// Text forms of bytes: the row texts that are painted and the clipboard texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tesk::hex {

// Bytes 0x20..0x7E show as themselves in the character pane, every other byte as ".".
inline bool IsShownAsItself(uint8_t b) {
    return b >= 0x20 && b < 0x7F;
}

// Upper-case digits, "00" to "FF", by byte value.
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = {digits[i >> 4], digits[i & 15]};
    return t;
}
inline constexpr auto kHexPairs = MakeHexPairs();

// "4D 5A 90": upper-case pairs separated by single spaces.
std::string FormatHexPairs(std::string_view bytes);
// The character pane's view of the bytes (non-printable bytes as ".").
std::string FormatShownCharacters(std::string_view bytes);

// Reads text made only of hex digit pairs, with any blanks, tabs or line breaks between pairs
// (what FormatHexPairs writes, and hex dumps pasted from elsewhere). False for anything else,
// including an odd number of digits; `out` is then left empty.
bool ParseHexPairs(std::string_view text, std::string& out);

// A row as text, the way it is shown: "00000010  4D 5A ...  MZ..". Rows short of 16 bytes keep
// their characters in the same column.
std::string FormatRowText(uint32_t offset, std::string_view bytes);

// Eight upper-case digits of a row offset.
void FormatOffset(uint32_t offset, char out[8]);

} // namespace tesk::hex
