#pragma once
// One INI-style text file held whole in memory and searched and edited in place. There is no
// parse tree: what an operation does not touch stays byte for byte, and Save writes the text
// back exactly. Names are case-sensitive; section lookups find the first "[name]" anywhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/text_buffer.h"

namespace tesk {

class IniStore {
public:
    // An index at or past the end of a list ("append"), as callers pass -1 unsigned.
    static constexpr uint32_t kAppend = 0xFFFFFFFFu;

    IniStore() = default;                       // empty text: a file that does not exist yet
    explicit IniStore(std::string text) : text_(std::move(text)) {}

    bool Open(const std::string& fileName);     // false when the file cannot be read
    bool Save(const std::string& fileName) const; // false on failure; the old file survives
    void Destroy() { text_.Clear(); }

    const std::string& Text() const { return text_.Text(); }
    void SetText(std::string text) { text_.Assign(std::move(text)); }

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool ReadString(std::string_view section, std::string_view key, std::string& dest) const;
    bool ReadBool(std::string_view section, std::string_view key) const;
    void WriteBool(std::string_view section, std::string_view key, bool flag);
    void WriteHex(std::string_view section, std::string_view key, uint32_t value);
    uint32_t ReadHex(std::string_view section, std::string_view key) const;
    void WriteBinary(std::string_view section, std::string_view key, const void* bytes,
                     std::size_t count);
    bool ReadBinary(std::string_view section, std::string_view key, void* dest,
                    std::size_t count) const;
    void WriteInt(std::string_view section, std::string_view key, int32_t value);
    int32_t ReadInt(std::string_view section, std::string_view key) const;
    void WriteUnsigned(std::string_view section, std::string_view key, uint32_t value);
    uint32_t ReadUnsigned(std::string_view section, std::string_view key) const;
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);
    void DeleteLine(std::string_view section, uint32_t index);
    bool ReadSectionText(std::string_view section, std::string& dest) const;
    std::optional<std::string> ReadSectionText(std::string_view section) const;
    bool ReadSectionInto(std::string_view section, TextBuffer& buffer) const;
    void WriteSectionText(std::string_view section, std::string_view text);
    void WriteSectionFrom(std::string_view section, const TextBuffer& buffer);
    void ReplaceLine(std::string_view section, uint32_t index, std::string_view line);
    void InsertLine(std::string_view section, uint32_t index, std::string_view line);
    bool GetLine(std::string_view section, uint32_t index, std::string& dest) const;
    bool GetLine(std::string_view section, uint32_t index, TextBuffer& dest) const;
    int32_t FindLine(std::string_view section, std::string_view text) const;
    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    uint32_t LineCount(std::string_view section) const;

private:
    TextBuffer text_;
};

// A settings or project file saved with CR alone between lines reads as one long line, so no
// section of it would be found. Such a text (CR but no LF anywhere) is given CR LF breaks.
void UseCrLfWhenOnlyCr(IniStore& file);

} // namespace tesk
