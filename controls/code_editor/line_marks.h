#pragma once
// What the editor keeps per line besides the text: marker, background, divider and segment
// marks, the comment state at the line's start, bookmarks and folded blocks. One byte per line
// in a gap buffer that follows the line edits; bookmarks and folds are kept sparse, so finding
// the next bookmark and mapping shown rows to lines stay logarithmic.
#include <cstdint>
#include <vector>

#include "controls/code_editor/split_vector.h"

namespace tesk::code_editor {

// Markers (messages 0x7EF / 0x7F0).
inline constexpr int kMarkerNone = 0;
inline constexpr int kMarkerOpenBlock = 1;
inline constexpr int kMarkerFoldedBlock = 2;
inline constexpr int kMarkerBookmark = 3;

// Line backgrounds (message 0x7ED): 1 is the comment-style highlight, 2 the caret line, 3 the
// error line.
inline constexpr int kBackgroundNone = 0;
inline constexpr int kBackgroundCaretLine = 2;
inline constexpr int kBackgroundErrorLine = 3;

// A folded block: the lines start + 1 .. end are hidden.
struct FoldRange {
    int32_t start;
    int32_t end;
};

class LineMarks {
public:
    LineMarks() { Reset(1); }
    void Reset(int32_t lines);
    int32_t Lines() const { return attrs_.Length(); }

    int Marker(int32_t line) const { return Get(line) & kMarkerBits; }
    void SetMarker(int32_t line, int marker); // the fold itself is the caller's business
    int Background(int32_t line) const { return (Get(line) & kBackBits) >> 2; }
    void SetBackground(int32_t line, int back) {
        Put(line, uint8_t((Get(line) & ~kBackBits) | ((back & 3) << 2)));
    }
    bool Divider(int32_t line) const { return Get(line) & kDividerBit; }
    void SetDivider(int32_t line, bool on) { Flag(line, kDividerBit, on); }
    bool Segment(int32_t line) const { return Get(line) & kSegmentBit; }
    void SetSegment(int32_t line, bool on) { Flag(line, kSegmentBit, on); }
    bool CommentOpen(int32_t line) const { return Get(line) & kCommentBit; }
    void SetCommentOpen(int32_t line, bool on) { Flag(line, kCommentBit, on); }
    // The same for count lines from first (a run a bulk scan found in one state).
    void SetCommentOpen(int32_t first, int32_t count, bool on);
    // Whether the line's block marker, divider and segment marks are worked out (they are
    // found lazily, line by line, when first asked for).
    bool BlockKnown(int32_t line) const { return Get(line) & kKnownBit; }
    void SetBlockKnown(int32_t line, bool on) { Flag(line, kKnownBit, on); }
    void ForgetBlocks();

    // Line edits: count new lines now at index at; count lines removed from index at.
    void LinesInserted(int32_t at, int32_t count);
    void LinesRemoved(int32_t at, int32_t count);
    // Room for count more lines (see SplitVector::EnsureGap).
    void EnsureRoom(int32_t count) { attrs_.EnsureGap(count); }

    // The next line after from (-1: from the start) / the previous before from with the
    // marker, or -1.
    int32_t NextWithMarker(int32_t from, int marker) const;
    int32_t PreviousWithMarker(int32_t from, int marker) const;
    bool AnyWithMarker(int marker) const;
    // Clears the marker wherever it is; returns the lines touched (for repainting).
    std::vector<int32_t> RemoveAllMarkers(int marker);

    // Folds. AddFold keeps the folds sorted and sets the folded marker; RemoveFold gives the
    // line the open-block marker back.
    bool IsFoldStart(int32_t line) const;
    const FoldRange* FoldAt(int32_t line) const;
    void AddFold(int32_t start, int32_t end);
    bool RemoveFold(int32_t start);
    // Replaces all folds at once (fold all): sorted by start, no two with the same start.
    void SetFolds(std::vector<FoldRange> folds);
    void RemoveAllFolds();
    const std::vector<FoldRange>& Folds() const { return folds_; }
    // The starts of the folds that hide line (outermost first).
    std::vector<int32_t> FoldsHiding(int32_t line) const;

    bool IsHidden(int32_t line) const;
    int32_t HiddenCount() const;
    int32_t VisibleLines() const { return Lines() - HiddenCount(); }
    // The row a shown line is drawn in (a hidden line gives the row of the line hiding it).
    int32_t RowOfLine(int32_t line) const;
    int32_t LineOfRow(int32_t row) const;
    // The first shown line at or after / at or before line.
    int32_t ShownAtOrAfter(int32_t line) const;
    int32_t ShownAtOrBefore(int32_t line) const;

    int64_t MemoryBytes() const { return attrs_.Capacity(); }

private:
    static constexpr uint8_t kMarkerBits = 0x03;
    static constexpr uint8_t kBackBits = 0x0C;
    static constexpr uint8_t kDividerBit = 0x10;
    static constexpr uint8_t kSegmentBit = 0x20;
    static constexpr uint8_t kCommentBit = 0x40;
    static constexpr uint8_t kKnownBit = 0x80;

    uint8_t Get(int32_t line) const {
        return line >= 0 && line < attrs_.Length() ? attrs_.ValueAt(line) : 0;
    }
    void Put(int32_t line, uint8_t v) {
        if (line >= 0 && line < attrs_.Length()) attrs_.SetValueAt(line, v);
    }
    void Flag(int32_t line, uint8_t bit, bool on) {
        Put(line, uint8_t(on ? (Get(line) | bit) : (Get(line) & ~bit)));
    }

    // Hidden ranges: the union of the folds, merged, with the count hidden before each.
    struct Hidden {
        int32_t first;
        int32_t last;
        int32_t before;
    };
    const std::vector<Hidden>& HiddenRanges() const;

    SplitVector<uint8_t> attrs_;
    std::vector<int32_t> bookmarks_; // sorted
    std::vector<FoldRange> folds_;        // sorted by start
    mutable std::vector<Hidden> hidden_;
    mutable bool hiddenDirty_ = true;
};

} // namespace tesk::code_editor
