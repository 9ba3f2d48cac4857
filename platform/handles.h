#pragma once
// Tiny owners for Win32 handles: each releases its handle on every path.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace tesk {

// Traits give the handle type, how to close it and which values mean "no handle".
template <typename Traits> class UniqueHandle {
public:
    using T = typename Traits::Type;
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, T{})) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, T{}));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    T get() const { return h_; }
    T* put() {
        reset();
        return &h_;
    }
    T release() { return std::exchange(h_, T{}); }
    void reset(T h = T{}) {
        if (Traits::Valid(h_)) Traits::Close(h_);
        h_ = h;
    }
    explicit operator bool() const { return Traits::Valid(h_); }

private:
    T h_{};
};

// CreateFile and FindFirstFile return INVALID_HANDLE_VALUE, most others return null; both
// count as "no handle" everywhere.
inline bool IsRealHandle(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

struct KernelTraits {
    using Type = HANDLE;
    static bool Valid(HANDLE h) { return IsRealHandle(h); }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
    using Type = HANDLE;
    static bool Valid(HANDLE h) { return IsRealHandle(h); }
    static void Close(HANDLE h) { FindClose(h); }
};
struct GdiTraits {
    using Type = HGDIOBJ;
    static bool Valid(HGDIOBJ h) { return h != nullptr; }
    static void Close(HGDIOBJ h) { DeleteObject(h); }
};
// The same for one kind of GDI object, so get() hands back an HFONT, HBITMAP ... uncast.
template <typename H> struct TypedGdiTraits {
    using Type = H;
    static bool Valid(H h) { return h != nullptr; }
    static void Close(H h) { DeleteObject(h); }
};
struct MenuTraits {
    using Type = HMENU;
    static bool Valid(HMENU h) { return h != nullptr; }
    static void Close(HMENU h) { DestroyMenu(h); }
};
struct IconTraits {
    using Type = HICON;
    static bool Valid(HICON h) { return h != nullptr; }
    static void Close(HICON h) { DestroyIcon(h); }
};
struct CursorTraits { // only for cursors loaded unshared (LoadImage without LR_SHARED)
    using Type = HCURSOR;
    static bool Valid(HCURSOR h) { return h != nullptr; }
    static void Close(HCURSOR h) { DestroyCursor(h); }
};
struct ImageListTraits {
    using Type = HIMAGELIST;
    static bool Valid(HIMAGELIST h) { return h != nullptr; }
    static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
struct AcceleratorTraits {
    using Type = HACCEL;
    static bool Valid(HACCEL h) { return h != nullptr; }
    static void Close(HACCEL h) { DestroyAcceleratorTable(h); }
};
struct GlobalTraits {
    using Type = HGLOBAL;
    static bool Valid(HGLOBAL h) { return h != nullptr; }
    static void Close(HGLOBAL h) { GlobalFree(h); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static bool Valid(HMODULE h) { return h != nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};
struct DcTraits { // from CreateCompatibleDC
    using Type = HDC;
    static bool Valid(HDC h) { return h != nullptr; }
    static void Close(HDC h) { DeleteDC(h); }
};

// Kernel objects (processes, threads, pipes, events, files), find handles, GDI objects,
// loaded modules and memory DCs.
using KernelHandle = UniqueHandle<KernelTraits>;
using FileHandle = UniqueHandle<KernelTraits>;
using FindHandle = UniqueHandle<FindTraits>;
using GdiObject = UniqueHandle<GdiTraits>;
using ModuleHandle = UniqueHandle<ModuleTraits>;
using MemoryDc = UniqueHandle<DcTraits>;
using Font = UniqueHandle<TypedGdiTraits<HFONT>>;
using Bitmap = UniqueHandle<TypedGdiTraits<HBITMAP>>;
using Brush = UniqueHandle<TypedGdiTraits<HBRUSH>>;
using Pen = UniqueHandle<TypedGdiTraits<HPEN>>;
// Menus not attached to a window, icons and unshared cursors, image lists, accelerator tables.
using Menu = UniqueHandle<MenuTraits>;
using Icon = UniqueHandle<IconTraits>;
using Cursor = UniqueHandle<CursorTraits>;
using ImageList = UniqueHandle<ImageListTraits>;
using Accelerators = UniqueHandle<AcceleratorTraits>;
// A movable global memory block; release() it once SetClipboardData (or another owner) took it.
using GlobalMemory = UniqueHandle<GlobalTraits>;

// A window's DC from GetDC (or the screen's for a null window), released with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint for a WM_PAINT, with EndPaint on every way out of the handler.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    HDC get() const { return dc_; }
    const RECT& rect() const { return ps_.rcPaint; } // the part to paint
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// Selects an object into a DC for a scope and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A global memory block locked for a scope (clipboard data read or filled in place).
class GlobalLocked {
public:
    explicit GlobalLocked(HANDLE h) : h_(h), p_(h ? GlobalLock(h) : nullptr) {}
    GlobalLocked(const GlobalLocked&) = delete;
    GlobalLocked& operator=(const GlobalLocked&) = delete;
    ~GlobalLocked() {
        if (p_) GlobalUnlock(h_);
    }
    char* get() const { return static_cast<char*>(p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    HANDLE h_;
    void* p_;
};

// The clipboard opened for one operation. Another program may hold it for a moment, so the
// opening is tried a few times.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner, int attempts = 5) {
        for (int i = 0; i < attempts && !(open_ = OpenClipboard(owner) != FALSE); ++i)
            if (i + 1 < attempts) Sleep(10);
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    ~ClipboardScope() {
        if (open_) CloseClipboard();
    }
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

// A movable block holding the pieces one after another, or no block when memory runs out. No
// pieces give one zero byte: a zero-size block cannot be locked.
inline GlobalMemory GlobalBlockOf(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    GlobalMemory block(GlobalAlloc(size ? GMEM_MOVEABLE : GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1));
    if (!block) return block;
    GlobalLocked locked(block.get());
    if (!locked) return GlobalMemory();
    char* p = locked.get();
    for (std::string_view piece : pieces) {
        if (!piece.empty()) std::memcpy(p, piece.data(), piece.size());
        p += piece.size();
    }
    return block;
}

// Puts a block on the open clipboard; the clipboard owns it when this succeeds.
inline bool GiveToClipboard(UINT format, GlobalMemory& block) {
    if (!block || !SetClipboardData(format, block.get())) return false;
    block.release();
    return true;
}

// An owned reference to a COM object: Release on every path, AddRef when copied.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* p) : p_(p) {} // adopts a reference the caller already holds
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr& operator=(const ComPtr& o) {
        if (o.p_) o.p_->AddRef();
        reset(o.p_);
        return *this;
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) reset(std::exchange(o.p_, nullptr));
        return *this;
    }
    ~ComPtr() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    // For functions that hand out a new reference: CoCreateInstance(..., IID_PPV_ARGS(p.put())).
    T** put() {
        reset();
        return &p_;
    }
    T* release() { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr) {
        T* old = std::exchange(p_, p);
        if (old) old->Release();
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// COM initialised on this thread for a scope. Only a successful CoInitializeEx (S_OK, or S_FALSE
// when it already was) is balanced by CoUninitialize; a refused one (another apartment model)
// is not.
class ComScope {
public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED)
        : hr_(CoInitializeEx(nullptr, model)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    bool ok() const { return SUCCEEDED(hr_); }
    HRESULT result() const { return hr_; }

private:
    HRESULT hr_;
};

} // namespace tesk
