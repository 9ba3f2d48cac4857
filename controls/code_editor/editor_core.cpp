/*
 * Holds one text with its selection, undo log, line marks and syntax settings, and keeps them in
 * step with each other. Editing commands go through ReplaceRange: room for the whole edit is
 * reserved, folds in reach are opened, the undo record is written, ApplyDelete and ApplyInsert
 * change the text and move the line marks, and AfterEdit brings comment states, markers and damage
 * up to date. Undo and Redo replay log entries through the same Apply and AfterEdit steps. Comment
 * states are known for the lines before commentValid_, and the rest is worked out on demand; what
 * changed is gathered in damage_.
 */
#include "controls/code_editor/editor_core.h"

#include <new>

#include "controls/code_editor/byte_scan.h"
#include "controls/code_editor/text_search.h"

namespace tesk::code_editor {

namespace {
// Edits of more lines than this rescan the block markers lazily instead of line by line.
constexpr int32_t kMarkerUpdateLines = 2000;
} // namespace

EditorCore::EditorCore() {
    syntax_.keywords = &keywords_;
    stateChars_.Prepare(syntax_);
}

// ---------------------------------------------------------------------------------------------
// Whole text

void EditorCore::WholeTextReplaced() {
    // Runs once the new text is in place, since the marks are sized from its line count. What was
    // kept for the old text goes: undo steps, comment states, the cached routine answer and the
    // selection.
    ++version_;
    routineCache_.line = -1;
    marks_.Reset(text_.LineCount());
    undo_.Clear();
    undo_.MarkSavePoint();
    modified_ = false;
    anchor_ = caret_ = 0;
    commentValid_ = 0;
    damage_.all = true;
    damage_.textChanged = true;
    damage_.changedLine = 0;
}

void EditorCore::SetText(std::string_view s) {
    text_.Clear();
    if (!s.empty()) text_.Insert(0, s.data(), int32_t(s.size()));
    WholeTextReplaced();
}

// Between this and EndStreamIn the marks and the selection still describe the old text;
// EndStreamIn is what resets them, so the two calls belong together.
void EditorCore::BeginStreamIn(int64_t sizeHint) {
    undo_.Clear();
    text_.BeginLoad(sizeHint);
}

void EditorCore::EndStreamIn() {
    text_.EndLoad();
    WholeTextReplaced();
}

// ---------------------------------------------------------------------------------------------
// Selection and positions

int32_t EditorCore::Normalize(int32_t pos) const {
    // A position between a CR and its LF moves in front of the CR: in "a\r\nb" position 2 becomes
    // 1. The end of the text is a valid position here, so CharAt is also asked for the character
    // at Length().
    pos = std::clamp(pos, 0, Length());
    if (pos > 0 && text_.CharAt(pos) == '\n' && text_.CharAt(pos - 1) == '\r') --pos;
    return pos;
}

void EditorCore::SetSelection(int32_t anchor, int32_t caret) {
    int32_t a = Normalize(anchor), c = Normalize(caret);
    // Typing after the caret was moved from outside is not merged with what was typed before.
    // ReplaceSelection writes anchor_ and caret_ directly, so a run of typing can stay together.
    if (a != anchor_ || c != caret_) undo_.BreakCoalescing();
    anchor_ = a;
    caret_ = c;
}

int32_t EditorCore::NextCharPos(int32_t pos) const {
    if (pos >= Length()) return Length();
    if (text_.CharAt(pos) == '\r' && text_.CharAt(pos + 1) == '\n') return pos + 2;
    return pos + 1;
}

int32_t EditorCore::PrevCharPos(int32_t pos) const {
    if (pos <= 0) return 0;
    if (pos >= 2 && text_.CharAt(pos - 1) == '\n' && text_.CharAt(pos - 2) == '\r') return pos - 2;
    return pos - 1;
}

bool EditorCore::IsBlankAt(int32_t pos) const {
    char c = text_.CharAt(pos);
    return c == ' ' || c == '\t';
}

// Sorts characters for the word moves: 0 blank, 1 word, 2 other, 3 line break. What counts as a
// word character comes from the syntax settings.
int EditorCore::KindAt(int32_t pos) const {
    char c = text_.CharAt(pos);
    if (c == '\r' || c == '\n') return 3;
    if (c == ' ' || c == '\t') return 0;
    return syntax_.classes.IsWord(c) ? 1 : 2;
}

// Does not leave the line. Blanks to the left are passed first, then a whole word or a single
// other character: from the end of "a+=" it goes back over the "=" alone.
int32_t EditorCore::WordStartLeft(int32_t pos) const {
    pos = std::clamp(pos, 0, Length());
    const int32_t ls = text_.LineStart(LineOf(pos));
    int32_t p = pos;
    while (p > ls && KindAt(p - 1) == 0) --p;
    if (p > ls) {
        int k = KindAt(p - 1);
        if (k == 1) {
            while (p > ls && KindAt(p - 1) == 1) --p;
        } else if (k == 2) {
            --p;
        }
    }
    return p;
}

// Passes the run of one kind that starts at pos and the blanks behind it: in "foo  bar" position 0
// leads to 5. It stops in front of a line break, and from there takes the break as a step of its
// own.
int32_t EditorCore::NextWordPos(int32_t pos) const {
    const int32_t len = Length();
    if (pos >= len) return len;
    int k = KindAt(pos);
    if (k == 3) return NextCharPos(pos);
    int32_t p = pos;
    if (k != 0)
        while (p < len && KindAt(p) == k) ++p;
    while (p < len && KindAt(p) == 0) ++p;
    return p;
}

// The mirror of NextWordPos: blanks first, then one run, so position 8 in "foo  bar" leads to 5.
// When the blanks reach back to a line break, the move ends at the line start.
int32_t EditorCore::PrevWordPos(int32_t pos) const {
    if (pos <= 0) return 0;
    int32_t p = pos;
    if (KindAt(p - 1) == 3) return PrevCharPos(p);
    while (p > 0 && KindAt(p - 1) == 0) --p;
    if (p > 0 && KindAt(p - 1) != 3) {
        int k = KindAt(p - 1);
        while (p > 0 && KindAt(p - 1) == k) --p;
    }
    return p;
}

std::pair<int32_t, int32_t> EditorCore::WordRangeAt(int32_t pos) const {
    pos = std::clamp(pos, 0, Length());
    int32_t at = pos;
    if (KindAt(at) != 1) {
        if (at > 0 && KindAt(at - 1) == 1)
            at = at - 1;
        else
            return {pos, pos};
    }
    int32_t a = at, b = at;
    while (a > 0 && KindAt(a - 1) == 1) --a;
    while (b < Length() && KindAt(b) == 1) ++b;
    return {a, b};
}

std::string EditorCore::WordAt(int32_t pos) const {
    auto [a, b] = WordRangeAt(pos);
    return text_.Text(a, b - a);
}

int32_t EditorCore::FirstNonBlank(int32_t line) const {
    int32_t p = text_.LineStart(line), e = text_.LineEnd(line);
    while (p < e && IsBlankAt(p)) ++p;
    return p;
}

int32_t EditorCore::HomeTarget(int32_t pos) const {
    int32_t line = LineOf(pos);
    int32_t fnb = FirstNonBlank(line);
    return pos == fnb ? text_.LineStart(line) : fnb;
}

// ---------------------------------------------------------------------------------------------
// Editing

void EditorCore::UnfoldTouching(int32_t firstLine, int32_t lastLine) {
    // Has to run before the text changes, while line numbers still match the folds. The folds lie
    // in order of start line, so the loop can stop early; their starts are copied first because
    // removing one changes the list being walked.
    if (marks_.Folds().empty()) return;
    std::vector<int32_t> starts;
    for (const FoldRange& f : marks_.Folds()) {
        if (f.start > lastLine) break;
        if (f.end >= firstLine) starts.push_back(f.start);
    }
    for (int32_t s : starts) marks_.RemoveFold(s);
    if (!starts.empty()) damage_.all = true;
}

// Needs len > 0, as it looks at the last character that goes. firstLine and lineDelta gather the
// result for AfterEdit, so a delete and an insert can share them.
void EditorCore::ApplyDelete(int32_t pos, int32_t len, int32_t& firstLine, int32_t& lineDelta) {
    const int32_t line = LineOf(pos);
    const bool atStart = pos == text_.LineStart(line);
    const bool endsWithBreak = text_.CharAt(pos + len - 1) == '\n';
    ++version_;
    LineChange ch = text_.Delete(pos, len);
    if (ch.linesRemoved > 0) {
        if (atStart && endsWithBreak) {
            // Whole lines go from the line start on: the marks of the line that moves up come
            // with it, but whether a comment is open where the line starts is still decided by
            // the text above.
            const bool open = marks_.CommentOpen(line);
            marks_.LinesRemoved(line, ch.linesRemoved);
            marks_.SetCommentOpen(line, open);
        } else {
            marks_.LinesRemoved(line + 1, ch.linesRemoved);
        }
    }
    firstLine = std::min(firstLine, line);
    lineDelta -= ch.linesRemoved;
}

void EditorCore::ApplyInsert(int32_t pos, std::string_view s, int32_t& firstLine,
                             int32_t& lineDelta) {
    const int32_t line = LineOf(pos);
    const bool atStart = pos == text_.LineStart(line);
    const bool endsWithBreak = s.back() == '\n';
    ++version_;
    LineChange ch = text_.Insert(pos, s.data(), int32_t(s.size()));
    // Text that ends in a line break, put at a line start, pushes the old line (and its marks)
    // down. The first new line starts where the old one did, so it takes the old comment state;
    // the pushed line's is worked out again after the edit.
    if (ch.linesAdded > 0) {
        if (atStart && endsWithBreak) {
            marks_.LinesInserted(line, ch.linesAdded);
            marks_.SetCommentOpen(line, marks_.CommentOpen(line + ch.linesAdded));
        } else {
            marks_.LinesInserted(line + 1, ch.linesAdded);
        }
    }
    firstLine = std::min(firstLine, line);
    lineDelta += ch.linesAdded;
}

// Reserves text, line marks and undo space before an edit starts, so that running out of memory is
// met while nothing has changed. Positions are 32 bits wide, hence the limit on the grown length.
// A refusal is counted in refused_ and returned as false; callers then leave without touching the
// text.
bool EditorCore::MakeRoom(int32_t records, int64_t undoBytes, int64_t growth, int32_t newLines,
                          const std::function<void()>& textRoom) {
    bool ok = int64_t(Length()) + growth <= INT32_MAX;
    if (ok) {
        try {
            textRoom();
            marks_.EnsureRoom(newLines);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ok = ok && (records == 0 || undo_.Reserve(records, undoBytes));
    if (!ok) ++refused_;
    return ok;
}

// Returns false only when MakeRoom refuses, with the text's content, the log and the selection as
// they were. An empty range with nothing to insert counts as done. Positions outside the text are
// clamped, not refused.
bool EditorCore::ReplaceRange(int32_t pos, int32_t len, std::string_view s, bool undoable,
                              Coalesce c) {
    const int32_t total = Length();
    pos = std::clamp(pos, 0, total);
    int32_t end = std::clamp(pos + std::max(len, 0), pos, total);
    // The range is widened at both ends so that a CR LF pair goes as a whole: the start moves in
    // front of the CR, the end behind the LF.
    pos = Normalize(pos);
    if (end > 0 && end < total && text_.CharAt(end) == '\n' && text_.CharAt(end - 1) == '\r')
        ++end;
    len = end - pos;
    if (len == 0 && s.empty()) return true;

    // Nothing may change before the room for all of it is had: an edit half done (the text
    // deleted but not its undo record, or a step begun and never ended) is worse than none.
    const bool record = undoable && undo_.Enabled();
    const bool both = len > 0 && !s.empty();
    // Short text (typing) is not scanned: its length bounds its lines.
    const int32_t newLines =
        s.size() <= 64 ? int32_t(s.size()) : CountByte(s.data(), int32_t(s.size()), '\n');
    if (!MakeRoom(record ? 1 + both : 0, record ? int64_t(len) + int64_t(s.size()) : 0,
                  int64_t(s.size()) - len, newLines,
                  [&] {
                      text_.EnsureRoom(pos, len, int32_t(std::min<size_t>(s.size(), INT32_MAX)),
                                       newLines);
                  }))
        return false;

    UnfoldTouching(LineOf(pos), LineOf(end));
    // An edit outside the log would leave its recorded positions pointing at the wrong places, so
    // the log is emptied.
    if (!undoable) {
        undo_.Clear();
    } else if (record) {
        if (both) undo_.BeginGroup();
        // The removed text goes into the log straight from the buffer: a copy of a selection
        // of hundreds of megabytes is what the memory would not hold. The gap moves to pos,
        // where the delete needs it anyway.
        if (len > 0)
            undo_.RecordDeleteFilled(pos, len, both ? Coalesce::None : c,
                                     [&](char* out) { text_.GetRange(out, pos, len); });
        if (!s.empty()) undo_.RecordInsert(pos, s.data(), int32_t(s.size()), both ? Coalesce::None : c);
        if (both) undo_.EndGroup();
    }

    int32_t firstLine = INT32_MAX, lineDelta = 0;
    if (len > 0) ApplyDelete(pos, len, firstLine, lineDelta);
    if (!s.empty()) ApplyInsert(pos, s, firstLine, lineDelta);
    modified_ = true;
    const int32_t inserted = int32_t(s.size());
    AfterEdit(firstLine, LineOf(pos + inserted), lineDelta);

    // With pos 10, len 4 and 6 bytes inserted, a caret at 14 goes to 16 and one at 12 falls back
    // to 10. In a plain insert a caret at pos ends up behind the new text.
    auto shift = [&](int32_t p) {
        if (p >= end) return p - len + inserted;
        if (p > pos) return pos;
        return p;
    };
    anchor_ = Normalize(shift(anchor_));
    caret_ = Normalize(shift(caret_));
    return true;
}

// lastLine counts in the text after the edit, and the marks must already be shifted. firstLine
// still at INT32_MAX means that nothing changed. When the number of lines changed, everything from
// firstLine down goes into the damage, as it has moved.
void EditorCore::AfterEdit(int32_t firstLine, int32_t lastLine, int32_t lineDelta) {
    if (firstLine == INT32_MAX) return;
    UpdateCommentStates(firstLine, lastLine, lineDelta);
    for (int32_t l = firstLine; l <= lastLine && l - firstLine < kMarkerUpdateLines; ++l)
        if (marks_.Background(l) == kBackgroundErrorLine) marks_.SetBackground(l, kBackgroundNone);
    // The cached answer survives only an edit that stays inside its own line, since
    // BelongsToRoutine depends on the lines above.
    if (!(firstLine == lastLine && lineDelta == 0 && firstLine == routineCache_.line))
        routineCache_.line = -1; // other lines changed: what is above may differ
    if (!defs_.empty()) {
        // The edited lines again; a long paste leaves its lines to be worked out when shown.
        if (lastLine - firstLine >= kMarkerUpdateLines)
            for (int32_t l = firstLine; l <= lastLine; ++l) marks_.SetBlockKnown(l, false);
        else
            for (int32_t l = firstLine; l <= lastLine; ++l) UpdateBlockMarker(l);
    }
    damage_.textChanged = true;
    damage_.changedLine =
        damage_.changedLine < 0 ? firstLine : std::min(damage_.changedLine, firstLine);
    if (lineDelta != 0)
        damage_.From(firstLine);
    else
        damage_.Lines(firstLine, lastLine);
}

bool EditorCore::ReplaceSelection(std::string_view s, bool undoable, Coalesce c) {
    const int32_t pos = SelStart();
    if (!ReplaceRange(pos, SelEnd() - pos, s, undoable, c)) return false;
    const int32_t after = pos + int32_t(s.size());
    anchor_ = caret_ = Normalize(after);
    return true;
}

void EditorCore::TypeChar(char c) {
    std::string_view one(&c, 1);
    // Overwriting takes a whole character, but not the line break: at the end of a line the
    // character is inserted as usual.
    if (overwrite && !HasSelection() && caret_ < text_.LineEnd(LineOf(caret_))) {
        const int32_t pos = caret_;
        if (ReplaceRange(pos, NextCharPos(pos) - pos, one, true))
            anchor_ = caret_ = Normalize(pos + 1);
        return;
    }
    ReplaceSelection(one, true, HasSelection() ? Coalesce::None : Coalesce::Typing);
}

void EditorCore::NewLine() {
    const int32_t line = LineOf(SelStart());
    std::string ins = "\r\n";
    if (autoIndent) {
        const int32_t ls = text_.LineStart(line);
        // Only the indent to the left of the caret is copied: with 4 leading blanks and the caret
        // behind the second, the new line gets 2. The other 2 move down with the rest of the line.
        const int32_t upto = std::min(FirstNonBlank(line), SelStart());
        ins += text_.Text(ls, upto - ls);
    }
    ReplaceSelection(ins, true);
}

void EditorCore::Backspace() {
    if (HasSelection()) {
        ReplaceSelection("", true);
        return;
    }
    if (caret_ == 0) return;
    const int32_t p = PrevCharPos(caret_);
    if (!ReplaceRange(p, caret_ - p, "", true, Coalesce::DeleteBackward)) return;
    anchor_ = caret_ = Normalize(p); // what was deleted may have stood between a CR and an LF
}

void EditorCore::DeleteForward() {
    if (HasSelection()) {
        ReplaceSelection("", true);
        return;
    }
    const int32_t pos = caret_;
    if (pos >= Length()) return;
    if (!ReplaceRange(pos, NextCharPos(pos) - pos, "", true, Coalesce::DeleteForward)) return;
    anchor_ = caret_ = Normalize(pos);
}

void EditorCore::DeleteWordLeft() {
    if (HasSelection()) {
        ReplaceSelection("", true);
        return;
    }
    const int32_t p = PrevWordPos(caret_);
    if (!ReplaceRange(p, caret_ - p, "", true)) return;
    anchor_ = caret_ = Normalize(p);
}

void EditorCore::DeleteWordRight() {
    if (HasSelection()) {
        ReplaceSelection("", true);
        return;
    }
    const int32_t pos = caret_;
    if (!ReplaceRange(pos, NextWordPos(pos) - pos, "", true)) return;
    anchor_ = caret_ = Normalize(pos);
}

void EditorCore::Tab(bool outdent) {
    if (outdent || (HasSelection() && LineOf(SelStart()) != LineOf(SelEnd()))) {
        IndentLines(outdent);
        return;
    }
    if (!expandTabs) {
        ReplaceSelection("\t", true, HasSelection() ? Coalesce::None : Coalesce::Typing);
        return;
    }
    const int32_t pos = SelStart();
    int32_t col = 0;
    // At least 1, because col is divided by it. With a width of 4, "a", a tab and "b" give columns
    // 1, 4 and 5, so 3 spaces lead to the next stop at 8.
    const int tw = std::max(tabWidth, 1);
    for (int32_t p = text_.LineStart(LineOf(pos)); p < pos; ++p)
        col = text_.CharAt(p) == '\t' ? (col / tw + 1) * tw : col + 1;
    ReplaceSelection(std::string(size_t(tw - col % tw), ' '), true,
                     HasSelection() ? Coalesce::None : Coalesce::Typing);
}

// Edits line by line inside one undo group, so that one Undo takes the whole back. A selection
// comes back widened to full lines and keeps its direction.
void EditorCore::IndentLines(bool outdent) {
    const int32_t s = SelStart(), e = SelEnd();
    const bool hadSelection = s != e;
    const bool reversed = caret_ < anchor_;
    const int32_t first = LineOf(s);
    int32_t last = LineOf(e);
    const bool endAtLineStart = hadSelection && last > first && e == text_.LineStart(last);
    if (endAtLineStart) --last;
    const int tw = std::max(tabWidth, 1);
    const std::string unit = expandTabs ? std::string(size_t(tw), ' ') : std::string("\t");
    // What a line gives up to an outdent: up to a tab width of spaces, or spaces and one tab.
    auto removable = [&](int32_t l) {
        const int32_t ls = text_.LineStart(l), le = text_.LineEnd(l);
        int32_t n = 0;
        while (n < tw && ls + n < le && text_.CharAt(ls + n) == ' ') ++n;
        if (n < tw && ls + n < le && text_.CharAt(ls + n) == '\t') ++n;
        return n;
    };
    // All lines or none: the room for every line's edit is had before the first.
    int32_t edits = 0;
    int64_t bytes = 0;
    for (int32_t l = first; l <= last; ++l) {
        // The same tests as in the edit loop below; the two have to agree, or the room asked for
        // does not fit the edits.
        int32_t n = outdent ? removable(l) : 0;
        if (!outdent && text_.LineLength(l) > 0) n = int32_t(unit.size());
        edits += n > 0;
        bytes += n;
    }
    if (edits > 0 && !MakeRoom(undo_.Enabled() ? edits : 0, bytes, outdent ? 0 : bytes, 0, [&] {
            if (!outdent) text_.EnsureRoomPerLine(first, last, int32_t(unit.size()));
        }))
        return;
    int32_t caretShift = 0;
    undo_.BeginGroup();
    for (int32_t l = first; l <= last; ++l) {
        const int32_t ls = text_.LineStart(l);
        if (!outdent) {
            if (text_.LineLength(l) > 0) ReplaceRange(ls, 0, unit, true);
            caretShift = int32_t(unit.size());
            continue;
        }
        const int32_t n = removable(l);
        if (n > 0) ReplaceRange(ls, n, "", true);
        caretShift = -n;
    }
    undo_.EndGroup();
    if (!hadSelection) {
        // One line, no selection: the caret keeps its place in the text.
        const int32_t ls = text_.LineStart(first);
        anchor_ = caret_ = Normalize(std::max(ls, e + caretShift));
        return;
    }
    const int32_t a = text_.LineStart(first);
    const int32_t b = endAtLineStart ? text_.LineStart(last + 1) : text_.LineEnd(last);
    if (reversed)
        SetSelection(b, a);
    else
        SetSelection(a, b);
}

// Replays the step backwards, since the position of an entry is right only after the later entries
// are undone. Text put back is left selected: undoing the replacement of "abc" by "x" shows "abc"
// selected again.
bool EditorCore::Undo() {
    UndoLog::Step st = undo_.TakeUndoStep();
    if (st.count == 0) return false;
    const bool was = undo_.Enabled();
    undo_.SetEnabled(false);
    int32_t selA = 0, selC = 0;
    for (int32_t i = st.first + st.count - 1; i >= st.first; --i) {
        const UndoAction a = undo_.ActionAt(i);
        const std::string_view data = undo_.TextOf(a);
        int32_t firstLine = INT32_MAX, delta = 0;
        if (a.insert) {
            UnfoldTouching(LineOf(a.pos), LineOf(a.pos + a.len));
            ApplyDelete(a.pos, a.len, firstLine, delta);
            AfterEdit(firstLine, LineOf(a.pos), delta);
            selA = selC = a.pos;
        } else {
            UnfoldTouching(LineOf(a.pos), LineOf(a.pos));
            ApplyInsert(a.pos, data, firstLine, delta);
            AfterEdit(firstLine, LineOf(a.pos + a.len), delta);
            selA = a.pos;
            selC = a.pos + a.len;
        }
    }
    undo_.SetEnabled(was);
    modified_ = !undo_.AtSavePoint();
    anchor_ = Normalize(selA);
    caret_ = Normalize(selC);
    return true;
}

bool EditorCore::Redo() {
    UndoLog::Step st = undo_.TakeRedoStep();
    if (st.count == 0) return false;
    const bool was = undo_.Enabled();
    undo_.SetEnabled(false);
    int32_t caret = 0;
    for (int32_t i = st.first; i < st.first + st.count; ++i) {
        const UndoAction a = undo_.ActionAt(i);
        const std::string_view data = undo_.TextOf(a);
        int32_t firstLine = INT32_MAX, delta = 0;
        if (a.insert) {
            UnfoldTouching(LineOf(a.pos), LineOf(a.pos));
            ApplyInsert(a.pos, data, firstLine, delta);
            AfterEdit(firstLine, LineOf(a.pos + a.len), delta);
            caret = a.pos + a.len;
        } else {
            UnfoldTouching(LineOf(a.pos), LineOf(a.pos + a.len));
            ApplyDelete(a.pos, a.len, firstLine, delta);
            AfterEdit(firstLine, LineOf(a.pos), delta);
            caret = a.pos;
        }
    }
    undo_.SetEnabled(was);
    modified_ = !undo_.AtSavePoint();
    anchor_ = caret_ = Normalize(caret);
    return true;
}

// Clearing the flag also moves the save point, against which Undo and Redo set the flag later.
// Setting it leaves the save point alone.
void EditorCore::SetModified(bool on) {
    modified_ = on;
    if (!on) undo_.MarkSavePoint();
}

// ---------------------------------------------------------------------------------------------
// Syntax and comment states

void EditorCore::SyntaxChanged() {
    // Both the character table and the comment states depend on the settings; the states are
    // worked out again as CommentOpenAt asks for them.
    stateChars_.Prepare(syntax_);
    routineCache_.line = -1;
    commentValid_ = 0;
    damage_.all = true;
}

namespace {
// Takes the comment state at the start of line and returns the one at the start of the next.
// scratch is used when the line is not stored in one piece, and is passed in so that a loop can
// reuse its memory.
bool ScanStored(const TextModel& text, const SyntaxSettings& s, const StateChars& chars,
                int32_t line, bool state, std::string& scratch) {
    const int32_t start = text.LineStart(line);
    const int32_t n = text.LineEnd(line) - start;
    ++gEditCounters.commentLines;
    gEditCounters.commentBytes += n;
    if (const char* p = text.PointerIfContiguous(start, n)) return ScanCommentState(s, chars, p, n, state);
    scratch.resize(size_t(n));
    if (n > 0) text.GetRange(scratch.data(), start, n);
    return ScanCommentState(s, chars, scratch.data(), n, state);
}
} // namespace

bool EditorCore::CommentOpenAt(int32_t line) {
    if (!syntax_.TracksBlockComments() || line <= 0) return false;
    line = std::min(line, LineCount() - 1);
    if (line < commentValid_) return marks_.CommentOpen(line);
    if (commentValid_ == 0) {
        marks_.SetCommentOpen(0, false);
        commentValid_ = 1;
    }
    WorkOutCommentStates(commentValid_ - 1, line);
    commentValid_ = line + 1;
    return marks_.CommentOpen(line);
}

// Expects the state of line from to be known and fills in those of from + 1 up to to; the text of
// line to itself is not scanned.
void EditorCore::WorkOutCommentStates(int32_t from, int32_t to) {
    bool state = marks_.CommentOpen(from);
    std::string scratch;
    auto lineByLine = [&](int32_t upTo) {
        for (; from < upTo; ++from) {
            state = ScanStored(text_, syntax_, stateChars_, from, state, scratch);
            marks_.SetCommentOpen(from + 1, state);
        }
    };
    if (to - from < 2 || !CanScanCommentRuns(syntax_, stateChars_)) {
        lineByLine(to);
        return;
    }
    // Runs of whole lines that lie in one stored piece of the text go in one scan; a line
    // split between pieces goes alone.
    while (from < to) {
        const int32_t a = text_.LineStart(from);
        int32_t inPiece = 0;
        const char* p = text_.SegmentAt(a, &inPiece);
        const int32_t pieceEnd = a + inPiece;
        int32_t upTo = to;
        if (pieceEnd < text_.LineStart(to)) {
            upTo = LineOf(pieceEnd); // the first line not wholly in the piece, unless it starts at its end
            // Line from itself runs past the piece, so no whole line is left to scan in one go.
            if (text_.LineStart(upTo) == a) {
                lineByLine(from + 1);
                continue;
            }
        }
        const int32_t b = text_.LineStart(upTo);
        gEditCounters.commentBytes += b - a;
        const int32_t base = from;
        state = ScanCommentRuns(syntax_, stateChars_, p, b - a, state,
                                [&](int32_t first, int32_t count, bool open) {
                                    marks_.SetCommentOpen(base + first, count, open);
                                });
        from = upTo;
    }
}

// Extends the known states by up to lines lines, so the work can be spread over several calls;
// true once the text is done. The sum is formed in 64 bits because lines may be large.
bool EditorCore::AdvanceCommentStates(int32_t lines) {
    if (CommentStatesComplete()) return true;
    const int32_t target = int32_t(std::min<int64_t>(int64_t(commentValid_) + lines, LineCount() - 1));
    CommentOpenAt(target);
    if (target >= LineCount() - 1) commentValid_ = LineCount();
    return CommentStatesComplete();
}

// Scans the edited lines again and stops there when the line after them still starts in the state
// it had. Otherwise that line's new state is stored and the known part ends behind it, so the rest
// is worked out on demand. Edits below the known part need nothing.
void EditorCore::UpdateCommentStates(int32_t firstLine, int32_t lastLine, int32_t lineDelta) {
    const int32_t validOld = commentValid_;
    if (!syntax_.TracksBlockComments() || validOld <= firstLine) return;
    std::string scratch;
    bool state = firstLine == 0 ? false : marks_.CommentOpen(firstLine);
    if (firstLine == 0) marks_.SetCommentOpen(0, false);
    for (int32_t l = firstLine; l <= lastLine; ++l) {
        state = ScanStored(text_, syntax_, stateChars_, l, state, scratch);
        if (l + 1 <= lastLine) marks_.SetCommentOpen(l + 1, state);
    }
    const int32_t next = lastLine + 1;
    if (next >= LineCount()) {
        commentValid_ = LineCount();
        return;
    }
    const int32_t lastOld = lastLine - lineDelta;
    const bool nextKnown = validOld > lastOld + 1;
    if (nextKnown && marks_.CommentOpen(next) == state) {
        commentValid_ = std::min(validOld + lineDelta, LineCount());
        return;
    }
    marks_.SetCommentOpen(next, state);
    commentValid_ = next + 1;
    if (nextKnown) damage_.From(next); // the colours below change
}

// ---------------------------------------------------------------------------------------------
// Blocks, markers and folds

void EditorCore::ClearBlockDefs() {
    defs_.clear();
    blockWords_.Build(defs_);
    routineCache_.line = -1;
}

// The word table holds indexes into defs_, so both change together. Markers already worked out are
// not touched here.
void EditorCore::AddBlockDef(BlockDef d) {
    defs_.push_back(std::move(d));
    blockWords_.Build(defs_);
    routineCache_.line = -1;
}

void EditorCore::UpdateBlockMarker(int32_t line) {
    ++gEditCounters.markerLines;
    // MarkableDef, with the walk up for flag 1 remembered while typing goes on in one line
    // without changing its head.
    const BlockFinder finder = Blocks();
    const BlockFinder::LineHead h = finder.Analyse(line);
    int32_t def = h.opens;
    if (def >= 0 && (defs_[size_t(def)].flags & kBlockAskBeforeMarking)) {
        RoutineCache& c = routineCache_;
        // The walk up may read thousands of lines, too much for each key typed. AfterEdit drops
        // the cached answer when other lines change.
        if (c.line != line || c.word != h.Word() || c.name != h.Name()) {
            c.line = line;
            c.word = std::string(h.Word());
            c.name = std::string(h.Name());
            c.belongs = finder.BelongsToRoutine(line, defs_[size_t(def)]);
        }
        if (c.belongs) def = -1;
    }
    const int m = marks_.Marker(line);
    marks_.SetBlockKnown(line, true);
    if (def < 0) {
        // Markers for open and folded blocks are taken back; a bookmark stays. The fold goes with
        // its marker, since nothing would be left to open it with.
        if (m == kMarkerOpenBlock || m == kMarkerFoldedBlock) {
            if (marks_.FoldAt(line)) {
                marks_.RemoveFold(line);
                damage_.all = true;
            }
            marks_.SetMarker(line, kMarkerNone);
            marks_.SetDivider(line, false);
            marks_.SetSegment(line, false);
        }
        return;
    }
    const uint32_t flags = defs_[size_t(def)].flags;
    if (m != kMarkerBookmark)
        marks_.SetMarker(line, marks_.FoldAt(line) ? kMarkerFoldedBlock : kMarkerOpenBlock);
    marks_.SetDivider(line, flags & kBlockDivider);
    marks_.SetSegment(line, flags & kBlockSegment);
    marks_.SetBlockKnown(line, true);
}

void EditorCore::RescanBlocks() {
    marks_.ForgetBlocks();
    damage_.all = true;
}

void EditorCore::EnsureMarkers(int32_t first, int32_t last) {
    if (defs_.empty()) return;
    first = std::max(first, 0);
    last = std::min(last, LineCount() - 1);
    for (int32_t l = first; l <= last; ++l) EnsureMarker(l);
}

int32_t EditorCore::OpensBlock(int32_t line, std::string_view startWord) const {
    if (line < 0 || line >= LineCount()) return -1;
    return Blocks().Opens(line, startWord) ? line : -1;
}

bool EditorCore::BelongsToRoutine(int32_t line, const BlockDef& d) const {
    return Blocks().BelongsToRoutine(line, d);
}

int EditorCore::Marker(int32_t line) {
    if (line < 0 || line >= LineCount()) return kMarkerNone;
    EnsureMarker(line);
    return marks_.Marker(line);
}

bool EditorCore::Divider(int32_t line) {
    if (line < 0 || line >= LineCount()) return false;
    EnsureMarker(line);
    return marks_.Divider(line);
}

bool EditorCore::Segment(int32_t line) {
    if (line < 0 || line >= LineCount()) return false;
    EnsureMarker(line);
    return marks_.Segment(line);
}

void EditorCore::SetMarker(int32_t line, int marker) {
    if (line < 0 || line >= LineCount()) return;
    EnsureMarker(line); // what is set now is not overwritten when the line is first shown
    if (marker != kMarkerFoldedBlock && marker != 8 && marks_.FoldAt(line)) {
        // A fold must keep a marker to be opened with.
        marks_.RemoveFold(line);
        damage_.all = true;
    }
    marks_.SetMarker(line, marker);
    damage_.Lines(line, line);
}

void EditorCore::SetBackground(int32_t line, int back) {
    if (line < 0 || line >= LineCount()) return;
    if (marks_.Background(line) == (back & 3)) return;
    marks_.SetBackground(line, back);
    damage_.Lines(line, line);
}

void EditorCore::SetDivider(int32_t line, bool on) {
    if (line < 0 || line >= LineCount() || marks_.Divider(line) == on) return;
    marks_.SetDivider(line, on);
    damage_.Lines(line, line);
}

void EditorCore::SetSegment(int32_t line, bool on) {
    if (line < 0 || line >= LineCount() || marks_.Segment(line) == on) return;
    marks_.SetSegment(line, on);
    damage_.Lines(line, line);
}

// Block markers are filled in lazily, so they have to be known for the whole text before a search;
// bookmarks are not set by block finding and can be searched at once.
int32_t EditorCore::NextMarker(int32_t from, int marker) {
    if (marker != kMarkerBookmark) EnsureAllMarkers();
    return marks_.NextWithMarker(from, marker);
}

int32_t EditorCore::PreviousMarker(int32_t from, int marker) {
    if (marker != kMarkerBookmark) EnsureAllMarkers();
    return marks_.PreviousWithMarker(from, marker);
}

void EditorCore::RemoveAllMarkers(int marker) {
    if (marker != kMarkerBookmark) EnsureAllMarkers();
    if (marker == kMarkerFoldedBlock || marker == 8) UnfoldAll();
    for (int32_t l : marks_.RemoveAllMarkers(marker)) damage_.Lines(l, l);
}

// A caret inside folded lines moves to the start of the nearest shown line above, and the
// selection is dropped with it.
void EditorCore::KeepCaretShown() {
    const int32_t line = LineOf(caret_);
    if (!marks_.IsHidden(line)) return;
    anchor_ = caret_ = text_.LineStart(marks_.ShownAtOrBefore(line));
}

// True means the line is folded afterwards, also when it was before. It fails when the line opens
// no block or the block has no end.
bool EditorCore::Fold(int32_t line) {
    if (line < 0 || line >= LineCount()) return false;
    if (marks_.FoldAt(line)) return true;
    const int32_t end = Blocks().FindEnd(line);
    if (end <= line) return false;
    marks_.AddFold(line, end);
    KeepCaretShown();
    damage_.all = true;
    return true;
}

bool EditorCore::Unfold(int32_t line) {
    if (!marks_.RemoveFold(line)) return false;
    damage_.all = true;
    return true;
}

// Replaces the existing folds by one for each block that ends. ForEachBlock reports in order of
// start line, so comparing with the last entry is enough to keep one fold a line.
void EditorCore::FoldAll() {
    std::vector<FoldRange> folds;
    Blocks().ForEachBlock([&](int32_t s, int32_t e, int32_t) {
        if (folds.empty() || folds.back().start != s) folds.push_back(FoldRange{s, e});
    });
    marks_.SetFolds(std::move(folds));
    KeepCaretShown();
    damage_.all = true;
}

void EditorCore::UnfoldAll() {
    if (marks_.Folds().empty()) return;
    marks_.RemoveAllFolds();
    damage_.all = true;
}

void EditorCore::ShowLine(int32_t line) {
    std::vector<int32_t> hiding = marks_.FoldsHiding(line);
    for (int32_t s : hiding) marks_.RemoveFold(s);
    if (!hiding.empty()) damage_.all = true;
}

int32_t EditorCore::Find(std::string_view needle, int32_t from, int32_t to, uint32_t flags) const {
    return FindText(text_, syntax_.classes, needle, from, to, flags);
}

} // namespace tesk::code_editor
