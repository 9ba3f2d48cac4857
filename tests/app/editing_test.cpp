// Editing in the real main window: the structures Enter writes, brackets, indent and comment,
// markers and folds, bookmarks and the mark, the Goto dialog, the status texts, hex documents.
// Keys reach the editor's text area as a keyboard sends them: key down, character, key up.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/message_loop.h"
#include "editor/documents.h"
#include "editor/editing.h"
#include "editor/goto_dialog.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "project/document.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

using test::MainWindowDriver;

// Text with the selection written in it: "^" where it starts, "$" where it ends (one of them
// alone: both there). Returns the plain text.
std::string Unmark(const std::string& marked, LONG& start, LONG& end) {
    std::string text;
    // -1 stands for a marker not seen yet, since 0 is a valid position.
    start = end = -1;
    for (char c : marked) {
        if (c == '|')
            start = end = LONG(text.size());
        else if (c == '^')
            start = LONG(text.size());
        else if (c == '$')
            end = LONG(text.size());
        else
            text += c;
    }
    // A single marker sets both ends. With none the caret goes to the end of the text, so "if x
    // then" gives 9, 9, the place where the Enter cases need it. "ab|c" gives "abc" with 2, 2.
    if (start < 0) start = end;
    if (end < 0) end = start;
    if (start < 0) start = end = LONG(text.size());
    return text;
}

// Sends keys through the same steps as the program's message loop and reads the result back as
// text with the selection marked in it. Set and Marked use one notation, so a case is just a pair
// of strings.
class Editing_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.Started());
        ResetEditingState();
        // Fixes the options for every test: auto-indent and structures on, all others off. Tests
        // that need brackets or line numbers add them.
        AppSettings().working.optionFlags = kOptAutoIndent | kOptAutoHlaStructures;
    }
    // The Goto test installs a lambda that refers to its own local variables. They are gone once
    // the test body ends, so the observer must not outlive it.
    void TearDown() override { SetGotoDialogObserver({}); }

    Document* Open(const std::string& name, const std::string& text) {
        std::string path = dir.File(name);
        test::WriteFile(path, text);
        Document* doc = OpenDocument(path);
        // Only records a failure and still returns the null pointer, so callers that need the
        // document assert on the result or on the editor.
        EXPECT_NE(doc, nullptr) << name;
        return doc;
    }
    HWND Editor() { return Documents().current ? EditorOf(*Documents().current) : nullptr; }
    // Keys go to this inner window, because that is where the keyboard focus would be, and not to
    // the editor window around it.
    HWND TextArea() { return EditorTextArea(Editor()); }
    std::string Text() { return EditorGetText(Editor()); }
    // The text with the selection marked as Unmark reads it.
    std::string Marked() {
        std::string t = Text();
        CHARRANGE r = EditorGetSelection(Editor());
        if (r.cpMin == r.cpMax) return t.insert(size_t(r.cpMin), "|");
        // The end marker goes in first. Inserting "^" at the lower position first would move the
        // upper one by a character.
        t.insert(size_t(r.cpMax), "$");
        return t.insert(size_t(r.cpMin), "^");
    }
    void Set(const std::string& marked) {
        LONG a, b;
        std::string text = Unmark(marked, a, b);
        EditorSetText(Editor(), text.c_str());
        EditorSetSelection(Editor(), a, b);
        // Lets messages caused by the new text and selection run before the test presses a key or
        // reads the state.
        d.Pump();
    }

    // Gives the program's own key handling the first chance, and passes the message on only if it
    // was not used.
    void Dispatch(MSG m) {
        if (!PreTranslateMessage(m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // TranslateMessage posts the character message to the queue instead of delivering it.
        // Pumping here brings it in before the next event, which gives the order down, character,
        // up.
        d.Pump();
    }
    void KeyEvent(UINT vk, bool down) {
        UINT scan = MapVirtualKeyA(vk, 0);
        // The bits of a key message: repeat count 1 in the low word, the scan code from bit 16,
        // and bits 30 and 31 set for a release. With scan code 0x1C, Enter is 0x001C0001 down and
        // 0xC01C0001 up.
        LPARAM l = LPARAM(1 | (scan << 16) | (down ? 0u : 0xC0000000u));
        Dispatch(MSG{TextArea(), UINT(down ? WM_KEYDOWN : WM_KEYUP), vk, l, GetTickCount(), {}});
    }
    // Shift needs two things: its own key messages, which the editor sees, and the thread's
    // keyboard state, from which TranslateMessage makes the shifted character. The state is set
    // before the press and cleared after the release, so it covers both messages.
    void HoldShift(bool down) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
        if (down) SetKeyboardState(keys);
        KeyEvent(VK_SHIFT, down);
        if (!down) SetKeyboardState(keys);
    }
    void Press(UINT vk, bool shift = false) {
        if (shift) HoldShift(true);
        KeyEvent(vk, true);
        KeyEvent(vk, false);
        if (shift) HoldShift(false);
    }
    // "\n" is Enter.
    void Type(const std::string& s) {
        for (char c : s) {
            if (c == '\n') {
                Press(VK_RETURN);
                continue;
            }
            // The low byte of the result is the virtual key and bit 0x100 means Shift; "A" gives
            // 0x141. -1 means that the keyboard layout has no key for the character.
            SHORT k = VkKeyScanA(c);
            // Some keyboard maps of the X server name no key for the shifted digits.
            if (k == -1 && c == '(') k = SHORT(0x100 | '9');
            if (k == -1 && c == ')') k = SHORT(0x100 | '0');
            // Ends only this helper. The rest of the string is not typed, and the test goes on to
            // its own checks.
            ASSERT_NE(k, -1) << c;
            Press(UINT(k & 0xFF), (k & 0x100) != 0);
        }
    }

    test::TempDir dir;
    MainWindowDriver d;
};

