// The hex control's window layer at its edges: what a program or a user can hand it that the
// ordinary tests do not (small buffers, odd clipboard data, zero-size windows, a parent that
// acts on the control from inside its notification).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/hex_editor/hex_view.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "tests/hex_editor/hex_window_support.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

using hex_test::HeldKeys;
using hex_test::MemoryStream;
using hex_test::RandomBytes;
using hex_test::ReadMemory;
using hex_test::WriteMemory;

// What the parent does when the control tells it the caret moved.
std::function<void(HWND)> gOnNotify;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == kHexNotifyCaretMoved &&
        gOnNotify) {
        // Runs a copy, because the action may assign gOnNotify while it runs, and that would
        // destroy the function object being executed.
        auto act = gOnNotify;
        act(reinterpret_cast<NMHDR*>(lParam)->hwndFrom);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Puts one block of a format on the clipboard (nothing else).
bool SetClipboardBlock(HWND owner, UINT format, const std::string& block) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (!h) {
        CloseClipboard();
        return false;
    }
    std::memcpy(GlobalLock(h), block.data(), block.size());
    GlobalUnlock(h);
    // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
    // failure.
    bool ok = SetClipboardData(format, h) != nullptr;
    if (!ok) GlobalFree(h);
    CloseClipboard();
    return ok;
}

// Puts a four-byte count in front of the bytes. The count need not match their number, which lets
// a test build blocks that lie about their length.
std::string Counted(uint32_t count, const std::string& bytes) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &count, 4);
    return s + bytes;
}

class HexHunt : public hex_test::HexWindowTest {
  public:
    static void SetUpTestSuite() { OpenParent("HexHuntParent", ParentProc); }
    static void TearDownTestSuite() { CloseParent(); }
    void SetUp() override {
        // Cleared before the base class sets up, so no action left from another test can run on
        // notifications sent meanwhile.
        gOnNotify = nullptr;
        HexWindowTest::SetUp();
    }
    void TearDown() override {
        gOnNotify = nullptr;
        HexWindowTest::TearDown();
    }
    // Draws the control into a memory bitmap, larger than the 880 by 560 the tests give the
    // window. No pixel is looked at; the drawing only has to get through whatever state the test
    // left. The selection object is declared last so that it is destroyed before the bitmap and
    // the DC.
    void PaintOnce() {
        MemoryDc dc(CreateCompatibleDC(nullptr));
        GdiObject bitmap(CreateCompatibleBitmap(dc.get(), 900, 600));
        SelectedObject selected(dc.get(), bitmap.get());
        Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    }
};

// The '#' fill shows which bytes a message wrote. WM_GETTEXT counts the ending zero in the room it
// is given: room 0 writes nothing, room 1 only the zero, and room 3 two characters and the zero.
TEST_F(HexHunt, SmallBuffersGetNoMoreThanTheirRoom) {
    Load("0123456789abcdefXYZ");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(Send(WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '#');
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(Send(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), 2);
    EXPECT_EQ(buf[3], '#');
    // For this message the first two bytes of the buffer carry its room on the way in. The first
    // row holds 16 bytes, so the count returned is limited by the room alone.
    for (WORD room : {0, 1, 2}) {
        std::memset(buf, '#', sizeof buf);
        std::memcpy(buf, &room, 2);
        LRESULT n = Send(kHexMsgGetLine, 0, reinterpret_cast<LPARAM>(buf));
        EXPECT_EQ(n, room);
        EXPECT_EQ(buf[3], '#');
    }
    HexSetSelection(hex_, 4, 4);
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(Send(kHexMsgGetSelText, 0, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '#');
}

TEST_F(HexHunt, AWindowOfNoSizeScrollsAndThenShowsTheCaret) {
    MoveWindow(hex_, 0, 0, 0, 0, TRUE);
    // 2 << 20 bytes are 131072 rows of 16, so there is plenty to scroll although no row fits in
    // the window.
    Load(RandomBytes(2 << 20, 9));
    for (WPARAM k : {VK_NEXT, VK_NEXT, VK_END, VK_DOWN, VK_PRIOR, VK_RIGHT})
        Key(k);
    {
        HeldKeys ctrl({VK_CONTROL});
        Key(VK_END);
    }
    for (int r : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_PAGEUP, SB_TOP})
        Send(WM_VSCROLL, r);
    for (int r : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_PAGEUP, SB_TOP})
        Send(WM_HSCROLL, r);
    // A negative delta rolls the wheel down. The cast to WORD keeps its 16 bits for the high half
    // of wParam.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 5)));
    PaintOnce();
    // The caret goes to the very end, on row 131072, while the window has no size. Growing the
    // window must then bring that row into view: the first visible row may be at most 100 rows
    // above it, and the system caret must lie inside the client area.
    HexSetSelection(hex_, (2 << 20), (2 << 20));
    MoveWindow(hex_, 0, 0, 880, 560, TRUE);
    LRESULT top = Send(kHexMsgFirstVisibleRow);
    EXPECT_LE(top, (2 << 20) / 16);
    EXPECT_GT(top, (2 << 20) / 16 - 100);
    POINT p{};
    GetCaretPos(&p);
    RECT rc;
    GetClientRect(hex_, &rc);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, rc.bottom);
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, rc.right);
}

