// The message contract of the "RAEDIT" window, family by family, through the built DLL.
#include <cstring>

#include "tests/code_editor/editor_window_fixture.h"

namespace tesk::test {
namespace {

using EditorMessages = EditorWindowTest;

// ---------------------------------------------------------------------------------------------
// Streams

TEST_F(EditorMessages, StreamRoundTripKeepsEveryByte) {
    // Mixes CR LF, a lone LF and a lone CR, so any tidying of line breaks while loading would
    // change the length or the bytes.
    std::string bytes = "line\r\nlf only\nlone\rcr\r\n";
    // The length is passed because the literal starts with a NUL, at which a plain string
    // constructor would stop.
    bytes += std::string("\0\x01\xff\x80 tail", 9);
    // Brings the total to 37922 bytes, so at 1000 per read the callback has to be called at least
    // 38 times.
    for (int i = 0; i < 3000; ++i) bytes += "filler " + std::to_string(i) + "\r\n";
    StringStream in;
    in.data = bytes;
    in.maxChunk = 1000; // short reads, as from a pipe
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, StreamFromString};
    EXPECT_EQ(EditorStreamIn(Editor(), es), LONG(bytes.size()));
    EXPECT_EQ(es.dwError, 0u);
    // The length counts bytes as loaded, NUL included; line breaks are not converted here, unlike
    // in a paste.
    EXPECT_EQ(EditorTextLength(Editor()), int(bytes.size()));
    EXPECT_FALSE(EditorCanUndo(Editor())) << "loading is not undoable";
    EXPECT_FALSE(EditorIsModified(Editor()));

    StringStream out;
    out.maxChunk = 4096; // the callback may take less than it is offered
    EDITSTREAM os{reinterpret_cast<DWORD_PTR>(&out), 0, StreamToString};
    EXPECT_EQ(EditorStreamOut(Editor(), os), LONG(bytes.size()));
    EXPECT_EQ(os.dwError, 0u);
    EXPECT_EQ(out.data, bytes);
}

TEST_F(EditorMessages, StreamErrorsAreReported) {
    StringStream in;
    in.data = std::string(5000, 'x');
    in.maxChunk = 1000;
    // Two calls deliver 1000 bytes each and the third fails. The result counts the 2000 bytes that
    // were read, although none of them is kept as text.
    in.failAfterCalls = 2;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, StreamFromString};
    EXPECT_EQ(EditorStreamIn(Editor(), es), 2000);
    EXPECT_EQ(es.dwError, 5u);
    EXPECT_EQ(EditorTextLength(Editor()), 0) << "no half file stays behind";

    Load("text to write");
    StringStream out;
    // Fails on the very first call, before anything is written.
    out.failAfterCalls = 0;
    EDITSTREAM os{reinterpret_cast<DWORD_PTR>(&out), 0, StreamToString};
    EditorStreamOut(Editor(), os);
    EXPECT_EQ(os.dwError, 5u) << "a failed write must not look like success";
}

TEST_F(EditorMessages, StreamOutOfTheSelectionOnly) {
    Load("abc\r\ndef");
    // Offsets 2 to 6 cover "c", the CR, the LF and "d", so the selection crosses a line break.
    EditorSetSelection(Editor(), 2, 6);
    StringStream out;
    EDITSTREAM os{reinterpret_cast<DWORD_PTR>(&out), 0, StreamToString};
    SendMessageA(Editor(), EM_STREAMOUT, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&os));
    EXPECT_EQ(out.data, "c\r\nd");
}

// ---------------------------------------------------------------------------------------------
// Selection and lines

