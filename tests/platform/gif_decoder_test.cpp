// The GIF decoder against pictures written here with known pixels; under Windows the
// imaging component decodes the same bytes, so the writer and the decoder are both held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gif_decoder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/handles.h"
#include "platform/image_loader.h"
#endif

namespace tesk {
namespace {

struct GifSpec {
    const char* name;
    const char* version; // "GIF87a" or "GIF89a"
    int width, height;
    int paletteBits;      // the table holds 2 << paletteBits colours
    bool localPalette;    // in the image descriptor, over a global table of other colours
    bool interlaced;
    bool transparency;    // a graphic control extension naming index 0 transparent
    int (*index)(int x, int y);
};

uint32_t ColourOf(int i) {
    return (uint32_t((i * 37) & 255) << 16) | (uint32_t((i * 91) & 255) << 8) | uint32_t(255 - i);
}

void Word(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 255));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Table(std::vector<uint8_t>& out, int bits, uint32_t (*colour)(int)) {
    for (int i = 0; i < (2 << bits); ++i) {
        uint32_t c = colour(i);
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
}

void SubBlocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    }
    out.push_back(0);
}

// A plain LZW writer: a clear code first and whenever the table is full, codes growing with
// the table as a reader expects them.
std::vector<uint8_t> Lzw(const std::vector<uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](int code, int size) {
        acc |= uint32_t(code) << bits;
        bits += size;
        for (; bits >= 8; bits -= 8, acc >>= 8) out.push_back(static_cast<uint8_t>(acc & 255));
    };
    std::map<std::pair<int, int>, int> table; // (prefix code, index) -> code
    int next = clear + 2, size = minCodeSize + 1;
    emit(clear, size);
    int w = -1;
    for (uint8_t k : indices) {
        if (w < 0) {
            w = k;
            continue;
        }
        auto found = table.find({w, k});
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        emit(w, size);
        if (next < 4096) {
            table[{w, k}] = next;
            if (next == (1 << size) && size < 12) ++size;
            ++next;
        } else {
            emit(clear, size);
            table.clear();
            next = clear + 2;
            size = minCodeSize + 1;
        }
        w = k;
    }
    emit(w, size);
    emit(end, size);
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc & 255));
    return out;
}

std::vector<int> TransmissionRows(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    for (int y = 0; y < height; y += 8) rows.push_back(y);
    for (int y = 4; y < height; y += 8) rows.push_back(y);
    for (int y = 2; y < height; y += 4) rows.push_back(y);
    for (int y = 1; y < height; y += 2) rows.push_back(y);
    return rows;
}

// pixels: how many of them the image data holds before its end code.
std::vector<uint8_t> WriteGif(const GifSpec& s, size_t pixels = SIZE_MAX) {
    std::vector<uint8_t> out(s.version, s.version + 6);
    Word(out, s.width);
    Word(out, s.height);
    out.insert(out.end(), {uint8_t(0x80 | s.paletteBits), 0, 0});
    // With a local table the global one is all black, so a decoder that takes the wrong one
    // shows it.
    Table(out, s.paletteBits, s.localPalette ? [](int) { return 0u; } : ColourOf);
    if (s.transparency) out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    out.insert(out.end(), {0x21, 0xFE});
    SubBlocks(out, {'n', 'o', 't', 'e'});
    out.push_back(0x2C);
    Word(out, 0);
    Word(out, 0);
    Word(out, s.width);
    Word(out, s.height);
    out.push_back(uint8_t((s.interlaced ? 0x40 : 0) | (s.localPalette ? 0x80 | s.paletteBits : 0)));
    if (s.localPalette) Table(out, s.paletteBits, ColourOf);
    std::vector<uint8_t> indices;
    for (int y : TransmissionRows(s.height, s.interlaced))
        for (int x = 0; x < s.width; ++x) indices.push_back(static_cast<uint8_t>(s.index(x, y)));
    if (indices.size() > pixels) indices.resize(pixels);
    const int minCodeSize = s.paletteBits + 1 < 2 ? 2 : s.paletteBits + 1;
    out.push_back(static_cast<uint8_t>(minCodeSize));
    SubBlocks(out, Lzw(indices, minCodeSize));
    out.push_back(0x3B);
    return out;
}

std::vector<uint32_t> Expected(const GifSpec& s) {
    std::vector<uint32_t> px;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) px.push_back(ColourOf(s.index(x, y)));
    return px;
}