TEST_F(HexHunt, PastingOddClipboardDataChangesNothing) {
    // Registering the same name again gives the same format number, so this reaches the control's
    // own format if the names agree.
    UINT raw = RegisterClipboardFormatA("TESK Hex Bytes");
    struct Case {
        const char* what;
        UINT format;
        std::string block;
        std::string expected;
    };
    // The caret stands between the two x's, so any byte pasted would show. A count above the bytes
    // present, a block too short for its count and a count of 0 must all be refused. The "good"
    // row proves that the format is read at all: 00 and FF land in the middle.
    const Case cases[] = {
        {"raw, count too big", raw, Counted(100, "ab"), "xx"},
        {"raw, count huge", raw, Counted(0xFFFFFFFF, "ab"), "xx"},
        {"raw, short", raw, std::string("\x01\x00", 2), "xx"},
        {"raw, zero", raw, Counted(0, ""), "xx"},
        {"raw, good", raw, Counted(2, std::string("\0\xFF", 2)), std::string("x\0\xFFx", 4)},
        {"text, empty", CF_TEXT, std::string(1, '\0'), "xx"},
    };
    for (const Case& c : cases) {
        Load("xx");
        HexSetSelection(hex_, 1, 1);
        ASSERT_TRUE(SetClipboardBlock(hex_, c.format, c.block)) << c.what;
        HexPaste(hex_);
        EXPECT_EQ(Bytes(), c.expected) << c.what;
    }
}

TEST_F(HexHunt, AWriteThatFailsPartWayOrMakesNoProgressIsReported) {
    Load(RandomBytes(100000, 4));
    MemoryStream partway;
    // At 1000 bytes a call the content would need 100 calls, so a failure after 5 falls well
    // inside it.
    partway.chunk = 1000;
    partway.callsBeforeFailure = 5;
    HexStream s{reinterpret_cast<DWORD_PTR>(&partway), 0, WriteMemory};
    Send(kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&s));
    EXPECT_EQ(s.error, static_cast<DWORD>(ERROR_WRITE_FAULT));
    MemoryStream stuck;
    // A callback that reports success but takes no bytes would keep a plain retry loop going for
    // ever. The control must stop and set some error; which one is left open.
    stuck.zeroWrites = true;
    HexStream z{reinterpret_cast<DWORD_PTR>(&stuck), 0, WriteMemory};
    Send(kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&z));
    EXPECT_NE(z.error, 0u);
}

// After an edit the bytes lie in two pieces around the edit point; a selection streamed out
// (SFF_SELECTION) may start, end or lie wholly on either side of it.
TEST_F(HexHunt, TheSelectionStreamsOutFromEitherSideOfAnEdit) {
    std::string bytes = RandomBytes(3000, 8);
    Load(bytes);
    HexSetSelection(hex_, 1000, 1000);
    Key(VK_INSERT); // insert mode
    // The two digits make one byte, A5, inserted at 1000. That moves the edit point there and
    // makes the content 3001 bytes long.
    Send(WM_CHAR, 'a', 1);
    Send(WM_CHAR, '5', 1);
    Key(VK_INSERT);
    bytes.insert(1000, 1, '\xA5');
    // The ranges cover everything, cross the edit, stop just before the new byte, start just after
    // it, lie wholly on one side, and take the new byte alone.
    const std::pair<LONG, LONG> ranges[] = {{0, 3001},  {990, 1010},  {0, 1000},   {1001, 3001},
                                            {100, 200}, {2000, 2500}, {1000, 1001}};
    for (auto [from, to] : ranges) {
        HexSetSelection(hex_, from, to);
        MemoryStream m;
        m.chunk = 7;
        HexStream s{reinterpret_cast<DWORD_PTR>(&m), 0, WriteMemory};
        EXPECT_EQ(Send(kHexMsgStreamOut, 1 | 0x8000, reinterpret_cast<LPARAM>(&s)), to - from);
        EXPECT_EQ(s.error, 0u);
        // Compared inside EXPECT_TRUE so that a failure prints the range and not thousands of raw
        // bytes.
        EXPECT_TRUE(m.data == bytes.substr(from, to - from)) << from << ".." << to;
    }
}

