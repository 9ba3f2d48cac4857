// The view: scrolling to the caret, horizontal scrolling, the word under the mouse, the styles
// the Output window and the Notes panel use.
#include <cstring>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

using EditorView = EditorWindowTest;

int FirstShownLine(HWND editor) { return int(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0)); }

// Every line ends in a line break, so the control also has an empty line after the last numbered
// one.
std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(EditorView, CaretLineIntoViewCentresAFarLine) {
    Load(Lines(500));
    EXPECT_EQ(FirstShownLine(Editor()), 0);
    const int pos = EditorLineIndex(Editor(), 300);
    EditorSetSelection(Editor(), pos, pos);
    EXPECT_EQ(FirstShownLine(Editor()), 0) << "setting the selection alone does not scroll";
    EditorShowCaretLine(Editor());
    const int top = FirstShownLine(Editor());
    EXPECT_LT(top, 300);
    EXPECT_GT(top, 300 - 40);
    EXPECT_GT(300 - top, 3) << "not at the edge: centred";
    // Scrolling the caret into view moves no more than needed.
    const int home = EditorLineIndex(Editor(), 0);
    EditorSetSelection(Editor(), home, home);
    EditorScrollCaret(Editor());
    EXPECT_EQ(FirstShownLine(Editor()), 0);
}

TEST_F(EditorView, LongLinesScrollSideways) {
    Load(std::string(2000, 'x') + "\r\nshort\r\n");
    // Taken before any scrolling, as the reference for both the shift to the left and the return
    // after Home.
    const POINT start = PointOf(0);
    // Key sends to whichever window has the focus, so the focus must be in this editor first.
    SetFocus(Editor());
    Key(VK_END);
    RECT rc;
    GetClientRect(TextArea(), &rc);
    const POINT caret = PointOf(2000);
    EXPECT_GT(caret.x, 0);
    EXPECT_LE(caret.x, rc.right) << "the caret is kept in view";
    EXPECT_LT(PointOf(0).x, start.x) << "the line start went off to the left";
    Key(VK_HOME);
    EXPECT_EQ(PointOf(0).x, start.x);
}

TEST_F(EditorView, WordUnderTheMouse) {
    Load("first second third\r\n");
    // "second" covers positions 6 to 11, so 8 is its "c". The few pixels added below move the
    // point off the character's corner and into it.
    const POINT p = PointOf(8); // inside "second"
    POINT screen{p.x + 2, p.y + 4};
    ClientToScreen(TextArea(), &screen);
    if (!SetCursorPos(screen.x, screen.y)) GTEST_SKIP() << "no pointer to move";
    POINT back;
    GetCursorPos(&back);
    // SetCursorPos can report success on a desktop where the pointer stays put, so the position is
    // read back before the result is relied on.
    if (back.x != screen.x || back.y != screen.y) GTEST_SKIP() << "the pointer did not move";
    EXPECT_EQ(EditorWordAtMouse(Editor()), "second");
}

TEST_F(EditorView, FontMessagesUseTheControlsOwnCopy) {
    LOGFONTA lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT big = CreateFontIndirectA(&lf);
    Load("a\r\nb\r\n");
    // Position 3 is the start of the second line, after "a" and its two line break characters. Its
    // y therefore grows with the line height.
    const int before = PointOf(3).y;
    SendMessageA(Editor(), WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    DeleteObject(big); // the control made its own
    EXPECT_GT(PointOf(3).y, before);
    HFONT current = reinterpret_cast<HFONT>(SendMessageA(Editor(), WM_GETFONT, 0, 0));
    LOGFONTA got{};
    ASSERT_NE(GetObjectA(current, sizeof got, &got), 0);
    EXPECT_EQ(got.lfHeight, -20);
}

TEST_F(EditorView, TextRangeAndGetText) {
    Load("alpha\r\nbeta");
    char buf[16];
    // Positions 2 up to but not including 9 take "pha", the two line break characters and "be",
    // which makes 7. The terminator is not counted in the result.
    TEXTRANGEA tr{{2, 9}, buf};
    EXPECT_EQ(SendMessageA(Editor(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 7);
    EXPECT_STREQ(buf, "pha\r\nbe");
    char small[4];
    // The size passed to WM_GETTEXT includes the terminator, so a buffer of 4 takes 3 characters.
    EXPECT_EQ(SendMessageA(Editor(), WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_STREQ(small, "alp");
}

// The Output window (style 0x50000227) and the Notes panel (0x50000225): plain text, no
// colours, no buttons; the Output window has no marker margin either.
TEST_F(EditorView, OutputAndNotesStyles) {
    struct Case {
        DWORD style;
        bool markerMargin, coloured, buttons;
    } cases[] = {{0x50000227, false, false, false},
                 {0x50000225, true, false, false},
                 {0x50002000, true, true, true}}; // a source editor, to show the test can see colour
    LOGFONTA lf{};
    lf.lfHeight = -16;
    // Smoothed glyph edges would blend the text colour with the background, and the search below
    // for exact red pixels could miss them.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&lf);
    for (const Case& c : cases) {
        HWND parent = GetParent(Editor());
        HWND out = CreateWindowExA(0x200, kEditorClassName, "", c.style, 0, 0, 400, 200, parent,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(out, nullptr);
        EditorSetFonts(out, EditorFonts{font, font, font});
        EditorAddKeywords(out, RGB(255, 0, 0), "Error");
        SendMessageA(out, kEditorSetCharClass, ';', kCharClassLineComment);
        EditorSetText(out, "Error in file \"a.hla\" ; not a comment\r\n");
        HWND area = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(out, 0))->textArea;
        // The area is painted now, because the pixels are read straight from the screen and a
        // pending paint would leave nothing to find.
        UpdateWindow(area);
        HDC dc = GetDC(area);
        POINTL a{0, 0};
        SendMessageA(out, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), 0);
        int red = 0;
        // The scan starts at the first character and covers 12 rows and 300 columns, which takes
        // in the keyword "Error" at the start of the line.
        for (int y = a.y; y < a.y + 12; ++y)
            for (int x = a.x; x < a.x + 300; ++x)
                if (GetPixel(dc, x, y) == RGB(255, 0, 0)) ++red;
        ReleaseDC(area, dc);
        EXPECT_EQ(red > 0, c.coloured) << "keyword colours only in source text " << std::hex << c.style;
        // A button that does not exist counts the same as a hidden one, since IsWindowVisible is
        // false for a null handle.
        EXPECT_EQ(IsWindowVisible(GetDlgItem(out, kEditorButtonLineNumbers)) != FALSE, c.buttons);
        // The x of the first character shows the margin: text that starts more than 8 pixels in
        // has one before it.
        EXPECT_EQ(a.x > 8, c.markerMargin) << std::hex << c.style;
        // The Output window is written by replacing the selection at the end.
        EditorSetSelection(out, EditorTextLength(out), EditorTextLength(out));
        EditorReplaceSelection(out, "next line\r\n", false);
        // The two text lines each end in a break, so the empty line after them is the third.
        EXPECT_EQ(EditorLineCount(out), 3);
        DestroyWindow(out);
    }
    // Deleted after the loop, when every window that was given the font has been destroyed.
    DeleteObject(font);
}

} // namespace
} // namespace tesk::test
