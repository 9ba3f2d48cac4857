// The "RAEDIT" window under awkward callers: streams that fail part way, parents that answer a
// notification with more messages, a view of zero size, buffers at their limits.
#include <cstring>
#include <functional>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

using EditorHunt = EditorWindowTest;

HWND EditorTextAreaOf(HWND editor) {
    auto* r = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(editor, 0));
    return r ? r->textArea : nullptr;
}

std::string Lines(int count, const std::string& stem) {
    std::string s;
    for (int i = 0; i < count; ++i) s += stem + std::to_string(i) + "\r\n";
    return s;
}

// ---------------------------------------------------------------------------------------------
// Streams that fail part way

// A read that fails after some chunks came in leaves the text the editor had, whole: no half
// file shown as if it were the document, and no half file inserted at the selection.
TEST_F(EditorHunt, FailedStreamInLeavesTheTextAsItWas) {
    const std::string before = Lines(50, "kept line ");
    struct Case {
        const char* name;
        WPARAM flags;
        int failAfterCalls; // chunks delivered before the read fails
    } cases[] = {{"whole text, first read fails", SF_TEXT, 0},
                 {"whole text, fails after two chunks", SF_TEXT, 2},
                 {"selection, first read fails", SF_TEXT | SFF_SELECTION, 0},
                 {"selection, fails after two chunks", SF_TEXT | SFF_SELECTION, 2}};
    for (const Case& c : cases) {
        Load(before);
        EditorSetSelection(Editor(), 14, 30);
        EditorSetModified(Editor(), true);
        StringStream in;
        in.data = std::string(5000, 'x');
        in.maxChunk = 1000;
        in.failAfterCalls = c.failAfterCalls;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, StreamFromString};
        SendMessageA(Editor(), EM_STREAMIN, c.flags, reinterpret_cast<LPARAM>(&es));
        EXPECT_EQ(es.dwError, 5u) << c.name;
        EXPECT_EQ(Text(), before) << c.name;
        EXPECT_EQ(EditorLineCount(Editor()), 51) << c.name;
        CHARRANGE r = EditorGetSelection(Editor());
        EXPECT_EQ(r.cpMin, 14) << c.name;
        EXPECT_EQ(r.cpMax, 30) << c.name;
        EXPECT_TRUE(EditorIsModified(Editor())) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Buffers at their limits: nothing is written past the size the caller gave

TEST_F(EditorHunt, SmallBuffersGetNoMoreThanTheirSize) {
    Load("alpha beta\r\ngamma");
    EditorSetSelection(Editor(), 2, 2); // the caret in "alpha"
    struct Case {
        const char* name;
        UINT msg;
        WPARAM w;      // size for WM_GETTEXT and the word messages; a line for EM_GETLINE
        WORD lineSize; // EM_GETLINE: the size in the first word of the buffer
        size_t allowed; // bytes the control may write
        LRESULT result;
        const char* text; // what the allowed bytes hold ("" when nothing)
    } cases[] = {
        {"get text, size 0", WM_GETTEXT, 0, 0, 0, 0, ""},
        {"get text, size 1", WM_GETTEXT, 1, 0, 1, 0, ""},
        {"get text, size 2", WM_GETTEXT, 2, 0, 2, 1, "a"},
        {"get line, size 0", EM_GETLINE, 1, 0, 0, 0, ""},
        {"get line, size 1", EM_GETLINE, 1, 1, 1, 1, "g"},
        {"get line, past the last", EM_GETLINE, 5, 40, 0, 0, ""},
        {"get line, negative", EM_GETLINE, WPARAM(-3), 40, 0, 0, ""},
        {"word at caret, size 0", kEditorWordAtCaret, 0, 0, 0, 0, ""},
        {"word at caret, size 1", kEditorWordAtCaret, 1, 0, 1, 0, ""},
        {"word at caret, size 3", kEditorWordAtCaret, 3, 0, 3, 2, "al"},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        if (c.msg == EM_GETLINE) std::memcpy(buf, &c.lineSize, sizeof c.lineSize);
        const std::string before(buf, sizeof buf);
        LRESULT r = SendMessageA(Editor(), c.msg, c.w, reinterpret_cast<LPARAM>(buf));
        EXPECT_EQ(r, c.result) << c.name;
        // EM_GETLINE copies without a terminator; the others terminate what they copy.
        const std::string want = c.msg == EM_GETLINE ? std::string(c.text)
                                                     : std::string(c.text) + '\0';
        EXPECT_EQ(std::string(buf, std::min(c.allowed, want.size())),
                  want.substr(0, std::min(c.allowed, want.size())))
            << c.name;
        EXPECT_EQ(std::string(buf + c.allowed, sizeof buf - c.allowed), before.substr(c.allowed))
            << c.name << ": written past the buffer";
    }
}

// ---------------------------------------------------------------------------------------------
// A parent that answers a notification with more messages

std::function<void(HWND)> gAnswer; // what the parent does on each notification
std::vector<EditorNotify> gSeen;

LRESULT CALLBACK AnsweringParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<const NMHDR*>(l);
        if (hdr->code == kEditorNotifyCode) {
            gSeen.push_back(*reinterpret_cast<const EditorNotify*>(l));
            if (gAnswer) gAnswer(hdr->hwndFrom);
        }
        return 0;
    }
    return DefWindowProcA(h, msg, w, l);
}