TEST_F(EditorMessages, SelectionMessages) {
    // "first" is 0 to 4 with its break at 5 and 6, "second" is 7 to 12, "third" begins at 15, and
    // the length is 20.
    Load("first\r\nsecond\r\nthird");
    const int len = EditorTextLength(Editor());
    // Reversed ends are put in order, -1 as the end means the end of the text, and offsets past
    // the end are pulled back to the length. Offset 6 lies between a CR and its LF, so the start
    // moves to 5 and the pair stays whole.
    struct Case {
        LONG start, end;
        LONG expectStart, expectEnd;
    } cases[] = {{2, 4, 2, 4}, {4, 2, 2, 4}, {0, -1, 0, len}, {3, 3, 3, 3}, {6, 7, 5, 7},
                 {100, 200, len, len}};
    for (const Case& c : cases) {
        EditorSetSelection(Editor(), c.start, c.end);
        CHARRANGE r = EditorGetSelection(Editor());
        EXPECT_EQ(r.cpMin, c.expectStart) << c.start << "," << c.end;
        EXPECT_EQ(r.cpMax, c.expectEnd) << c.start << "," << c.end;
    }
    EditorSelectAll(Editor());
    EXPECT_EQ(EditorSelectedText(Editor()), "first\r\nsecond\r\nthird");
    DWORD s = 0, e = 0;
    SendMessageA(Editor(), EM_SETSEL, 7, 13);
    SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 7u);
    EXPECT_EQ(e, 13u);
    EXPECT_EQ(EditorSelectedText(Editor()), "second");
    SendMessageA(Editor(), EM_SETSEL, WPARAM(-1), 0); // deselect, the caret stays
    // The caret was at the upper end of 7 to 13, and that is where the empty selection stays.
    EXPECT_EQ(EditorGetSelection(Editor()).cpMin, 13);
    EXPECT_EQ(EditorGetSelection(Editor()).cpMax, 13);
}

TEST_F(EditorMessages, LineMessages) {
    Load("first\r\nsecond\r\n\r\nlast");
    EXPECT_EQ(EditorLineCount(Editor()), 4);
    struct Case {
        int pos, line;
    } lines[] = {{0, 0}, {5, 0}, {7, 1}, {13, 1}, {15, 2}, {17, 3}, {21, 3}, {99, 3}};
    for (const Case& c : lines) EXPECT_EQ(EditorLineFromChar(Editor(), c.pos), c.line) << c.pos;
    const int starts[] = {0, 7, 15, 17};
    for (int l = 0; l < 4; ++l) EXPECT_EQ(EditorLineIndex(Editor(), l), starts[l]);
    // A line number past the end gives -1, where a character offset past the end is pulled back to
    // the last line.
    EXPECT_EQ(EditorLineIndex(Editor(), 4), -1);
    EditorSetSelection(Editor(), 9, 9);
    EXPECT_EQ(EditorLineIndex(Editor(), -1), 7) << "-1: the caret line";
}

TEST_F(EditorMessages, CopyLineFillsTheBufferWithoutTerminator) {
    Load("first\r\nsecond\r\n");
    char buf[32];
    // The filler makes the first untouched byte visible: a terminator or a line break written
    // after "second" would replace the "#".
    std::memset(buf, '#', sizeof buf);
    *reinterpret_cast<WORD*>(buf) = 30;
    // The first WORD of the buffer tells the control how many characters it may write. The copied
    // text overwrites it, so it has to be set again before each call.
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 6);
    EXPECT_EQ(std::string(buf, 7), "second#") << "no terminator, no line break";
    *reinterpret_cast<WORD*>(buf) = 3;
    // A limit of 3 cuts "first" down to "fir", and the result is the number copied, not the length
    // of the line.
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLINE, 0, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::string(buf, 3), "fir");
    *reinterpret_cast<WORD*>(buf) = 30;
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLINE, 2, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLINE, 7, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(EditorGetLine(Editor(), 0, 300), "first");
}

TEST_F(EditorMessages, PositionFromCharacterInBothForms) {
    Load("abc\r\ndef");
    POINT a = PointOf(0), b = PointOf(1), d = PointOf(5);
    EXPECT_GT(b.x, a.x);
    EXPECT_EQ(d.x, a.x);
    EXPECT_GT(d.y, a.y);
    LRESULT packed = SendMessageA(Editor(), EM_POSFROMCHAR, 5, 0);
    // Each half of the packed result is a signed 16-bit coordinate; without the cast to short a
    // negative one would read as a large positive number.
    EXPECT_EQ(short(LOWORD(packed)), d.x);
    EXPECT_EQ(short(HIWORD(packed)), d.y);
    // One pixel in from the corner of the cell, so the way back from point to character has to
    // give 5 again.
    POINTL p{d.x + 1, d.y + 1};
    EXPECT_EQ(SendMessageA(Editor(), EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)), 5);
}

