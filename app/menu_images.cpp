#include "app/menu_images.h"

#include <cstdint>
#include <utility>

#include "platform/image_loader.h"

namespace tesk {

// Strip order; the spare panel image (17) has no menu item.
const std::array<UINT, kMenuImageCount> kMenuImageCommands = {
    1050, // New > File
    1006, // Open File
    1007, // Save File
    1026, // Save All Files
    1010, // Cut
    1011, // Copy
    1014, // Paste
    1012, // Undo
    1013, // Redo
    1015, // Delete
    1018, // Find
    1021, // Replace
    1027, // Toggle Bookmark
    1029, // Previous Bookmark
    1028, // Next Bookmark
    1030, // Clear Bookmarks
    1041, // Output
    0,    //
    1042, // Build Project
    1043, // Rebuild Project
    1045, // Run
    1046, // Build Project & Run
    1060, // Debug Window
    1063, // Resource Editor
    1072, // Bitmasks
    1094, // ASCII Table
    1078, // Calculator
    1079, // Color Picker
    1080, // Open Console
    1036, // About
};

namespace {

constexpr int kStripSide = 30;

// A 32-bit top-down DIB section; bits receives its pixels.
Bitmap MakeDib(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return Bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

// DIB pixels are 0x00RRGGBB, a COLORREF is 0x00BBGGRR.
uint32_t PixelOf(COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

} // namespace

bool MenuImages::Make(HINSTANCE module) {
    LoadedImage strip = LoadImageResource(module, "TBR_MEDIUM");
    if (!strip || strip.height < kStripSide || strip.width < kStripSide * kMenuImageCount)
        return false;
    DIBSECTION dib{};
    if (GetObjectA(strip.bitmap.get(), sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits)
        return false;
    // The background goes first, so half-toning blends the edges with the menu colour rather
    // than with magenta.
    const uint32_t magenta = PixelOf(RGB(255, 0, 255));
    const uint32_t menu = PixelOf(GetSysColor(COLOR_MENU));
    GdiFlush();
    auto* px = static_cast<uint32_t*>(dib.dsBm.bmBits);
    const size_t count = size_t(strip.width) * size_t(strip.height);
    for (size_t i = 0; i < count; ++i)
        if ((px[i] & 0xFFFFFF) == magenta) px[i] = menu;

    const int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    if (cx <= 0 || cy <= 0) return false;
    MemoryDc source(CreateCompatibleDC(nullptr));
    MemoryDc target(CreateCompatibleDC(nullptr));
    if (!source || !target) return false;
    SelectedObject sourceStrip(source.get(), strip.bitmap.get());
    SetStretchBltMode(target.get(), HALFTONE);
    SetBrushOrgEx(target.get(), 0, 0, nullptr); // required after choosing HALFTONE
    for (int i = 0; i < kMenuImageCount; ++i) {
        void* bits = nullptr;
        Bitmap image = MakeDib(cx, cy, &bits);
        if (!image) return false;
        SelectedObject into(target.get(), image.get());
        if (!StretchBlt(target.get(), 0, 0, cx, cy, source.get(), i * kStripSide, 0, kStripSide,
                        kStripSide, SRCCOPY))
            return false;
        images_[i] = std::move(image);
    }
    return true;
}

int MenuImages::Apply(HMENU menu, HINSTANCE module) {
    if (!made_) {
        made_ = Make(module ? module : GetModuleHandleA(nullptr));
        if (!made_) Release(); // a half-made set is not kept
    }
    if (!menu) return 0;
    int set = 0;
    for (int i = 0; i < kMenuImageCount; ++i) {
        HBITMAP image = Image(i);
        if (!image || kMenuImageCommands[i] == 0) continue;
        if (SetMenuItemBitmaps(menu, kMenuImageCommands[i], MF_BYCOMMAND, image, image)) ++set;
    }
    return set;
}

void MenuImages::Release() {
    for (auto& image : images_) image.reset();
    made_ = false;
}

HBITMAP MenuImages::Image(int i) const {
    if (i < 0 || i >= kMenuImageCount) return nullptr;
    return images_[i].get();
}

} // namespace tesk
