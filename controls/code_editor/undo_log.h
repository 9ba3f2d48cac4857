#pragma once
// Undo history as a compact action log: each action is 16 bytes plus its text in one shared
// byte store. A step is a run of actions undone together; typing is merged into one action.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tesk::code_editor {

struct UndoAction {
    int32_t pos;
    int32_t len;
    uint32_t data; // offset of the action's text in the byte store
    bool insert;
    bool startsStep;
};

// How an action may merge into the one before it.
enum class Coalesce : uint8_t { None, Typing, DeleteForward, DeleteBackward };

class UndoLog {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

    void Clear();
    // Actions recorded between the outermost Begin and End form one step.
    void BeginGroup();
    void EndGroup();
    // The next typed character starts a new action (the caret moved, a command ran ...).
    void BreakCoalescing() { lastCoalesce_ = Coalesce::None; }

    // Room for the next records, got before the text changes, so an edit whose undo record
    // cannot be stored is refused whole instead of failing half-way: up to actions records
    // holding bytes of text in all then go in without allocating. False, with nothing changed,
    // when the memory cannot be had (the redo steps stay too).
    bool Reserve(int32_t actions, int64_t bytes) {
        // Typing asks this for every character: the usual answer costs a few compares.
        if (!enabled_) return true;
        if (limit_ < 0 && current_ == int32_t(actions_.size()) && actions >= 0 && bytes >= 0 &&
            actions_.capacity() - actions_.size() >= size_t(actions) &&
            int64_t(data_.capacity() - data_.size()) >= bytes)
            return true;
        return Grow(actions, bytes);
    }
    // The most bytes of text the log may hold; a record that needs more is refused as when
    // memory runs out. Negative: no limit (the default). Lets tests refuse a record cheaply.
    void LimitBytes(int64_t bytes) { limit_ = bytes; }

    // False (nothing recorded) when there is no room for the record.
    bool RecordInsert(int32_t pos, const char* s, int32_t len, Coalesce c = Coalesce::None);
    bool RecordDelete(int32_t pos, const char* s, int32_t len, Coalesce c = Coalesce::None);
    // The same with the removed text written by fill(out) into the log's own room: the text
    // may lie in pieces, and a copy of a selection of hundreds of megabytes is what the memory
    // would not hold.
    bool RecordDeleteFilled(int32_t pos, int32_t len, Coalesce c, const std::function<void(char*)>& fill);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < int32_t(actions_.size()); }

    // The actions [first, first + count) of the step to undo or redo; the log position moves
    // past them. Undo applies them last first, inverted; redo applies them in order.
    struct Step {
        int32_t first = 0;
        int32_t count = 0;
    };
    Step TakeUndoStep();
    Step TakeRedoStep();
    const UndoAction& ActionAt(int32_t i) const { return actions_[size_t(i)]; }
    std::string_view TextOf(const UndoAction& a) const {
        return std::string_view(data_.data() + a.data, size_t(a.len));
    }

    // The save point: where the text matched what was last saved or loaded.
    void MarkSavePoint() {
        savePoint_ = current_;
        savePointValid_ = true;
        lastCoalesce_ = Coalesce::None;
    }
    bool AtSavePoint() const { return savePointValid_ && savePoint_ == current_; }

    int32_t ActionCount() const { return int32_t(actions_.size()); }
    size_t MemoryBytes() const {
        return actions_.capacity() * sizeof(UndoAction) + data_.capacity();
    }

private:
    bool Grow(int32_t actions, int64_t bytes);
    void Record(bool insert, int32_t pos, const std::function<void(char*)>& fill, int32_t len);
    bool CanMergeIntoLast() const;

    std::vector<UndoAction> actions_;
    std::vector<char> data_; // grown by Reserve alone, so a big record never doubles it
    int64_t limit_ = -1;
    int32_t current_ = 0;
    int32_t groupDepth_ = 0;
    bool groupStartPending_ = false;
    bool enabled_ = true;
    Coalesce lastCoalesce_ = Coalesce::None;
    int32_t savePoint_ = 0;
    bool savePointValid_ = true;
};

} // namespace tesk::code_editor
