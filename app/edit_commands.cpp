/*
 * Runs the Edit menu on the current document. A handler looks the document up afresh and does
 * nothing when it has no live editor window; otherwise it sends the editor a standard message or
 * calls an editing function. Most then refresh the command states, with mode 2 for a binary
 * document and normally 1 for the rest. The mark-setting and folding handlers skip that refresh,
 * and the goto command only opens its dialog.
 */
#include "app/edit_commands.h"

#include "app/command_states.h"
#include "editor/editing.h"
#include "editor/goto_dialog.h"
#include "platform/editor_control.h"
#include "platform/hex_control.h"
#include "project/document.h"

namespace tesk {

namespace {

// A document whose editor handle is null or no longer a window counts as none, so callers need a
// single null test before using the handle.
const Document* Current() {
    const Document* doc = Documents().current;
    HWND e = doc ? static_cast<HWND>(doc->editor) : nullptr;
    return e && IsWindow(e) ? doc : nullptr;
}
HWND EditorWindow(const Document& doc) { return static_cast<HWND>(doc.editor); }
bool IsHex(const Document& doc) { return doc.fileType == FileType::Binary; }

// The standard messages both controls take alike; the states follow (a paste changes them and
// the editor's own notification may come before the clipboard has been read).
void Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    const Document* doc = Current();
    if (!doc) return;
    SendMessageA(EditorWindow(*doc), msg, w, l);
    UpdateCommandStates(IsHex(*doc) ? 2 : 1);
}

// A negative statesMode skips the refresh; any other value gives way to 2 for a binary document.
// The document is read again after f returns, so f must not close it.
template <typename F> void OnCurrent(F&& f, int statesMode = 1) {
    const Document* doc = Current();
    if (!doc) return;
    f(*doc);
    if (statesMode >= 0) UpdateCommandStates(IsHex(*doc) ? 2 : statesMode);
}

void Prefix(PrefixCommand c) {
    OnCurrent([c](const Document& d) { ChangeSelectedLines(d, c); });
}

} // namespace

void CommandUndo(HWND) { Send(EM_UNDO); }
void CommandRedo(HWND) { Send(EM_REDO); }
void CommandCut(HWND) { Send(WM_CUT); }
void CommandCopy(HWND) { Send(WM_COPY); }
void CommandPaste(HWND) { Send(WM_PASTE); }
void CommandDelete(HWND) { Send(WM_CLEAR); }
// EM_SETSEL with start 0 and end -1 selects the whole text.
void CommandSelectAll(HWND) { Send(EM_SETSEL, 0, -1); }

void CommandMarkSet(HWND) {
    OnCurrent([](const Document& d) { SetTextMark(d); }, -1);
}
void CommandMarkEnd(HWND) {
    OnCurrent([](const Document& d) { SelectToTextMark(d); });
}

void CommandIndent(HWND) { Prefix(PrefixCommand::Indent); }
void CommandOutdent(HWND) { Prefix(PrefixCommand::Outdent); }
void CommandComment(HWND) { Prefix(PrefixCommand::Comment); }
void CommandUncomment(HWND) { Prefix(PrefixCommand::Uncomment); }

void CommandToggleBookmark(HWND) {
    OnCurrent([](const Document& d) { ToggleBookmark(d); });
}
void CommandNextBookmark(HWND) {
    OnCurrent([](const Document& d) { GoToBookmark(d, true); });
}
void CommandPreviousBookmark(HWND) {
    OnCurrent([](const Document& d) { GoToBookmark(d, false); });
}
void CommandClearBookmarks(HWND) {
    OnCurrent([](const Document& d) { ClearBookmarks(d); });
}

void CommandUnfoldAll(HWND) {
    OnCurrent([](const Document& d) { FoldAllBlocks(d, false); }, -1);
}
void CommandFoldAll(HWND) {
    OnCurrent([](const Document& d) { FoldAllBlocks(d, true); }, -1);
}

void CommandGotoLine(HWND main) {
    const Document* doc = Current();
    // Line numbers are asked for in text documents only; with a binary one the command does
    // nothing.
    if (!doc || IsHex(*doc)) return;
    RunGotoDialog(main);
}

} // namespace tesk
