#pragma once
// Undo history as a compact action log: each action is 16 bytes plus its text in one shared
// byte store. A step is a run of actions undone together; typing is merged into one action.
#include <cstdint>
#include <string>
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

    void RecordInsert(int32_t pos, const char* s, int32_t len, Coalesce c = Coalesce::None);
    void RecordDelete(int32_t pos, const char* s, int32_t len, Coalesce c = Coalesce::None);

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
    void Record(bool insert, int32_t pos, const char* s, int32_t len);
    bool CanMergeIntoLast() const;

    std::vector<UndoAction> actions_;
    std::string data_;
    int32_t current_ = 0;
    int32_t groupDepth_ = 0;
    bool groupStartPending_ = false;
    bool enabled_ = true;
    Coalesce lastCoalesce_ = Coalesce::None;
    int32_t savePoint_ = 0;
    bool savePointValid_ = true;
};

} // namespace tesk::code_editor
