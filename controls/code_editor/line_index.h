#pragma once
// Start positions of the lines. Typing shifts every later start by one; instead of touching
// them all, the shift is kept as a pending step that applies to all lines after one line and
// is folded in lazily as edits move around (so typing is O(1) amortised).
#include <cstdint>
#include <vector>

#include "controls/code_editor/split_vector.h"

namespace tesk::code_editor {

class LineIndex {
public:
    LineIndex() { Reset(); }

    // One empty line.
    void Reset();

    int32_t Lines() const { return starts_.Length() - 1; }
    // line in [0, Lines()]; Start(Lines()) is the length of the text.
    int32_t Start(int32_t line) const {
        int32_t pos = starts_.ValueAt(line);
        if (line > stepLine_) pos += stepLength_;
        return pos;
    }
    int32_t LineFromPosition(int32_t pos) const;

    // The text of line grew (or shrank) by delta.
    void InsertText(int32_t line, int32_t delta);
    // A new line number line (>= 1) starting at pos.
    void InsertLine(int32_t line, int32_t pos);
    void RemoveLine(int32_t line);

    // Bulk load: after Reset, the starts of the lines after the first, in order, then the final
    // length of the text.
    void AppendStarts(const int32_t* starts, int32_t count);
    void SetTextLength(int32_t length);
    void Compact(int32_t spareLines) { starts_.Compact(spareLines); }
    void Reserve(int32_t lines) { starts_.Reserve(lines + 1); }
    // Room for count more lines (see SplitVector::EnsureGap).
    void EnsureRoom(int32_t count) { starts_.EnsureGap(count); }

    // Bytes held, for the memory figures of the benchmarks.
    int64_t MemoryBytes() const {
        return int64_t(starts_.Capacity()) * 4 + int64_t(sample_.capacity()) * 4;
    }

private:
    void ApplyStep(int32_t lineUpTo);
    void BackStep(int32_t lineDownTo);
    void BuildSample() const;
    void Drifted(int64_t bytes, int32_t lines) {
        driftBytes_ += bytes < 0 ? -bytes : bytes;
        driftLines_ += lines;
    }

    SplitVector<int32_t> starts_;
    int32_t stepLine_ = 0;
    int32_t stepLength_ = 0;
    mutable int32_t lastLine_ = 0; // lookups cluster around the caret
    // Every kSampleStep-th line start as it was when last sampled: small enough to stay in the
    // cache, it turns the first probe of a lookup into one near the answer. Edits since make
    // it a worse guess, never a wrong answer; enough of them and it is taken again.
    static constexpr int32_t kSampleStep = 256;
    mutable std::vector<int32_t> sample_;
    mutable int64_t driftBytes_ = 0;
    mutable int32_t driftLines_ = 1 << 30;
};

} // namespace tesk::code_editor
