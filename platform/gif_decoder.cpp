/*
 * Turns the bytes of a GIF into 32-bit pixels and stops after the first image. DecodeGif walks the
 * header and blocks with one Reader, which it hands to the palette and sub-block helpers, so each
 * picks up where the last one stopped. The image's sub-blocks are joined into one stream,
 * DecodeLzw expands that to one palette index per pixel, and RowOrder tells which row each run of
 * width indices fills. A failed step gives an empty picture, not a partial one.
 */
#include "platform/gif_decoder.h"

#include <array>
#include <cstring>

namespace tesk {
namespace {

constexpr int kMaxCodes = 4096; // 12-bit codes

// A bounds-checked cursor over bytes it does not own, so the buffer must outlive it. pos_ never
// exceeds size_, which keeps size_ - pos_ from wrapping; comparing that difference also avoids an
// overflow in pos_ + count. A failed read or skip leaves the position as it was.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Byte(uint8_t& b) {
        if (pos_ >= size_) return false;
        b = data_[pos_++];
        return true;
    }
    bool Word(int& w) {
        if (size_ - pos_ < 2) return false;
        // Low byte first: 0x40 0x01 reads as 320.
        w = data_[pos_] | (data_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool Skip(size_t count) {
        if (size_ - pos_ < count) return false;
        pos_ += count;
        return true;
    }
    // May point at the end of the data; read through it only after Skip has confirmed the bytes.
    const uint8_t* Here() const { return data_ + pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

using Palette = std::array<uint32_t, 256>;

bool ReadPalette(Reader& in, int sizeBits, Palette& palette) {
    // sizeBits runs from 0 to 7, giving 2 to 256 entries, so the array is never overrun. Entries
    // past count keep the caller's zeros, which makes an index beyond a short palette black.
    const int count = 2 << sizeBits;
    const uint8_t* rgb = in.Here();
    if (!in.Skip(size_t(count) * 3)) return false;
    for (int i = 0; i < count; ++i)
        palette[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return true;
}

bool SkipSubBlocks(Reader& in) {
    for (;;) {
        uint8_t length = 0;
        if (!in.Byte(length)) return false;
        if (length == 0) return true;
        if (!in.Skip(length)) return false;
    }
}

bool ReadSubBlocks(Reader& in, std::vector<uint8_t>& out) {
    for (;;) {
        uint8_t length = 0;
        if (!in.Byte(length)) return false;
        if (length == 0) return true;
        const uint8_t* block = in.Here();
        if (!in.Skip(length)) return false;
        // The blocks are joined because a code may begin in one and end in the next.
        out.insert(out.end(), block, block + length);
    }
}

// The variable-length LZW of GIF: codes of minCodeSize + 1 bits growing to 12, a clear code
// that restarts the table, an end code. Fills exactly count colour indices; a stream that ends
// or breaks before that fails, one that holds more is cut.
bool DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, size_t count, std::vector<uint8_t>& out) {
    // The upper limit of 8 keeps each colour index within a byte, and so within the 256 palette
    // entries.
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes> stack{};
    // For a minCodeSize of 2 the colours are 0 to 3, clear is 4, end is 5, the first free entry is
    // 6 and codes start at 3 bits.
    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) suffix[i] = static_cast<uint8_t>(i);
    int codeSize = minCodeSize + 1, next = clear + 2, previous = -1;
    uint8_t first = 0; // first index of the previous code's string
    uint32_t bits = 0;
    int bitCount = 0;
    size_t at = 0;
    out.clear();
    out.reserve(count);
    while (out.size() < count) {
        while (bitCount < codeSize) {
            if (at >= data.size()) return false;
            // Codes are packed from the low bit up. At most 11 bits are waiting here, so adding 8
            // stays well inside 32.
            bits |= uint32_t{data[at++]} << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return false; // before the last pixel
        // The first code after a clear has no predecessor, so it must be a plain colour and adds
        // no table entry.
        if (previous < 0) {
            if (code >= clear) return false;
            out.push_back(static_cast<uint8_t>(code));
            previous = code;
            first = static_cast<uint8_t>(code);
            continue;
        }
        int depth = 0, walk = code;
        // With minCodeSize 2, codes 4, 1, 6 reach this: 6 is still undefined when it arrives, so
        // it stands for string "1" plus its first index, and the output is 1, 1, 1.
        if (code == next && next < kMaxCodes) {
            // The string being defined: the previous one and its own first index.
            stack[depth++] = first;
            walk = previous;
        } else if (code >= next) {
            return false;
        }
        // Follows the string from its last index to its first; the stack turns it round again.
        // Each prefix is a lower code than its entry, so the walk ends and fits the stack.
        while (walk >= clear) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        first = static_cast<uint8_t>(walk);
        while (depth > 0 && out.size() < count) out.push_back(stack[--depth]);
        // A full table stays in use, unchanged, until a clear code.
        if (next < kMaxCodes) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = first;
            ++next;
            // With 3-bit codes, filling entry 7 makes next 8, and the following code is read with
            // 4 bits.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = code;
    }
    return true;
}

// Row order of an interlaced image: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Ten interlaced rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9, each row once.
    std::vector<int> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

} // namespace

DecodedPicture DecodeGif(const uint8_t* data, size_t size) {
    DecodedPicture none;
    // The signature takes 6 bytes and the screen fields 7.
    if (!data || size < 13) return none;
    if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return none;
    Reader in(data + 6, size - 6);
    int screenWidth = 0, screenHeight = 0;
    uint8_t flags = 0, background = 0, aspect = 0;
    if (!in.Word(screenWidth) || !in.Word(screenHeight) || !in.Byte(flags) || !in.Byte(background) ||
        !in.Byte(aspect))
        return none;
    Palette global{};
    const bool hasGlobal = (flags & 0x80) != 0;
    if (hasGlobal && !ReadPalette(in, flags & 7, global)) return none;

    for (;;) {
        uint8_t block = 0;
        if (!in.Byte(block)) return none;
        if (block == 0x21) { // an extension: label, then sub-blocks
            uint8_t label = 0;
            // Extensions are passed over unread, so a transparent colour set in one has no effect.
            if (!in.Byte(label) || !SkipSubBlocks(in)) return none;
            continue;
        }
        if (block != 0x2C) return none; // the trailer, or damage, before any image
        int left = 0, top = 0, width = 0, height = 0;
        uint8_t imageFlags = 0;
        if (!in.Word(left) || !in.Word(top) || !in.Word(width) || !in.Word(height) || !in.Byte(imageFlags))
            return none;
        // Checked before anything is sized from it: 8192 * 8192 pixels of 4 bytes are 268,435,456
        // bytes.
        if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return none;
        Palette local{};
        const Palette* palette = &global;
        if (imageFlags & 0x80) {
            if (!ReadPalette(in, imageFlags & 7, local)) return none;
            palette = &local;
        } else if (!hasGlobal) {
            return none;
        }
        uint8_t minCodeSize = 0;
        std::vector<uint8_t> stream, indices;
        if (!in.Byte(minCodeSize) || !ReadSubBlocks(in, stream)) return none;
        const size_t count = size_t(width) * size_t(height);
        if (!DecodeLzw(stream, minCodeSize, count, indices)) return none;

        DecodedPicture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(count);
        const std::vector<int> rows = RowOrder(height, (imageFlags & 0x40) != 0);
        const uint8_t* from = indices.data();
        // from runs straight through the indices in stored order while to jumps to each row's
        // place. DecodeLzw delivered exactly count indices, so from cannot run past them.
        for (int y : rows) {
            uint32_t* to = picture.pixels.data() + size_t(y) * width;
            for (int x = 0; x < width; ++x) to[x] = (*palette)[*from++];
        }
        return picture;
    }
}

} // namespace tesk
