#pragma once
// Everything the code editor does that needs no window: the text and its undo history, the
// selection, the editing commands, the line marks, folds and block markers, the syntax set-up
// and finding text. The window layer turns messages and input into these calls and paints what
// they report as damaged.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/code_editor/blocks.h"
#include "controls/code_editor/line_marks.h"
#include "controls/code_editor/syntax.h"
#include "controls/code_editor/text_model.h"
#include "controls/code_editor/undo_log.h"

namespace tesk::code_editor {

// What changed since the window last looked: the lines to repaint and what to report.
struct Damage {
    int32_t firstLine = INT32_MAX; // lines to repaint, in the numbering after the change
    int32_t lastLine = -1;
    bool toEnd = false;       // from firstLine to the end (lines moved)
    bool all = false;         // everything, margins and rows included (folds, new text)
    bool textChanged = false; // the text changed
    int32_t changedLine = -1; // the first line the text changed on
    void Lines(int32_t a, int32_t b) {
        firstLine = std::min(firstLine, a);
        lastLine = std::max(lastLine, b);
    }
    void From(int32_t a) {
        Lines(a, a);
        toEnd = true;
    }
    bool Any() const { return all || toEnd || lastLine >= 0; }
};

class EditorCore {
public:
    EditorCore();

    const TextModel& Text() const { return text_; }
    int32_t Length() const { return text_.Length(); }
    int32_t LineCount() const { return text_.LineCount(); }
    int32_t LineOf(int32_t pos) const { return text_.LineFromPosition(pos); }

    // Whole-text replacement: no undo, caret at 0, unmodified.
    void SetText(std::string_view s);
    // Streaming in the whole text: the bytes as they come, undo off.
    void BeginStreamIn(int64_t sizeHint);
    char* StreamSpace(int32_t want) { return text_.LoadSpace(want); }
    void StreamCommit(int32_t n) { text_.CommitLoad(n); }
    void EndStreamIn();

    // Selection: the anchor stays, the caret moves.
    int32_t Anchor() const { return anchor_; }
    int32_t Caret() const { return caret_; }
    int32_t SelStart() const { return std::min(anchor_, caret_); }
    int32_t SelEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    std::string SelectedText() const { return text_.Text(SelStart(), SelEnd() - SelStart()); }
    // Positions are clamped to the text and never split a CR LF.
    void SetSelection(int32_t anchor, int32_t caret);
    void SetCaret(int32_t pos) { SetSelection(pos, pos); }
    int32_t Normalize(int32_t pos) const;

    // Editing. Undoable replacements form one undo step. An edit whose room (its undo record,
    // the grown text) cannot be had is refused whole: text, selection, modified flag and undo
    // history stay as they were, and it is counted for TakeRefusedEdits. The edit functions
    // return false then.
    bool ReplaceRange(int32_t pos, int32_t len, std::string_view s, bool undoable,
                      Coalesce c = Coalesce::None);
    bool ReplaceSelection(std::string_view s, bool undoable = true, Coalesce c = Coalesce::None);
    void TypeChar(char c);
    void NewLine();
    void Backspace();
    void DeleteForward();
    void DeleteWordLeft();
    void DeleteWordRight();
    void Tab(bool outdent);
    void IndentLines(bool outdent);
    // The edits refused for want of memory since the last call.
    int32_t TakeRefusedEdits() { return std::exchange(refused_, 0); }

    bool Undo();
    bool Redo();
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    void BreakUndoCoalescing() { undo_.BreakCoalescing(); }
    void ClearUndo() { undo_.Clear(); }
    const UndoLog& Undos() const { return undo_; }
    // See UndoLog::LimitBytes: how tests make an undo record fail.
    void LimitUndoBytes(int64_t bytes) { undo_.LimitBytes(bytes); }
    bool Modified() const { return modified_; }
    void SetModified(bool on);

    // Options.
    int tabWidth = 4;
    bool expandTabs = false;
    bool autoIndent = true;
    bool overwrite = false;
    bool readOnly = false;

    // Positions.
    int32_t NextCharPos(int32_t pos) const; // a CR LF counts as one
    int32_t PrevCharPos(int32_t pos) const;
    int32_t WordStartLeft(int32_t pos) const; // message 0x44C, 4
    int32_t NextWordPos(int32_t pos) const;
    int32_t PrevWordPos(int32_t pos) const;
    std::pair<int32_t, int32_t> WordRangeAt(int32_t pos) const;
    std::string WordAt(int32_t pos) const;
    int32_t FirstNonBlank(int32_t line) const;
    int32_t HomeTarget(int32_t pos) const; // first non-blank, or the line start from there

