#include "platform/image_loader.h"

#include <objidl.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tesk {
namespace {

// Far beyond any picture of ours; keeps the pixel buffer size inside 32 bits.
constexpr UINT kMaxSide = 8192;

} // namespace

LoadedImage LoadImageResource(void* module, const char* name) {
    LoadedImage image;
    auto mod = static_cast<HMODULE>(module);
    HRSRC res = FindResourceA(mod, name, MAKEINTRESOURCEA(kImageResourceType));
    if (!res) return image;
    DWORD size = SizeofResource(mod, res);
    HGLOBAL block = LoadResource(mod, res);
    const void* bytes = block ? LockResource(block) : nullptr;
    if (!bytes || size == 0) return image;

    // The stream holds its own copy of the bytes (a movable block it frees itself).
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return image;
    if (void* to = GlobalLock(copy)) {
        std::memcpy(to, bytes, size);
        GlobalUnlock(copy);
    }
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.put()))) {
        GlobalFree(copy);
        return image;
    }
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.put()))))
        return image;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())))
        return image;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put()))) return image;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put()))) return image;
    // No dithering: the magenta that marks transparent pixels must come through exactly.
    if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return image;
    UINT width = 0, height = 0;
    if (FAILED(converter->GetSize(&width, &height))) return image;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return image;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down, like WIC's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return image;
    GdiFlush();
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
        return image;
    // The converter fills the unused fourth byte with 0xFF; colour matching (the toolbar's
    // magenta mask) compares whole pixels in Wine, so it is cleared as in any BI_RGB bitmap.
    auto* px = static_cast<uint32_t*>(bits);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) px[i] &= 0x00FFFFFF;

    image.bitmap = std::move(bitmap);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return image;
}

} // namespace tesk
