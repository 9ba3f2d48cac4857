#include "controls/code_editor/text_model.h"

#include <algorithm>
#include <new>

#include "controls/code_editor/byte_scan.h"

namespace tesk::code_editor {

namespace {

constexpr int32_t kDefaultChunkBytes = 1 << 20;
int32_t gChunkBytes = kDefaultChunkBytes;

} // namespace

void SetTextChunkBytesForTests(int32_t bytes) {
    gChunkBytes = bytes > 0 ? bytes : kDefaultChunkBytes;
}

TextModel::TextModel() : chunkBytes_(gChunkBytes) {
    chunks_.push_back(std::make_unique<Chunk>());
    starts_.push_back(0);
}

int32_t TextModel::ChunkAt(int32_t pos) const {
    const int32_t n = int32_t(chunks_.size());
    const int32_t c = lastChunk_;
    if (c < n && pos >= starts_[size_t(c)] &&
        pos < starts_[size_t(c)] + chunks_[size_t(c)]->Length())
        return c;
    if (pos >= length_) return n - 1;
    // The last chunk starting at or before pos that holds bytes (chunks are never empty but
    // for a lone empty one).
    int32_t k =
        int32_t(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
    k = std::clamp(k, 0, n - 1);
    lastChunk_ = k;
    return k;
}

int32_t TextModel::ChunkForInsert(int32_t pos) const {
    int32_t k = ChunkAt(pos);
    // At a boundary the end of the chunk before will do as well; it is chosen when its gap is
    // already there or the other's is not.
    if (k > 0 && pos == starts_[size_t(k)]) {
        const Chunk& before = *chunks_[size_t(k - 1)];
        const Chunk& here = *chunks_[size_t(k)];
        if (before.Part1Length() == before.Length() || here.Part1Length() != 0) --k;
    }
    return k;
}

void TextModel::GetRange(char* out, int32_t pos, int32_t len) const {
    ForEachSegment(pos, len, [&](const char* p, int32_t at, int32_t n) {
        std::memcpy(out + (at - pos), p, size_t(n));
    });
}

std::string TextModel::Text(int32_t pos, int32_t len) const {
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    std::string s(size_t(len), '\0');
    if (len > 0) GetRange(s.data(), pos, len);
    return s;
}

const char* TextModel::PointerIfContiguous(int32_t pos, int32_t len) const {
    if (pos < 0 || len < 0 || pos + len > length_) return nullptr;
    if (pos == length_) return len == 0 ? "" : nullptr;
    const int32_t k = ChunkAt(pos);
    const Chunk& c = *chunks_[size_t(k)];
    const int32_t off = pos - starts_[size_t(k)];
    if (off + len > c.Length()) return nullptr;
    const int32_t p1 = c.Part1Length();
    if (off + len <= p1) return c.Part1() + off;
    if (off >= p1) return c.Part2() + (off - p1);
    return nullptr;
}

const char* TextModel::SegmentAt(int32_t pos, int32_t* count) const {
    const int32_t k = ChunkAt(pos);
    const Chunk& c = *chunks_[size_t(k)];
    const int32_t off = pos - starts_[size_t(k)];
    const int32_t p1 = c.Part1Length();
    if (off < p1) {
        *count = p1 - off;
        return c.Part1() + off;
    }
    *count = c.Length() - off;
    return c.Part2() + (off - p1);
}

int32_t TextModel::LineEnd(int32_t line) const {
    if (line < 0) line = 0;
    if (line >= lines_.Lines() - 1) return length_;
    int32_t next = lines_.Start(line + 1); // just after the LF
    int32_t end = next - 1;
    if (end > lines_.Start(line) && CharAt(end - 1) == '\r') --end;
    return end;
}

std::string TextModel::LineText(int32_t line) const {
    int32_t start = LineStart(line);
    return Text(start, LineEnd(line) - start);
}

void TextModel::EnsureRoom(int32_t pos, int32_t removed, int32_t bytes, int32_t lines) {
    pos = std::clamp(pos, 0, length_);
    const int32_t end = std::clamp(pos + std::max(removed, 0), pos, length_);
    if (bytes >= chunkBytes_ / 2) {
        // A big insert goes into chunks of its own, made as it is put in (and a copy of the
        // rest of the chunk it splits): whether that room is there is found by trying for it.
        std::vector<std::unique_ptr<Chunk>> trial;
        for (int32_t left = bytes + chunkBytes_; left > 0; left -= chunkBytes_) {
            trial.push_back(std::make_unique<Chunk>());
            trial.back()->Reserve(std::min(left, chunkBytes_) + chunkBytes_ / 16);
        }
        chunks_.reserve(chunks_.size() + trial.size() + 1);
        starts_.reserve(starts_.size() + trial.size() + 1);
    } else if (bytes > 0) {
        // After the removal the insert goes into the chunk before pos or the one holding end.
        if (pos > 0) chunks_[size_t(ChunkAt(pos - 1))]->EnsureGap(bytes);
        chunks_[size_t(ChunkAt(end))]->EnsureGap(bytes);
    }
    lines_.EnsureRoom(lines);
}

void TextModel::EnsureRoomPerLine(int32_t first, int32_t last, int32_t unit) {
    if (unit <= 0 || last < first) return;
    first = std::max(first, 0);
    last = std::min(last, LineCount() - 1);
    // Per chunk, the lines that start in it or at either of its ends (a line start on a
    // boundary may go into either chunk).
    const int32_t a = LineStart(first), b = LineStart(last);
    for (int32_t k = ChunkAt(a > 0 ? a - 1 : 0);
         k < int32_t(chunks_.size()) && starts_[size_t(k)] <= b; ++k) {
        const int32_t cs = starts_[size_t(k)], ce = cs + chunks_[size_t(k)]->Length();
        int32_t lo = LineFromPosition(cs);
        if (LineStart(lo) < cs) ++lo;
        const int32_t hi = std::min(last, LineFromPosition(ce));
        lo = std::max(lo, first);
        if (hi >= lo)
            chunks_[size_t(k)]->EnsureGap(
                int32_t(std::min<int64_t>(int64_t(hi - lo + 1) * unit, INT32_MAX / 2)));
    }
}

void TextModel::InsertBig(int32_t k, int32_t pos, const char* s, int32_t len) {
    // The chunk is split at pos and the text goes between, in chunks of its own. Everything is
    // made before anything changes.
    Chunk& c = *chunks_[size_t(k)];
    const int32_t off = pos - starts_[size_t(k)];
    std::vector<std::unique_ptr<Chunk>> made;
    for (int32_t at = 0; at < len; at += chunkBytes_) {
        const int32_t n = std::min(len - at, chunkBytes_);
        made.push_back(std::make_unique<Chunk>());
        made.back()->Reserve(n + chunkBytes_ / 16);
        made.back()->InsertFromArray(0, s + at, n);
    }
    std::unique_ptr<Chunk> tail;
    if (off < c.Length()) {
        tail = std::make_unique<Chunk>();
        const int32_t n = c.Length() - off;
        tail->Reserve(n + chunkBytes_ / 16);
        c.GapTo(off);
        tail->InsertFromArray(0, c.Part2(), n);
    }
    const size_t extra = made.size() + (tail ? 1 : 0);
    chunks_.reserve(chunks_.size() + extra);
    starts_.reserve(starts_.size() + extra);
    if (tail) c.DeleteRange(off, c.Length() - off);
    int32_t at = pos;
    size_t where = size_t(k) + 1;
    for (auto& m : made) {
        const int32_t n = m->Length();
        chunks_.insert(chunks_.begin() + std::ptrdiff_t(where), std::move(m));
        starts_.insert(starts_.begin() + std::ptrdiff_t(where), at);
        at += n;
        ++where;
    }
    if (tail) {
        chunks_.insert(chunks_.begin() + std::ptrdiff_t(where), std::move(tail));
        starts_.insert(starts_.begin() + std::ptrdiff_t(where), at);
        ++where;
    }
    Shift(int32_t(where), len);
    // A chunk left empty by the split (the insert at its start) goes.
    if (chunks_[size_t(k)]->Length() == 0 && chunks_.size() > 1) {
        chunks_.erase(chunks_.begin() + k);
        starts_.erase(starts_.begin() + k);
    }
    lastChunk_ = 0;
}

void TextModel::SplitIfLarge(int32_t k) {
    // Typing into one chunk for long makes it grow; past a few times its size it is halved, so
    // that moving its gap stays cheap. Only when the memory is there: this is no part of the edit.
    Chunk& c = *chunks_[size_t(k)];
    if (c.Length() <= 4 * chunkBytes_) return;
    try {
        const int32_t half = c.Length() / 2;
        auto tail = std::make_unique<Chunk>();
        tail->Reserve(c.Length() - half + chunkBytes_ / 16);
        chunks_.reserve(chunks_.size() + 1);
        starts_.reserve(starts_.size() + 1);
        c.GapTo(half);
        tail->InsertFromArray(0, c.Part2(), c.Length() - half);
        c.DeleteRange(half, c.Length() - half);
        chunks_.insert(chunks_.begin() + k + 1, std::move(tail));
        starts_.insert(starts_.begin() + k + 1, starts_[size_t(k)] + half);
        lastChunk_ = 0;
    } catch (const std::bad_alloc&) {
    }
}

LineChange TextModel::Insert(int32_t pos, const char* s, int32_t len) {
    LineChange change;
    if (len <= 0) return change;
    pos = std::clamp(pos, 0, Length());
    change.line = lines_.LineFromPosition(pos);
    const int32_t k = ChunkForInsert(pos);
    if (len >= chunkBytes_ / 2) {
        InsertBig(k, pos, s, len);
    } else {
        chunks_[size_t(k)]->InsertFromArray(pos - starts_[size_t(k)], s, len);
        Shift(k + 1, len);
    }
    length_ += len;
    lines_.InsertText(change.line, len);
    int32_t lineInsert = change.line + 1;
    ForEachByte(s, len, '\n', [&](int32_t i) { lines_.InsertLine(lineInsert++, pos + i + 1); });
    change.linesAdded = lineInsert - change.line - 1;
    if (len < chunkBytes_ / 2) SplitIfLarge(k);
    return change;
}

LineChange TextModel::Delete(int32_t pos, int32_t len) {
    LineChange change;
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    if (len <= 0) return change;
    change.line = lines_.LineFromPosition(pos);
    if (pos == 0 && len == Length()) {
        change.linesRemoved = LineCount() - 1;
        Clear();
        return change;
    }
    int32_t breaks = 0;
    ForEachSegment(pos, len,
                   [&](const char* p, int32_t, int32_t n) { breaks += CountByte(p, n, '\n'); });
    lines_.InsertText(change.line, -len);
    for (int32_t i = 0; i < breaks; ++i)
        lines_.RemoveLine(change.line + 1);
    // Chunk by chunk from the last one touched; chunks left empty go.
    const int32_t end = pos + len;
    int32_t first = ChunkAt(pos), last = ChunkAt(end - 1);
    for (int32_t k = last; k >= first; --k) {
        Chunk& c = *chunks_[size_t(k)];
        const int32_t base = starts_[size_t(k)];
        const int32_t a = std::max(pos, base) - base, b = std::min(end, base + c.Length()) - base;
        c.DeleteRange(a, b - a);
    }
    Shift(last + 1, -len);
    for (int32_t k = last; k > first; --k)
        starts_[size_t(k)] = pos;
    for (int32_t k = last; k >= first && chunks_.size() > 1; --k) {
        if (chunks_[size_t(k)]->Length() == 0) {
            chunks_.erase(chunks_.begin() + k);
            starts_.erase(starts_.begin() + k);
        }
    }
    lastChunk_ = 0;
    length_ -= len;
    change.linesRemoved = breaks;
    return change;
}

void TextModel::Clear() {
    // A small buffer is kept for the text that usually follows; a big one goes back.
    if (chunks_.size() > 1 || chunks_[0]->Capacity() > (1 << 20)) {
        chunks_.clear();
        chunks_.push_back(std::make_unique<Chunk>());
    } else {
        chunks_[0]->DeleteRange(0, chunks_[0]->Length());
    }
    starts_.assign(1, 0);
    length_ = 0;
    lastChunk_ = 0;
    lines_.Reset();
}

void TextModel::BeginLoad(int64_t sizeHint) {
    chunks_.clear();
    chunks_.push_back(std::make_unique<Chunk>());
    starts_.assign(1, 0);
    length_ = 0;
    lastChunk_ = 0;
    lines_.Reset();
    loadStarts_.clear();
    if (sizeHint > 0 && sizeHint < INT32_MAX) {
        const size_t chunks = size_t(sizeHint / chunkBytes_ + 2);
        chunks_.reserve(chunks);
        starts_.reserve(chunks);
        // Room for the lines the file will likely have, judged from its size, so the index
        // is not copied over and over as it grows.
        const int64_t estimate = sizeHint / 24 + 1024;
        if (estimate < INT32_MAX / 8) lines_.Reserve(int32_t(estimate));
    }
}

char* TextModel::LoadSpace(int32_t want) {
    if (int64_t(length_) + want >= INT32_MAX) throw std::bad_alloc();
    Chunk* c = chunks_.back().get();
    if (c->GapLength() < want) {
        if (c->Length() >= chunkBytes_) {
            // A full chunk: the next one, with a little room for the edits to come.
            chunks_.push_back(std::make_unique<Chunk>());
            starts_.push_back(length_);
            c = chunks_.back().get();
            c->Reserve(want + want / 16);
        } else {
            // Reads smaller than asked for fill a chunk first (its room doubling), so that
            // a stream of short reads does not leave most of each chunk empty.
            const int64_t grown = std::max<int64_t>(int64_t(c->Length()) + want + want / 16,
                                                    std::min<int64_t>(int64_t(c->Capacity()) * 2,
                                                                      chunkBytes_ + chunkBytes_ / 16));
            c->Reserve(int32_t(grown));
        }
    }
    return c->AppendSpace(want);
}

void TextModel::CommitLoad(int32_t n) {
    if (n <= 0) return;
    Chunk& c = *chunks_.back();
    const int32_t base = length_;
    const char* p = c.Part1() + c.Length(); // the gap is at the end while loading
    loadStarts_.clear();
    ForEachByte(p, n, '\n', [&](int32_t i) { loadStarts_.push_back(base + i + 1); });
    c.CommitAppend(n);
    length_ += n;
    lines_.AppendStarts(loadStarts_.data(), int32_t(loadStarts_.size()));
    lines_.SetTextLength(length_);
}

void TextModel::EndLoad() {
    // A last chunk much bigger than its text gives the rest back.
    Chunk& c = *chunks_.back();
    if (c.Capacity() > int64_t(c.Length()) + 2 * (c.Length() / 16 + 4096))
        c.Compact(std::max(c.Length() / 16, 4096));
    if (chunks_.size() > 1 && chunks_.back()->Length() == 0) {
        chunks_.pop_back();
        starts_.pop_back();
    }
    // The index may keep up to an eighth spare (4.5 bytes a line); more goes back.
    if (lines_.MemoryBytes() > int64_t(LineCount()) * 4 + int64_t(LineCount()) / 2 + 4096)
        lines_.Compact(std::max(LineCount() / 32, 64));
    loadStarts_.clear();
    loadStarts_.shrink_to_fit();
    lastChunk_ = 0;
}

int64_t TextModel::TextMemoryBytes() const {
    int64_t total =
        int64_t(starts_.capacity()) * 4 + int64_t(chunks_.capacity()) * int64_t(sizeof(void*));
    for (const auto& c : chunks_)
        total += c->Capacity() + int64_t(sizeof(Chunk));
    return total;
}

} // namespace tesk::code_editor
