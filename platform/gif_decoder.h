#pragma once
// GIF pictures (87a and 89a): the first image of the file as pixels. The toolbar strips are
// GIFs; decoding them here keeps the imaging library and COM out of start-up.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesk {

// Far beyond any picture of ours; keeps every size computation inside 32 bits.
inline constexpr int kMaxPictureSide = 8192;

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first, width * height of them

    explicit operator bool() const { return width > 0; }
};

// The first image's own rectangle, in the colours of its palette (a transparent colour keeps
// its palette entry). Anything that is not a whole GIF image - another format, a damaged or
// cut-off file, a side beyond kMaxPictureSide - gives an empty picture.
DecodedPicture DecodeGif(const uint8_t* data, size_t size);

} // namespace tesk
