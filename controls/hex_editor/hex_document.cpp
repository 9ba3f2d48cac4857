/*
 * Edits a byte buffer with a caret, selection, row bookmarks and an undo log. Typing, deleting and
 * replacing go through Apply, which changes the bytes and records the edit; Undo and Redo replay
 * records straight on the buffer. undoPos_ divides the log into applied edits before it and redo
 * steps after it. typingOpen_ says whether the next typed byte may join the last record, and
 * nibble_ is 1 while a byte waits for its second hex digit.
 */
#include "controls/hex_editor/hex_document.h"

#include <algorithm>
#include <cstring>

namespace tesk::hex {

void HexDocument::Reset() {
    undo_.clear();
    undoPos_ = 0;
    typingOpen_ = false;
    modified_ = false;
    anchor_ = caret_ = 0;
    nibble_ = 0;
    bookmarks_.clear();
}

void HexDocument::Adopt(std::unique_ptr<uint8_t[]> block, size_t size, size_t capacity) {
    bytes_.Adopt(std::move(block), size, capacity);
    Reset();
}

void HexDocument::Load(std::string_view content) {
    // The spare byte becomes a one-byte gap, so the first inserted byte needs no new allocation.
    std::unique_ptr<uint8_t[]> block(new uint8_t[content.size() + 1]);
    if (!content.empty()) std::memcpy(block.get(), content.data(), content.size());
    Adopt(std::move(block), content.size(), content.size() + 1);
}

// Clips to the size, not the last byte, so the caret may stand after the end. It also ends a
// half-typed byte and the typing run, which is why the typing methods set anchor_ and caret_
// directly.
void HexDocument::SetSelection(size_t anchor, size_t caret) {
    size_t size = Size();
    anchor_ = std::min(anchor, size);
    caret_ = std::min(caret, size);
    nibble_ = 0;
    typingOpen_ = false;
}

void HexDocument::MoveCaret(size_t pos, bool extend) {
    size_t anchor = extend ? anchor_ : pos;
    SetSelection(anchor, pos);
}

void HexDocument::SetPane(Pane pane) {
    pane_ = pane;
    nibble_ = 0;
    typingOpen_ = false;
}

// An edit that changes nothing returns early and leaves the log, modified_ and typingOpen_
// untouched.
void HexDocument::Apply(size_t pos, size_t removeCount, std::string_view bytes, bool typing) {
    size_t size = Size();
    pos = std::min(pos, size);
    removeCount = std::min(removeCount, size - pos);
    if (removeCount == 0 && bytes.empty()) return;
    std::string removed = bytes_.Bytes(pos, removeCount);

    // Everything that can fail (allocation) happens before the bytes change, so a failed edit
    // leaves content and log as they were.
    bool join = typing && typingOpen_ && undoPos_ == undo_.size() && !undo_.empty();
    // The pointer stays valid because undo_ is resized only on the path that adds a new record.
    Edit* last = join ? &undo_.back() : nullptr;
    enum { kNew, kAppend, kInside } how = kNew;
    // Typing right after the last record extends it: one at 10 with 3 inserted bytes takes the
    // byte typed at 13. Overwritten bytes are appended to removed in the same order, so one undo
    // restores the whole run.
    if (last && pos == last->pos + last->inserted.size()) {
        how = kAppend;
        last->removed.reserve(last->removed.size() + removed.size());
        last->inserted.reserve(last->inserted.size() + bytes.size());
    } else if (last && removed.size() == bytes.size() && pos >= last->pos &&
               pos + bytes.size() <= last->pos + last->inserted.size()) {
        // The byte replaced here was put in by this same record, so removed keeps the earlier
        // content and only inserted is patched.
        how = kInside; // the second digit of a byte typed a moment ago
    } else {
        // Redo steps hold positions in content that this edit replaces, so they go. The reserved
        // slot keeps push_back from allocating after the bytes have changed.
        undo_.resize(undoPos_);
        undo_.reserve(undo_.size() + 1);
    }
    std::string inserted(bytes);

    bytes_.Replace(pos, removeCount, bytes);

    if (how == kAppend) {
        last->removed += removed;
        last->inserted += inserted;
    } else if (how == kInside) {
        std::memcpy(last->inserted.data() + (pos - last->pos), inserted.data(), inserted.size());
    } else {
        undo_.push_back(Edit{pos, std::move(removed), std::move(inserted)});
        undoPos_ = undo_.size();
    }
    typingOpen_ = typing;
    modified_ = true;
    DropBookmarksPastEnd();
}

// The first digit writes the high half and leaves the caret on the byte; the second fills the low
// half and moves on. Typing 4 then A over 0x37 in overwrite mode gives 0x47, then 0x4A; inserting
// gives 0x40, then 0x4A. Both digits share one undo record.
void HexDocument::TypeHexDigit(int value) {
    uint8_t digit = static_cast<uint8_t>(value & 0x0F);
    if (HasSelection()) {
        size_t start = SelStart();
        if (overwrite_) {
            SetSelection(start, start);
        } else {
            std::string byte(1, static_cast<char>(digit << 4));
            Apply(start, SelEnd() - start, byte, false);
            anchor_ = caret_ = start;
            nibble_ = 1;
            // Apply was told this is not typing, so it started a record of its own; opening the
            // run now lets the second digit join it.
            typingOpen_ = true;
            return;
        }
    }
    size_t p = caret_;
    if (nibble_ == 1 && p < Size()) {
        char b = static_cast<char>((bytes_.At(p) & 0xF0) | digit);
        Apply(p, 1, std::string_view(&b, 1), true);
        anchor_ = caret_ = p + 1;
        nibble_ = 0;
        return;
    }
    if (overwrite_ && p < Size()) {
        char b = static_cast<char>((digit << 4) | (bytes_.At(p) & 0x0F));
        Apply(p, 1, std::string_view(&b, 1), true);
    } else {
        char b = static_cast<char>(digit << 4);
        Apply(p, 0, std::string_view(&b, 1), true);
    }
    anchor_ = caret_ = p;
    nibble_ = 1;
}

void HexDocument::TypeCharacter(uint8_t c) {
    char b = static_cast<char>(c);
    size_t p = caret_;
    size_t removeCount = 0;
    if (HasSelection()) {
        p = SelStart();
        // In overwrite mode a selection only sets where to type: the byte at its start is replaced
        // and the rest stays.
        if (!overwrite_) removeCount = SelEnd() - p;
        typingOpen_ = false; // typing over a selection starts a new step
    }
    if (overwrite_ && p < Size()) removeCount = 1;
    // Replacing several selected bytes closes the run, so the next character gets its own undo
    // step.
    Apply(p, removeCount, std::string_view(&b, 1), removeCount <= 1);
    anchor_ = caret_ = p + 1;
    nibble_ = 0;
}

void HexDocument::DeleteForward() {
    if (HasSelection()) {
        DeleteSelection();
    } else if (caret_ < Size()) {
        size_t p = caret_;
        Apply(p, 1, {}, false);
        anchor_ = caret_ = p;
        nibble_ = 0;
    }
}

void HexDocument::DeleteBackward() {
    if (HasSelection()) {
        DeleteSelection();
    } else if (nibble_ == 1) {
        // Only the wait for the second digit ends; the byte the first digit wrote stays.
        nibble_ = 0;
        typingOpen_ = false;
    } else if (caret_ > 0) {
        size_t p = caret_ - 1;
        // Overwrite mode just steps the caret back, since removing a byte would shift those after
        // it.
        if (!overwrite_) Apply(p, 1, {}, false);
        SetSelection(p, p);
    }
}

void HexDocument::ReplaceSelection(std::string_view bytes) {
    size_t start = SelStart();
    Apply(start, SelEnd() - start, bytes, false);
    // Apply may have returned early without closing the run.
    typingOpen_ = false;
    anchor_ = caret_ = start + bytes.size();
    nibble_ = 0;
}

bool HexDocument::Undo() {
    if (!CanUndo()) return false;
    const Edit& e = undo_[undoPos_ - 1];
    // Replace may throw, so undoPos_ moves only after it and keeps matching the content.
    bytes_.Replace(e.pos, e.inserted.size(), e.removed);
    --undoPos_;
    typingOpen_ = false;
    modified_ = true;
    anchor_ = e.pos;
    caret_ = e.pos + e.removed.size(); // the bytes that came back are selected
    nibble_ = 0;
    DropBookmarksPastEnd();
    return true;
}

bool HexDocument::Redo() {
    if (!CanRedo()) return false;
    const Edit& e = undo_[undoPos_];
    bytes_.Replace(e.pos, e.removed.size(), e.inserted);
    ++undoPos_;
    typingOpen_ = false;
    modified_ = true;
    anchor_ = caret_ = e.pos + e.inserted.size();
    nibble_ = 0;
    DropBookmarksPastEnd();
    return true;
}

// Also pulls anchor_ and caret_ back inside content that has shrunk. Bookmarks dropped here do not
// return when an undo brings their rows back.
void HexDocument::DropBookmarksPastEnd() {
    size_t rows = RowCount();
    bookmarks_.erase(bookmarks_.lower_bound(rows), bookmarks_.end());
    anchor_ = std::min(anchor_, Size());
    caret_ = std::min(caret_, Size());
}

void HexDocument::ToggleBookmark(size_t row) {
    if (row >= RowCount()) return;
    if (!bookmarks_.erase(row)) bookmarks_.insert(row);
}

// Looks strictly after fromRow; a negative row starts at the first bookmark. With bookmarks 2, 5
// and 9, row 5 gives 9, and row 9 gives 2 if wrapping, else kNone.
int64_t HexDocument::NextBookmark(int64_t fromRow, bool wrap) const {
    if (bookmarks_.empty()) return kNone;
    auto it =
        fromRow < 0 ? bookmarks_.begin() : bookmarks_.upper_bound(static_cast<size_t>(fromRow));
    if (it == bookmarks_.end()) {
        if (!wrap) return kNone;
        it = bookmarks_.begin();
    }
    return static_cast<int64_t>(*it);
}

int64_t HexDocument::PreviousBookmark(int64_t fromRow, bool wrap) const {
    if (bookmarks_.empty()) return kNone;
    // lower_bound finds the first bookmark at or after fromRow, so the one before it is strictly
    // earlier: with 2, 5 and 9, row 5 gives 2 and row 2 wraps to 9.
    auto it = fromRow < 0 ? bookmarks_.end() : bookmarks_.lower_bound(static_cast<size_t>(fromRow));
    if (it == bookmarks_.begin()) {
        if (!wrap) return kNone;
        it = bookmarks_.end();
    }
    return static_cast<int64_t>(*std::prev(it));
}

namespace {

// Folds ASCII letters only; bytes from 0x80 up must match exactly.
uint8_t Fold(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

bool IsWordByte(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool MatchAt(const uint8_t* at, std::string_view what, bool matchCase) {
    if (matchCase) return std::memcmp(at, what.data(), what.size()) == 0;
    for (size_t i = 0; i < what.size(); ++i)
        if (Fold(at[i]) != Fold(static_cast<uint8_t>(what[i]))) return false;
    return true;
}

} // namespace

// The whole match must lie in [lo, hi). Not const, because joining the content into one piece
// moves the gap.
int64_t HexDocument::Find(const FindRequest& r) {
    size_t size = Size();
    size_t hi = std::min(r.hi, size);
    size_t lo = std::min(r.lo, hi);
    size_t n = r.what.size();
    // Keeps the unsigned hi - n below from wrapping around.
    if (n == 0 || hi - lo < n) return kNone;
    const uint8_t* data = bytes_.Contiguous();
    auto accept = [&](size_t at) {
        if (!MatchAt(data + at, r.what, r.matchCase)) return false;
        if (!r.wholeWord) return true;
        // Neighbours are read from the whole document, even outside the searched range.
        bool before = at > 0 && IsWordByte(data[at - 1]);
        bool after = at + n < size && IsWordByte(data[at + n]);
        return !before && !after;
    };
    uint8_t first = static_cast<uint8_t>(r.what[0]);
    // memchr can only skip ahead when the first byte has one spelling.
    uint8_t lower = static_cast<uint8_t>(first | 0x20);
    bool foldFirst = !r.matchCase && lower >= 'a' && lower <= 'z';
    if (r.down) {
        size_t last = hi - n;
        size_t at = lo;
        while (at <= last) {
            if (!foldFirst) {
                const void* hit = std::memchr(data + at, first, last - at + 1);
                if (!hit) return kNone;
                at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
            }
            if (accept(at)) return static_cast<int64_t>(at);
            ++at;
        }
        return kNone;
    }
    // Tests hi - n first and lo last; comparing before the decrement lets the loop stop at lo 0
    // without wrapping.
    for (size_t at = hi - n + 1; at-- > lo;)
        if (accept(at)) return static_cast<int64_t>(at);
    return kNone;
}

} // namespace tesk::hex
