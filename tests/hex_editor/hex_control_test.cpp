// The real control from Data\RAHexed.dll, driven through its messages as the program drives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/hex_control.h"
#include "tests/hex_editor/hex_window_support.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// Offset i holds the value i % 256, so a test can tell from a byte where it came from. One repeat
// is 256 bytes, exactly 16 full rows of 16.
std::string AllByteValues(int repeats = 1) {
    std::string s;
    for (int r = 0; r < repeats; ++r)
        for (int i = 0; i < 256; ++i)
            s.push_back(static_cast<char>(i));
    return s;
}

using hex_test::HeldKeys;
using hex_test::MemoryStream;
using hex_test::RandomBytes;
using hex_test::ReadMemory;
using hex_test::WriteMemory;

// SetUp clears this counter for each test but leaves the row below alone, so the row means
// something only after a notification in the same test.
int gCaretNotifications = 0;
int32_t gNotifiedCaretRow = -1; // read where the code editor's notification has its caret line

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == kHexNotifyCaretMoved) {
        ++gCaretNotifications;
        // Offset 22 is not a multiple of four, so the row is copied out bytewise rather than read
        // through an int32_t pointer.
        std::memcpy(&gNotifiedCaretRow, reinterpret_cast<const char*>(lParam) + 22, 4);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool SetClipboardText(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) return false;
    // Emptying drops every format, not just text. Bytes the control put there in an earlier copy
    // are gone, and a paste has only this text to work from.
    EmptyClipboard();
    // One byte more than the text for the terminator that CF_TEXT ends with. The clipboard
    // requires a movable block.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    bool ok = SetClipboardData(CF_TEXT, h) != nullptr;
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only when the
    // call failed.
    if (!ok) GlobalFree(h);
    CloseClipboard();
    return ok;
}

// An empty result means no text on the clipboard, an empty text or a clipboard that could not be
// opened. The handle stays the clipboard's property: the text is copied up to its first zero byte
// and the block is unlocked, not freed.
std::string ClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

// True only if the file opened and one WriteFile took every byte. An old file is truncated first,
// and the handle is closed on return, so the caller can reopen the path at once.
bool WriteBinary(const std::string& path, const std::string& bytes) {
    KernelHandle f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD n = 0;
    return f && WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
           n == bytes.size();
}

// The parent window is opened once for the suite and shared by its tests; its window procedure
// records the caret notifications that the tests read.
class HexControl : public hex_test::HexWindowTest {
  protected:
    static void SetUpTestSuite() { OpenParent("HexTestParent", ParentProc); }
    static void TearDownTestSuite() { CloseParent(); }

    void SetUp() override {
        HexWindowTest::SetUp();
        // Cleared after the base class has run, so notifications sent during its setup are not
        // counted.
        gCaretNotifications = 0;
    }

    // Sends WM_CHAR directly, with no key-down before it, to whichever pane is active. The cast
    // keeps characters from 0x80 up from being sign-extended into wParam.
    void Type(const std::string& chars) {
        for (char c : chars)
            Send(WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    void Caret(LONG pos) { HexSetSelection(hex_, pos, pos); }
    // Where the control draws the caret for a position: found through the caret itself, so the
    // test needs no font metrics.
    POINT CaretPoint(LONG pos) {
        // This moves the caret and drops the selection, so tests collect their points first and
        // set up the state they need afterwards. The point also depends on the active pane and the
        // scroll position at the time of the call.
        Caret(pos);
        POINT p{};
        GetCaretPos(&p);
        return p;
    }
    // Two pixels right and down puts the mouse inside the cell rather than on its edge. On
    // button-up wParam is 0, because the button is no longer held.
    void Click(POINT p, UINT msg = WM_LBUTTONDOWN) {
        Send(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x + 2, p.y + 2));
    }
};

TEST_F(HexControl, LoadingTheLibraryRegistersAGlobalClass) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(library_, kHexEditorClass, &wc));
    // A global class can be used by the program without naming the library's instance handle when
    // it creates the window.
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
    EXPECT_EQ(GetWindowLongA(hex_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetParent(hex_), parent_);
}