// ---------------------------------------------------------------------------------------------
// Changing the text, undo and the clipboard

TEST_F(EditorMessages, ReplaceSelectionUndoableOrNot) {
    Load("hello world");
    // Selects "world", offsets 6 to 11.
    EditorSetSelection(Editor(), 6, 11);
    EditorReplaceSelection(Editor(), "there", true);
    EXPECT_EQ(Text(), "hello there");
    EXPECT_TRUE(EditorIsModified(Editor()));
    EXPECT_TRUE(EditorCanUndo(Editor()));
    EditorUndo(Editor());
    EXPECT_EQ(Text(), "hello world");
    EXPECT_TRUE(EditorCanRedo(Editor()));
    EditorRedo(Editor());
    EXPECT_EQ(Text(), "hello there");
    // Goes in at the caret, which the redo left behind "there". A replacement that can't be undone
    // also drops the earlier undo steps, so nothing is left to undo afterwards.
    EditorReplaceSelection(Editor(), "!", false);
    EXPECT_EQ(Text(), "hello there!");
    EXPECT_FALSE(EditorCanUndo(Editor()));
    // The modified flag is separate from the undo history: it is still set here and has to be
    // cleared on its own.
    EditorSetModified(Editor(), false);
    EXPECT_FALSE(EditorIsModified(Editor()));
}

TEST_F(EditorMessages, SetTextAndClear) {
    EditorSetText(Editor(), "one\r\ntwo");
    EXPECT_EQ(Text(), "one\r\ntwo");
    EXPECT_FALSE(EditorCanUndo(Editor()));
    // Five characters, "one" with its CR LF, so clearing them joins nothing and leaves "two" as
    // the first line.
    EditorSetSelection(Editor(), 0, 5);
    EditorClear(Editor());
    EXPECT_EQ(Text(), "two");
    EditorUndo(Editor());
    EXPECT_EQ(Text(), "one\r\ntwo");
    EditorSetText(Editor(), "");
    EXPECT_EQ(EditorTextLength(Editor()), 0);
    EXPECT_EQ(EditorLineCount(Editor()), 1);
}

TEST_F(EditorMessages, CutCopyPasteAndUndoAfterPasteRestoresExactly) {
    Load("alpha\r\nbeta\r\ngamma");
    // Takes "alpha" together with its CR LF, so the paste below brings a line break of its own.
    EditorSetSelection(Editor(), 0, 7);
    EditorCopy(Editor());
    EXPECT_TRUE(EditorCanPaste(Editor()));
    EditorSetSelection(Editor(), 9, 13); // "ta\r\n" replaced by the paste
    EditorPaste(Editor());
    EXPECT_EQ(Text(), "alpha\r\nbealpha\r\ngamma");
    // Ctrl+Z, as the user presses it.
    SetFocus(Editor());
    // One undo has to take out the pasted text and put back what it replaced, together.
    Key('Z', false, true);
    EXPECT_EQ(Text(), "alpha\r\nbeta\r\ngamma");
    EXPECT_EQ(EditorSelectedText(Editor()), "ta\r\n") << "the replaced text is selected again";
    EditorSetSelection(Editor(), 0, 5);
    EditorCut(Editor());
    EXPECT_EQ(Text(), "\r\nbeta\r\ngamma");
    // Both ends at the text length put the caret at the very end with nothing selected.
    EditorSetSelection(Editor(), EditorTextLength(Editor()), EditorTextLength(Editor()));
    EditorPaste(Editor());
    EXPECT_EQ(Text(), "\r\nbeta\r\ngammaalpha");
}

