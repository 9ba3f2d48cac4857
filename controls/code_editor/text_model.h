#pragma once
// The text of one editor: its bytes in chunks of about a megabyte, each a gap buffer, and the
// index of line starts. An edit moves at most one chunk's bytes, however far it is from the
// last one, so a jump across a text of hundreds of megabytes costs no more than a keystroke.
// A line ends after its LF; the bytes are kept exactly as given (CR LF from the program,
// anything from a stream).
#include <cstdint>
#include <memory>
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

// Chunks of text models made from now on hold about this many bytes (tests make them tiny so
// that every edit crosses them); 0 restores the default.
void SetTextChunkBytesForTests(int32_t bytes);

class TextModel {
  public:
    TextModel();

    int32_t Length() const { return length_; }
    char CharAt(int32_t pos) const {
        if (pos < 0 || pos >= length_) return '\0';
        const int32_t k = ChunkAt(pos);
        return chunks_[size_t(k)]->ValueAt(pos - starts_[size_t(k)]);
    }
    void GetRange(char* out, int32_t pos, int32_t len) const;
    std::string Text(int32_t pos, int32_t len) const;
    std::string All() const { return Text(0, Length()); }
    // The bytes in place when [pos, pos + len) is stored in one piece, else null.
    const char* PointerIfContiguous(int32_t pos, int32_t len) const;
    // The stored pieces of [pos, pos + len), in order: f(bytes, position, count).
    template <typename F> void ForEachSegment(int32_t pos, int32_t len, F&& f) const {
        if (len <= 0) return;
        const int32_t end = pos + len;
        for (int32_t k = ChunkAt(pos); k < int32_t(chunks_.size()) && pos < end; ++k) {
            const SplitVector<char>& c = *chunks_[size_t(k)];
            const int32_t base = starts_[size_t(k)];
            const struct {
                const char* p;
                int32_t at, n;
            } parts[2] = {{c.Part1(), base, c.Part1Length()},
                          {c.Part2(), base + c.Part1Length(), c.Part2Length()}};
            for (const auto& part : parts) {
                const int32_t a = std::max(pos, part.at), b = std::min(end, part.at + part.n);
                if (a < b) {
                    f(part.p + (a - part.at), a, b - a);
                    pos = b;
                }
            }
        }
    }
    // The stored piece that holds pos (pos < Length()): its bytes from pos on and how many.
    const char* SegmentAt(int32_t pos, int32_t* count) const;

    int32_t LineCount() const { return lines_.Lines(); }
    // Clamped: a line past the last gives the length of the text.
    int32_t LineStart(int32_t line) const {
        if (line <= 0) return 0;
        if (line >= lines_.Lines()) return length_;
        return lines_.Start(line);
    }
    int32_t LineFromPosition(int32_t pos) const { return lines_.LineFromPosition(pos); }
    // The position of the line's break (its CR when the break is CR LF), or the end of text.
    int32_t LineEnd(int32_t line) const;
    int32_t LineLength(int32_t line) const { return LineEnd(line) - LineStart(line); }
    std::string LineText(int32_t line) const; // without its break

    // Room for bytes more text holding lines more line breaks, put in at pos after removed
    // bytes there are taken out, so that the edit allocates nothing; throws std::bad_alloc,
    // the text unchanged, when it cannot be had. EnsureRoomPerLine: room for unit bytes at the
    // start of each line of [first, last].
    void EnsureRoom(int32_t pos, int32_t removed, int32_t bytes, int32_t lines);
    void EnsureRoomPerLine(int32_t first, int32_t last, int32_t unit);
    LineChange Insert(int32_t pos, const char* s, int32_t len);
    LineChange Delete(int32_t pos, int32_t len);
    void Clear();

    // Streaming in: BeginLoad empties the text; each chunk is written into LoadSpace and
    // committed; EndLoad trims the spare room.
    void BeginLoad(int64_t sizeHint);
    char* LoadSpace(int32_t want);
    void CommitLoad(int32_t n);
    void EndLoad();

    int64_t TextMemoryBytes() const;
    int64_t IndexMemoryBytes() const { return lines_.MemoryBytes(); }

  private:
    using Chunk = SplitVector<char>;
    int32_t ChunkAt(int32_t pos) const; // the chunk holding pos; the last one for the end
    // The chunk an insert at pos goes into: where the gap already is when pos is a boundary.
    int32_t ChunkForInsert(int32_t pos) const;
    void Shift(int32_t fromChunk, int32_t delta) {
        for (size_t k = size_t(fromChunk); k < starts_.size(); ++k)
            starts_[k] += delta;
    }
    void InsertBig(int32_t k, int32_t pos, const char* s, int32_t len);
    void SplitIfLarge(int32_t k);

    std::vector<std::unique_ptr<Chunk>> chunks_; // never empty
    std::vector<int32_t> starts_;                // position of each chunk's first byte
    int32_t length_ = 0;
    mutable int32_t lastChunk_ = 0;
    int32_t chunkBytes_;
    LineIndex lines_;
    std::vector<int32_t> loadStarts_;
};

} // namespace tesk::code_editor