class EditorAnsweringParent : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = AnsweringParentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "CodeEditorAnsweringParent";
        RegisterClassA(&wc); // fails harmlessly when already there
        original_ = GetParent(Editor());
        parent_ = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 810, 600,
                                  original_, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        SetParent(Editor(), parent_);
        gSeen.clear();
    }
    void TearDown() override {
        gAnswer = nullptr;
        SetParent(Editor(), original_);
        DestroyWindow(parent_);
        EditorWindowTest::TearDown();
    }
    // The last notification must tell the state the parent is left with.
    void ExpectLastNotificationIsCurrent(const char* name) {
        ASSERT_FALSE(gSeen.empty()) << name;
        const EditorNotify& n = gSeen.back();
        CHARRANGE r = EditorGetSelection(Editor());
        EXPECT_EQ(n.selStart, r.cpMin) << name;
        EXPECT_EQ(n.selEnd, r.cpMax) << name;
        EXPECT_EQ(n.lastLine, EditorLineCount(Editor()) - 1) << name;
        EXPECT_EQ(n.caretLine, EditorLineFromChar(Editor(), r.cpMax)) << name;
        EXPECT_EQ(n.firstShownLine, int(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0))) << name;
    }
    HWND original_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(EditorAnsweringParent, NotificationsStayTrueWhenTheParentEditsBack) {
    struct Case {
        const char* name;
        std::function<void(HWND)> answer;
        std::string expectText;
    } cases[] = {
        {"undoes every change",
         [](HWND e) {
             if (gSeen.back().textChanged && EditorCanUndo(e)) EditorUndo(e);
         },
         "hello\r\nworld"},
        {"replaces the whole text once",
         [](HWND e) {
             if (gSeen.size() == 1) EditorSetText(e, "one\r\ntwo\r\nthree");
         },
         "one\r\ntwo\r\nthree"},
        {"empties the text while the view is scrolled",
         [](HWND e) {
             if (gSeen.size() == 1) EditorSetText(e, "");
         },
         ""},
    };
    for (const Case& c : cases) {
        Load(c.expectText.empty() ? Lines(500, "line ") : "hello\r\nworld");
        EditorSetSelection(Editor(), EditorTextLength(Editor()), EditorTextLength(Editor()));
        EditorScrollCaret(Editor());
        gSeen.clear();
        gAnswer = c.answer;
        Type("x");
        gAnswer = nullptr;
        EXPECT_EQ(Text(), c.expectText) << c.name;
        EXPECT_LE(gSeen.size(), 12u) << c.name << ": the control kept asking";
        ExpectLastNotificationIsCurrent(c.name);
    }
}

// ---------------------------------------------------------------------------------------------
// The view

// Squeezed to nothing and given its size back, the control still shows the caret line.
TEST_F(EditorHunt, ZeroSizeAndBack) {
    Load(Lines(300, std::string(200, 'w') + " "));
    MoveWindow(Editor(), 0, 0, 0, 0, TRUE);
    Pump();
    Key(VK_NEXT);
    Key(VK_END, false, true);
    Type("z");
    EditorShowCaretLine(Editor());
    UpdateWindow(TextArea());
    MoveWindow(Editor(), 0, 0, 800, 580, TRUE);
    Pump();
    RECT rc;
    GetClientRect(TextArea(), &rc);
    const int caret = EditorGetSelection(Editor()).cpMax;
    EXPECT_EQ(caret, EditorTextLength(Editor()));
    POINT p = PointOf(caret);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, rc.bottom);
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, rc.right);
}

