#include "controls/code_editor/undo_log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tesk::code_editor {

namespace {

// Past what a record needs, the log grows by half its size for the records to come, but by no
// more than this: next to a text of hundreds of megabytes there is no room for a spare copy.
constexpr size_t kMaxSpareBytes = size_t(64) << 20;

// Capacity for at least need values, with spare when it can be had; false when not even need
// can.
template <typename T> bool GrowTo(std::vector<T>& v, size_t need) {
    if (need <= v.capacity()) return true;
    if (need > v.max_size()) return false;
    const size_t spare =
        std::min(std::max<size_t>(v.capacity() / 2, 16), kMaxSpareBytes / sizeof(T));
    try {
        v.reserve(std::min(need + spare, v.max_size()));
        return true;
    } catch (const std::bad_alloc&) {
    }
    try {
        v.reserve(need);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Typing appends one byte at a time.
void Append(std::vector<char>& v, const char* s, int32_t len) {
    if (len == 1)
        v.push_back(*s);
    else
        v.insert(v.end(), s, s + len);
}

void AppendFilled(std::vector<char>& v, const std::function<void(char*)>& fill, int32_t len) {
    const size_t at = v.size();
    v.resize(at + size_t(len));
    fill(v.data() + at);
}

} // namespace

void UndoLog::Clear() {
    actions_.clear();
    actions_.shrink_to_fit();
    data_.clear();
    data_.shrink_to_fit();
    current_ = 0;
    groupStartPending_ = groupDepth_ > 0;
    lastCoalesce_ = Coalesce::None;
    savePointValid_ = false;
}

bool UndoLog::Grow(int32_t actions, int64_t bytes) {
    // The next record drops the redo steps: the room is counted from where they start.
    const bool redo = current_ < int32_t(actions_.size());
    const int64_t kept = redo ? int64_t(actions_[size_t(current_)].data) : int64_t(data_.size());
    const int64_t need = kept + std::max<int64_t>(bytes, 0);
    if (limit_ >= 0 && need > limit_) return false;
    if (need > int64_t(UINT32_MAX)) return false; // text offsets are 32-bit
    return GrowTo(actions_, size_t(current_) + size_t(std::max(actions, 0))) &&
           GrowTo(data_, size_t(need));
}

void UndoLog::BeginGroup() {
    if (groupDepth_++ == 0) groupStartPending_ = true;
    lastCoalesce_ = Coalesce::None;
}

void UndoLog::EndGroup() {
    if (groupDepth_ > 0 && --groupDepth_ == 0) groupStartPending_ = false;
    lastCoalesce_ = Coalesce::None;
}

bool UndoLog::CanMergeIntoLast() const {
    // Only into a step of one action that is the newest in the log, and never across the
    // save point (the saved text would change under it).
    if (groupDepth_ > 0 || current_ == 0 || current_ != int32_t(actions_.size())) return false;
    if (!actions_.back().startsStep) return false;
    if (savePointValid_ && savePoint_ == current_) return false;
    return true;
}

void UndoLog::Record(bool insert, int32_t pos, const std::function<void(char*)>& fill, int32_t len) {
    if (current_ < int32_t(actions_.size())) {
        if (savePointValid_ && savePoint_ > current_) savePointValid_ = false;
        data_.resize(actions_[size_t(current_)].data);
        actions_.resize(size_t(current_));
    }
    bool starts = groupDepth_ == 0 || groupStartPending_;
    groupStartPending_ = false;
    actions_.push_back(UndoAction{pos, len, uint32_t(data_.size()), insert, starts});
    AppendFilled(data_, fill, len);
    current_ = int32_t(actions_.size());
}

bool UndoLog::RecordInsert(int32_t pos, const char* s, int32_t len, Coalesce c) {
    if (!enabled_ || len <= 0) return true;
    if (!Reserve(1, len)) return false;
    if (c == Coalesce::Typing && lastCoalesce_ == Coalesce::Typing && CanMergeIntoLast()) {
        UndoAction& last = actions_.back();
        if (last.insert && last.pos + last.len == pos) {
            last.len += len;
            Append(data_, s, len);
            return true;
        }
    }
    Record(true, pos, [&](char* out) { std::memcpy(out, s, size_t(len)); }, len);
    lastCoalesce_ = c;
    return true;
}

bool UndoLog::RecordDelete(int32_t pos, const char* s, int32_t len, Coalesce c) {
    return RecordDeleteFilled(pos, len, c, [&](char* out) { std::memcpy(out, s, size_t(len)); });
}

bool UndoLog::RecordDeleteFilled(int32_t pos, int32_t len, Coalesce c, const std::function<void(char*)>& fill) {
    if (!enabled_ || len <= 0) return true;
    if (!Reserve(1, len)) return false;
    if (c != Coalesce::None && c == lastCoalesce_ && CanMergeIntoLast()) {
        UndoAction& last = actions_.back();
        if (!last.insert && c == Coalesce::DeleteForward && last.pos == pos) {
            last.len += len;
            AppendFilled(data_, fill, len);
            return true;
        }
        if (!last.insert && c == Coalesce::DeleteBackward && pos + len == last.pos) {
            data_.insert(data_.begin() + last.data, size_t(len), '\0');
            fill(data_.data() + last.data);
            last.pos = pos;
            last.len += len;
            return true;
        }
    }
    Record(false, pos, fill, len);
    lastCoalesce_ = c;
    return true;
}

UndoLog::Step UndoLog::TakeUndoStep() {
    Step step;
    if (current_ == 0) return step;
    int32_t end = current_;
    int32_t first = end - 1;
    while (first > 0 && !actions_[size_t(first)].startsStep) --first;
    current_ = first;
    lastCoalesce_ = Coalesce::None;
    step.first = first;
    step.count = end - first;
    return step;
}

UndoLog::Step UndoLog::TakeRedoStep() {
    Step step;
    int32_t n = int32_t(actions_.size());
    if (current_ >= n) return step;
    int32_t first = current_;
    int32_t end = first + 1;
    while (end < n && !actions_[size_t(end)].startsStep) ++end;
    current_ = end;
    lastCoalesce_ = Coalesce::None;
    step.first = first;
    step.count = end - first;
    return step;
}

} // namespace tesk::code_editor