TEST_F(Editing_, EnterAfterAnOpeningLine) {
    // Block openers get a closing line, sections only a further indented line, and middle parts
    // such as "else" only the indent. Routines take their name from the heading: "method c.m;"
    // ends with "end m;", and "a.b" in @external does not count. "REPEAT" works, but "If x Then"
    // does not. A line without its closing word, such as "while x", gets nothing.
    struct Case {
        const char* line;
        const char* after; // the text after Enter, "|" the caret
        // These defaults hold for the rows that name only two strings. The last rows override them
        // to show that either a missing structure option or Shift leaves a plain line break.
        uint32_t options = kOptAutoIndent | kOptAutoHlaStructures;
        bool shift = false;
    } cases[] = {
        {"if x then", "if x then\r\n\t|\r\nendif;"},
        {"while x do", "while x do\r\n\t|\r\nendwhile;"},
        {"repeat", "repeat\r\n\t|\r\nuntil ( );"},
        {"forever", "forever\r\n\t|\r\nendfor;"},
        {"for( mov( 0, ecx ); ecx < 3; inc( ecx ) ) do", "for( mov( 0, ecx ); ecx < 3; inc( ecx ) ) do\r\n\t|\r\nendfor;"},
        {"foreach x in y do", "foreach x in y do\r\n\t|\r\nendfor;"},
        {"record", "record\r\n\t|\r\nendrecord;"},
        {"union", "union\r\n\t|\r\nendunion;"},
        {"class", "class\r\n\t|\r\nendclass;"},
        {"try", "try\r\n\t|\r\nendtry;"},
        {"#if( x )", "#if( x )\r\n\t|\r\n#endif"},
        {"#while( x )", "#while( x )\r\n\t|\r\n#endwhile"},
        {"#for( i := 0 to 3 )", "#for( i := 0 to 3 )\r\n\t|\r\n#endfor"},
        {"#macro m;", "#macro m;\r\n\t|\r\n#endmacro"},
        {"static", "static\r\n\t|\r\n\t"},
        {"readonly", "readonly\r\n\t|\r\n\t"},
        {"type", "type\r\n\t|\r\n\t"},
        {"else", "else\r\n\t|"},
        {"elseif c then", "elseif c then\r\n\t|"},
        {"exception( e )", "exception( e )\r\n\t|"},
        {"anyexception", "anyexception\r\n\t|"},
        {"unit u;", "unit u;\r\n\t|\r\nend u;\r\n"},
        {"begin b;", "begin b;\r\n\t|\r\nend b;\r\n"},
        {"unit u", "unit u\r\n\t|\r\nend u\r\n"},
        {"procedure p( x:int32 );", "procedure p( x:int32 );\r\nbegin p;\r\n\t|\r\nend p;\r\n"},
        {"method c.m;", "method c.m;\r\nbegin m;\r\n\t|\r\nend m;\r\n"},
        {"procedure p; @external( \"a.b\" );", "procedure p; @external( \"a.b\" );\r\nbegin p;\r\n\t|\r\nend p;\r\n"},
        {"program demo;", "program demo;\r\n\t\r\nbegin demo;\r\n\t|\r\nend demo;\r\n"},
        {"REPEAT", "REPEAT\r\n\t|\r\nuntil ( );"},
        // Indentation: the control copies it with auto-indent; the closing lines carry it.
        {"  if x then", "  if x then\r\n  \t|\r\n  endif;"},
        {"\tprocedure p;", "\tprocedure p;\r\n\tbegin p;\r\n\t\t|\r\n\tend p;\r\n"},
        {"  if x then", "  if x then\r\n\t|\r\n  endif;", kOptAutoHlaStructures},
        // Nothing.
        {"while x", "while x\r\n|"},
        {"repeat x", "repeat x\r\n|"},
        {"if x", "if x\r\n|"},
        {"macro m;", "macro m;\r\n|"},
        {"end p;", "end p;\r\n|"},
        {"x := 1;", "x := 1;\r\n|"},
        {"If x Then", "If x Then\r\n|"},
        {"\xE9if x then", "\xE9if x then\r\n|"},
        {"if x then", "if x then\r\n|", kOptAutoIndent},
        {"if x then", "if x then\r\n|", kOptAutoIndent | kOptAutoHlaStructures, true},
    };
    ASSERT_NE(Open("s.hla", ""), nullptr);
    for (const Case& c : cases) {
        AppSettings().working.optionFlags = c.options;
        // Changing the setting does not touch an editor that is open, so the options are applied
        // to it before its text is set and Enter pressed.
        ConfigureAllEditors();
        Set(c.line);
        Press(VK_RETURN, c.shift);
        EXPECT_EQ(Marked(), c.after) << c.line;
    }
    // Puts the usual options back, as the last row of the table left others in force for the
    // checks that follow.
    AppSettings().working.optionFlags = kOptAutoIndent | kOptAutoHlaStructures;
    ConfigureAllEditors();

    // Enter inside a line: the rest moves down and nothing is glued to it.
    Set("if x then| y := 1;");
    Press(VK_RETURN);
    EXPECT_EQ(Marked(), "if x then\r\n| y := 1;");

    // Longer than the 299 characters read: the head decides, the rest is not read.
    std::string longLine = "procedure p; // " + std::string(384, 'c');
    Set(longLine);
    Press(VK_RETURN);
    EXPECT_EQ(Marked(), longLine + "\r\nbegin p;\r\n\t|\r\nend p;\r\n");

    // One undo takes the structure back, a second the line break.
    Set("record");
    Press(VK_RETURN);
    // The line break is the editor's own step and the structure a second one, so the first undo
    // leaves "record" with an empty line under it.
    d.Command(IDM_EDIT_UNDO);
    EXPECT_EQ(Text(), "record\r\n");
    d.Command(IDM_EDIT_UNDO);
    EXPECT_EQ(Text(), "record");
}

