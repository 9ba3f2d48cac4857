/*
 * Keeps a text in memory with a cursor and a selection, and edits, searches and walks it by line.
 * Positions are byte offsets. Edits and moves keep the cursor between 0 and the text length, which
 * the subtractions in Find and MoveBy rely on. Edits collapse the selection to the cursor, while
 * moves and searches leave it alone. CR LF, a lone CR and a lone LF each count as one line break.
 */
#include "store/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace tesk {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

bool SameIgnoringCase(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SameIgnoringCase(a.data(), b.data(), a.size());
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameIgnoringCase(text.data(), prefix.data(), prefix.size());
}

bool TextBuffer::Load(const std::string& path) {
    // Reading into a local string first means a failed read leaves text, cursor and selection as
    // they were.
    std::string contents;
    if (!ReadWholeFile(path, contents)) return false;
    Assign(std::move(contents));
    return true;
}

bool TextBuffer::Save(const std::string& path) const { return WriteFileReplacing(path, text_); }

void TextBuffer::Assign(std::string text) {
    text_ = std::move(text);
    cursor_ = selStart_ = selEnd_ = 0;
}

void TextBuffer::Clear() { Assign(std::string()); }

void TextBuffer::SetCursor(std::size_t pos) { cursor_ = std::min(pos, text_.size()); }

void TextBuffer::Insert(std::string_view text) {
    text_.insert(cursor_, text.data(), text.size());
    cursor_ += text.size();
    selStart_ = selEnd_ = cursor_;
}

void TextBuffer::InsertChar(char c) { Insert(std::string_view(&c, 1)); }

void TextBuffer::InsertInt(long long value) { Insert(std::to_string(value)); }

void TextBuffer::InsertUnsigned(unsigned long long value) { Insert(std::to_string(value)); }

void TextBuffer::InsertAt(std::size_t pos, std::string_view text) {
    pos = std::min(pos, text_.size());
    text_.insert(pos, text.data(), text.size());
    // A cursor at or after pos moves with its text: at 5, inserting 3 bytes at 5 puts it at 8. The
    // selection is dropped even when it lay elsewhere.
    if (cursor_ >= pos) cursor_ += text.size();
    selStart_ = selEnd_ = cursor_;
}

void TextBuffer::Delete(std::size_t pos, std::size_t count) {
    if (pos >= text_.size()) {
        selStart_ = selEnd_ = cursor_;
        return;
    }
    // Limiting count to what is left after pos keeps pos + count below from overflowing.
    count = std::min(count, text_.size() - pos);
    text_.erase(pos, count);
    // Deleting 4 bytes at 3 moves a cursor at 10 to 6, pulls one at 5 back to 3 and leaves one at
    // 2.
    if (cursor_ >= pos + count)
        cursor_ -= count;
    else if (cursor_ > pos)
        cursor_ = pos;
    selStart_ = selEnd_ = cursor_;
}

void TextBuffer::DeleteLine() {
    std::size_t start = LineStartOf(cursor_);
    std::size_t next = NextLineStartOf(cursor_);
    // The last line has no break of its own, so it is removed up to the end of the text and the
    // break before it stays.
    std::size_t end = next == npos ? text_.size() : next;
    cursor_ = start;
    Delete(start, end - start);
}

void TextBuffer::Select(std::size_t start, std::size_t end) {
    start = std::min(start, text_.size());
    end = std::min(end, text_.size());
    // The two ends may come in either order; the cursor does not move.
    selStart_ = std::min(start, end);
    selEnd_ = std::max(start, end);
}

void TextBuffer::ReplaceSelection(std::string_view text) {
    Replace(selStart_, selEnd_ - selStart_, text);
}

void TextBuffer::Replace(std::size_t pos, std::size_t count, std::string_view text) {
    pos = std::min(pos, text_.size());
    count = std::min(count, text_.size() - pos);
    text_.replace(pos, count, text.data(), text.size());
    cursor_ = pos + text.size();
    selStart_ = selEnd_ = cursor_;
}

