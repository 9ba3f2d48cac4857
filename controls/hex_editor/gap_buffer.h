#pragma once
// The bytes of one hex document: one allocation with a movable gap, so a file streams straight
// into it and typing anywhere in a 100 MB file moves only the bytes between two edits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tesk::hex {

// A contiguous piece of the content (the buffer holds at most two: before and after the gap).
struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class GapBuffer {
  public:
    GapBuffer() = default;
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;
    GapBuffer(GapBuffer&&) noexcept = default;
    GapBuffer& operator=(GapBuffer&&) noexcept = default;

    // Takes a block whose first `size` bytes are the content; the rest of `capacity` is gap.
    void Adopt(std::unique_ptr<uint8_t[]> block, size_t size, size_t capacity);
    void Clear();

    size_t Size() const { return capacity_ - (gapEnd_ - gapStart_); }
    uint8_t At(size_t pos) const { return pos < gapStart_ ? data_[pos] : data_[pos + GapSize()]; }
    // Copies [pos, pos + count) clipped to the content; returns the number of bytes copied.
    size_t CopyOut(size_t pos, size_t count, uint8_t* out) const;
    std::string Bytes(size_t pos, size_t count) const;

    // Replaces [pos, pos + removeCount) by the given bytes. Positions are clipped to the content.
    // Throws std::bad_alloc when the bytes do not fit and memory cannot grow; nothing changes then.
    void Replace(size_t pos, size_t removeCount, std::string_view bytes);

    // The content as at most two contiguous pieces, in order.
    ByteSpan First() const { return {data_.get(), gapStart_}; }
    ByteSpan Second() const { return {data_.get() + gapEnd_, capacity_ - gapEnd_}; }
    // Moves the gap to the end so the whole content is one piece (for searching).
    const uint8_t* Contiguous();

  private:
    size_t GapSize() const { return gapEnd_ - gapStart_; }
    void MoveGap(size_t pos);
    void Reserve(size_t extra);

    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_ = 0;
    size_t gapStart_ = 0;
    size_t gapEnd_ = 0;
};

} // namespace tesk::hex