TEST_F(Editing_, ShiftIsHeldFromItsKeyDownToItsKeyUpOrTheFocusLeaving) {
    ASSERT_NE(Open("s.hla", ""), nullptr);
    Set("if x then");
    HoldShift(true);
    Press(VK_RETURN);
    HoldShift(false);
    EXPECT_EQ(Marked(), "if x then\r\n|");
    // Released in another window: the editor saw the press and lost the focus.
    Set("if x then");
    // Sends only the key message and leaves the keyboard state alone; the release is missing on
    // purpose. If losing the focus did not end the held state, the Enter below would count as
    // Shift+Enter and write no "endif;".
    KeyEvent(VK_SHIFT, true);
    SendMessageA(TextArea(), WM_KILLFOCUS, 0, 0);
    Press(VK_RETURN);
    EXPECT_EQ(Marked(), "if x then\r\n\t|\r\nendif;");
    // A release that went down elsewhere (Enter in a box that closed) adds nothing.
    Set("if x then\r\n|");
    // The text is just what a plain Enter leaves before its structure is added. A release without
    // its press must not be taken for the end of such an Enter.
    KeyEvent(VK_RETURN, false);
    EXPECT_EQ(Marked(), "if x then\r\n|");
}

TEST_F(Editing_, BracketsCompleteWrapAndAreSteppedOver) {
    ASSERT_NE(Open("b.hla", ""), nullptr);
    EXPECT_EQ(AppSettings().working.optionFlags & kOptAutoParenthesis, 0u) << "off unless chosen";
    Type("f(");
    EXPECT_EQ(Marked(), "f(|");
    // No editor is configured again here, so the cases below also show that this option takes
    // effect on the next key typed.
    AppSettings().working.optionFlags |= kOptAutoParenthesis;
    // An opening bracket brings its partner, and typing the partner steps over it. In "f(g(x))"
    // both closing brackets are stepped over, so none is doubled. A closing bracket without an
    // opening one wraps the word to its left: "x := foo)" takes "foo" only.
    struct Case {
        const char* typed;
        const char* after;
    } cases[] = {
        {"f(", "f(|)"},
        {"a[", "a[|]"},
        {"s{", "s{|}"},
        {"foo]", "[foo]|"},
        {"x := foo)", "x := (foo)|"},
        {"f(x)", "f(x)|"},
        {"f(g(x))", "f(g(x))|"},
        {"f(x))", "f(x())|"}, // past the pair: the word left of ")" is ")" itself
    };
    for (const Case& c : cases) {
        Set("");
        Type(c.typed);
        EXPECT_EQ(Marked(), c.after) << c.typed;
    }
    // Back in a completed pair after going elsewhere: the wrap holds.
    Set("");
    Type("f(");
    // The steps: "f(|)", End gives "f()|", x gives "f()|" with x typed before the caret, and two
    // moves left give "f(|)x". Because the caret left the pair, ")" is not stepped over but wraps
    // the "(" to its left.
    Press(VK_END);
    Type("x");
    Press(VK_LEFT);
    Press(VK_LEFT);
    Type(")");
    EXPECT_EQ(Marked(), "f(()|)x") << "the completed bracket is no longer where it was put";
}

