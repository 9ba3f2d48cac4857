#pragma once
// The text of one editor: a gap buffer of bytes and the index of line starts. A line ends
// after its LF; the bytes are kept exactly as given (CR LF from the program, anything from a
// stream).
#include <cstdint>
#include <string>
#include <vector>

#include "controls/code_editor/line_index.h"
#include "controls/code_editor/split_vector.h"

namespace tesk::code_editor {

// What an edit did to the lines: at line, count lines were added or removed after it.
struct LineChange {
    int32_t line = 0;
    int32_t linesAdded = 0;
    int32_t linesRemoved = 0;
};

class TextModel {
public:
    int32_t Length() const { return text_.Length(); }
    char CharAt(int32_t pos) const {
        return pos >= 0 && pos < text_.Length() ? text_.ValueAt(pos) : '\0';
    }
    void GetRange(char* out, int32_t pos, int32_t len) const { text_.GetRange(out, pos, len); }
    std::string Text(int32_t pos, int32_t len) const;
    std::string All() const { return Text(0, Length()); }
    // A contiguous view; may move the gap (costs the distance).
    const char* RangePointer(int32_t pos, int32_t len) { return text_.RangePointer(pos, len); }
    // The bytes in place when [pos, pos + len) does not straddle the gap, else null.
    const char* PointerIfContiguous(int32_t pos, int32_t len) const {
        const int32_t p1 = text_.Part1Length();
        if (pos + len <= p1) return text_.Part1() + pos;
        if (pos >= p1) return text_.Part2() + (pos - p1);
        return nullptr;
    }

    int32_t LineCount() const { return lines_.Lines(); }
    // Clamped: a line past the last gives the length of the text.
    int32_t LineStart(int32_t line) const {
        if (line <= 0) return 0;
        if (line >= lines_.Lines()) return text_.Length();
        return lines_.Start(line);
    }
    int32_t LineFromPosition(int32_t pos) const { return lines_.LineFromPosition(pos); }
    // The position of the line's break (its CR when the break is CR LF), or the end of text.
    int32_t LineEnd(int32_t line) const;
    int32_t LineLength(int32_t line) const { return LineEnd(line) - LineStart(line); }
    std::string LineText(int32_t line) const; // without its break

    // Room for bytes more text holding lines more line breaks, so the inserts that follow
    // allocate nothing; throws std::bad_alloc, the text unchanged, when it cannot be had.
    void EnsureRoom(int32_t bytes, int32_t lines) {
        text_.EnsureGap(bytes);
        lines_.EnsureRoom(lines);
    }
    LineChange Insert(int32_t pos, const char* s, int32_t len);
    LineChange Delete(int32_t pos, int32_t len);
    void Clear();

    // Streaming in: BeginLoad empties the text (sizeHint > 0 reserves room up front); each
    // chunk is written into LoadSpace and committed; EndLoad trims the spare room.
    void BeginLoad(int64_t sizeHint);
    char* LoadSpace(int32_t want);
    void CommitLoad(int32_t n);
    void EndLoad();

    // The two stored halves of the text, for scans that must not move the gap.
    const char* Part1() const { return text_.Part1(); }
    int32_t Part1Length() const { return text_.Part1Length(); }
    const char* Part2() const { return text_.Part2(); }
    int32_t Part2Length() const { return text_.Part2Length(); }

    int64_t TextMemoryBytes() const { return text_.Capacity(); }
    int64_t IndexMemoryBytes() const { return lines_.MemoryBytes(); }

private:
    SplitVector<char> text_;
    LineIndex lines_;
    std::vector<int32_t> loadStarts_;
    int64_t loadHint_ = 0;
};

} // namespace tesk::code_editor
