#pragma once
// The autocompletion words: in file order, then in the order they were added. Look-ups for
// duplicates and deletion ignore ASCII letter case. And the word file's text: one word a line,
// CR LF after each.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// A word of this length or longer is never kept (nor a selection that long added).
inline constexpr std::size_t kWordLimit = 1024;

class WordList {
public:
    const std::vector<std::string>& Words() const { return words_; }
    std::size_t Size() const { return words_.size(); }
    bool Contains(std::string_view word) const; // letter case ignored
    void Add(std::string word);
    // The first word equal to word, letter case ignored; false when there is none.
    bool RemoveFirst(std::string_view word);
    void Clear() { words_.clear(); }

private:
    std::vector<std::string> words_;
};

// The lines of a word file: CR LF, LF or CR ends a line; blank lines and lines of kWordLimit
// characters or more are skipped.
std::vector<std::string> ParseWordFile(std::string_view text);
// Each word followed by CR LF.
std::string WordFileText(const std::vector<std::string>& words);
// A word to be added (a selection): not empty, shorter than kWordLimit, on one line.
bool UsableWord(std::string_view text);

} // namespace tesk
