// Painting: the colours land where the text says, and a keystroke repaints only its line.
// Fonts without anti-aliasing, so the colours can be read back exactly.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

// No two colours are the same, so counting the pixels of one colour tells which part of the
// painting produced them.
constexpr COLORREF kBack = RGB(255, 255, 255), kText = RGB(0, 0, 0), kSelBack = RGB(0, 0, 128),
                   kSelText = RGB(255, 255, 0), kComment = RGB(0, 160, 0), kString = RGB(0, 0, 255),
                   kOperator = RGB(128, 64, 0), kHigh1 = RGB(250, 250, 200), kHigh2 = RGB(200, 250, 250),
                   kHigh3 = RGB(250, 200, 200), kBar = RGB(230, 230, 230), kPen = RGB(100, 100, 100),
                   kLineNo = RGB(0, 128, 128), kNumber = RGB(200, 0, 200), kKeyword = RGB(255, 0, 0);

// Gives the control known fonts and colours, then checks the painting by counting pixels. Count
// works on the cells of characters, CountAt on any rectangle of the text area, which is what
// margins and empty areas need.
class EditorPaint : public EditorWindowTest {
protected:
    // The base class comes first, as it creates the window the settings are sent to.
    void SetUp() override {
        EditorWindowTest::SetUp();
        LOGFONTA lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfQuality = NONANTIALIASED_QUALITY;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        strcpy(lf.lfFaceName, "Courier New");
        text_ = CreateFontIndirectA(&lf);
        lf.lfItalic = TRUE;
        italic_ = CreateFontIndirectA(&lf);
        EditorSetFonts(Editor(), EditorFonts{text_, italic_, text_});
        // The control keeps its own copies: the program may delete its handles.
        DeleteObject(text_);
        DeleteObject(italic_);
        EditorColours c{{kBack, kText, kSelBack, kSelText, kComment, kString, kOperator, kHigh1,
                         kHigh2, kHigh3, kBar, kPen, kLineNo, kNumber},
                        {}};
        EditorSetColours(Editor(), c);
        // Two slashes in a row start a comment after this, while a single one does not.
        SendMessageA(Editor(), kEditorSetCharClass, '/', kCharClassDoubledComment);
        EditorAddKeywords(Editor(), kKeyword | kColourBold, "mov eax");
        SetFocus(nullptr); // no caret in the way of the colours
    }
    void TearDown() override {
        // The wait comes before the base class closes the window, so the last picture stays on the
        // screen. A value that isn't a number counts as 0 and doesn't wait.
        if (const char* hold = std::getenv("TESK_EDITOR_HOLD_MS")) Sleep(DWORD(atoi(hold)));
        EditorWindowTest::TearDown();
    }

    // How many pixels of colour c lie in the cells of characters [from, to) of their line.
    int Count(int from, int to, COLORREF c) {
        // Both offsets must lie in the same row: the width is the distance between their x
        // positions, so an end further left counts nothing. The text needs a second line as well,
        // because the row height is measured from it.
        POINT a = PointOf(from), b = PointOf(to);
        HWND t = TextArea();
        // Paints now whatever is waiting to be painted; otherwise the pixels of the previous state
        // would be read.
        UpdateWindow(t);
        HDC dc = GetDC(t);
        const int h = LineHeight();
        int n = 0;
        for (int y = a.y; y < a.y + h; ++y)
            for (int x = a.x; x < b.x; ++x)
                if (GetPixel(dc, x, y) == c) ++n;
        ReleaseDC(t, dc);
        return n;
    }
    // Takes client coordinates of the text area; right and bottom are not included.
    int CountAt(int left, int top, int right, int bottom, COLORREF c) {
        HWND t = TextArea();
        UpdateWindow(t);
        HDC dc = GetDC(t);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (GetPixel(dc, x, y) == c) ++n;
        ReleaseDC(t, dc);
        return n;
    }
    int LineHeight() { return PointOf(EditorLineIndex(Editor(), 1)).y - PointOf(0).y; }

