#pragma once
// The sections of one project text, found in a single pass, for reads that would otherwise
// search the text from its start once per job: every answer is the answer the IniStore itself
// gives (first "[name]" outside another section's text or binary block, lists up to an empty
// or "[" line, keys up to the next "[" line), in time linear in the text over a whole load.
// The store must not change while the index is used.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/ini_store.h"

namespace tesk {

class SectionIndex {
public:
    explicit SectionIndex(const IniStore& file);

    // IniStore's LineCount/GetLine over the whole list, in order.
    std::vector<std::string> ListLines(std::string_view section) const;
    // IniStore's ReadString and ReadBool.
    bool ReadString(std::string_view section, std::string_view key, std::string& dest) const;
    bool ReadBool(std::string_view section, std::string_view key) const;

private:
    // Where a section's lines start (a line start or the text's end); none when the section
    // is missing or its block lacks its closing line.
    std::optional<std::size_t> Body(std::string_view section) const;
    std::size_t LineOf(std::size_t lineStart) const;
    const std::vector<uint32_t>& LinesWithKey(std::string_view key) const;
    void FindBlocks();
    void FindHeaders();
    void FindLines();

    const IniStore& file_;
    const std::string& text_;
    std::vector<std::size_t> textCloses_; // "</text>" at a line start
    std::vector<std::size_t> binCloses_;  // "</bin>" anywhere
    std::unordered_map<std::string_view, std::size_t> headers_; // name -> its "["
    std::vector<std::size_t> lineStarts_;
    std::vector<uint32_t> nextBracketLine_; // first line at or after i that starts with "["
    mutable std::unordered_map<std::string, std::vector<uint32_t>> keyLines_;
};

} // namespace tesk
