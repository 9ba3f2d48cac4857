/*
 * Holds the completion words in memory and converts them to and from the text of their file.
 * Adding does not look for duplicates, so a caller that wants none asks Contains first. UsableWord
 * accepts just what ParseWordFile would read back as the same single word.
 */
#include "editor/word_list.h"

#include <algorithm>

namespace tesk {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}
} // namespace

bool WordList::Contains(std::string_view word) const {
    return std::any_of(words_.begin(), words_.end(), [&](const std::string& w) { return SameIgnoringCase(w, word); });
}

void WordList::Add(std::string word) { words_.push_back(std::move(word)); }

// Later duplicates stay: removing "MOV" from "Mov", "mov" leaves "mov".
bool WordList::RemoveFirst(std::string_view word) {
    auto it = std::find_if(words_.begin(), words_.end(), [&](const std::string& w) { return SameIgnoringCase(w, word); });
    if (it == words_.end()) return false;
    words_.erase(it);
    return true;
}

std::vector<std::string> ParseWordFile(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(i, end - i);
        if (!line.empty() && line.size() < kWordLimit) out.emplace_back(line);
        i = end;
        // At most one CR and then one LF are taken, so CR LF counts as one break. In "ab\r\n\ncd"
        // the first break ends at 4, the empty line there is skipped, and "cd" starts at 5.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}

std::string WordFileText(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        text += w;
        text += "\r\n";
    }
    return text;
}

bool UsableWord(std::string_view text) {
    return !text.empty() && text.size() < kWordLimit && text.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace tesk