// Grown while it shows the end of the text, the view fills the new room with the lines above
// instead of empty rows below the last line.
TEST_F(EditorHunt, GrowingAtTheEndShowsMoreLinesAbove) {
    Load(Lines(100, "row "));
    MoveWindow(Editor(), 0, 0, 800, 150, TRUE);
    Pump();
    Key(VK_END, false, true);
    const LONG topSmall = LONG(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
    ASSERT_GT(topSmall, 80);
    MoveWindow(Editor(), 0, 0, 800, 580, TRUE);
    Pump();
    RECT rc;
    GetClientRect(TextArea(), &rc);
    const int lh = PointOf(EditorLineIndex(Editor(), 99)).y - PointOf(EditorLineIndex(Editor(), 98)).y;
    ASSERT_GT(lh, 0);
    const LONG rows = rc.bottom / lh;
    EXPECT_EQ(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 101 - rows);
    const POINT last = PointOf(EditorTextLength(Editor()));
    EXPECT_GE(last.y + 2 * lh, rc.bottom) << "the last line at the bottom";
    EXPECT_LT(last.y, rc.bottom);
}

// Deleting a long text with the view at its far end brings the view and both scroll bars back
// to the start.
TEST_F(EditorHunt, DeletingEverythingResetsTheScrollState) {
    Load(Lines(3000, std::string(300, 'q') + " "));
    Key(VK_END, false, true);
    Key(VK_UP);
    Key(VK_END);
    UpdateWindow(TextArea());
    ASSERT_GT(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 2000);
    EditorSelectAll(Editor());
    EditorClear(Editor());
    UpdateWindow(TextArea());
    EXPECT_EQ(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(TextArea(), SB_VERT, &si);
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(si.nMax, 0);
    HWND hs = FindWindowExA(Editor(), nullptr, "SCROLLBAR", nullptr);
    ASSERT_NE(hs, nullptr);
    SCROLLINFO hi{};
    hi.cbSize = sizeof hi;
    hi.fMask = SIF_ALL;
    GetScrollInfo(hs, SB_CTL, &hi);
    EXPECT_EQ(hi.nPos, 0);
    EXPECT_EQ(PointOf(0).y, 0);
    EditorUndo(Editor());
    EXPECT_EQ(EditorLineCount(Editor()), 3001);
}

// Scrolling by message with counts as large as they come: the far end, never a wrap-around.
TEST_F(EditorHunt, LineScrollByHugeCounts) {
    Load(Lines(500, std::string(400, 'h') + " "));
    HWND hs = FindWindowExA(Editor(), nullptr, "SCROLLBAR", nullptr);
    ASSERT_NE(hs, nullptr);
    auto first = [&] { return LONG(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0)); };
    auto xPos = [&] {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        GetScrollInfo(hs, SB_CTL, &si);
        return si.nPos;
    };
    UpdateWindow(TextArea()); // the widths of the lines are known once they were shown
    SendMessageA(Editor(), EM_LINESCROLL, 0, 10);
    ASSERT_EQ(first(), 10);
    SendMessageA(Editor(), EM_LINESCROLL, 0, LONG_MAX);
    const LONG bottom = first();
    EXPECT_GT(bottom, 400) << "scrolled to the end";
    SendMessageA(Editor(), EM_LINESCROLL, 0, LONG_MIN);
    EXPECT_EQ(first(), 0);
    SendMessageA(Editor(), EM_LINESCROLL, 5, 0);
    const int right = xPos();
    ASSERT_GT(right, 0);
    SendMessageA(Editor(), EM_LINESCROLL, WPARAM(LONG_MAX / 2), 0);
    EXPECT_GT(xPos(), right) << "scrolled to the right end";
    SendMessageA(Editor(), EM_LINESCROLL, WPARAM(LONG_MIN / 2), 0);
    EXPECT_EQ(xPos(), 0);
}

// ---------------------------------------------------------------------------------------------
// Read-only

// The edit commands a program sends on the user's behalf are refused like the user's keys;
// the program's own writes (replace selection, set text) still go in.
TEST_F(EditorHunt, ReadOnlyRefusesTheUsersEditsFromKeysAndMessages) {
    struct Case {
        const char* name;
        std::function<void(EditorWindowTest&, HWND)> act;
    } cases[] = {
        {"typing", [](EditorWindowTest&, HWND e) { SendMessageA(EditorTextAreaOf(e), WM_CHAR, 'q', 1); }},
        {"clear", [](EditorWindowTest&, HWND e) { EditorClear(e); }},
        {"cut", [](EditorWindowTest&, HWND e) { EditorCut(e); }},
        {"paste", [](EditorWindowTest&, HWND e) { EditorPaste(e); }},
        {"undo", [](EditorWindowTest&, HWND e) { EditorUndo(e); }},
        {"undo (WM_UNDO)", [](EditorWindowTest&, HWND e) { SendMessageA(e, WM_UNDO, 0, 0); }},
        {"redo", [](EditorWindowTest&, HWND e) { EditorRedo(e); }},
    };
    for (const Case& c : cases) {
        Load("one two");
        EditorSetSelection(Editor(), 4, 7);
        EditorReplaceSelection(Editor(), "three", true);
        EditorSetSelection(Editor(), 0, 3);
        EditorReplaceSelection(Editor(), "ONE", true);
        EditorUndo(Editor()); // one step to undo, one to redo
        ASSERT_EQ(Text(), "one three");
        EditorSetSelection(Editor(), 4, 6);
        EditorCopy(Editor()); // something to paste
        EditorSetSelection(Editor(), 0, 3);
        SendMessageA(Editor(), EM_SETREADONLY, TRUE, 0);
        c.act(*this, Editor());
        EXPECT_EQ(Text(), "one three") << c.name;
        SendMessageA(Editor(), EM_SETREADONLY, FALSE, 0);
    }
    SendMessageA(Editor(), EM_SETREADONLY, TRUE, 0);
    EditorSetSelection(Editor(), 9, 9);
    EditorReplaceSelection(Editor(), "!", false);
    EXPECT_EQ(Text(), "one three!");
}

} // namespace
} // namespace tesk::test