// The search starts at the cursor itself and leaves the cursor on the match, so a caller must step
// past one match before looking for the next. A failed search returns -1 and keeps the cursor.
long long TextBuffer::Find(std::string_view what, bool ignoreCase) {
    std::size_t found = npos;
    if (!ignoreCase) {
        found = text_.find(what, cursor_);
    } else if (what.empty()) {
        found = cursor_;
    } else if (what.size() <= text_.size() - cursor_) {
        // Scan for either spelling of the first byte, then compare the rest.
        const char lower = AsciiLower(what[0]);
        const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 32) : lower;
        // The length check above keeps this from wrapping. It is the last start where the whole
        // pattern fits: 10 bytes of text and a pattern of 3 give 7.
        const std::size_t last = text_.size() - what.size();
        for (std::size_t i = cursor_; i <= last; ++i) {
            const char c = text_[i];
            if ((c == lower || c == upper) &&
                SameIgnoringCase(text_.data() + i + 1, what.data() + 1, what.size() - 1)) {
                found = i;
                break;
            }
        }
    }
    if (found == npos) return -1;
    cursor_ = found;
    return static_cast<long long>(found);
}

bool TextBuffer::MatchesAt(std::string_view what, bool ignoreCase) const {
    return MatchesAt(cursor_, what, ignoreCase);
}

bool TextBuffer::MatchesAt(std::size_t pos, std::string_view what, bool ignoreCase) const {
    // The end of the text is a valid position, but only an empty pattern matches there.
    // Subtracting instead of adding the sizes avoids overflow.
    if (pos > text_.size() || what.size() > text_.size() - pos) return false;
    if (ignoreCase) return SameIgnoringCase(text_.data() + pos, what.data(), what.size());
    return std::memcmp(text_.data() + pos, what.data(), what.size()) == 0;
}

void TextBuffer::MoveBy(long long delta) {
    if (delta < 0) {
        // Adding 1 before negating keeps the lowest long long from overflowing: -3 becomes 2, then
        // 3.
        const auto back = static_cast<unsigned long long>(-(delta + 1)) + 1;
        cursor_ = back >= cursor_ ? 0 : cursor_ - static_cast<std::size_t>(back);
    } else {
        const auto ahead = static_cast<unsigned long long>(delta);
        const std::size_t room = text_.size() - cursor_;
        cursor_ = ahead >= room ? text_.size() : cursor_ + static_cast<std::size_t>(ahead);
    }
}

std::size_t TextBuffer::LineStartOf(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    // Between the CR and the LF of one break: that is still the end of the line before.
    if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n') --pos;
    while (pos > 0 && !IsBreak(text_[pos - 1])) --pos;
    return pos;
}

std::size_t TextBuffer::LineEndOf(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n')
        return pos - 1;
    while (pos < text_.size() && !IsBreak(text_[pos])) ++pos;
    return pos;
}

std::size_t TextBuffer::NextLineStartOf(std::size_t pos) const {
    std::size_t end = LineEndOf(pos);
    // A text that ends in a break has an empty last line, so npos comes only from the last line.
    // In "ab\r\n", offset 0 gives 4 and offset 4 gives npos.
    if (end >= text_.size()) return npos;
    if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') return end + 2;
    return end + 1;
}

bool TextBuffer::NextLine() {
    std::size_t next = NextLineStartOf(cursor_);
    if (next == npos) return false;
    cursor_ = next;
    return true;
}

bool TextBuffer::PreviousLine() {
    std::size_t start = LineStartOf(cursor_);
    if (start == 0) return false;
    // Stepping back by 1 lands on the break before this line, possibly on the LF of a pair, which
    // LineStartOf handles. In "ab\r\ncd" the start 4 becomes 3, then 0.
    cursor_ = LineStartOf(start - 1);
    return true;
}

void TextBuffer::LineStart() { cursor_ = LineStartOf(cursor_); }

void TextBuffer::LineEnd() { cursor_ = LineEndOf(cursor_); }

std::string TextBuffer::CurrentLine() const {
    std::size_t start = LineStartOf(cursor_);
    return text_.substr(start, LineEndOf(cursor_) - start);
}

// Each delimiter character separates on its own and empty fields are kept, so "a,,b" split at ","
// gives "a", "" and "b". Empty text gives one empty field, so the result is never empty.
std::vector<std::string> TextBuffer::Split(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (delimiters.find(text[i]) != std::string_view::npos) {
            fields.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

} // namespace tesk
