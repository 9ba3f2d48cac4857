#pragma once
// GIF and JPEG pictures stored in the program as resources of type 2110 (toolbar strips, menu
// images, the about picture), decoded into bitmaps through the Windows Imaging Component.
// The caller initialises COM on its thread first.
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

} // namespace tesk