TEST_F(HexHunt, AParentThatReplacesTheContentInItsNotification) {
    struct Case {
        const char* what;
        std::function<void(HexHunt*)> act;
    };
    const Case cases[] = {
        {"EM_SETSEL", [](HexHunt* t) { t->Send(kHexMsgSetSel, 300, 500); }},
        {"Ctrl+End",
         [](HexHunt* t) {
             HeldKeys k({VK_CONTROL});
             t->Key(VK_END);
         }},
        {"char", [](HexHunt* t) { t->Send(WM_CHAR, '7', 1); }},
        {"click", [](HexHunt* t) { t->Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200)); }},
        {"drag",
         [](HexHunt* t) {
             // The action works only once, so it is put aside during the press; otherwise the
             // press could use it up before the mouse moves.
             auto armed = gOnNotify;
             gOnNotify = nullptr;
             t->Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 20));
             gOnNotify = armed; // the content goes while the mouse moves
             t->Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 300));
             t->Send(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
         }},
    };
    for (const Case& c : cases) {
        Load(RandomBytes(1000, 3));
        // Disarms itself first, because the WM_SETTEXT it sends may notify the parent again and
        // would start it over.
        gOnNotify = [](HWND h) {
            gOnNotify = nullptr;
            SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
        };
        c.act(this);
        gOnNotify = nullptr;
        PaintOnce();
        HexRange r = HexGetSelection(hex_);
        // A handler that went on with positions from the old 1000 bytes, such as 300 to 500, would
        // leave the selection beyond the 2 bytes now there. The length check shows that the
        // replacement did take place.
        EXPECT_LE(r.end, 2) << c.what;
        EXPECT_EQ(Send(WM_GETTEXTLENGTH), 2) << c.what;
    }
}

// 40 bytes: rows 0 and 1 full, row 2 holds 8. Every move stays inside 0..40, and a move down
// a page near the end keeps the column where the last row has it.
TEST_F(HexHunt, KeysAtTheEndsOfAShortLastRow) {
    struct Step {
        const char* what;
        LONG from;
        WPARAM key;
        LONG to;
    };
    // Page down from 5 lands on row 2, column 5, which is 32 + 5 = 37. From 12 it would be 44,
    // past the end, so it stops at 40; down from 29 would be 45 and stops there too. Down from 35
    // has no row to go to and stays.
    const Step steps[] = {
        {"right at the end", 40, VK_RIGHT, 40},
        {"down from the last row", 35, VK_DOWN, 35},
        {"down into the short row", 29, VK_DOWN, 40},
        {"end of the short row", 33, VK_END, 40},
        {"page down, column in the last row", 5, VK_NEXT, 37},
        {"page down, column past the last byte", 12, VK_NEXT, 40},
        {"page up from the last row", 37, VK_PRIOR, 5},
        {"up from the first row", 5, VK_UP, 5},
        {"left at the start", 0, VK_LEFT, 0},
    };
    Load(std::string(40, 'k'));
    for (const Step& s : steps) {
        HexSetSelection(hex_, s.from, s.from);
        Key(s.key);
        HexRange r = HexGetSelection(hex_);
        EXPECT_EQ(r.start, s.to) << s.what;
        EXPECT_EQ(r.end, s.to) << s.what;
    }
    Load("");
    // In an empty document 0 is the only position, and Delete and Backspace have nothing to
    // remove.
    for (WPARAM k : {VK_RIGHT, VK_DOWN, VK_END, VK_NEXT, VK_PRIOR, VK_DELETE, VK_BACK}) {
        Key(k);
        EXPECT_EQ(HexGetSelection(hex_).end, 0) << "key " << k;
    }
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 0);
}

