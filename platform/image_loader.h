#pragma once
// GIF and JPEG pictures stored in the program as resources of type 2110 (toolbar strips, menu
// images, the about picture), decoded into bitmaps. GIFs go through our own decoder, so the
// toolbar and menus at start-up need neither COM nor the imaging library; every other format
// (the JPEG) goes through the Windows Imaging Component, for which the calling thread must
// have initialised COM.
#include <cstddef>

#include "platform/handles.h"

namespace tesk {

constexpr int kImageResourceType = 2110;

struct LoadedImage {
    Bitmap bitmap; // a 32-bit top-down DIB section; empty when loading failed
    int width = 0;
    int height = 0;

    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// module is the HINSTANCE holding the resource (GetModuleHandle(nullptr) for the program).
// A missing resource or a picture that does not decode gives an empty image.
LoadedImage LoadImageResource(void* module, const char* name);

// The same for a picture in memory.
LoadedImage DecodePicture(const void* bytes, size_t size);

// Any format through the Windows Imaging Component, GIFs included (what the own decoder is
// held to).
LoadedImage DecodeWithImagingComponent(const void* bytes, size_t size);

} // namespace tesk
