#pragma once
// A gap buffer of trivially copyable values: inserting or deleting next to the last change is
// O(1) amortised; moving the gap costs the distance moved.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "controls/code_editor/edit_counters.h"

namespace tesk::code_editor {

template <typename T> class SplitVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SplitVector() = default;
    SplitVector(const SplitVector&) = delete;
    SplitVector& operator=(const SplitVector&) = delete;

    int32_t Length() const { return length_; }
    int32_t Capacity() const { return size_; }
    int32_t GapLength() const { return gapLength_; }

    T ValueAt(int32_t i) const {
        assert(i >= 0 && i < length_);
        return i < part1Length_ ? body_[i] : body_[i + gapLength_];
    }
    void SetValueAt(int32_t i, T v) {
        assert(i >= 0 && i < length_);
        if (i < part1Length_)
            body_[i] = v;
        else
            body_[i + gapLength_] = v;
    }
    T& operator[](int32_t i) {
        assert(i >= 0 && i < length_);
        return i < part1Length_ ? body_[i] : body_[i + gapLength_];
    }

    // The two stored halves, for scanning without moving the gap.
    const T* Part1() const { return body_.get(); }
    int32_t Part1Length() const { return part1Length_; }
    const T* Part2() const { return body_.get() + part1Length_ + gapLength_; }
    int32_t Part2Length() const { return length_ - part1Length_; }

    void Clear() {
        body_.reset();
        size_ = length_ = part1Length_ = gapLength_ = 0;
    }

    void Insert(int32_t pos, T v) { InsertValue(pos, 1, v); }
    void InsertValue(int32_t pos, int32_t count, T v) {
        if (count <= 0) return;
        Prepare(pos, count);
        std::fill_n(body_.get() + part1Length_, count, v);
        Commit(count);
    }
    void InsertFromArray(int32_t pos, const T* s, int32_t count) {
        if (count <= 0) return;
        Prepare(pos, count);
        std::memcpy(body_.get() + part1Length_, s, sizeof(T) * count);
        Commit(count);
    }

    void Delete(int32_t pos) { DeleteRange(pos, 1); }
    void DeleteRange(int32_t pos, int32_t count) {
        assert(pos >= 0 && count >= 0 && pos + count <= length_);
        if (count <= 0) return;
        if (pos == 0 && count == length_) {
            // Keep the allocation: a cleared document is usually refilled.
            part1Length_ = 0;
            gapLength_ = size_;
            length_ = 0;
            return;
        }
        GapTo(pos);
        gapLength_ += count;
        length_ -= count;
    }

    // Copies [pos, pos + count) out.
    void GetRange(T* out, int32_t pos, int32_t count) const {
        assert(pos >= 0 && count >= 0 && pos + count <= length_);
        int32_t n1 = std::clamp(part1Length_ - pos, 0, count);
        if (n1 > 0) std::memcpy(out, body_.get() + pos, sizeof(T) * n1);
        if (count > n1)
            std::memcpy(out + n1, body_.get() + gapLength_ + pos + n1, sizeof(T) * (count - n1));
    }

    // A contiguous view of [pos, pos + count); moves the gap when it lies inside.
    const T* RangePointer(int32_t pos, int32_t count) {
        if (pos < part1Length_ && pos + count > part1Length_) GapTo(pos);
        return pos < part1Length_ ? body_.get() + pos : body_.get() + pos + gapLength_;
    }

    // Calls f(T* values, int32_t n) for the stored pieces of [start, start + count): one or two.
    template <typename F> void ForEachPiece(int32_t start, int32_t count, F&& f) {
        assert(start >= 0 && count >= 0 && start + count <= length_);
        const int32_t n1 = std::clamp(part1Length_ - start, 0, count);
        if (n1 > 0) f(body_.get() + start, n1);
        if (count > n1) f(body_.get() + gapLength_ + start + n1, count - n1);
    }

    // Adds delta to count values starting at start (the line index applies its lazy step
    // with this).
    void RangeAddDelta(int32_t start, int32_t count, T delta) {
        int32_t i = start, end = start + count;
        int32_t range1 = std::min(end, part1Length_);
        for (; i < range1; ++i) body_[i] += delta;
        T* p = body_.get() + gapLength_;
        for (; i < end; ++i) p[i] += delta;
        gEditCounters.startsShifted += count;
    }

    // Appending for bulk loads: room for at least count more values at the end, filled by the
    // caller and then committed. The gap stays at the end.
    T* AppendSpace(int32_t count) {
        Prepare(length_, count);
        return body_.get() + part1Length_;
    }
    void CommitAppend(int32_t count) { Commit(count); }

    // Shrinks the allocation to the values plus a gap of spare (the gap moves to the end).
    void Compact(int32_t spare) {
        GapTo(length_);
        int32_t newSize = length_ + std::max(spare, 0);
        if (newSize >= size_) return;
        Reallocate(newSize);
    }

    // Grows the allocation up front when the final size is known.
    void Reserve(int32_t capacity) {
        if (capacity > size_) {
            GapTo(length_);
            Reallocate(capacity);
        }
    }

    void GapTo(int32_t pos) {
        if (pos == part1Length_) return;
        ++gEditCounters.gapMoves;
        gEditCounters.gapBytesMoved +=
            int64_t(sizeof(T)) * (pos < part1Length_ ? part1Length_ - pos : pos - part1Length_);
        T* b = body_.get();
        if (pos < part1Length_)
            std::memmove(b + pos + gapLength_, b + pos, sizeof(T) * (part1Length_ - pos));
        else
            std::memmove(b + part1Length_, b + part1Length_ + gapLength_,
                         sizeof(T) * (pos - part1Length_));
        part1Length_ = pos;
    }

    // Room for count more values, so the inserts that follow allocate nothing. Throws
    // std::bad_alloc, with the values unchanged, when the memory cannot be had.
    void EnsureGap(int32_t count) {
        if (gapLength_ < count) GrowGap(count);
    }

private:
    void GrowGap(int32_t count) {
        GapTo(length_);
        // Grow by a share of the size so repeated inserts stay amortised O(1) while a big
        // document does not double its memory.
        int64_t grow = std::max<int64_t>({int64_t(count), int64_t(length_) / 8, 64});
        int64_t newSize = int64_t(length_) + grow;
        if (newSize > INT32_MAX / int64_t(sizeof(T))) throw std::bad_alloc();
        Reallocate(int32_t(newSize));
    }
    void Prepare(int32_t pos, int32_t count) {
        assert(pos >= 0 && pos <= length_);
        EnsureGap(count);
        GapTo(pos);
    }
    void Commit(int32_t count) {
        part1Length_ += count;
        length_ += count;
        gapLength_ -= count;
    }
    // Only called with the gap at the end.
    void Reallocate(int32_t newSize) {
        std::unique_ptr<T[]> nb(new T[size_t(newSize)]);
        ++gEditCounters.reallocations;
        gEditCounters.bytesReallocated += int64_t(sizeof(T)) * length_;
        if (length_ > 0) std::memcpy(nb.get(), body_.get(), sizeof(T) * length_);
        body_ = std::move(nb);
        size_ = newSize;
        gapLength_ = newSize - length_;
    }

    std::unique_ptr<T[]> body_;
    int32_t size_ = 0;
    int32_t length_ = 0;
    int32_t part1Length_ = 0;
    int32_t gapLength_ = 0;
};

} // namespace tesk::code_editor
