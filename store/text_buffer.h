#pragma once
// A growable 8-bit text with one cursor: file contents, generated text and parsing. Bytes are
// kept exactly as given; nothing converts line breaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

class TextBuffer {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TextBuffer() = default;
    explicit TextBuffer(std::string text) : text_(std::move(text)) {}

    // Whole files. Load replaces the text and puts the cursor at the start; on failure the
    // buffer is untouched. Save never leaves a truncated file behind when writing fails.
    bool Load(const std::string& path);
    bool Save(const std::string& path) const;

    const std::string& Text() const { return text_; }
    std::string_view View() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    bool Empty() const { return text_.empty(); }
    char At(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
    void Assign(std::string text); // cursor to the start
    void Clear();

    std::size_t Cursor() const { return cursor_; }
    void SetCursor(std::size_t pos); // clamped to the text
    bool AtEnd() const { return cursor_ >= text_.size(); }

    // Insertion at the cursor; the cursor moves past what was inserted.
    void Insert(std::string_view text);
    void InsertChar(char c);
    void InsertInt(long long value);
    void InsertUnsigned(unsigned long long value);
    void InsertAt(std::size_t pos, std::string_view text); // cursor kept on the same byte

    // Deletion. A cursor inside the deleted range moves to its start; after it, it moves back.
    void Delete(std::size_t pos, std::size_t count);
    void DeleteLine(); // the cursor's line with its line break

    // Selection and replacement; the cursor ends after the replacement. Select orders and clamps
    // its bounds and leaves the cursor alone; every other edit empties the selection at the
    // cursor, so a stale range can never point past the text.
    void Select(std::size_t start, std::size_t end);
    std::size_t SelectionStart() const { return selStart_; }
    std::size_t SelectionEnd() const { return selEnd_; }
    void ReplaceSelection(std::string_view text);
    void Replace(std::size_t pos, std::size_t count, std::string_view text);

    // Forward search from the cursor. On a match the cursor moves to it and the position is
    // returned; otherwise the cursor stays and the result is -1.
    long long Find(std::string_view what, bool ignoreCase = false);
    // Whether the text at pos (the cursor when omitted) starts with what.
    bool MatchesAt(std::string_view what, bool ignoreCase = false) const;
    bool MatchesAt(std::size_t pos, std::string_view what, bool ignoreCase = false) const;

    // Cursor movement. Lines end at CR LF, a lone CR or a lone LF.
    void MoveBy(long long delta);      // clamped
    bool NextLine();                   // start of the next line; false at the last line
    bool PreviousLine();               // start of the previous line; false at the first
    void LineStart();
    void LineEnd();                    // before the line break
    void ToStart() { cursor_ = 0; }
    void ToEnd() { cursor_ = text_.size(); }

    std::string CurrentLine() const;   // without its line break

    // Line bounds around pos, under the same line-break rules as the cursor movement.
    std::size_t LineStartOf(std::size_t pos) const;
    std::size_t LineEndOf(std::size_t pos) const;   // before the line break
    std::size_t NextLineStartOf(std::size_t pos) const; // npos when pos is on the last line

    // Splits text into fields at any of the delimiter characters (empty fields kept).
    static std::vector<std::string> Split(std::string_view text, std::string_view delimiters);

private:
    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t selStart_ = 0;
    std::size_t selEnd_ = 0;
};

// ASCII-only case folding, as every comparison "ignoring letter case" in the program uses.
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

} // namespace tesk