TEST_F(HexControl, QueriesAnswerAsTheProgramExpects) {
    Load(AllByteValues()); // 256 bytes: rows 0..15 and the row of the end position
    // The caret is the second position, 48, which starts row 3. That is why asking for the caret's
    // row below answers 48, and why the packed answer has 16 in its low word and 48 in its high
    // word.
    HexSetSelection(hex_, 16, 48);
    struct Row {
        const char* what;
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT expected;
    };
    const Row rows[] = {
        {"modified after a load", kHexMsgGetModify, 0, 0, 0},
        {"nothing to undo", kHexMsgCanUndo, 0, 0, 0},
        {"nothing to redo", kHexMsgCanRedo, 0, 0, 0},
        {"rows", kHexMsgLineCount, 0, 0, 17},
        {"first byte of row 2", kHexMsgLineIndex, 2, 0, 32},
        {"first byte of the caret's row", kHexMsgLineIndex, static_cast<WPARAM>(-1), 0, 48},
        {"no such row", kHexMsgLineIndex, 17, 0, -1},
        {"row of byte 40", kHexMsgLineFromChar, 0, 40, 2},
        {"no bookmark", kHexMsgHasBookmarks, 0, 0, 0},
        {"starts in overwrite mode", kHexMsgGetOverwrite, 0, 0, 1},
        {"length", WM_GETTEXTLENGTH, 0, 0, 256},
        {"packed selection", kHexMsgGetSel, 0, 0, MAKELONG(16, 48)},
        {"repaint", kHexMsgRepaint, 0, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Send(r.msg, r.w, r.l), r.expected) << r.what;

    // A row copied out reads as it is shown, cut to the room the caller gives.
    char line[200] = {};
    *reinterpret_cast<WORD*>(line) = 14;
    // The first word of the buffer tells the control how much room there is. Fourteen characters
    // reach as far as the first digit of the second byte: 8 for the offset, 2 blanks, "10", a
    // blank and "1".
    EXPECT_EQ(Send(kHexMsgGetLine, 1, reinterpret_cast<LPARAM>(line)), 14);
    // The fifteenth byte must still be zero, which shows that no character was written past the
    // room given.
    EXPECT_EQ(std::string(line, 15), std::string("00000010  10 1") + '\0');
}

TEST_F(HexControl, SelectionMessages) {
    Load(AllByteValues());
    struct Case {
        const char* what;
        std::function<void()> act;
        LONG start, end;
    };
    // The range comes back in ascending order whichever end was set first, and positions past the
    // 256 bytes are cut to 256. An end of -1 means the end of the data, while a start of -1 in the
    // message drops the selection at the caret; after setting 7 to 3 the caret is at 3.
    const Case cases[] = {
        {"set", [&] { HexSetSelection(hex_, 5, 10); }, 5, 10},
        {"set backwards", [&] { HexSetSelection(hex_, 10, 5); }, 5, 10},
        {"to the end", [&] { HexSetSelection(hex_, 250, -1); }, 250, 256},
        {"clipped", [&] { HexSetSelection(hex_, 300, 400); }, 256, 256},
        {"select all", [&] { HexSelectAll(hex_); }, 0, 256},
        {"deselect keeps the caret",
         [&] {
             HexSetSelection(hex_, 7, 3);
             Send(kHexMsgSetSel, static_cast<WPARAM>(-1), 0);
         },
         3, 3},
        {"EM_SETSEL", [&] { Send(kHexMsgSetSel, 2, 9); }, 2, 9},
    };
    for (const Case& c : cases) {
        c.act();
        HexRange r = HexGetSelection(hex_);
        EXPECT_EQ(r.start, c.start) << c.what;
        EXPECT_EQ(r.end, c.end) << c.what;
    }
    DWORD a = 0, b = 0;
    HexSetSelection(hex_, 70000, 1);
    // With two pointers the message delivers full 32-bit positions, which the packed return value
    // has no room for. 70000 is first cut to 256, then the ends are put in order as 1 and 256.
    Send(kHexMsgGetSel, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 256u);
}

TEST_F(HexControl, FindReplaceAndSelectedTextWorkOnBytes) {
    // The length is given because the literal would otherwise end at its first zero byte. "one" is
    // at 0, "two" at 4 and "One" at 8.
    Load(std::string("one\0two\0One", 11));
    struct Case {
        const char* what;
        LONG start, end;
        WPARAM flags;
        LRESULT expected;
    };
    // Without kHexFindDown the search runs from start back towards end, and -1 stands for the end
    // of the data. "tw" fails as a whole word because an "o" follows it.
    const Case cases[] = {
        {"two", 0, -1, kHexFindDown, 4},
        {"one", 1, -1, kHexFindDown, 8}, // case ignored
        {"one", 1, -1, kHexFindDown | kHexFindMatchCase, -1},
        {"one", -1, 0, 0, 8}, // upwards from the end
        {"one", 7, 0, kHexFindMatchCase, 0},
        {"tw", 0, -1, kHexFindDown | kHexFindWholeWord, -1},
    };
    for (const Case& c : cases) {
        HexFind f{{c.start, c.end}, c.what, {0, 0}};
        EXPECT_EQ(Send(kHexMsgFind, c.flags, reinterpret_cast<LPARAM>(&f)), c.expected) << c.what;
        if (c.expected >= 0) {
            EXPECT_EQ(f.found.start, c.expected);
            EXPECT_EQ(f.found.end, c.expected + static_cast<LONG>(std::strlen(c.what)));
        }
    }
    HexSetSelection(hex_, 4, 7);
    // The filling of x shows whether a terminator was written: without one after the third
    // character the comparison with "two" would fail.
    char selected[8] = "xxxxxxx";
    EXPECT_EQ(Send(kHexMsgGetSelText, 0, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_STREQ(selected, "two");
    Send(kHexMsgReplaceSel, 1, reinterpret_cast<LPARAM>("2"));
    // The literal is split because "\02" would be read as a single octal escape. The result is 3 +
    // 1 + 1 + 1 + 3 = 9 bytes.
    EXPECT_EQ(Bytes(), std::string("one\0"
                                   "2\0One",
                                   9));
    EXPECT_TRUE(HexCanUndo(hex_));
}

TEST_F(HexControl, EveryByteValueSurvivesARoundTripThroughRealFiles) {
    test::TempDir dir;
    // Sizes that do and do not fill the last row, and one larger than a single write.
    const std::string contents[] = {AllByteValues(), AllByteValues(3) + "\x00\xFF\r\n\x1A",
                                    AllByteValues() + RandomBytes(9 << 20, 7), std::string()};
    // The empty content comes last on purpose: loading it must clear the 9 MB left by the case
    // before it.
    for (const std::string& bytes : contents) {
        std::string in = dir.File("in.bin"), out = dir.File("out.bin");
        ASSERT_TRUE(WriteBinary(in, bytes));
        {
            KernelHandle f(CreateFileA(in.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(f);
            ASSERT_TRUE(HexStreamInFromFile(hex_, f.get()));
        }
        EXPECT_EQ(Send(WM_GETTEXTLENGTH), static_cast<LRESULT>(bytes.size()));
        {
            // The file is opened without sharing, so the block has to close it before
            // ReadWholeFile can open it again.
            KernelHandle f(
                CreateFileA(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            ASSERT_TRUE(f);
            ASSERT_TRUE(HexStreamOutToFile(hex_, f.get()));
        }
        std::string back;
        ASSERT_TRUE(ReadWholeFile(out, back));
        // Compared as a bool so that a failure prints two sizes instead of megabytes of bytes.
        EXPECT_TRUE(back == bytes) << "size " << bytes.size() << " came back as " << back.size();
    }
}

TEST_F(HexControl, ChangingOneByteChangesExactlyThatByteOnDisk) {
    test::TempDir dir;
    std::string original = RandomBytes(100000, 3);
    std::string path = dir.File("data.bin");
    ASSERT_TRUE(WriteBinary(path, original));
    {
        KernelHandle f(
            CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(HexStreamInFromFile(hex_, f.get()));
    }
    // Clears the flag first, so that the check after typing can only be answered by the typing
    // itself.
    HexSetModified(hex_, false);
    Caret(54321);
    // In the hex pane two digits make one byte: "a" sets the high half and "7" the low half,
    // giving 0xA7 at 54321. Overwrite mode is what keeps the file's length unchanged.
    Type("a7");
    EXPECT_TRUE(HexIsModified(hex_));
    {
        KernelHandle f(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(HexStreamOutToFile(hex_, f.get()));
    }
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path, saved));
    ASSERT_EQ(saved.size(), original.size());
    std::string expected = original;
    expected[54321] = '\xA7';
    EXPECT_TRUE(saved == expected);
}

TEST_F(HexControl, StreamsThatFailOrComeInPieces) {
    Load("keep me");
    // A read error leaves the old bytes and reports the callback's code.
    MemoryStream failing;
    failing.data = RandomBytes(5000, 1);
    failing.chunk = 1000;
    failing.callsBeforeFailure = 2;
    // The cookie is the stream object's own address, handed back to the callback, so the object
    // must outlive the message. The error field starts at 0 and is where the control leaves the
    // callback's code.
    HexStream s{reinterpret_cast<DWORD_PTR>(&failing), 0, ReadMemory};
    Send(kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&s));
    EXPECT_EQ(s.error, static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_EQ(Bytes(), "keep me");

    // A cookie that is no file: the buffer grows as the bytes come, 7 at a time.
    MemoryStream pieces;
    pieces.data = RandomBytes(200001, 2);
    pieces.chunk = 7;
    HexStream p{reinterpret_cast<DWORD_PTR>(&pieces), 0, ReadMemory};
    // The return value is the number of bytes loaded. 200001 is no multiple of 7, so the last
    // piece is a short one of 4 bytes.
    EXPECT_EQ(Send(kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&p)), 200001);
    EXPECT_EQ(p.error, 0u);
    EXPECT_TRUE(Bytes() == pieces.data);

    // Short writes are continued; a failing write is reported.
    MemoryStream shortWrites;
    shortWrites.chunk = 333;
    HexStream w{reinterpret_cast<DWORD_PTR>(&shortWrites), 0, WriteMemory};
    Send(kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&w));
    EXPECT_EQ(w.error, 0u);
    // The control still holds the bytes of the previous load, so those are what the output is
    // compared with.
    EXPECT_TRUE(shortWrites.data == pieces.data);
    MemoryStream broken;
    broken.callsBeforeFailure = 0;
    HexStream b{reinterpret_cast<DWORD_PTR>(&broken), 0, WriteMemory};
    Send(kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b.error, static_cast<DWORD>(ERROR_WRITE_FAULT));
}

TEST_F(HexControl, TypingInBothPanesAndModes) {
    Load("0123456789ABCDEF");
    Caret(1);
    // Byte 1 is 0x31. The "4" makes it 0x41, the "g" must not disturb the half-typed byte, and the
    // "2" completes 0x42, which is "B".
    Type("4g2"); // "g" is no hex digit and changes nothing
    EXPECT_EQ(Bytes(), "0B23456789ABCDEF");
    Key(VK_TAB); // to the character pane, same caret
    Type("xy");
    EXPECT_EQ(Bytes(), "0Bxy456789ABCDEF");
    Key(VK_INSERT);
    // The control keeps a pointer to its shared state in the window's extra bytes at offset 0. It
    // is fetched once and read again after the second Insert, so the state has to stay at the same
    // address and be updated in place.
    auto* shared = reinterpret_cast<const HexSharedState*>(GetWindowLongPtrA(hex_, 0));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->overwrite, 0);
    EXPECT_EQ(Send(kHexMsgGetOverwrite), 0);
    Type("Z");
    EXPECT_EQ(Bytes(), "0BxyZ456789ABCDEF");
    // In insert mode Backspace takes out the "Z" just typed and Delete the "4" after the caret.
    Key(VK_BACK);
    Key(VK_DELETE);
    EXPECT_EQ(Bytes(), "0Bxy56789ABCDEF");
    Key(VK_TAB);
    // In insert mode the two digits together add one new byte, 0x7E or "~", not one byte each.
    Type("7e");
    EXPECT_EQ(Bytes(), "0Bxy~56789ABCDEF");
    Key(VK_INSERT);
    EXPECT_EQ(shared->overwrite, 1);
    EXPECT_TRUE(HexIsModified(hex_));
    HexSetModified(hex_, false);
    EXPECT_FALSE(HexIsModified(hex_));
}

TEST_F(HexControl, UndoAndRedo) {
    Load("abcdef");
    Caret(2);
    // Moves to the character pane, since "X" and "Y" are no hex digits and would be ignored in the
    // hex pane.
    Key(VK_TAB);
    Type("XY"); // one typing step
    Caret(0);
    Key(VK_DELETE); // a second step
    EXPECT_EQ(Bytes(), "bXYef");
    EXPECT_TRUE(HexCanUndo(hex_));
    HexUndo(hex_);
    EXPECT_EQ(Bytes(), "abXYef");
    {
        HeldKeys ctrl({VK_CONTROL});
        // A single undo takes back both typed characters, because they were recorded as one step.
        Key('Z');
    }
    EXPECT_EQ(Bytes(), "abcdef");
    EXPECT_FALSE(HexCanUndo(hex_));
    EXPECT_TRUE(HexCanRedo(hex_));
    HexRedo(hex_);
    EXPECT_EQ(Bytes(), "abXYef");
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('Y');
    }
    EXPECT_EQ(Bytes(), "bXYef");
    EXPECT_FALSE(HexCanRedo(hex_));
}

TEST_F(HexControl, KeyboardMovesAndSelects) {
    Load(AllByteValues());
    Caret(20);
    struct Step {
        WPARAM key;
        bool shift, ctrl;
        LONG start, end;
    };
    // Each step starts from the selection the one before left. Left on 37 to 55 collapses to the
    // start instead of moving by one; Shift+End stops at 47, the row's last byte, not at 48; Up
    // from the end goes to 256 - 16 = 240; Left at 0 stays put.
    const Step steps[] = {
        {VK_RIGHT, false, false, 21, 21}, {VK_DOWN, false, false, 37, 37},
        {VK_RIGHT, true, false, 37, 38},  {VK_RIGHT, true, false, 37, 39},
        {VK_DOWN, true, false, 37, 55},   {VK_LEFT, false, false, 37, 37},
        {VK_HOME, false, false, 32, 32},  {VK_END, true, false, 32, 47},
        {VK_END, false, true, 256, 256},  {VK_UP, false, false, 240, 240},
        {VK_HOME, false, true, 0, 0},     {VK_LEFT, false, false, 0, 0},
        {'A', false, true, 0, 256},
    };
    for (const Step& s : steps) {
        std::vector<int> held;
        if (s.shift) held.push_back(VK_SHIFT);
        if (s.ctrl) held.push_back(VK_CONTROL);
        {
            // The inner block ends the holding of the keys before the next step, which may need
            // other modifiers or none.
            HeldKeys keys(held);
            Key(s.key);
        }
        HexRange r = HexGetSelection(hex_);
        EXPECT_EQ(r.start, s.start) << "key " << s.key;
        EXPECT_EQ(r.end, s.end) << "key " << s.key;
    }
    EXPECT_GT(gCaretNotifications, 0);
    Caret(100);
    // Setting the caret by message notifies the parent too, with a row counted from 0: 100 / 16 =
    // 6.
    EXPECT_EQ(gNotifiedCaretRow, 6);
}

TEST_F(HexControl, CopyAndPasteInsertTheSameBytes) {
    std::string original = AllByteValues();
    Load(original);
    HexSetSelection(hex_, 10, 30); // holds 0x0A, 0x0D and friends
    HexCopy(hex_);
    EXPECT_EQ(ClipboardText(hex_).substr(0, 11), "0A 0B 0C 0D");
    EXPECT_TRUE(HexCanPaste(hex_));
    Caret(100);
    HexPaste(hex_);
    std::string expected = original;
    expected.insert(100, original.substr(10, 20));
    EXPECT_TRUE(Bytes() == expected);
    // Pasting inserts even though the control starts in overwrite mode, and leaves the caret
    // behind the 20 new bytes.
    EXPECT_EQ(HexGetSelection(hex_).start, 120);

    // Copied from the character pane the text is the characters; the bytes still come back.
    Load(std::string("A\0B", 3));
    Key(VK_TAB);
    HexSelectAll(hex_);
    HexCopy(hex_);
    // The zero byte shows as a dot in the text, so the text alone could not restore it. The paste
    // below must therefore get the bytes from something other than that text.
    EXPECT_EQ(ClipboardText(hex_), "A.B");
    Caret(3);
    HexPaste(hex_);
    EXPECT_EQ(Bytes(), std::string("A\0BA\0B", 6));

    // Cut takes the bytes away and they can be put back.
    HexSetSelection(hex_, 0, 2);
    HexCut(hex_);
    // The cut leaves the caret at 0, so the paste that follows puts the two bytes back where they
    // were.
    EXPECT_EQ(Bytes(), std::string("BA\0B", 4));
    HexPaste(hex_);
    EXPECT_EQ(Bytes(), std::string("A\0BA\0B", 6));
}

TEST_F(HexControl, PastingTextFromElsewhere) {
    struct Case {
        const char* text;
        bool hexPane;
        const char* expected;
    };
    const Case cases[] = {
        {"41 42 43", true, "xABCx"},       // hex pairs in the hex pane are bytes
        {"41 42 43", false, "x41 42 43x"}, // in the character pane they are characters
        {"hello", true, "xhellox"},        // text that is no hex goes in as it is
    };
    for (const Case& c : cases) {
        Load("xx");
        // The active pane survives a load, so the loop switches over here and back again at its
        // end; otherwise the next case would start in the wrong pane.
        if (!c.hexPane) Key(VK_TAB);
        Caret(1);
        ASSERT_TRUE(SetClipboardText(hex_, c.text));
        EXPECT_TRUE(HexCanPaste(hex_));
        HexPaste(hex_);
        EXPECT_EQ(Bytes(), c.expected) << c.text;
        if (!c.hexPane) Key(VK_TAB);
    }
    ASSERT_TRUE(OpenClipboard(hex_));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(HexCanPaste(hex_));
    // With nothing to paste the bytes of the last case must stay as they are.
    HexPaste(hex_);
    EXPECT_EQ(Bytes(), "xhellox");
}

TEST_F(HexControl, BookmarksByKeyAndByGutterClick) {
    Load(std::string(200, 'b')); // rows 0..12
    EXPECT_FALSE(HexHasBookmarks(hex_));
    Caret(5);
    {
        HeldKeys ctrl({VK_CONTROL});
        // A bookmark belongs to the row, not the byte: the caret at 5 marks row 0 and the one at
        // 100 marks row 6.
        Key('B'); // row 0
    }
    EXPECT_TRUE(HexHasBookmarks(hex_));
    Caret(100);
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('B'); // row 6
    }
    Caret(150);
    Key(VK_F4); // after row 9 comes row 0 again
    EXPECT_EQ(HexGetSelection(hex_).start, 0);
    Key(VK_F4);
    // F4 puts the caret on the first byte of the marked row: 6 * 16 = 96.
    EXPECT_EQ(HexGetSelection(hex_).start, 96);
    {
        HeldKeys shift({VK_SHIFT});
        Key(VK_F4);
    }
    EXPECT_EQ(HexGetSelection(hex_).start, 0);
    EXPECT_EQ(Send(kHexMsgNextBookmark, 0), 6);
    // The message searches after the given row and answers -1 at the end, while the F4 key above
    // wraps around to the first bookmark.
    EXPECT_EQ(Send(kHexMsgNextBookmark, 6), -1);

    // A click in the gutter of a row toggles its bookmark.
    POINT row6 = CaretPoint(96), row3 = CaretPoint(48);
    Click(POINT{0, row6.y});
    Click(POINT{0, row6.y}, WM_LBUTTONUP);
    // Row 6 was marked by key, so the click removes its mark; row 3 had none and gets one.
    EXPECT_EQ(Send(kHexMsgRowMarker, 6), 0);
    Click(POINT{0, row3.y});
    Click(POINT{0, row3.y}, WM_LBUTTONUP);
    EXPECT_EQ(Send(kHexMsgRowMarker, 3), kHexBookmarkMarker);
    Send(kHexMsgClearBookmarks, 0, kHexBookmarkMarker);
    EXPECT_FALSE(HexHasBookmarks(hex_));

    // The code editor's marker messages, as the program's bookmark commands send them.
    Send(kHexMsgHasBookmarks, 4, kHexBookmarkMarker);
    EXPECT_EQ(Send(kHexMsgRowMarker, 4), kHexBookmarkMarker);
    EXPECT_TRUE(HexHasBookmarks(hex_));
    EXPECT_EQ(Send(kHexMsgPrevBookmark, 9, kHexBookmarkMarker), 4);
    Send(kHexMsgHasBookmarks, 4, 0);
    EXPECT_EQ(Send(kHexMsgRowMarker, 4), 0);
    EXPECT_FALSE(HexHasBookmarks(hex_));
}

TEST_F(HexControl, MouseSetsTheCaretAndSelectsInBothPanes) {
    Load(AllByteValues());
    POINT at25 = CaretPoint(0x25), at2A = CaretPoint(0x2A), at12 = CaretPoint(0x12);
    // Moves the caret away from the last point taken, so the click has to bring it to 0x25 itself.
    Caret(0);
    Click(at25);
    Click(at25, WM_LBUTTONUP);
    EXPECT_EQ(HexGetSelection(hex_).start, 0x25);
    EXPECT_EQ(HexGetSelection(hex_).end, 0x25);

    // Dragging includes the byte under the mouse on either side.
    Click(at25);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at2A.x + 2, at2A.y + 2));
    Click(at2A, WM_LBUTTONUP);
    EXPECT_EQ(HexGetSelection(hex_).start, 0x25);
    // The end is exclusive, so 0x2B takes in the byte at 0x2A. Dragging backwards the byte where
    // the drag began stays included, which gives 0x12 to 0x26.
    EXPECT_EQ(HexGetSelection(hex_).end, 0x2B);
    Click(at25);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at12.x + 2, at12.y + 2));
    Click(at12, WM_LBUTTONUP);
    EXPECT_EQ(HexGetSelection(hex_).start, 0x12);
    EXPECT_EQ(HexGetSelection(hex_).end, 0x26);

    // A click in the character pane moves typing there.
    Key(VK_TAB);
    POINT text30 = CaretPoint(0x30);
    // Back to the hex pane before the click. "Q" is no hex digit, so it can only arrive if the
    // click itself switched panes.
    Key(VK_TAB);
    Click(text30);
    Click(text30, WM_LBUTTONUP);
    Type("Q");
    EXPECT_EQ(static_cast<char>(Bytes()[0x30]), 'Q');
}

