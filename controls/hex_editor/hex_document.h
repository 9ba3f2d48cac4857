#pragma once
// What a hex editor edits: the bytes, the undo log, the caret and selection in the hex and
// character panes, overwrite mode and the bookmarked rows. No window code, so tests drive it
// directly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controls/hex_editor/gap_buffer.h"

namespace tesk::hex {

constexpr size_t kBytesPerRow = 16;

enum class Pane { Hex, Text };

struct FindRequest {
    std::string_view what;
    size_t lo = 0; // the match lies inside [lo, hi)
    size_t hi = 0;
    bool down = true; // first match when true, last match otherwise
    bool matchCase = false;
    bool wholeWord = false;
};

class HexDocument {
  public:
    static constexpr int64_t kNone = -1;

    // Content. Loading replaces everything and forgets undo, bookmarks and the modified flag.
    const GapBuffer& Buffer() const { return bytes_; }
    size_t Size() const { return bytes_.Size(); }
    void Adopt(std::unique_ptr<uint8_t[]> block, size_t size, size_t capacity);
    void Load(std::string_view content);
    std::string Bytes(size_t pos, size_t count) const { return bytes_.Bytes(pos, count); }

    // The row holding the end position counts, so the caret can always append.
    size_t RowCount() const { return Size() / kBytesPerRow + 1; }

    // Caret and selection: positions between bytes, 0 to Size(). The caret edits the byte after
    // it; in the hex pane nibble 1 means its low digit comes next.
    size_t Anchor() const { return anchor_; }
    size_t Caret() const { return caret_; }
    size_t SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    int Nibble() const { return nibble_; }
    void SetSelection(size_t anchor, size_t caret);
    void MoveCaret(size_t pos, bool extend);
    Pane ActivePane() const { return pane_; }
    void SetPane(Pane pane);

    bool Overwrite() const { return overwrite_; }
    void SetOverwrite(bool on) { overwrite_ = on; }

    // Typing. Overwrite mode replaces the byte at the caret (appending at the end); a selection
    // is replaced in insert mode and collapsed to its start in overwrite mode.
    void TypeHexDigit(int value);  // 0..15, hex pane
    void TypeCharacter(uint8_t c); // character pane
    void DeleteForward();          // Delete: the selection, else the byte after the caret
    void DeleteBackward();         // Backspace: deletes in insert mode, steps back in overwrite
    void ReplaceSelection(std::string_view bytes); // one undo step; caret after the new bytes
    void DeleteSelection() { ReplaceSelection({}); }

    bool CanUndo() const { return undoPos_ > 0; }
    bool CanRedo() const { return undoPos_ < undo_.size(); }
    bool Undo();
    bool Redo();

    bool Modified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }

    // Bookmarks belong to rows.
    bool IsBookmarked(size_t row) const { return bookmarks_.count(row) != 0; }
    bool HasBookmarks() const { return !bookmarks_.empty(); }
    void ToggleBookmark(size_t row);
    void ClearBookmarks() { bookmarks_.clear(); }
    int64_t NextBookmark(int64_t fromRow, bool wrap) const;     // after fromRow (-1: from the top)
    int64_t PreviousBookmark(int64_t fromRow, bool wrap) const; // before fromRow (-1: from the end)

    // Searches the bytes; the gap moves out of the way first. Position of the match or kNone.
    int64_t Find(const FindRequest& request);

  private:
    struct Edit {
        size_t pos;
        std::string removed;
        std::string inserted;
    };
    // Replaces bytes and records the step; typing steps that continue the previous one join it.
    void Apply(size_t pos, size_t removeCount, std::string_view bytes, bool typing);
    void DropBookmarksPastEnd();
    void Reset();

    GapBuffer bytes_;
    std::vector<Edit> undo_;
    size_t undoPos_ = 0;      // entries before it are done, from it on can be redone
    bool typingOpen_ = false; // the last entry may still grow with the next keystroke
    bool modified_ = false;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    int nibble_ = 0;
    Pane pane_ = Pane::Hex;
    bool overwrite_ = true;
    std::set<size_t> bookmarks_;
};

} // namespace tesk::hex