const GifSpec kPictures[] = {
    {"tiny, transparent index kept", "GIF89a", 3, 2, 1, false, false, true,
     [](int x, int y) { return (x + 2 * y) % 4; }},
    {"local palette, interlaced", "GIF87a", 2, 9, 1, true, true, false,
     [](int x, int y) { return (x + y) % 4; }},
    {"one colour: every code repeats the one before", "GIF89a", 40, 5, 0, false, false, false,
     [](int, int) { return 1; }},
    // Codes grow to 12 bits and the table fills and clears; the first row is one colour.
    {"full table, interlaced", "GIF89a", 128, 64, 7, false, true, false,
     [](int x, int y) { return y == 0 ? 7 : (x * x + y * 3 + (x * y >> 3)) & 255; }},
};

TEST(GifDecoder, DecodesPicturesToTheirPixels) {
    for (const GifSpec& s : kPictures) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> file = WriteGif(s);
        DecodedPicture p = DecodeGif(file.data(), file.size());
        ASSERT_TRUE(p);
        EXPECT_EQ(p.width, s.width);
        EXPECT_EQ(p.height, s.height);
        EXPECT_EQ(p.pixels, Expected(s));
    }
}

#ifdef _WIN32
// The pixels of a decoded bitmap as 0x00RRGGBB.
std::vector<uint32_t> PixelsOf(const LoadedImage& image) {
    DIBSECTION dib{};
    if (GetObjectA(image.bitmap.get(), sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) return {};
    GdiFlush();
    auto* px = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    return std::vector<uint32_t>(px, px + size_t(image.width) * image.height);
}

TEST(GifDecoder, AgreesWithTheImagingComponent) {
    ComScope com;
    for (const GifSpec& s : kPictures) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> file = WriteGif(s);
        LoadedImage theirs = DecodeWithImagingComponent(file.data(), file.size());
        LoadedImage ours = DecodePicture(file.data(), file.size());
        ASSERT_TRUE(theirs);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_EQ(PixelsOf(ours), PixelsOf(theirs));
        EXPECT_EQ(PixelsOf(ours), Expected(s));
    }
}
#endif

TEST(GifDecoder, EveryCutOffFileGivesAnEmptyPicture) {
    for (const GifSpec& s : {kPictures[0], kPictures[1]}) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> file = WriteGif(s);
        // Without the trailer the image is still whole.
        for (size_t n = 0; n + 1 < file.size(); ++n) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + n);
            ASSERT_FALSE(DecodeGif(cut.data(), cut.size())) << n << " bytes";
        }
        EXPECT_TRUE(DecodeGif(file.data(), file.size() - 1));
    }
}

TEST(GifDecoder, DamagedFilesGiveAnEmptyPicture) {
    const std::vector<uint8_t> good = WriteGif(kPictures[0]);
    // The tiny file: screen flags at 10, four colours from 13, the graphic control extension
    // at 25, the comment at 33, the image descriptor at 41 (its width at 46, flags at 50), the
    // code size at 51 and the first codes from 53.
    ASSERT_EQ(good[41], 0x2C);
    ASSERT_EQ(good[51], 2);
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes; // written over the file from at
    } cases[] = {
        {"another format", 0, {'G', 'I', 'F', '9', '0', 'a'}},
        {"zero width", 46, {0, 0}},
        {"wider than the limit", 46, {0x01, 0x20}}, // 8193
        {"an unknown block", 41, {0x2B}},
        {"the trailer before any image", 41, {0x3B}},
        {"code size beyond 8", 51, {9}},
        {"code size below 2", 51, {1}},
        {"a first code that is no colour", 53, {0x3C}}, // clear (4), then 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.at);
        EXPECT_FALSE(DecodeGif(bad.data(), bad.size()));
    }
    EXPECT_FALSE(DecodeGif(nullptr, 0));
    // No colour table anywhere: the global one goes, and its flag.
    std::vector<uint8_t> bare = good;
    bare.erase(bare.begin() + 13, bare.begin() + 25);
    bare[10] = 0;
    EXPECT_FALSE(DecodeGif(bare.data(), bare.size()));
    // The end code before the last pixel.
    std::vector<uint8_t> early = WriteGif(kPictures[2], 10);
    EXPECT_FALSE(DecodeGif(early.data(), early.size()));
}

} // namespace
} // namespace tesk
