#pragma once
// The HLA token reader: hands out one token at a time over a byte range, counts lines, skips
// comments and character literals, and tells declaration keywords from identifiers. It never
// allocates per token: identifier text is a view into the source, string text is copied into a
// buffer reserved once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "navigation/keywords.h"

namespace tesk {

namespace token {
constexpr uint8_t kNone = 0x00; // a byte that starts no token; the position stays
constexpr uint8_t kEnd = 0x01;
constexpr uint8_t kWord = 0x02; // identifier, number or string
constexpr uint8_t kBackslash = 0x04;
constexpr uint8_t kBacktick = 0x05;
constexpr uint8_t kDelete = 0x06; // byte 0x7F
constexpr uint8_t kQuestion = 0x07;
constexpr uint8_t kMinus = 0x08;
constexpr uint8_t kPlus = 0x09;
constexpr uint8_t kStar = 0x10;
constexpr uint8_t kOpenParen = 0x11;
constexpr uint8_t kSemicolon = 0x12;
constexpr uint8_t kOpenBracket = 0x13;
constexpr uint8_t kOpenBrace = 0x14;
constexpr uint8_t kComma = 0x15;
constexpr uint8_t kDollar = 0x16;
constexpr uint8_t kPercent = 0x17;
constexpr uint8_t kBar = 0x19;
constexpr uint8_t kCaret = 0x20;
constexpr uint8_t kAmpersand = 0x21;
constexpr uint8_t kColon = 0x22;
constexpr uint8_t kDot = 0x23;
constexpr uint8_t kEquals = 0x24;
constexpr uint8_t kBang = 0x25;
constexpr uint8_t kGreater = 0x26;
constexpr uint8_t kLess = 0x27;
constexpr uint8_t kCloseBrace = 0x28;
constexpr uint8_t kCloseParen = 0x29;
constexpr uint8_t kUnderscore = 0x30;
constexpr uint8_t kTilde = 0x31;
constexpr uint8_t kAt = 0x32;
constexpr uint8_t kHash = 0x33;
constexpr uint8_t kCloseBracket = 0x36;
constexpr uint8_t kFirstKeyword = 0x56; // keyword codes: navigation/keywords.h
} // namespace token

// Token text of strings is cut to this many bytes.
constexpr std::size_t kTokenTextLimit = 80;

class TokenReader {
public:
    TokenReader() = default;
    explicit TokenReader(std::string_view text) { Reset(text); }

    void Reset(std::string_view text, uint32_t line = 0);

    // The next token's code; the position moves past it (not for kNone).
    uint8_t NextToken();

    // At an identifier character: reads the run of identifier characters, records its hash and
    // text, leaves the position after it and returns its keyword code, or 0 for an identifier.
    uint8_t LookupKeyword();

    // Copies the bytes [start, end) of the text into the token text (both spellings).
    void CaptureTokenText(std::size_t start, std::size_t end);

    // The last token's text as written: identifiers whole, strings without their quotes,
    // doubled quotes made single, at most kTokenTextLimit bytes.
    std::string_view Text() const { return text_; }
    // The same with bit 5 set in every character up to "Z" (letters in lower case).
    std::string_view FoldedText();
    bool TokenIsString() const { return isString_; }
    // The last identifier's hash (worked out when asked: most words need none).
    uint32_t Hash() const;

    // Offsets into the text: the last token's first byte and the byte after it.
    std::size_t TokenStart() const { return static_cast<std::size_t>(tokenStart_ - begin_); }
    std::size_t Position() const { return static_cast<std::size_t>(pos_ - begin_); }
    std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
    std::string_view Source() const {
        return {reinterpret_cast<const char*>(begin_), Size()};
    }
    uint32_t Line() const { return line_; }

    // Moves to a position with the line counter it had there (re-reading a token, or stepping
    // over a byte that starts no token).
    void SetPosition(std::size_t offset, uint32_t line);

private:
    uint8_t ReadWord();
    uint8_t ReadString();
    void SkipBlockComment();

    const unsigned char* begin_ = nullptr;
    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;
    const unsigned char* tokenStart_ = nullptr;
    uint32_t line_ = 0;
    mutable uint32_t hash_ = 0;
    mutable bool hashValid_ = true;
    const unsigned char* wordStart_ = nullptr; // the last identifier, for its hash
    std::size_t wordLength_ = 0;
    bool isString_ = false;
    bool foldedValid_ = false;
    std::string_view text_;
    std::string buffer_; // string and captured text
    std::string folded_;
};

} // namespace tesk