    HFONT text_ = nullptr, italic_ = nullptr;
};

TEST_F(EditorPaint, TokensInTheirColours) {
    //    0         1         2
    //    0123456789012345678901234
    Load("mov( 12, eax ); // note\r\n\"str\" x\r\nselect me\r\n\r\nerror\r\n");
    EXPECT_GT(Count(0, 3, kKeyword), 10) << "keyword";
    // No pixel in the plain text colour: the word is drawn in the keyword colour alone, not on top
    // of ordinary text.
    EXPECT_EQ(Count(0, 3, kText), 0);
    EXPECT_GT(Count(5, 7, kNumber), 5) << "number";
    EXPECT_GT(Count(3, 4, kOperator), 2) << "operator";
    EXPECT_GT(Count(16, 23, kComment), 10) << "comment";
    EXPECT_EQ(Count(16, 23, kKeyword), 0);
    EXPECT_GT(Count(25, 30, kString), 10) << "string";
    EXPECT_GT(Count(31, 32, kText), 2) << "plain text";

    EditorSetSelection(Editor(), 34, 40); // "select"
    EXPECT_GT(Count(34, 40, kSelBack), 50) << "selection background";
    EXPECT_GT(Count(34, 40, kSelText), 10) << "selected text";
    // Offsets 41 to 43 are "me", just behind the selection, where its background must not run on.
    EXPECT_EQ(Count(41, 43, kSelBack), 0) << "unselected part";

    RECT rc;
    GetClientRect(TextArea(), &rc);
    const int h = LineHeight();
    EditorSetLineBack(Editor(), 3, kLineBackCaretLine);
    EditorSetLineBack(Editor(), 4, kLineBackErrorLine);
    const int y3 = PointOf(EditorLineIndex(Editor(), 3)).y;
    EXPECT_GT(CountAt(rc.right - 40, y3, rc.right - 20, y3 + h, kHigh2), 100) << "caret line";
    EXPECT_GT(CountAt(rc.right - 40, y3 + h, rc.right - 20, y3 + 2 * h, kHigh3), 100) << "error line";
}

TEST_F(EditorPaint, CommentBackgroundsByStyle) {
    Load("x // note\r\n");
    EXPECT_EQ(Count(2, 9, kHigh1), 0);
    EXPECT_GT(Count(2, 9, kComment), 10);
    // Nothing here asks for a repaint. The control has to react to the style change itself, or
    // Count would read the old picture.
    SetWindowLongA(Editor(), GWL_STYLE, GetWindowLongA(Editor(), GWL_STYLE) | kEditorStyleCommentBack);
    EXPECT_GT(Count(2, 9, kHigh1), 20);
    EXPECT_GT(Count(2, 9, kComment), 10);
}

TEST_F(EditorPaint, MarginShowsNumbersMarkersAndDividers) {
    Load("procedure p;\r\nbegin p;\r\nend p;\r\nx\r\n");
    const EditorBlockDefinition d{"procedure", "end", nullptr, nullptr, 3};
    EditorAddBlock(Editor(), d);
    EditorBlocksDefined(Editor());
    EditorSetMarker(Editor(), 3, kMarkerBookmark);
    EditorShowLineNumbers(Editor(), true);
    // Measured before the fold below, which hides the line it is measured from.
    const int h = LineHeight();
    // Asked for after the line numbers are on, as they move the text to the right; what lies left
    // of it is the margin.
    const int textX = PointOf(0).x;
    EXPECT_GT(CountAt(0, 0, textX, h, kLineNo), 5) << "line number 1";
    EXPECT_GT(CountAt(0, 0, textX, h, kPen), 10) << "open-block box";
    const int y3 = PointOf(EditorLineIndex(Editor(), 3)).y;
    // The bookmark is drawn in the selection's background colour.
    EXPECT_GT(CountAt(0, y3, textX, y3 + h, kSelBack), 20) << "bookmark";
    // The divider above the procedure line (flag 2) spans the text.
    EXPECT_GT(CountAt(textX, 0, textX + 200, 1, kPen), 150);
    SetWindowLongA(Editor(), GWL_STYLE, GetWindowLongA(Editor(), GWL_STYLE) | kEditorStyleHideDividers);
    EXPECT_EQ(CountAt(textX, 0, textX + 200, 1, kPen), 0);
    // Folded: the next shown row is the line after the block.
    EditorFold(Editor(), 0);
    EXPECT_EQ(PointOf(EditorLineIndex(Editor(), 3)).y, h);
    EditorClearBlocks(Editor());
}