TEST_F(EditorMessages, PasteGivesLineBreaksCrLf) {
    Load("");
    // One of each kind of break. The lone LF and the lone CR each become CR LF, while the CR LF
    // already there must not be doubled.
    const char text[] = "a\nb\rc\r\nd";
    // sizeof counts the terminating NUL, which CF_TEXT data needs to mark its end.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(mem), text, sizeof text);
    GlobalUnlock(mem);
    ASSERT_TRUE(OpenClipboard(Editor()));
    EmptyClipboard();
    // After a successful call the system owns the memory and it must not be freed here; after a
    // failed one it is still ours.
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
    CloseClipboard();
    EditorPaste(Editor());
    EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd");
}

TEST_F(EditorMessages, FindMessage) {
    // The words start at 0, 4, 8, 12 and 16.
    Load("one two one TWO one");
    struct Case {
        // Without kFindDown the search runs backwards, and from is then the upper end: -1 starts
        // at the end of the text and finds 16, while 15 starts in front of that match and finds 8.
        // Going down, a start at 1 is already past the match at 0 and finds 8 as well.
        WPARAM flags;
        LONG from, to;
        int expected;
    } cases[] = {{kFindDown, 0, -1, 0},           {kFindDown, 1, -1, 8},
                 {kFindDown | kFindMatchCase, 0, -1, 0}, {0, -1, 0, 16},
                 {0, 15, 0, 8},                   {kFindWholeWord | kFindDown, 5, -1, 8}};
    for (const Case& c : cases) {
        CHARRANGE found{};
        EXPECT_EQ(EditorFind(Editor(), "one", c.from, c.to, c.flags, &found), c.expected);
        EXPECT_EQ(found.cpMin, c.expected);
        EXPECT_EQ(found.cpMax, c.expected + 3);
    }
    CHARRANGE found{};
    EXPECT_EQ(EditorFind(Editor(), "two", 0, -1, kFindDown | kFindMatchCase, &found), 4);
    // From 5 on there is just "TWO" at 12, which a search that minds the case must pass over. A
    // miss gives -1 as the result and in the range too.
    EXPECT_EQ(EditorFind(Editor(), "two", 5, -1, kFindDown | kFindMatchCase, &found), -1);
    EXPECT_EQ(found.cpMin, -1);
}

