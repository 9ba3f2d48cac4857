/*
 * Converts between bytes and their text forms: hex pairs, shown characters and whole dump rows one
 * way, pasted hex digits back to bytes the other. The formatters size the string once, filled with
 * blanks, and then write digits into computed columns.
 */
#include "controls/hex_editor/hex_text.h"

#include <array>

namespace tesk::hex {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string FormatHexPairs(std::string_view bytes) {
    std::string out;
    if (bytes.empty()) return out;
    // Two digits per byte and a blank between pairs: 3 bytes need 8 characters. For zero bytes the
    // subtraction would wrap around, hence the early return.
    out.resize(bytes.size() * 3 - 1, ' ');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto& pair = kHexPairs[static_cast<uint8_t>(bytes[i])];
        out[i * 3] = pair[0];
        out[i * 3 + 1] = pair[1];
    }
    return out;
}

std::string FormatShownCharacters(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out)
        if (!IsShownAsItself(static_cast<uint8_t>(c))) c = '.';
    return out;
}

bool ParseHexPairs(std::string_view text, std::string& out) {
    out.clear();
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        int hi = DigitValue(text[i]);
        // The two digits must touch: "4D5A" and "4D 5A" both parse, while "4 D" fails because a
        // blank is no digit.
        int lo = i + 1 < text.size() ? DigitValue(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<char>(hi << 4 | lo));
        any = true;
        i += 2;
    }
    // Text of blanks alone counts as no hex, so a caller can fall back to the characters.
    return any;
}

std::string FormatRowText(uint32_t offset, std::string_view bytes) {
    // Characters start at column 60; the last pair sits at 56 and 57, leaving two blanks.
    constexpr size_t kHexStart = 10, kCharStart = kHexStart + 16 * 3 + 1 + 1;
    std::string out(bytes.empty() ? 8 : kCharStart + bytes.size(), ' ');
    FormatOffset(offset, out.data());
    for (size_t i = 0; i < bytes.size() && i < 16; ++i) {
        const auto& pair = kHexPairs[static_cast<uint8_t>(bytes[i])];
        size_t at = kHexStart + i * 3 + (i >= 8 ? 1 : 0);
        out[at] = pair[0];
        out[at + 1] = pair[1];
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        out[kCharStart + i] = IsShownAsItself(b) ? static_cast<char>(b) : '.';
    }
    return out;
}

void FormatOffset(uint32_t offset, char out[8]) {
    for (int i = 7; i >= 0; --i) {
        out[i] = kDigits[offset & 15];
        offset >>= 4;
    }
}

} // namespace tesk::hex
