/*
 * Builds the toolbar's normal, hot and disabled image lists by loading one strip resource for each
 * and cutting it into square images, with each list made independently of the others.
 */
#include "app/toolbar_images.h"

#include <string>

#include "platform/image_loader.h"

namespace tesk {
namespace {

ImageList ListFromStrip(HINSTANCE module, const std::string& name, int side) {
    LoadedImage strip = LoadImageResource(module, name.c_str());
    // The strip must be exactly as high as one image: a 30-pixel strip asked for at side 22 gives
    // an empty list rather than badly cut images.
    if (!strip || strip.height != side) return {};
    ImageList list(ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, kToolbarImageCount, 0));
    if (!list) return {};
    // Adding blackens the masked pixels of the source; it is ours and thrown away after.
    if (ImageList_AddMasked(list.get(), strip.bitmap.get(), kTransparentColour) < 0) return {};
    return list;
}

} // namespace

int ToolbarImageSide(int size) { return size == 1 ? 30 : 22; }

ToolbarImageLists CreateToolbarImageLists(int size, HINSTANCE module) {
    if (!module) module = GetModuleHandleA(nullptr);
    const std::string base = size == 1 ? "TBR_MEDIUM" : "TBR_SMALL";
    const int side = ToolbarImageSide(size);
    ToolbarImageLists lists;
    lists.normal = ListFromStrip(module, base, side);
    lists.hot = ListFromStrip(module, base + "_H", side);
    lists.disabled = ListFromStrip(module, base + "_D", side);
    return lists;
}

} // namespace tesk
