#pragma once
// Tiny owners for Win32 handles: each releases its handle on every path.
#include <windows.h>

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

} // namespace tesk