TEST_F(HexControl, ScrollsLargeFilesPastSixteenBits) {
    Load(RandomBytes(4 << 20, 5)); // 262,145 rows
    Send(WM_VSCROLL, SB_BOTTOM);
    LRESULT bottom = Send(kHexMsgFirstVisibleRow);
    EXPECT_GT(bottom, 0xFFFF);
    EXPECT_LT(bottom, 262145);
    Send(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(Send(kHexMsgFirstVisibleRow), 0);
    // The thumb position comes from the scroll bar (32 bits), not from the message's 16 bits.
    SetScrollPos(hex_, SB_VERT, 200000, FALSE);
    // The message can carry only 200000 & 0xFFFF = 3392, so a control that believed it would land
    // on row 3392.
    Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200000 & 0xFFFF));
    EXPECT_EQ(Send(kHexMsgFirstVisibleRow), 200000);
    Send(WM_VSCROLL, SB_TOP);
    Send(WM_VSCROLL, SB_PAGEDOWN);
    // Scrolled one page down from the top, the first visible row is also the length of a page; the
    // checks below use it as that.
    LRESULT page = Send(kHexMsgFirstVisibleRow);
    EXPECT_GT(page, 5);
    Send(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(Send(kHexMsgFirstVisibleRow), page - 1);
    // A negative wheel delta, carried in the high word, scrolls towards the end.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)));
    EXPECT_GT(Send(kHexMsgFirstVisibleRow), page - 1);
    // The caret far down brings the view with it.
    Caret(200000 * 16 + 3);
    LRESULT top = Send(kHexMsgFirstVisibleRow);
    EXPECT_LE(top, 200000);
    // The caret's row 200000 must be in view: the top row may not be below it, nor more than a
    // page above it.
    EXPECT_GT(top, 200000 - page - 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    ASSERT_TRUE(GetScrollInfo(hex_, SB_VERT, &si));
    EXPECT_EQ(si.nPos, top);
}

TEST_F(HexControl, ANarrowWindowScrollsSidewaysToTheCaret) {
    Load(AllByteValues());
    MoveWindow(hex_, 0, 0, 220, 300, TRUE);
    EXPECT_EQ(GetScrollPos(hex_, SB_HORZ), 0);
    Key(VK_TAB);
    Caret(15); // the last character of the first row, far right
    int scrolled = GetScrollPos(hex_, SB_HORZ);
    EXPECT_GT(scrolled, 0);
    POINT p{};
    GetCaretPos(&p);
    RECT rc;
    GetClientRect(hex_, &rc);
    // The caret's position is in client coordinates, so after the sideways scroll it must lie
    // inside the narrowed window.
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, rc.right);
    Send(WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(GetScrollPos(hex_, SB_HORZ), 0);
    Send(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_GT(GetScrollPos(hex_, SB_HORZ), 0);
}

// Counts the pixels of one colour in what the control paints.
class Snapshot {
  public:
    explicit Snapshot(HWND hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        w_ = rc.right;
        h_ = rc.bottom;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w_;
        // A negative height makes the bitmap's rows run from the top down.
        bi.bmiHeader.biHeight = -h_;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        MemoryDc dc(CreateCompatibleDC(nullptr));
        GdiObject bitmap(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        {
            // The bitmap must be out of the device context before it is deleted, so the selection
            // gets a block of its own that ends before the bitmap and the context go.
            SelectedObject selected(dc.get(), bitmap.get());
            SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
            // GDI may still be holding drawing calls back; they have to be carried out before the
            // pixels are read directly.
            GdiFlush();
            auto* p = static_cast<const uint32_t*>(bits);
            // The pixels are copied because their memory goes with the bitmap. At 32 bits a pixel
            // the rows have no padding, so width times height covers them all.
            pixels_.assign(p, p + static_cast<size_t>(w_) * h_);
        }
    }
    size_t Count(COLORREF c) const {
        // A COLORREF has red in its lowest byte, while a pixel of the bitmap has blue there, so
        // the parts are reordered: RGB(255, 255, 1) becomes 0xFFFF01. The top byte of a pixel is
        // unused and masked out.
        uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        size_t n = 0;
        for (uint32_t px : pixels_)
            n += (px & 0xFFFFFF) == want;
        return n;
    }

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> pixels_;
};

TEST_F(HexControl, PaintsWithTheColoursItIsGiven) {
    // All eleven colours differ, so a pixel count for one colour speaks for one role only.
    HexColors c{RGB(250, 250, 240), RGB(0, 0, 1),   RGB(0, 0, 2),     RGB(0, 0, 3),
                RGB(10, 200, 10),   RGB(0, 0, 5),   RGB(255, 255, 1), RGB(200, 10, 200),
                RGB(220, 220, 1),   RGB(1, 1, 220), RGB(90, 90, 91)};
    HexSetColors(hex_, c);
    HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, FIXED_PITCH, "Courier New");
    HexSetFonts(hex_, font, font);
    Load(AllByteValues(4));
    Caret(0);
    Snapshot plain(hex_);
    EXPECT_GT(plain.Count(c.background), 0u);
    EXPECT_GT(plain.Count(c.selectionBar), 0u);
    EXPECT_EQ(plain.Count(c.selectionBack), 0u);
    EXPECT_EQ(plain.Count(c.mirrorBack), 0u);
    // Without antialiasing every text pixel has its run's colour.
    EXPECT_GT(plain.Count(c.hexText), 0u);
    EXPECT_GT(plain.Count(c.hexTextAlt), 0u);
    EXPECT_GT(plain.Count(c.charText), 0u);
    EXPECT_GT(plain.Count(c.comments), 0u);
    EXPECT_GT(plain.Count(c.lineNumbers), 0u);

    HexSetSelection(hex_, 3, 40);
    Snapshot selected(hex_);
    EXPECT_GT(selected.Count(c.selectionBack), 0u);
    EXPECT_GT(selected.Count(c.mirrorBack), 0u);
    EXPECT_GT(selected.Count(c.selectedText), 0u);
    // The pane with the caret has the stronger colour; Tab swaps them.
    size_t hexSide = selected.Count(c.selectionBack);
    Key(VK_TAB);
    Snapshot swapped(hex_);
    // The hex pane's selected area is the same as before, now in the weaker colour, so the pixel
    // counts must match exactly.
    EXPECT_EQ(swapped.Count(c.mirrorBack), hexSide);

    // A bookmark is drawn in the gutter.
    size_t marks = swapped.Count(c.lineNumbers);
    Send(kHexMsgToggleBookmark, 1);
    Snapshot marked(hex_);
    EXPECT_GT(marked.Count(c.lineNumbers), marks);
    // The control was given this font, so the window goes before the font is deleted. Clearing the
    // handle keeps later code from using a destroyed window.
    DestroyWindow(hex_);
    hex_ = nullptr;
    DeleteObject(font);
}

} // namespace
} // namespace tesk