    // Syntax. Call SyntaxChanged after changing it.
    SyntaxSettings& Syntax() { return syntax_; }
    const SyntaxSettings& Syntax() const { return syntax_; }
    KeywordTable& Keywords() { return keywords_; }
    const StateChars& StateCharacters() const { return stateChars_; }
    void SyntaxChanged();
    // Whether a block comment is open where the line starts (computed as far as needed).
    bool CommentOpenAt(int32_t line);
    // Works the comment states out for up to lines more lines, in idle time; true when all are
    // known.
    bool AdvanceCommentStates(int32_t lines);
    bool CommentStatesComplete() const {
        return !syntax_.TracksBlockComments() || commentValid_ >= LineCount();
    }

    // Blocks, markers and folds.
    void ClearBlockDefs();
    void AddBlockDef(BlockDef d);
    const std::vector<BlockDef>& BlockDefs() const { return defs_; }
    // Message 0x7F5: every line's block marker is worked out again (lazily, when asked for).
    void RescanBlocks();
    // The markers of these lines worked out, as painting needs them.
    void EnsureMarkers(int32_t first, int32_t last);
    BlockFinder Blocks() const { return BlockFinder(text_, syntax_.classes, defs_, blockWords_); }
    int32_t OpensBlock(int32_t line, std::string_view startWord) const;
    bool BelongsToRoutine(int32_t line, const BlockDef& d) const;
    int Marker(int32_t line);
    bool Divider(int32_t line);
    bool Segment(int32_t line);
    void SetMarker(int32_t line, int marker);
    void SetBackground(int32_t line, int back);
    void SetDivider(int32_t line, bool on);
    void SetSegment(int32_t line, bool on);
    int32_t NextMarker(int32_t from, int marker);
    int32_t PreviousMarker(int32_t from, int marker);
    void RemoveAllMarkers(int marker);
    bool Fold(int32_t line);
    bool Unfold(int32_t line);
    void FoldAll();
    void UnfoldAll();
    bool IsHidden(int32_t line) const { return marks_.IsHidden(line); }
    void ShowLine(int32_t line); // unfolds what hides it
    const LineMarks& Marks() const { return marks_; }

    int32_t Find(std::string_view needle, int32_t from, int32_t to, uint32_t flags) const;

    Damage TakeDamage() { return std::exchange(damage_, Damage{}); }
    // Changes with every edit of the text: caches keyed on it stay valid until it moves.
    uint32_t Version() const { return version_; }
    const Damage& PeekDamage() const { return damage_; }

private:
    // Room for an edit before anything changes: records undo actions holding undoBytes,
    // the text growing by growth bytes with up to newLines more lines. False (counted as a
    // refused edit) when it cannot be had.
    bool MakeRoom(int32_t records, int64_t undoBytes, int64_t growth, int32_t newLines,
                  const std::function<void()>& textRoom);
    void ApplyInsert(int32_t pos, std::string_view s, int32_t& firstLine, int32_t& lineDelta);
    void ApplyDelete(int32_t pos, int32_t len, int32_t& firstLine, int32_t& lineDelta);
    void AfterEdit(int32_t firstLine, int32_t lastLine, int32_t lineDelta);
    void UnfoldTouching(int32_t firstLine, int32_t lastLine);
    void UpdateCommentStates(int32_t firstLine, int32_t lastLine, int32_t lineDelta);
    // The states of the line starts from + 1 .. to, the state where line from starts known.
    void WorkOutCommentStates(int32_t from, int32_t to);
    void UpdateBlockMarker(int32_t line);
    void EnsureMarker(int32_t line) {
        if (!defs_.empty() && !marks_.BlockKnown(line)) UpdateBlockMarker(line);
    }
    void EnsureAllMarkers() { EnsureMarkers(0, LineCount() - 1); }
    void WholeTextReplaced();
    void KeepCaretShown();
    bool IsBlankAt(int32_t pos) const;
    int KindAt(int32_t pos) const; // 0 blank, 1 word, 2 other, 3 line break

    TextModel text_;
    UndoLog undo_;
    LineMarks marks_;
    SyntaxSettings syntax_;
    StateChars stateChars_;
    KeywordTable keywords_;
    std::vector<BlockDef> defs_;
    BlockWords blockWords_;
    int32_t anchor_ = 0;
    int32_t caret_ = 0;
    bool modified_ = false;
    int32_t refused_ = 0;
    struct RoutineCache {
        int32_t line = -1;
        std::string word, name;
        bool belongs = false;
    } routineCache_;
    int32_t commentValid_ = 0; // lines [0, commentValid_) have a known comment state
    uint32_t version_ = 0;
    Damage damage_;
};

} // namespace tesk::code_editor
