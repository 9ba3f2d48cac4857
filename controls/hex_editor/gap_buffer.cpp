/*
 * Stores bytes in one block with a gap that is moved to each edit. Content offsets below gapStart_
 * are block offsets; later ones are shifted by the gap size. Replace makes room, moves the gap,
 * then widens it over the removed bytes and fills it from the front.
 */
#include "controls/hex_editor/gap_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tesk::hex {

void GapBuffer::Adopt(std::unique_ptr<uint8_t[]> block, size_t size, size_t capacity) {
    data_ = std::move(block);
    capacity_ = data_ ? capacity : 0;
    gapStart_ = data_ ? std::min(size, capacity) : 0;
    gapEnd_ = capacity_;
}

void GapBuffer::Clear() {
    Adopt(nullptr, 0, 0);
}

// With the gap at 4 and 10 bytes long, reading 5 bytes from 2 takes 2 from offset 2, then 3 from
// offset 14.
size_t GapBuffer::CopyOut(size_t pos, size_t count, uint8_t* out) const {
    size_t size = Size();
    if (pos >= size) return 0;
    count = std::min(count, size - pos);
    size_t done = 0;
    if (pos < gapStart_) {
        size_t n = std::min(count, gapStart_ - pos);
        std::memcpy(out, data_.get() + pos, n);
        done = n;
    }
    if (done < count) std::memcpy(out + done, data_.get() + pos + done + GapSize(), count - done);
    return count;
}

std::string GapBuffer::Bytes(size_t pos, size_t count) const {
    size_t size = Size();
    if (pos >= size) return {};
    std::string out(std::min(count, size - pos), '\0');
    CopyOut(pos, out.size(), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

// Only the bytes between the old and new place move, and the two areas may overlap, hence memmove.
// Moving gap [10, 14) to 4 shifts bytes 4 to 9 up to 8 to 13 and leaves gap [4, 8).
void GapBuffer::MoveGap(size_t pos) {
    uint8_t* d = data_.get();
    if (pos < gapStart_) {
        size_t n = gapStart_ - pos;
        std::memmove(d + gapEnd_ - n, d + pos, n);
        gapStart_ -= n;
        gapEnd_ -= n;
    } else if (pos > gapStart_) {
        size_t n = pos - gapStart_;
        std::memmove(d + gapStart_, d + gapEnd_, n);
        gapStart_ += n;
        gapEnd_ += n;
    }
}

// Grows so the gap holds at least `extra` bytes; the gap stays where it is.
void GapBuffer::Reserve(size_t extra) {
    if (GapSize() >= extra) return;
    size_t size = Size();
    size_t want = size + extra;
    size_t grown = std::max({want, capacity_ + capacity_ / 2, size_t{4096}});
    if (grown < want) throw std::bad_alloc(); // overflow
    // Allocated before any member changes, so a throw leaves the buffer as it was.
    std::unique_ptr<uint8_t[]> block(new uint8_t[grown]);
    size_t tail = capacity_ - gapEnd_;
    if (gapStart_) std::memcpy(block.get(), data_.get(), gapStart_);
    if (tail) std::memcpy(block.get() + grown - tail, data_.get() + gapEnd_, tail);
    data_ = std::move(block);
    gapEnd_ = grown - tail;
    capacity_ = grown;
}

// The bytes must not point into this buffer, whose block may be moved or freed before they are
// copied.
void GapBuffer::Replace(size_t pos, size_t removeCount, std::string_view bytes) {
    size_t size = Size();
    pos = std::min(pos, size);
    removeCount = std::min(removeCount, size - pos);
    // Removed bytes join the gap, so only the net growth is needed: 5 bytes over 3 need a gap of
    // 2.
    if (bytes.size() > removeCount) Reserve(bytes.size() - removeCount);
    MoveGap(pos);
    gapEnd_ += removeCount;
    if (!bytes.empty()) std::memcpy(data_.get() + gapStart_, bytes.data(), bytes.size());
    gapStart_ += bytes.size();
}

const uint8_t* GapBuffer::Contiguous() {
    if (!data_) return nullptr;
    MoveGap(Size());
    return data_.get();
}

} // namespace tesk::hex
