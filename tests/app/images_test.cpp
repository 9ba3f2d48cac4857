// The program's pictures, decoded from the resources linked into this test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "app/menu_images.h"
#include "app/toolbar_images.h"
#include "platform/image_loader.h"

namespace tesk {
namespace {

// Equal red and blue bytes make this the same number as 0x00RRGGBB and as a COLORREF, so it needs
// no conversion. It matches only pixels whose top byte is clear, which PixelsOf sees to.
constexpr uint32_t kMagentaPixel = 0xFF00FF;

// gtest builds a new fixture for each test, so every test body runs with its own com_ already set
// up on the test's thread.
class Images : public testing::Test {
protected:
    ComScope com_; // the program initialises COM at start; the decoder needs it
};

// The pixels of any bitmap as 0x00RRGGBB, top row first.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int* width = nullptr, int* height = nullptr) {
    BITMAP bm{};
    // GetObjectA returns 0 for a null or deleted handle. The result is then empty and the width
    // and height are left as they were, so callers set theirs to 0 first.
    if (!GetObjectA(bitmap, sizeof bm, &bm)) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for rows from the top down. With a positive one GetDIBits would
    // deliver the bottom row first, and px[0] would be the lower left corner.
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel, rows need no padding, so width times height entries are exactly what
    // GetDIBits writes, and pixel (x, y) is at y * width + x.
    std::vector<uint32_t> px(size_t(bm.bmWidth) * size_t(bm.bmHeight));
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, px.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != bm.bmHeight) return {};
    // The fourth byte is not a colour and may hold anything, such as alpha: 0xFFFF00FF becomes
    // 0xFF00FF and then equals kMagentaPixel.
    for (auto& p : px) p &= 0xFFFFFF;
    if (width) *width = bm.bmWidth;
    if (height) *height = bm.bmHeight;
    return px;
}

// These three take pixels from PixelsOf, with red in bits 16 to 23. GetRValue would read blue
// here, because a COLORREF has red in its lowest byte.
int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }

