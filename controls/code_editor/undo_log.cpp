#include "controls/code_editor/undo_log.h"

namespace tesk::code_editor {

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

void UndoLog::Record(bool insert, int32_t pos, const char* s, int32_t len) {
    if (current_ < int32_t(actions_.size())) {
        if (savePointValid_ && savePoint_ > current_) savePointValid_ = false;
        data_.resize(actions_[size_t(current_)].data);
        actions_.resize(size_t(current_));
    }
    bool starts = groupDepth_ == 0 || groupStartPending_;
    groupStartPending_ = false;
    actions_.push_back(UndoAction{pos, len, uint32_t(data_.size()), insert, starts});
    data_.append(s, size_t(len));
    current_ = int32_t(actions_.size());
}

void UndoLog::RecordInsert(int32_t pos, const char* s, int32_t len, Coalesce c) {
    if (!enabled_ || len <= 0) return;
    if (c == Coalesce::Typing && lastCoalesce_ == Coalesce::Typing && CanMergeIntoLast()) {
        UndoAction& last = actions_.back();
        if (last.insert && last.pos + last.len == pos) {
            last.len += len;
            data_.append(s, size_t(len));
            return;
        }
    }
    Record(true, pos, s, len);
    lastCoalesce_ = c;
}

void UndoLog::RecordDelete(int32_t pos, const char* s, int32_t len, Coalesce c) {
    if (!enabled_ || len <= 0) return;
    if (c != Coalesce::None && c == lastCoalesce_ && CanMergeIntoLast()) {
        UndoAction& last = actions_.back();
        if (!last.insert && c == Coalesce::DeleteForward && last.pos == pos) {
            last.len += len;
            data_.append(s, size_t(len));
            return;
        }
        if (!last.insert && c == Coalesce::DeleteBackward && pos + len == last.pos) {
            data_.insert(last.data, s, size_t(len));
            last.pos = pos;
            last.len += len;
            return;
        }
    }
    Record(false, pos, s, len);
    lastCoalesce_ = c;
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