TEST_F(Editing_, IndentOutdentCommentUncomment) {
    // A line counts only if the selection reaches past its start, so "c" after "\r\n$" stays as it
    // is. Outdent removes one tab, up to four spaces, or spaces followed by a tab; six spaces
    // leave two. Comment marks go in column 0 and are removed only from there: "//" for .hla, ";"
    // for .asm in either case. The 20000-character lines must come through whole.
    struct Case {
        const char* file;
        unsigned command;
        std::string before; // ^ $: the selection
        std::string after;
    } cases[] = {
        {"a.hla", IDM_EDIT_INDENT, "^a\r\nb\r\nc$", "^\ta\r\n\tb\r\n\tc$"},
        {"a.hla", IDM_EDIT_INDENT, "a^b\r\nc$d\r\ne", "\t^ab\r\n\tc$d\r\ne"},
        {"a.hla", IDM_EDIT_INDENT, "^a\r\nb\r\n$c", "^\ta\r\n\tb\r\n$c"},
        {"a.hla", IDM_EDIT_INDENT, "ab|c", "\tab|c"},
        {"a.hla", IDM_EDIT_INDENT, "a\r\n|b", "a\r\n|b"},
        {"a.hla", IDM_EDIT_OUTDENT, "^\tx\r\n    x\r\n  \tx\r\n      x\r\n//x\r\n$", "^x\r\nx\r\nx\r\n  x\r\n//x\r\n$"},
        {"a.hla", IDM_EDIT_COMMENT, "^a\r\n  b$", "^//a\r\n//  b$"},
        {"a.hla", IDM_EDIT_UNCOMMENT, "^//x\r\n  //x$", "^x\r\n  //x$"},
        {"c.ASM", IDM_EDIT_COMMENT, "^a\r\nb$", "^;a\r\n;b$"},
        {"u.asm", IDM_EDIT_UNCOMMENT, "^;a\r\n//b\r\nc$", "^a\r\n//b\r\nc$"},
        {"a.hla", IDM_EDIT_UNCOMMENT, "^//" + std::string(20000, 'x') + "$", "^" + std::string(20000, 'x') + "$"},
        {"a.hla", IDM_EDIT_INDENT, "^" + std::string(20000, 'y') + "\r\nz$", "^\t" + std::string(20000, 'y') + "\r\n\tz$"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each case its own file, such as "0a.hla", and keeps the
        // extension, which decides the comment mark.
        ASSERT_NE(Open(std::to_string(n++) + c.file, ""), nullptr);
        std::string before = c.before;
        // A lone "^" puts both ends in one place just as "|" does, so the caret stays the same.
        // The comparison below still uses the row's own text with "|".
        for (auto& ch : before)
            if (ch == '|') ch = '^';
        Set(before);
        d.Command(c.command);
        std::string shown = Marked();
        EXPECT_EQ(shown, c.after) << c.file << " " << c.command << " " << c.before.substr(0, 40);
        // One step to undo, whatever the number of lines.
        LONG a, b;
        std::string original = Unmark(before, a, b);
        // A case that changed nothing added no undo step, so an undo there would take back
        // something older.
        if (shown != c.before) {
            d.Command(IDM_EDIT_UNDO);
            EXPECT_EQ(Text(), original) << c.before.substr(0, 40);
        }
        CloseCurrentDocument();
    }
}

TEST_F(Editing_, BookmarksStayThroughAnIndentAndAreFoundFromTheCaret) {
    ASSERT_NE(Open("m.hla", "a\r\nb\r\nc\r\nd\r\ne\r\n"), nullptr);
    HWND e = Editor();
    // Pumps after moving, so that the commands' enabled states are brought up to date for the new
    // caret line before the menu is read.
    auto caretTo = [&](int line) {
        EditorSetSelection(e, EditorLineIndex(e, line), EditorLineIndex(e, line));
        d.Pump();
    };
    auto caretLine = [&] { return EditorLineFromChar(e, EditorGetSelection(e).cpMax); };
    caretTo(1);
    d.Command(IDM_EDIT_TOGGLE_BOOKMARK);
    caretTo(3);
    d.Command(IDM_EDIT_TOGGLE_BOOKMARK);
    EXPECT_EQ(EditorGetMarker(e, 1), kMarkerBookmark);
    EXPECT_EQ(EditorGetMarker(e, 3), kMarkerBookmark);
    EXPECT_TRUE(d.MenuItem(IDM_EDIT_PREVIOUS_BOOKMARK).enabled);
    EXPECT_FALSE(d.MenuItem(IDM_EDIT_NEXT_BOOKMARK).enabled);
    caretTo(0);
    d.Command(IDM_EDIT_NEXT_BOOKMARK);
    EXPECT_EQ(caretLine(), 1);
    d.Command(IDM_EDIT_NEXT_BOOKMARK);
    EXPECT_EQ(caretLine(), 3);
    d.Command(IDM_EDIT_NEXT_BOOKMARK);
    EXPECT_EQ(caretLine(), 3) << "nothing past the last";
    d.Command(IDM_EDIT_PREVIOUS_BOOKMARK);
    EXPECT_EQ(caretLine(), 1);
    // Indent of all lines in one replacement keeps them.
    d.Command(IDM_EDIT_SELECT_ALL);
    EXPECT_EQ(EditorGetSelection(e).cpMax, EditorTextLength(e));
    d.Command(IDM_EDIT_INDENT);
    EXPECT_EQ(Text(), "\ta\r\n\tb\r\n\tc\r\n\td\r\n\te\r\n");
    EXPECT_EQ(EditorGetMarker(e, 1), kMarkerBookmark);
    EXPECT_EQ(EditorGetMarker(e, 3), kMarkerBookmark);
    caretTo(3);
    d.Command(IDM_EDIT_TOGGLE_BOOKMARK);
    EXPECT_EQ(EditorGetMarker(e, 3), kMarkerNone);
    d.Command(IDM_EDIT_CLEAR_BOOKMARKS);
    EXPECT_EQ(EditorNextBookmark(e, -1), -1);
    EXPECT_FALSE(d.MenuItem(IDM_EDIT_CLEAR_BOOKMARKS).enabled);

    // The mark: set at one place, selected to from another; one mark for all documents,
    // clamped in a shorter one.
    EditorSetSelection(e, 4, 4);
    d.Command(IDM_EDIT_MARK_SET);
    EditorSetSelection(e, 12, 12);
    d.Command(IDM_EDIT_MARK_END);
    CHARRANGE r = EditorGetSelection(e);
    EXPECT_EQ(r.cpMin, 4);
    EXPECT_EQ(r.cpMax, 12);
    // 20 is the end of the text here but past the end of "abc". There the mark is cut to 3, so the
    // selection from the caret runs from 1 to 3.
    EditorSetSelection(e, 20, 20);
    d.Command(IDM_EDIT_MARK_SET);
    ASSERT_NE(Open("short.hla", "abc"), nullptr);
    EditorSetSelection(Editor(), 1, 1);
    d.Command(IDM_EDIT_MARK_END);
    r = EditorGetSelection(Editor());
    EXPECT_EQ(r.cpMin, 1);
    EXPECT_EQ(r.cpMax, 3);
}

TEST_F(Editing_, MarkersFollowATypedProcedureAndTheirClicks) {
    ASSERT_NE(Open("p.hla", ""), nullptr);
    HWND e = Editor();
    Type("procedure p( x:int32 );\n");
    EXPECT_EQ(Marked(), "procedure p( x:int32 );\r\nbegin p;\r\n\t|\r\nend p;\r\n");
    // The caret stands on the indented line, the third as the status bar counts. The line break
    // after "end p;" makes an empty fifth line.
    EXPECT_EQ(d.StatusText(kStatusLine), "Ln: 3   Lines: 5");
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerOpenBlock);
    EXPECT_EQ(EditorGetMarker(e, 1), kMarkerNone) << "the routine's begin is no block of its own";
    // A click on the marker folds, the next unfolds; on a bookmark it removes it.
    auto click = [&](int line) {
        EditorNotify n{};
        n.hdr.hwndFrom = e;
        n.hdr.code = kEditorNotifyCode;
        n.selKind = kSelKindMarker;
        n.caretLine = line;
        n.lastLine = EditorLineCount(e) - 1;
        n.changedLine = -1;
        SendMessageA(d.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        d.Pump();
    };
    click(0);
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerFoldedBlock);
    EXPECT_TRUE(EditorIsLineHidden(e, 2));
    click(0);
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerOpenBlock);
    EXPECT_FALSE(EditorIsLineHidden(e, 2));
    EditorSetMarker(e, 4, kMarkerBookmark);
    click(4);
    EXPECT_EQ(EditorGetMarker(e, 4), kMarkerNone);
    // The editor's fold-all and unfold-all buttons come back as commands.
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(kEditorCommandFoldAll, BN_CLICKED), 0);
    d.Pump();
    EXPECT_TRUE(EditorIsLineHidden(e, 2));
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(kEditorCommandUnfoldAll, BN_CLICKED), 0);
    d.Pump();
    EXPECT_FALSE(EditorIsLineHidden(e, 2));
    // The heading typed away: its marker goes.
    EditorSetSelection(e, 0, 9);
    Type("x");
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerNone);
    EXPECT_EQ(d.StatusText(kStatusLine), "Ln: 1   Lines: 5");
}

