#include "platform/image_loader.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <utility>

namespace tesk {
namespace {

// Owns one COM reference.
template <typename T> class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p) : p_(p) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T** put() {
        if (p_) std::exchange(p_, nullptr)->Release();
        return &p_;
    }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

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

    // The stream holds its own copy of the bytes.
    ComRef<IStream> stream(SHCreateMemStream(static_cast<const BYTE*>(bytes), size));
    if (!stream) return image;
    ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()))))
        return image;
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())))
        return image;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put()))) return image;
    ComRef<IWICFormatConverter> converter;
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
    GdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return image;
    GdiFlush();
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
        return image;

    image.bitmap = std::move(bitmap);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return image;
}

} // namespace tesk