TEST_F(EditorPaint, AKeystrokeRepaintsOnlyItsLine) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
    Load(text);
    const int h = LineHeight();
    EditorSetSelection(Editor(), EditorLineIndex(Editor(), 5), EditorLineIndex(Editor(), 5));
    SetFocus(Editor());
    // Empties the update region, so what is found in it afterwards comes from the keystroke.
    UpdateWindow(TextArea());
    // Sent straight to the text area with no message loop in between; a paint message handled
    // first would clear the region before it can be read.
    SendMessageA(TextArea(), WM_CHAR, 'x', 1);
    RECT r{};
    ASSERT_TRUE(GetUpdateRect(TextArea(), &r, FALSE));
    EXPECT_EQ(r.top, 5 * h);
    EXPECT_EQ(r.bottom, 6 * h);
    UpdateWindow(TextArea());
    SendMessageA(TextArea(), WM_CHAR, '\r', 1); // a new line moves the lines below
    ASSERT_TRUE(GetUpdateRect(TextArea(), &r, FALSE));
    EXPECT_EQ(r.top, 5 * h);
    // The bottom must lie well below the edited line because each line under it moves. The window
    // has to be more than 20 rows high for this.
    EXPECT_GT(r.bottom, 20 * h);
}

// The text area's pixels, read off the screen.
std::vector<COLORREF> Snapshot(HWND area) {
    UpdateWindow(area);
    RECT rc;
    GetClientRect(area, &rc);
    HDC dc = GetDC(area);
    std::vector<COLORREF> px;
    // Reads every second row and every third column, which is one pixel in six and still touches
    // each line of text.
    for (int y = 0; y < rc.bottom; y += 2)
        for (int x = 0; x < rc.right; x += 3) px.push_back(GetPixel(dc, x, y));
    ReleaseDC(area, dc);
    return px;
}

// Scrolling keeps the rows still in view from the last paint and draws only those that came
// in; what shows must be what drawing everything gives, after scrolls both ways, by a row and
// by more, with an edit and a selection in between.
TEST_F(EditorPaint, AScrolledViewShowsWhatAFullPaintShows) {
    std::string text;
    // Each row has its own numbers, so a row left in the wrong place shows up as different pixels.
    for (int i = 0; i < 300; ++i) text += "mov( " + std::to_string(i * 7) + ", eax ); // row " + std::to_string(i) + "\r\n";
    Load(text);
    EditorShowLineNumbers(Editor(), true);
    HWND area = TextArea();
    // Paints the first view, so the first scroll has rows it can keep.
    Snapshot(area);
    // The steps add up: the top line goes to 1, 4, 2, 42 and then 41. The jump by 40 is meant to
    // leave no old row in view.
    const struct {
        const char* name;
        int rows;
    } steps[] = {{"down one", 1}, {"down three", 3}, {"up two", -2}, {"down a page and more", 40}, {"up one", -1}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.name);
        SendMessageA(Editor(), EM_LINESCROLL, 0, st.rows);
        // Has to be read before the repaint, which replaces the picture made by scrolling with one
        // drawn from scratch.
        const std::vector<COLORREF> scrolled = Snapshot(area);
        EditorRepaint(Editor());
        EXPECT_EQ(scrolled, Snapshot(area));
        const int first = int(SendMessageA(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
        // Selects the first five characters of the third row in view, "mov( ", and the replacement
        // turns them into "x".
        EditorSetSelection(Editor(), EditorLineIndex(Editor(), first + 2), EditorLineIndex(Editor(), first + 2) + 5);
        EditorReplaceSelection(Editor(), "x", true);
        // Paints the edit, so the next scroll starts from a picture that contains it.
        Snapshot(area);
    }
}

} // namespace
} // namespace tesk::test