TEST_F(Editing_, SetUpFollowsTheNameAndTheOptions) {
    Document* doc = Open("r.hla", "procedure p;\r\nbegin p;\r\nend p;\r\n");
    ASSERT_NE(doc, nullptr);
    HWND e = Editor();
    // Reads the state of the line-number button inside the editor, which shows what was applied
    // and not merely what the option says.
    auto lineNumbers = [&] { return SendDlgItemMessageA(e, kEditorButtonLineNumbers, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerOpenBlock);
    EXPECT_FALSE(lineNumbers());
    AppSettings().working.optionFlags |= kOptShowLineNumbers | kOptHiliteComments;
    ConfigureAllEditors();
    EXPECT_TRUE(lineNumbers());
    EXPECT_NE(GetWindowLongA(e, GWL_STYLE) & kEditorStyleCommentBack, 0);
    AppSettings().working.optionFlags &= ~kOptShowLineNumbers;
    ConfigureAllEditors();
    EXPECT_FALSE(lineNumbers()) << "the option turns numbers off too";
    // Renamed from .hla: no folding, plain-text styles.
    doc->displayName = "r.txt";
    ConfigureEditor(*doc);
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerNone);
    // The mask looks at two style bits together: plain text must be on and the comment background
    // off, although its option is still set.
    EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & (kEditorStylePlainText | kEditorStyleCommentBack), LONG(kEditorStylePlainText));
    doc->displayName = "R.HLA";
    ConfigureEditor(*doc);
    EXPECT_EQ(EditorGetMarker(e, 0), kMarkerOpenBlock);
    // Insert toggles the INS/OVR part.
    EXPECT_EQ(d.StatusText(kStatusInsert), "INS");
    Press(VK_INSERT);
    // The second press below returns to insert mode, so the key works as a switch in both
    // directions.
    EXPECT_EQ(d.StatusText(kStatusInsert), "OVR");
    Press(VK_INSERT);
    EXPECT_EQ(d.StatusText(kStatusInsert), "INS");
}