TEST_F(EditorMessages, WordMessages) {
    Load("  stdout.put( x );");
    // Makes the dot part of a word, so "stdout.put" counts as one word from 2 to 12.
    SendMessageA(Editor(), kEditorSetCharClass, '.', kCharClassWordJoin);
    EXPECT_EQ(EditorWordStartLeft(Editor(), 12), 2);
    EXPECT_EQ(EditorWordStartLeft(Editor(), 11), 2);
    EXPECT_EQ(EditorWordStartLeft(Editor(), 13), 12) << "the bracket is the word left of it";
    // The caret stands in the middle of the word, and the text on both sides of it is returned.
    EditorSetSelection(Editor(), 5, 5);
    EXPECT_EQ(EditorWordAtCaret(Editor()), "stdout.put");
    // Room for four characters and the terminator. The result is 4, so the terminator is not
    // counted.
    char small[5];
    EXPECT_EQ(SendMessageA(Editor(), kEditorWordAtCaret, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
    EXPECT_STREQ(small, "stdo") << "cut to the buffer, terminated";
}

TEST_F(EditorMessages, HideSelectionAndRedrawKeepTheText) {
    Load("abc");
    EditorSetSelection(Editor(), 0, 2);
    EditorHideSelection(Editor(), true);
    EditorSetRedraw(Editor(), false);
    // Edits while the selection is hidden and redrawing is off. Both touch the display alone: "ab"
    // is still replaced, and the caret still ends up behind the "X", at 1.
    EditorReplaceSelection(Editor(), "X", true);
    EditorSetRedraw(Editor(), true);
    EditorHideSelection(Editor(), false);
    EXPECT_EQ(Text(), "Xc");
    EXPECT_EQ(EditorGetSelection(Editor()).cpMin, 1);
}

// ---------------------------------------------------------------------------------------------
// Own messages: markers, blocks, folds

TEST_F(EditorMessages, BookmarkSetIsFoundFromTheLineAbove) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "line\r\n";
    Load(text);
    EditorSetMarker(Editor(), 20, kMarkerBookmark);
    EXPECT_EQ(EditorGetMarker(Editor(), 20), kMarkerBookmark);
    EXPECT_EQ(EditorNextBookmark(Editor(), 19), 20);
    EXPECT_EQ(EditorNextBookmark(Editor(), -1), 20);
    EXPECT_EQ(EditorNextBookmark(Editor(), 20), -1);
    // Going back works the same way, with the given line itself left out.
    EXPECT_EQ(EditorPreviousBookmark(Editor(), 21), 20);
    EXPECT_EQ(EditorPreviousBookmark(Editor(), 20), -1);
    EditorRemoveBookmarks(Editor());
    EXPECT_EQ(EditorGetMarker(Editor(), 20), kMarkerNone);
    EXPECT_EQ(EditorNextBookmark(Editor(), -1), -1);
}

TEST_F(EditorMessages, FoldingAProcedureHidesItsLines) {
    Load("procedure p;\r\nbegin p;\r\n  mov( 1, eax );\r\nend p;\r\nnext;\r\n");
    const EditorBlockDefinition defs[] = {{"procedure", "end", "-", "-", 3},
                                          {"begin", "end", nullptr, nullptr, 1}};
    EditorClearBlocks(Editor());
    for (const auto& d : defs) EditorAddBlock(Editor(), d);
    EditorBlocksDefined(Editor());
    // Nobody set this marker: it comes from matching the definitions against the text once they
    // are complete.
    EXPECT_EQ(EditorGetMarker(Editor(), 0), kMarkerOpenBlock);
    // A hit can be 0, as here, and -1 is the miss, so the result must be compared and not used as
    // a truth value.
    EXPECT_EQ(EditorIsBlockStart(Editor(), 0, "procedure"), 0);
    EXPECT_EQ(EditorIsBlockStart(Editor(), 1, "begin"), 1);
    EXPECT_TRUE(EditorSkipBlockMark(Editor(), 1, defs[1]));
    EXPECT_EQ(EditorIsBlockStart(Editor(), 2, "begin"), -1);
    EXPECT_TRUE(EditorFold(Editor(), 0));
    EXPECT_EQ(EditorGetMarker(Editor(), 0), kMarkerFoldedBlock);
    // The line with the closing "end" is hidden along with the body; just the opening line stays
    // in view.
    for (int l = 1; l <= 3; ++l) EXPECT_TRUE(EditorIsLineHidden(Editor(), l)) << l;
    EXPECT_FALSE(EditorIsLineHidden(Editor(), 0));
    EXPECT_FALSE(EditorIsLineHidden(Editor(), 4));
    EXPECT_TRUE(EditorUnfold(Editor(), 0));
    EXPECT_FALSE(EditorIsLineHidden(Editor(), 2));
    EditorFoldAll(Editor());
    EXPECT_TRUE(EditorIsLineHidden(Editor(), 2));
    EditorUnfoldAll(Editor());
    EXPECT_FALSE(EditorIsLineHidden(Editor(), 2));
    // Putting the caret line in view opens the fold that hides it.
    EditorFold(Editor(), 0);
    EditorSetSelection(Editor(), 18, 18);
    EditorShowCaretLine(Editor());
    EXPECT_FALSE(EditorIsLineHidden(Editor(), 1));
    EditorClearBlocks(Editor());
}

TEST_F(EditorMessages, LineMarksByMessage) {
    Load("a\r\nb\r\nc");
    // Background, divider and segment are set here without being read back; what is checked are
    // the markers.
    EditorSetLineBack(Editor(), 1, kLineBackErrorLine);
    EditorSetDivider(Editor(), 2, true);
    EditorSetSegment(Editor(), 2, true);
    EditorSetMarker(Editor(), 0, kMarkerOpenBlock);
    EXPECT_EQ(EditorGetMarker(Editor(), 0), kMarkerOpenBlock);
    EXPECT_EQ(EditorGetMarker(Editor(), 9), kMarkerNone) << "a line past the end has none";
    EditorSetMarker(Editor(), 9, kMarkerBookmark); // ignored, no crash
    EXPECT_EQ(EditorNextBookmark(Editor(), -1), -1);
}

// ---------------------------------------------------------------------------------------------
// The hook, the state record, the buttons

WNDPROC gPrevious = nullptr;
std::vector<std::string> gSeen;
// A window procedure gets no pointer of its own to carry data, so what the hook needs is kept in
// globals.
HWND gEditor = nullptr;

// Notes the text as it is before the message is passed on, so each entry shows what the control
// had done by then. Passing the message to the previous procedure keeps the control working.
LRESULT CALLBACK RecordingHook(HWND h, UINT msg, WPARAM w, LPARAM l) {
    const std::string text = EditorGetText(gEditor);
    if (msg == WM_KEYDOWN) gSeen.push_back("down " + std::to_string(w) + " [" + text + "]");
    if (msg == WM_CHAR) gSeen.push_back("char " + std::string(1, char(w)) + " [" + text + "]");
    if (msg == WM_KEYUP) gSeen.push_back("up " + std::to_string(w) + " [" + text + "]");
    return CallWindowProcA(gPrevious, h, msg, w, l);
}

TEST_F(EditorMessages, HookSeesEveryKeyBeforeTheControl) {
    Load("");
    // Set before the hook goes in, since the hook reads the text through it on each message.
    gEditor = Editor();
    gSeen.clear();
    gPrevious = EditorInstallHook(Editor(), RecordingHook);
    ASSERT_NE(gPrevious, nullptr);
    SetFocus(Editor());
    Type("a");
    // The low byte is the virtual key and the high byte the shift state. The key depends on the
    // keyboard layout, so it is looked up and not written as a number.
    const std::string vk = std::to_string(LOBYTE(VkKeyScanA('a')));
    // The text is still empty at the key press and at the character, and holds the "a" when the
    // key goes up: the character message is what inserts it.
    EXPECT_EQ(gSeen, (std::vector<std::string>{"down " + vk + " []", "char a []", "up " + vk + " [a]"}));
    EXPECT_EQ(Text(), "a") << "the chain reaches the control";
    // Also takes the hook out again before the window goes away.
    EXPECT_EQ(EditorInstallHook(Editor(), gPrevious), RecordingHook) << "returns the one it replaces";
}

TEST_F(EditorMessages, InsertKeyTogglesTheOverwriteField) {
    // The window's extra bytes at offset 0 hold the address of the record. A LONG has 32 bits, so
    // this relies on pointers of that size.
    auto* record = reinterpret_cast<const EditorStateRecord*>(GetWindowLongA(Editor(), 0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->editor, Editor());
    EXPECT_NE(record->textArea, nullptr);
    // Read by its byte offset, 268, and not through a member, so a change in the record's layout
    // fails here.
    EXPECT_EQ(*reinterpret_cast<const LONG*>(reinterpret_cast<const BYTE*>(record) + 268), 0);
    Load("abcd");
    SetFocus(Editor());
    Key(VK_INSERT);
    // The record was fetched before the key was pressed, so it must be the live one and not a
    // copy.
    EXPECT_NE(*reinterpret_cast<const LONG*>(reinterpret_cast<const BYTE*>(record) + 268), 0);
    EXPECT_TRUE(EditorIsOverwrite(Editor()));
    Key(VK_HOME);
    // Overwriting replaces "ab" in place; after the second Insert the "Z" pushes "cd" along
    // instead.
    Type("XY");
    EXPECT_EQ(Text(), "XYcd");
    Key(VK_INSERT);
    EXPECT_FALSE(EditorIsOverwrite(Editor()));
    Type("Z");
    EXPECT_EQ(Text(), "XYZcd");
}

TEST_F(EditorMessages, LineNumberButtonMovesTheTextRight) {
    Load("text");
    HWND button = GetDlgItem(Editor(), kEditorButtonLineNumbers);
    ASSERT_NE(button, nullptr);
    const int before = PointOf(0).x;
    EditorShowLineNumbers(Editor(), true);
    // The button must follow the message even though nobody clicked it.
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    const int with = PointOf(0).x;
    EXPECT_GT(with, before);
    EditorShowLineNumbers(Editor(), false);
    EXPECT_EQ(PointOf(0).x, before);
}

TEST_F(EditorMessages, FoldButtonsAskTheParent) {
    commands.clear();
    for (int id : {kEditorButtonUnfoldAll, kEditorButtonFoldAll}) {
        HWND b = GetDlgItem(Editor(), id);
        ASSERT_NE(b, nullptr) << id;
        SendMessageA(b, BM_CLICK, 0, 0);
    }
    // Two clicks must give exactly two commands in the order of the loop, unfold first. The low
    // word of a command's WPARAM is its id.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LOWORD(commands[0]), 0xFFFD);
    EXPECT_EQ(LOWORD(commands[1]), 0xFFFC);
}

// ---------------------------------------------------------------------------------------------
// The notification

TEST_F(EditorMessages, NotificationLayoutOnTypingAndCaretMoves) {
    Load("ab\r\ncd\r\nef");
    EditorSetSelection(Editor(), 4, 4);
    ASSERT_FALSE(notes.empty());
    // Drops what setting the selection sent, so that whatever is counted next comes from the
    // typing.
    notes.clear();
    SetFocus(Editor());
    Type("x");
    // Key down, character and key up together may send no more than one notification.
    ASSERT_EQ(notes.size(), 1u);
    // The fields are read as raw bytes at fixed offsets, which pins the binary layout. The 16-bit
    // kind at 20 is followed directly by a 32-bit line at 22, so the structure has no padding
    // there.
    const BYTE* raw = reinterpret_cast<const BYTE*>(&notes[0]);
    auto at16 = [&](int off) { return int(*reinterpret_cast<const uint16_t*>(raw + off)); };
    auto at32 = [&](int off) { return *reinterpret_cast<const int32_t*>(raw + off); };
    EXPECT_EQ(notes[0].hdr.code, kEditorNotifyCode);
    EXPECT_EQ(notes[0].hdr.hwndFrom, Editor());
    EXPECT_EQ(at16(20), kSelKindCaret);
    EXPECT_EQ(at32(22), 1) << "caret line";
    // Three lines, counted from 0, so the last index is 2.
    EXPECT_EQ(at32(34), 2) << "last line index";
    EXPECT_NE(at32(42), 0) << "text changed";
    EXPECT_EQ(at32(50), 0) << "block group";
    // The "x" went in at offset 4 and the caret stands behind it.
    EXPECT_EQ(notes[0].selStart, 5);

    notes.clear();
    Key(VK_DOWN);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].caretLine, 2);
    // The flag speaks of this one notification; the typing before it must not show through.
    EXPECT_EQ(notes[0].textChanged, 0);
    notes.clear();
    Key(VK_LEFT, true); // a selection
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].selKind, kSelKindText);
}

TEST_F(EditorMessages, ClickOnAMarkerTellsTheParent) {
    Load("a\r\nb\r\nc");
    EditorSetMarker(Editor(), 1, kMarkerBookmark);
    notes.clear();
    // The marker margin lies just left of the text; a line's marker sits in its row.
    const POINT p = PointOf(EditorLineIndex(Editor(), 1));
    // Twelve pixels left of the text is the marker margin, as long as the text starts right beside
    // it.
    const int markerX = p.x - 12;
    Click(markerX, p.y + 2);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().selKind, kSelKindMarker);
    EXPECT_EQ(notes.back().caretLine, 1);
    // A click on a marker is reported but must not move the caret or select the line, as a click
    // among the line numbers does.
    EXPECT_EQ(EditorGetSelection(Editor()).cpMin, 0) << "the caret stays";
}

} // namespace
} // namespace tesk::test
