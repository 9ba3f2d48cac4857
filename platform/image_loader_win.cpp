#include "platform/image_loader.h"

#include <objidl.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/gif_decoder.h"

namespace tesk {
namespace {

// A 32-bit top-down DIB section of the size; bits receives its pixels.
Bitmap MakeDib(UINT width, UINT height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down, like the decoders' rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!*bits) bitmap.reset();
    return bitmap;
}

LoadedImage FromGif(const void* bytes, size_t size) {
    LoadedImage image;
    DecodedPicture picture = DecodeGif(static_cast<const uint8_t*>(bytes), size);
    if (!picture) return image;
    void* bits = nullptr;
    Bitmap bitmap = MakeDib(picture.width, picture.height, &bits);
    if (!bitmap) return image;
    GdiFlush();
    // 0x00RRGGBB in memory is the B, G, R, 0 of a BI_RGB pixel.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    image.bitmap = std::move(bitmap);
    image.width = picture.width;
    image.height = picture.height;
    return image;
}

bool IsGif(const void* bytes, size_t size) { return size >= 4 && std::memcmp(bytes, "GIF8", 4) == 0; }

} // namespace

LoadedImage DecodeWithImagingComponent(const void* bytes, size_t size) {
    LoadedImage image;
    if (!bytes || size == 0 || size > 0x7FFFFFFF) return image;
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
    if (width == 0 || height == 0 || width > UINT(kMaxPictureSide) || height > UINT(kMaxPictureSide))
        return image;

    void* bits = nullptr;
    Bitmap bitmap = MakeDib(width, height, &bits);
    if (!bitmap) return image;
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

LoadedImage DecodePicture(const void* bytes, size_t size) {
    if (!bytes || size == 0) return {};
    return IsGif(bytes, size) ? FromGif(bytes, size) : DecodeWithImagingComponent(bytes, size);
}

LoadedImage LoadImageResource(void* module, const char* name) {
    auto mod = static_cast<HMODULE>(module);
    HRSRC res = FindResourceA(mod, name, MAKEINTRESOURCEA(kImageResourceType));
    if (!res) return {};
    DWORD size = SizeofResource(mod, res);
    HGLOBAL block = LoadResource(mod, res);
    const void* bytes = block ? LockResource(block) : nullptr;
    return DecodePicture(bytes, bytes ? size : 0);
}

} // namespace tesk