TEST_F(Editing_, GotoDialogMovesOnEveryCommandUntilCancel) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    ASSERT_NE(Open("g.hla", text), nullptr);
    HWND e = Editor();
    auto caretLine = [&] { return EditorLineFromChar(e, EditorGetSelection(e).cpMax); };
    // The field counts lines from 1 and caretLine from 0, so "40" means 39. "0", an empty field
    // and "x1" leave the caret where it was. A number too large goes to the last line: 60 lines
    // and the empty one after the final break give index 60.
    struct Step {
        const char* typed;
        int line; // expected caret line afterwards (from 0)
    } steps[] = {{"40", 39}, {"0", 39}, {"", 39}, {"x1", 39}, {"7", 6}, {"999999999999", 60}, {"3", 2}};
    int shown = 0;
    bool stillOpenAfterOk = false;
    std::string status;
    // The dialog runs its own loop inside the command, so the checks have to be made from this
    // observer while the dialog is open.
    SetGotoDialogObserver([&](HWND dlg) {
        ++shown;
        char title[32] = {};
        GetWindowTextA(dlg, title, sizeof title);
        EXPECT_STREQ(title, "Goto");
        for (const Step& s : steps) {
            SetDlgItemTextA(dlg, IDC_GOTO_NUMBER, s.typed); // its change notification goes there
            EXPECT_EQ(caretLine(), s.line) << s.typed;
        }
        SetDlgItemTextA(dlg, IDC_GOTO_NUMBER, "40");
        // Typing "40" has already moved the caret. Sending it back to the start lets the next
        // check prove that OK moves it too.
        EditorSetSelection(e, 0, 0);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(caretLine(), 39);
        status = d.StatusText(kStatusLine);
        stillOpenAfterOk = IsWindow(dlg) != FALSE;
        // The dialog shows when its loop first idles; for the picture, now.
        ShowWindow(dlg, SW_SHOW);
        RedrawWindow(d.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        d.Screenshot("goto_dialog");
        // Esc in the field, as the keyboard sends it: the dialog goes.
        PostMessageA(GetDlgItem(dlg, IDC_GOTO_NUMBER), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    });
    d.Command(IDM_EDIT_GOTO_LINE);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(stillOpenAfterOk);
    // The 61 lines are the 60 written and the empty one after the last line break.
    EXPECT_EQ(status, "Ln: 40   Lines: 61");
    EXPECT_EQ(caretLine(), 39);
}

TEST_F(Editing_, HexDocumentsTakeTheClipboardCommandsAndRowBookmarks) {
    std::string bytes(64, 'A');
    std::string path = dir.File("h.bin");
    test::WriteFile(path, bytes);
    ASSERT_NE(OpenDocumentAsHex(path), nullptr);
    HWND h = Editor();
    // Puts a bookmark on row 2. The expected position 32 shows that a row holds 16 bytes and that
    // a jump goes to the row's first byte.
    SendMessageA(h, kHexMsgHasBookmarks, 2, kHexBookmarkMarker);
    HexSetSelection(h, 0, 0);
    d.Command(IDM_EDIT_NEXT_BOOKMARK);
    EXPECT_EQ(HexGetSelection(h).start, 32);
    // Byte 63 is in the last row, number 3, so going back also has to find the start of row 2.
    HexSetSelection(h, 63, 63);
    d.Command(IDM_EDIT_PREVIOUS_BOOKMARK);
    EXPECT_EQ(HexGetSelection(h).start, 32);
    d.Command(IDM_EDIT_SELECT_ALL);
    HexRange all = HexGetSelection(h);
    EXPECT_EQ(all.end - all.start, 64);
    d.Command(IDM_EDIT_DELETE);
    EXPECT_TRUE(HexCanUndo(h));
    d.Command(IDM_EDIT_UNDO);
    EXPECT_TRUE(HexCanRedo(h));
    // Commands about lines leave a hex document alone: an edit would end the redo.
    d.Command(IDM_EDIT_INDENT);
    d.Command(IDM_EDIT_COMMENT);
    // Must return without showing the dialog, since nothing in this test would close it.
    d.Command(IDM_EDIT_GOTO_LINE);
    EXPECT_TRUE(HexCanRedo(h));
}

// The fixture opens no document, so each of these commands meets a null current document and has
// to end quietly, without a message box.
TEST_F(Editing_, CommandsWithoutADocumentDoNothing) {
    const unsigned ids[] = {IDM_EDIT_UNDO, IDM_EDIT_INDENT, IDM_EDIT_UNCOMMENT, IDM_EDIT_TOGGLE_BOOKMARK,
                        IDM_EDIT_NEXT_BOOKMARK, IDM_EDIT_MARK_END, IDM_EDIT_SELECT_ALL, IDM_EDIT_GOTO_LINE,
                        IDM_EDITOR_REQUEST_1, IDM_EDITOR_REQUEST_2};
    for (unsigned id : ids) d.Command(id);
    EXPECT_EQ(Documents().current, nullptr);
    EXPECT_TRUE(d.Boxes().Shown().empty());
}

} // namespace
} // namespace tesk