namespace tesk::test {
namespace {

// A realistic screen to look at (TESK_EDITOR_HOLD_MS keeps it up for a screenshot); it checks
// that folding the procedure leaves the rows after it drawn.
TEST_F(EditorPaint, HlaSourceScreen) {
    Load("program demo;\r\n"
         "#include( \"stdlib.hhf\" )\r\n"
         "static\r\n"
         "    count: int32 := $FF_FF;   // hex\r\n"
         "    mask:  byte := %1010_1010;\r\n"
         "/* a block\r\n"
         "   comment */\r\n"
         "procedure show( n:int32 );\r\n"
         "begin show;\r\n"
         "    if( n > 0 ) then\r\n"
         "        stdout.put( \"n=\", n, nl );\r\n"
         "    endif;\r\n"
         "end show;\r\n"
         "\r\n"
         "begin demo;\r\n"
         "    mov( 10, eax );\r\n"
         "    show( eax );\r\n"
         "end demo;\r\n");
    // Needed for the keyword "stdout.put" below, which has to be read as one word.
    SendMessageA(Editor(), kEditorSetCharClass, '.', kCharClassWordJoin);
    SendMessageA(Editor(), kEditorSetCommentBlock, reinterpret_cast<WPARAM>("/*"), reinterpret_cast<LPARAM>("*/"));
    EditorAddKeywords(Editor(), RGB(0, 0, 200) | kColourBold, "program static procedure begin end if then endif");
    EditorAddKeywords(Editor(), RGB(160, 0, 160), "stdout.put nl");
    EditorAddKeywords(Editor(), RGB(0, 120, 200) | kColourItalic, "int32 byte");
    // "procedure" and "begin" share the closing word "end", so the body of the procedure is a
    // block nested in another one.
    const EditorBlockDefinition defs[] = {{"procedure", "end", nullptr, nullptr, 3},
                                          {"if", "endif", "elseif", "else", 0},
                                          {"begin", "end", nullptr, nullptr, 1},
                                          {"static", nullptr, nullptr, nullptr, 18}};
    for (const auto& d : defs) EditorAddBlock(Editor(), d);
    EditorBlocksDefined(Editor());
    EditorShowLineNumbers(Editor(), true);
    EditorSetMarker(Editor(), 15, kMarkerBookmark);
    EditorSetLineBack(Editor(), 16, kLineBackCaretLine);
    // Ten characters from column 4 on, "mov( 10, e", on the line that also carries the bookmark.
    EditorSetSelection(Editor(), EditorLineIndex(Editor(), 15) + 4, EditorLineIndex(Editor(), 15) + 14);
    EXPECT_GT(Count(EditorLineIndex(Editor(), 6), EditorLineIndex(Editor(), 6) + 10, kComment), 10)
        << "the second line of a block comment";
    EXPECT_TRUE(EditorFold(Editor(), 9));
    const int h = LineHeight();
    EXPECT_EQ(PointOf(EditorLineIndex(Editor(), 12)).y, 10 * h);
    EXPECT_GT(Count(EditorLineIndex(Editor(), 12), EditorLineIndex(Editor(), 12) + 3, RGB(0, 0, 200)), 5);
}

} // namespace
} // namespace tesk::test
