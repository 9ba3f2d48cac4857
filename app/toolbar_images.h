#pragma once
// The toolbar's three image lists (normal, hot, disabled), made from the GIF strips of 30
// images side by side; magenta marks the transparent pixels.
#include "platform/handles.h"

namespace tesk {

inline constexpr int kToolbarImageCount = 30;
inline constexpr COLORREF kTransparentColour = RGB(255, 0, 255);

struct ToolbarImageLists {
    ImageList normal, hot, disabled;
};

// Pixel side of one image: 22 for size 0 (small), 30 for size 1 (medium). Other values are
// taken as small.
int ToolbarImageSide(int size);

// Decodes the three strips of the size ("TBR_SMALL", "_H", "_D" or "TBR_MEDIUM", ...) from
// module (nullptr: the program). A strip that fails to load leaves its list empty, and the
// toolbar then shows blank buttons. COM must be initialised on the thread.
ToolbarImageLists CreateToolbarImageLists(int size, HINSTANCE module = nullptr);

} // namespace tesk
