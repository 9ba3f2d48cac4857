/*
 * Makes real Windows handles, lets their owners go out of scope and asks the system whether the
 * handles are gone. The same balance is then checked for COM references, with an object that
 * exposes its count, and for COM initialisation, on a separate thread. The handle table pairs a
 * function that makes and drops a handle with a probe for its kind. The value it returns is
 * already dead, so it is good only for that probe.
 */
#include "platform/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace tesk {
namespace {

// Each owner, going out of scope, frees its handle the way its kind must be freed; the probe
// tells whether the handle still lives.
struct OwnerCase {
    const char* kind;
    std::function<void*()> makeAndDrop; // makes a handle, owns it in a scope, returns the value
    std::function<bool(void*)> alive;
};

// GetObjectType gives 0 for a handle that is no longer a GDI object.
bool GdiAlive(void* h) { return GetObjectType(static_cast<HGDIOBJ>(h)) != 0; }
bool IconAlive(void* h) {
    ICONINFO info{};
    if (!GetIconInfo(static_cast<HICON>(h), &info)) return false;
    // GetIconInfo makes new bitmaps that the caller must delete, so each successful probe would
    // leak two without these owners.
    Bitmap mask(info.hbmMask), colour(info.hbmColor);
    return true;
}

HICON MakeIcon(BOOL icon) {
    // At one bit a pixel, 32 pixels take 4 bytes a row, and there are 32 rows.
    BYTE andMask[32 * 4], xorMask[32 * 4];
    std::memset(andMask, 0xFF, sizeof andMask);
    std::memset(xorMask, 0, sizeof xorMask);
    // The first member decides the kind: TRUE makes an icon, FALSE a cursor.
    ICONINFO info{icon, 0, 0, CreateBitmap(32, 32, 1, 1, andMask), CreateBitmap(32, 32, 1, 1, xorMask)};
    // CreateIconIndirect copies the bitmaps, so these two are freed on return without harm to the
    // icon.
    Bitmap mask(info.hbmMask), colour(info.hbmColor);
    return CreateIconIndirect(&info);
}

const OwnerCase kOwners[] = {
    {"Font",
     [] {
         Font f(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
         HFONT h = f.get(); // typed: no cast
         return static_cast<void*>(h);
     },
     GdiAlive},
    {"Bitmap",
     [] {
         Bitmap b(CreateBitmap(4, 4, 1, 1, nullptr));
         HBITMAP h = b.get();
         return static_cast<void*>(h);
     },
     GdiAlive},
    {"Brush",
     [] {
         Brush b(CreateSolidBrush(RGB(1, 2, 3)));
         HBRUSH h = b.get();
         return static_cast<void*>(h);
     },
     GdiAlive},
    {"Pen",
     [] {
         Pen p(CreatePen(PS_SOLID, 1, 0));
         HPEN h = p.get();
         return static_cast<void*>(h);
     },
     GdiAlive},
    {"Menu",
     [] {
         Menu m(CreatePopupMenu());
         AppendMenuA(m.get(), MF_STRING, 1, "x");
         return static_cast<void*>(m.get());
     },
     [](void* h) { return IsMenu(static_cast<HMENU>(h)) != FALSE; }},
    {"Icon",
     [] {
         Icon i(MakeIcon(TRUE));
         return static_cast<void*>(i.get());
     },
     IconAlive},
    {"Cursor",
     [] {
         Cursor c(MakeIcon(FALSE));
         return static_cast<void*>(c.get());
     },
     IconAlive},
    {"Accelerators",
     [] {
         // Given no buffer, CopyAcceleratorTableA returns the number of entries. The table needs
         // at least one, or a living table would look dead.
         ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'G', 1067}};
         Accelerators a(CreateAcceleratorTableA(keys, 1));
         return static_cast<void*>(a.get());
     },
     [](void* h) { return CopyAcceleratorTableA(static_cast<HACCEL>(h), nullptr, 0) > 0; }},
    {"GlobalMemory",
     [] {
         // The block must not be empty, since the probe takes a size of 0 as the sign of a freed
         // one.
         GlobalMemory g = GlobalBlockOf({"abc"});
         return static_cast<void*>(g.get());
     },
     [](void* h) { return GlobalSize(static_cast<HGLOBAL>(h)) != 0; }},
};

TEST(Handles, OwnersFreeTheirHandlesAtTheEndOfTheScope) {
    for (const OwnerCase& c : kOwners) {
        // Nothing should be created between this call and the probe, as the system may give the
        // same value to a new object.
        void* h = c.makeAndDrop();
        // A handle that was never made would also count as not alive, and the row would pass
        // without testing its owner.
        ASSERT_NE(h, nullptr) << c.kind << ": the handle was not made";
        EXPECT_FALSE(c.alive(h)) << c.kind << " still lives";
    }
}

TEST(Handles, ReleasedHandlesOutliveTheirOwner) {
    HMENU menu;
    {
        Menu m(CreatePopupMenu());
        // After release the owner has nothing left to destroy, so the test must call DestroyMenu
        // itself.
        menu = m.release();
    }
    EXPECT_TRUE(IsMenu(menu));
    DestroyMenu(menu);
}