TEST_F(Images, EveryPictureDecodesToItsSize) {
    struct Case {
        const char* name;
        int width, height;
        bool transparentCorner; // strips start with a magenta margin
    } cases[] = {
        {"TBR_SMALL", 660, 22, true},     {"TBR_SMALL_H", 660, 22, true},
        {"TBR_SMALL_D", 660, 22, true},   {"TBR_MEDIUM", 900, 30, true},
        {"TBR_MEDIUM_H", 900, 30, true},  {"TBR_MEDIUM_D", 900, 30, true},
        {"IDB_ABOUTJPG", 450, 190, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedImage image = LoadImageResource(GetModuleHandleA(nullptr), c.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        int w = 0, h = 0;
        // Width and height are read from the bitmap itself, so they can show up a bitmap that
        // differs from the size LoadedImage reports.
        std::vector<uint32_t> px = PixelsOf(image.bitmap.get(), &w, &h);
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        if (c.transparentCorner) {
            EXPECT_EQ(px.front(), kMagentaPixel);
            EXPECT_EQ(px.back(), kMagentaPixel);
        }
    }
}

TEST_F(Images, AboutPictureKeepsItsRowOrderAndChannels) {
    // The picture is a gradient from dark navy at the top to teal at the bottom: a picture
    // turned upside down or with red and blue swapped fails one of these.
    LoadedImage image = LoadImageResource(GetModuleHandleA(nullptr), "IDB_ABOUTJPG");
    ASSERT_TRUE(image);
    std::vector<uint32_t> px = PixelsOf(image.bitmap.get());
    ASSERT_FALSE(px.empty());
    uint32_t top = px[2 * image.width + 2];
    // Third row from the bottom, third pixel: for a height of 190 and a width of 450 that is row
    // 187, index 187 * 450 + 2 = 84152.
    uint32_t bottom = px[size_t(image.height - 3) * image.width + 2];
    EXPECT_GT(Blue(top), Red(top) + 20) << std::hex << top;
    EXPECT_GT(Green(bottom), Green(top) + 20) << std::hex << top << " " << bottom;
}

TEST_F(Images, MissingPictureGivesAnEmptyImage) {
    struct Case {
        HMODULE module;
        const char* name;
    } cases[] = {
        {GetModuleHandleA(nullptr), "NO_SUCH_PICTURE"},
        {GetModuleHandleA("kernel32.dll"), "TBR_SMALL"}, // a module without our resources
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedImage image = LoadImageResource(c.module, c.name);
        EXPECT_FALSE(image);
        EXPECT_EQ(image.bitmap.get(), nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
}

TEST_F(Images, StripsNeedNoComAndTheJpegDoes) {
    // Both start as the opposite of what is expected, so a thread that never assigned them would
    // fail the test.
    bool strip = false, jpeg = true;
    // COM is initialised per thread, so the fixture's com_ does not do it for this new one. The
    // join comes before the checks, which makes reading the two flags safe from a race.
    std::thread([&] {
        strip = static_cast<bool>(LoadImageResource(GetModuleHandleA(nullptr), "TBR_SMALL"));
        jpeg = static_cast<bool>(LoadImageResource(GetModuleHandleA(nullptr), "IDB_ABOUTJPG"));
    }).join();
    EXPECT_TRUE(strip);
    EXPECT_FALSE(jpeg);
}

TEST_F(Images, StripsDecodeAsTheImagingComponentDecodesThem) {
    HMODULE module = GetModuleHandleA(nullptr);
    for (const char* name : {"TBR_SMALL", "TBR_SMALL_H", "TBR_SMALL_D", "TBR_MEDIUM", "TBR_MEDIUM_H",
                             "TBR_MEDIUM_D"}) {
        SCOPED_TRACE(name);
        HRSRC res = FindResourceA(module, name, MAKEINTRESOURCEA(kImageResourceType));
        ASSERT_NE(res, nullptr);
        // The pointer leads into the loaded module's own resource data: there is nothing to free,
        // and its length has to come from SizeofResource.
        const void* bytes = LockResource(LoadResource(module, res));
        LoadedImage theirs = DecodeWithImagingComponent(bytes, SizeofResource(module, res));
        LoadedImage ours = LoadImageResource(module, name);
        ASSERT_TRUE(theirs);
        ASSERT_TRUE(ours);
        int w = 0, h = 0;
        std::vector<uint32_t> px = PixelsOf(ours.bitmap.get(), &w, &h);
        EXPECT_EQ(w, theirs.width);
        EXPECT_EQ(h, theirs.height);
        // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the
        // contents of two pixel vectors.
        EXPECT_TRUE(px == PixelsOf(theirs.bitmap.get())) << "the pixels differ";
    }
}

TEST_F(Images, ToolbarListsHoldThirtyImagesWithMagentaTransparent) {
    struct Case {
        // The side times thirty images gives the strip width: 30 * 22 = 660 for size 0 and 30 * 30
        // = 900 for size 1.
        int size, side;
    } cases[] = {{0, 22}, {1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ToolbarImageLists lists = CreateToolbarImageLists(c.size);
        EXPECT_EQ(ToolbarImageSide(c.size), c.side);
        for (HIMAGELIST list : {lists.normal.get(), lists.hot.get(), lists.disabled.get()}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(ImageList_GetImageCount(list), kToolbarImageCount);
            int cx = 0, cy = 0;
            ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
            EXPECT_EQ(cx, c.side);
            EXPECT_EQ(cy, c.side);

            // Drawn transparently on green, the margin shows green and the middle of the
            // "run" image (a filled triangle) does not.
            HDC screen = GetDC(nullptr);
            MemoryDc dc(CreateCompatibleDC(screen));
            // Made from the screen DC, because a new memory DC holds a 1 by 1 monochrome bitmap
            // and a bitmap compatible with that would have no colours.
            Bitmap canvas(CreateCompatibleBitmap(screen, c.side, c.side));
            ReleaseDC(nullptr, screen);
            {
                // The inner block ends this selection before PixelsOf runs: GetDIBits requires
                // that the bitmap is not selected into a DC.
                SelectedObject into(dc.get(), canvas.get());
                Brush green(CreateSolidBrush(RGB(0, 128, 0)));
                RECT all{0, 0, c.side, c.side};
                FillRect(dc.get(), &all, green.get());
                ASSERT_TRUE(ImageList_Draw(list, 20, dc.get(), 0, 0, ILD_TRANSPARENT));
            }
            std::vector<uint32_t> px = PixelsOf(canvas.get());
            ASSERT_EQ(px.size(), size_t(c.side * c.side));
            EXPECT_EQ(px[0], 0x008000u);
            // The centre pixel: for side 22 it is row 11, column 11, index 11 * 22 + 11 = 253.
            EXPECT_NE(px[size_t(c.side / 2) * c.side + c.side / 2], 0x008000u);
        }
    }
}

TEST_F(Images, ToolbarListsOfAModuleWithoutStripsAreEmpty) {
    ToolbarImageLists lists = CreateToolbarImageLists(0, GetModuleHandleA("kernel32.dll"));
    EXPECT_FALSE(lists.normal);
    EXPECT_FALSE(lists.hot);
    EXPECT_FALSE(lists.disabled);
}

// A menu bar with one pop-up, like the program's: items with images, one without, one
// directly on the bar.
HMENU TestMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1050, "New");
    AppendMenuA(file, MF_STRING, 1007, "Save");
    AppendMenuA(file, MF_STRING, 1001, "Exit");
    // The bar owns the pop-up from here on, so a caller's DestroyMenu on the bar frees both.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    AppendMenuA(bar, MF_STRING, 1036, "About");
    return bar;
}

// FALSE looks the item up by command id, which also searches the pop-ups, so ids under "File" are
// found from the bar. If the lookup fails, the zeroed structure reads as an item without images.
MENUITEMINFOA CheckMarksOf(HMENU menu, UINT id) {
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_CHECKMARKS;
    GetMenuItemInfoA(menu, id, FALSE, &mii);
    return mii;
}

TEST_F(Images, MenuItemsGetTheirImageCheckedAndUnchecked) {
    MenuImages images;
    HMENU menu = TestMenu();
    // Three of the four commands have an image: 1050, 1007 and, directly on the bar, 1036. The
    // pop-up's own entry is not counted.
    EXPECT_EQ(images.Apply(menu), 3);
    const int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    struct Case {
        UINT id;
        int image; // -1: none
    } cases[] = {{1050, 0}, {1007, 2}, {1036, 29}, {1001, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MENUITEMINFOA mii = CheckMarksOf(menu, c.id);
        if (c.image < 0) {
            EXPECT_EQ(mii.hbmpChecked, nullptr);
            EXPECT_EQ(mii.hbmpUnchecked, nullptr);
            continue;
        }
        // One bitmap serves both states, so the picture stays the same when the item is checked.
        EXPECT_EQ(mii.hbmpChecked, images.Image(c.image));
        EXPECT_EQ(mii.hbmpUnchecked, images.Image(c.image));
        BITMAP bm{};
        ASSERT_TRUE(GetObjectA(mii.hbmpChecked, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, cx);
        EXPECT_EQ(bm.bmHeight, cy);
    }
    DestroyMenu(menu);
}

TEST_F(Images, MenuImagesShowTheMenuColourWhereTheStripIsMagenta) {
    MenuImages images;
    // Without a menu there are no items to set, yet the images are still built, which is all this
    // test needs.
    images.Apply(nullptr);
    const COLORREF menu = GetSysColor(COLOR_MENU);
    // A COLORREF is 0x00BBGGRR, so the channels are put into the order PixelsOf uses: RGB(1, 2,
    // 3), stored as 0x030201, becomes 0x010203.
    const uint32_t menuPixel = (uint32_t{GetRValue(menu)} << 16) |
                               (uint32_t{GetGValue(menu)} << 8) | GetBValue(menu);
    for (int i = 0; i < kMenuImageCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(images.Image(i), nullptr);
        std::vector<uint32_t> px = PixelsOf(images.Image(i));
        ASSERT_FALSE(px.empty());
        // ASSERT leaves the test at the first magenta pixel instead of reporting each one.
        for (uint32_t p : px) ASSERT_NE(p, kMagentaPixel);
        // Every image has a transparent margin, so its corner is the menu colour (within the
        // rounding of half-tone stretching).
        EXPECT_NEAR(Red(px[0]), Red(menuPixel), 2);
        EXPECT_NEAR(Green(px[0]), Green(menuPixel), 2);
        EXPECT_NEAR(Blue(px[0]), Blue(menuPixel), 2);
    }
}

TEST_F(Images, MenuImagesAreFreedOnRelease) {
    MenuImages images;
    HMENU menu = TestMenu();
    ASSERT_GT(images.Apply(menu), 0);
    // Kept before Release, since Image(0) gives null afterwards and the old handle is needed to
    // ask whether the bitmap still exists.
    HBITMAP first = images.Image(0);
    ASSERT_NE(first, nullptr);
    images.Release();
    EXPECT_EQ(images.Image(0), nullptr);
    // GetObjectType returns 0 for a handle that no longer names a GDI object. DestroyMenu does not
    // delete item bitmaps, so Release has to.
    EXPECT_EQ(GetObjectType(first), 0u) << "the bitmap was not deleted";
    DestroyMenu(menu);
}

TEST_F(Images, MenuGetsNoImagesWhenTheStripIsMissing) {
    MenuImages images;
    HMENU menu = TestMenu();
    // With no strip to cut from, Apply reports 0 items, and the items keep the null check marks
    // they were created with.
    EXPECT_EQ(images.Apply(menu, GetModuleHandleA("kernel32.dll")), 0);
    EXPECT_EQ(CheckMarksOf(menu, 1050).hbmpChecked, nullptr);
    EXPECT_EQ(images.Image(0), nullptr);
    DestroyMenu(menu);
}

} // namespace
} // namespace tesk
