#pragma once
// What a code editor does beyond the control: its set-up from the settings, the markers, caret
// line and status text that follow each caret move, and the editing commands of the Edit menu
// (indent and comment, bookmarks, the text mark, fold all, going to a line).
#include <windows.h>

#include <functional>
#include <string>

#include "editor/editing_text.h"
#include "platform/editor_control.h"
#include "project/document.h"

namespace tesk {

// The declaration look-ups the editors call (the Properties side fills them in); an empty
// member does nothing, and nothing is asked of the editor for it.
struct DeclarationLookups {
    std::function<void(const std::string& word)> showAtMouse; // status bar, word under the mouse
    std::function<void(const std::string& word)> showAtCaret; // after a caret move
    std::function<bool(const std::string& word)> jumpTo;      // middle button; true when found
    std::function<void()> jumpBack;                            // the next middle button
};
DeclarationLookups& InstalledDeclarationLookups();

// Steps 2 to 7 of a code editor's set-up, in order: tabs, line-number button (both ways),
// fonts, wheel lines and auto indent, the per-extension classes, styles and fold blocks
// (cleared for files that are not HLA sources or headers), parse mode, colours, the INS/OVR
// part of the status bar (asked of main), the style word.
void ConfigureEditing(const Document& doc, HWND editor, const EditorFonts& fonts, HWND main);

// Notification 0x702 from the current document's code editor (the main window routes it).
void EditorCaretMoved(const EditorNotify& n);

// Per editor state (the last line whose markers were worked out, the line coloured as the
// caret line): made when the hook goes on, dropped with it.
void BeginEditorState(HWND editor);
void EndEditorState(HWND editor);

// The editing commands on a document's code editor; hex documents get the clipboard, undo,
// select all and the row bookmarks. Each does nothing without an editor.
enum class PrefixCommand { Indent, Outdent, Comment, Uncomment };
void ChangeSelectedLines(const Document& doc, PrefixCommand command);
void ToggleBookmark(const Document& doc);
void GoToBookmark(const Document& doc, bool next);
void ClearBookmarks(const Document& doc);
void SetTextMark(const Document& doc);
void SelectToTextMark(const Document& doc);
void FoldAllBlocks(const Document& doc, bool fold);
// line from 1; past the end: the last line. False when nothing moved (no editor, line 0).
bool GoToLineNumber(const Document& doc, uint32_t line);

void ResetEditingState(); // tests: the mark, the hook's flags

} // namespace tesk