// A button-up the control never saw (a procedure in front of it took it) leaves the capture
// with the control; the next press must still start a drag.
TEST_F(HexHunt, APressWhileTheControlStillHasTheMouseStartsADrag) {
    Load(std::string(1000, 'm'));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 20));
    ASSERT_EQ(GetCapture(), hex_);
    // The second press comes with no button-up between. If holding the capture were taken to mean
    // that a drag is already under way, this press could be ignored.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 20));
    HexRange before = HexGetSelection(hex_);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 300));
    HexRange after = HexGetSelection(hex_);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(after.start, before.start);
    EXPECT_GT(after.end, before.end);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HexHunt, ClicksAndDragsOutsideThePanes) {
    Load(RandomBytes(5000, 5));
    const POINT points[] = {{-50, -50}, {5000, 20}, {300, 5000}, {-5, 300}, {30000, 30000}};
    for (POINT p : points) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // Swapping x and y drags to a different outside point. Coordinates travel as signed 16-bit
        // halves of lParam, so -50 must be read back as -50 and not as 65486.
        Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.y, p.x));
        Send(WM_TIMER, 1);
        Send(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        HexRange r = HexGetSelection(hex_);
        EXPECT_GE(r.start, 0);
        EXPECT_LE(r.end, 5000);
    }
    Load("");
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    PaintOnce();
    EXPECT_EQ(HexGetSelection(hex_).end, 0);
}

// The parent may close the document, and so destroy the control, from inside the
// notification. The control's memory is then taken back at once and filled, so any read of it
// after the notification shows in what the message returns.
void DestroyAndPoison(HWND hex) {
    // Disarmed before the window goes, so a notification sent during the destruction cannot enter
    // here again.
    gOnNotify = nullptr;
    // The pointer must be read while the window still exists; after DestroyWindow the handle is no
    // use.
    void* view = reinterpret_cast<void*>(GetWindowLongPtrA(hex, sizeof(LONG_PTR)));
    DestroyWindow(hex);
    // Asks for blocks of the same size until the heap hands back the address just freed, or gives
    // up after 200. The old pointer is only compared, never followed.
    for (int i = 0; i < 200; ++i) {
        void* p = std::malloc(sizeof(hex::HexView)); // kept poisoned to the end of the run
        if (!p) break;
        std::memset(p, 0xA5, sizeof(hex::HexView));
        if (p == view) break;
    }
}

TEST_F(HexHunt, AParentThatDestroysTheControlInItsNotification) {
    struct Case {
        const char* what;
        std::function<LRESULT(HexHunt*)> act;
        LRESULT expected; // what the message returns
    };
    // The expected values do not need a living control: 5 and 7 are the ends of the selections
    // asked for, 10 is the number of bytes read in, and the input messages return 0.
    const Case cases[] = {
        {"EM_SETSEL", [](HexHunt* t) { return t->Send(kHexMsgSetSel, 5, 5); }, 5},
        {"EM_EXSETSEL",
         [](HexHunt* t) {
             HexRange r{3, 7};
             return t->Send(kHexMsgSetSelRange, 0, reinterpret_cast<LPARAM>(&r));
         },
         7},
        {"stream-in",
         [](HexHunt* t) {
             MemoryStream m;
             m.data = "0123456789";
             HexStream st{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
             return t->Send(kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&st));
         },
         10},
        {"typing", [](HexHunt* t) { return t->Send(WM_CHAR, '7', 1); }, 0},
        {"a click",
         [](HexHunt* t) { return t->Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 20)); }, 0},
        {"Ctrl+B",
         [](HexHunt* t) {
             HeldKeys k({VK_CONTROL});
             return t->Send(WM_KEYDOWN, 'B', 1);
         },
         0},
    };
    for (const Case& c : cases) {
        // The case before destroyed the control, so a new one is made, with size and focus set
        // again.
        if (!IsWindow(hex_)) {
            hex_ = CreateHexEditor(parent_);
            ASSERT_NE(hex_, nullptr);
            MoveWindow(hex_, 0, 0, 880, 560, TRUE);
            SetFocus(hex_);
        }
        // Loaded before the action is armed, so that a notification from the loading cannot
        // destroy the control too early.
        Load("abcdefghijklmnopqrstuvwxyz");
        gOnNotify = DestroyAndPoison;
        EXPECT_EQ(c.act(this), c.expected) << c.what;
        gOnNotify = nullptr;
        // Also proves that the notification came; without it the control would still be there.
        EXPECT_FALSE(IsWindow(hex_)) << c.what;
    }
    // The last case destroyed the window, so the fixture must not be left holding its handle.
    hex_ = nullptr;
}

} // namespace
} // namespace tesk
