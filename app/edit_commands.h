#pragma once
// The Edit menu's commands on the current document (and the fold requests of its editor).
#include <windows.h>

namespace tesk {

void CommandUndo(HWND main);
void CommandRedo(HWND main);
void CommandCut(HWND main);
void CommandCopy(HWND main);
void CommandPaste(HWND main);
void CommandDelete(HWND main);
void CommandSelectAll(HWND main);
void CommandMarkSet(HWND main);
void CommandMarkEnd(HWND main);
void CommandIndent(HWND main);
void CommandOutdent(HWND main);
void CommandComment(HWND main);
void CommandUncomment(HWND main);
void CommandToggleBookmark(HWND main);
void CommandNextBookmark(HWND main);
void CommandPreviousBookmark(HWND main);
void CommandClearBookmarks(HWND main);
void CommandUnfoldAll(HWND main); // 0xFFFD from the editor's "+" button
void CommandFoldAll(HWND main);   // 0xFFFC from its "-" button
void CommandGotoLine(HWND main);

} // namespace tesk