TEST(Handles, GlobalBlockOfJoinsThePiecesInOrder) {
    struct Case {
        std::initializer_list<std::string_view> pieces;
        std::string expected;
    };
    // The last piece is a view of length 1 over an empty literal, which takes in its terminator: 2
    // + 0 + 2 + 1 = 5 bytes.
    const Case cases[] = {
        {{"ab", "", "cd", std::string_view("", 1)}, std::string("abcd\0", 5)},
        {{}, std::string(1, '\0')}, // nothing still makes a block (of one byte)
    };
    for (const Case& c : cases) {
        GlobalMemory block = GlobalBlockOf(c.pieces);
        ASSERT_TRUE(block);
        // The system may round a block up, so its size is a lower bound and only the expected
        // bytes are compared.
        ASSERT_GE(GlobalSize(block.get()), c.expected.size());
        // Declared after the block and so destroyed first: the memory is unlocked before it is
        // freed.
        GlobalLocked locked(block.get());
        ASSERT_TRUE(locked);
        EXPECT_EQ(std::string(locked.get(), c.expected.size()), c.expected);
    }
}

// A COM object that only counts its references.
class Counted : public IUnknown {
public:
    // Starts at 1 like a new COM object, and that reference is the one a ComPtr adopts.
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Does not delete at 0. The objects live on the stack, and their count is still read after the
    // last release.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(Handles, ComPtrKeepsReferencesBalanced) {
    struct Case {
        const char* what;
        std::function<void(Counted& a, Counted& b)> run; // starts with one reference on each
        ULONG aAfter, bAfter;
    };
    const Case cases[] = {
        {"adopting and dropping", [](Counted& a, Counted&) { ComPtr<IUnknown> p(&a); }, 0, 1},
        {"copy",
         [](Counted& a, Counted&) {
             // Adopting adds no reference, so the count goes 1, 2 with the copy, then 0 once both
             // pointers are gone.
             ComPtr<IUnknown> p(&a);
             ComPtr<IUnknown> q = p;
             EXPECT_EQ(a.refs, 2u);
         },
         0, 1},
        {"copy over another",
         [](Counted& a, Counted& b) {
             ComPtr<IUnknown> p(&a), q(&b);
             // The assignment drops q's only reference to b and adds one to a.
             q = p;
             EXPECT_EQ(b.refs, 0u);
             EXPECT_EQ(a.refs, 2u);
         },
         0, 0},
        {"copy to itself",
         [](Counted& a, Counted&) {
             ComPtr<IUnknown> p(&a);
             ComPtr<IUnknown>& same = p;
             // Releasing the old pointer before adding the new reference would take the count to 0
             // here and destroy a real object.
             p = same;
             EXPECT_EQ(a.refs, 1u);
         },
         0, 1},
        {"move",
         [](Counted& a, Counted& b) {
             ComPtr<IUnknown> p(&a), q(&b);
             // A move hands the reference on without adding one, so a stays at 1 and p is left
             // empty.
             q = std::move(p);
             EXPECT_FALSE(p);
             EXPECT_EQ(a.refs, 1u);
         },
         0, 0},
        {"put releases what it held",
         [](Counted& a, Counted& b) {
             // The reference to a is dropped when put is called. The one to b is adopted as it is
             // and falls from 1 to 0 with p.
             ComPtr<IUnknown> p(&a);
             *p.put() = &b; // as a function handing out a new reference does
             EXPECT_EQ(a.refs, 0u);
         },
         0, 0},
        {"release hands the reference over",
         [](Counted& a, Counted&) {
             ComPtr<IUnknown> p(&a);
             EXPECT_EQ(p.release(), &a);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        Counted a, b;
        // The pointers are locals of the lambda, so the counts are final when it returns.
        c.run(a, b);
        EXPECT_EQ(a.refs, c.aAfter) << c.what;
        EXPECT_EQ(b.refs, c.bAfter) << c.what;
    }
}

// Whether COM is initialised on this thread (in the given model), leaving it as it was.
bool ComInitialised(DWORD model) {
    // S_FALSE means already initialised in this model, RPC_E_CHANGED_MODE in the other. S_FALSE is
    // a success too and must be paired with CoUninitialize; the error must not be.
    HRESULT hr = CoInitializeEx(nullptr, model);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}

TEST(Handles, ComScopeUndoesOnlyTheInitialisationsThatSucceeded) {
    // On a thread of its own, which starts without COM.
    std::thread([] {
        ASSERT_FALSE(ComInitialised(COINIT_APARTMENTTHREADED));
        {
            ComScope outer;
            EXPECT_TRUE(outer.ok());
            {
                ComScope nested;
                EXPECT_EQ(nested.result(), S_FALSE);
                EXPECT_TRUE(nested.ok());
            }
            EXPECT_TRUE(ComInitialised(COINIT_APARTMENTTHREADED)) << "the nested scope undid the outer one";
            {
                // This thread already uses the apartment model, so the call is refused and the
                // scope's end must leave COM alone.
                ComScope otherModel(COINIT_MULTITHREADED);
                EXPECT_FALSE(otherModel.ok());
                EXPECT_EQ(otherModel.result(), RPC_E_CHANGED_MODE);
            }
            EXPECT_TRUE(ComInitialised(COINIT_APARTMENTTHREADED)) << "a refused scope uninitialised COM";
        }
        // Shows that the outer scope did undo its own initialisation. The probes in between left
        // no count behind.
        EXPECT_FALSE(ComInitialised(COINIT_APARTMENTTHREADED));
    }).join();
}

} // namespace
} // namespace tesk
