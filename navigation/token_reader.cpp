#include "navigation/token_reader.h"

#include <array>
#include <cstring>

namespace tesk {

namespace {

// What the first byte of a token leads to: a one-byte token code (below 0x80), or one of these.
enum Action : uint8_t {
    kActNone = token::kNone,
    kActBlank = 0xF0,
    kActCr,
    kActLf,
    kActSlash,
    kActQuote,
    kActString,
    kActWord,
};

constexpr std::array<uint8_t, 256> kDispatch = [] {
    std::array<uint8_t, 256> t{}; // control bytes and 0x80-0xFF: kActNone
    t['\t'] = kActBlank;
    t[' '] = kActBlank;
    t['\r'] = kActCr;
    t['\n'] = kActLf;
    t['/'] = kActSlash;
    t['\''] = kActQuote;
    t['"'] = kActString;
    for (int c = '0'; c <= '9'; ++c) t[c] = kActWord;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kActWord;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kActWord;
    // "_" and "." continue a word but do not start one.
    t['_'] = token::kUnderscore;
    t['.'] = token::kDot;
    t['\\'] = token::kBackslash;
    t['`'] = token::kBacktick;
    t[0x7F] = token::kDelete;
    t['?'] = token::kQuestion;
    t['-'] = token::kMinus;
    t['+'] = token::kPlus;
    t['*'] = token::kStar;
    t['('] = token::kOpenParen;
    t[')'] = token::kCloseParen;
    t[';'] = token::kSemicolon;
    t[','] = token::kComma;
    t[':'] = token::kColon;
    t['['] = token::kOpenBracket;
    t[']'] = token::kCloseBracket;
    t['{'] = token::kOpenBrace;
    t['}'] = token::kCloseBrace;
    t['$'] = token::kDollar;
    t['%'] = token::kPercent;
    t['|'] = token::kBar;
    t['^'] = token::kCaret;
    t['&'] = token::kAmpersand;
    t['='] = token::kEquals;
    t['!'] = token::kBang;
    t['>'] = token::kGreater;
    t['<'] = token::kLess;
    t['~'] = token::kTilde;
    t['@'] = token::kAt;
    t['#'] = token::kHash;
    return t;
}();

constexpr std::array<bool, 256> kBreakIn8 = [] {
    std::array<bool, 256> t{};
    t['\n'] = t['\r'] = true;
    return t;
}();

} // namespace

void TokenReader::Reset(std::string_view text, uint32_t line) {
    begin_ = reinterpret_cast<const unsigned char*>(text.data());
    pos_ = begin_;
    end_ = begin_ + text.size();
    tokenStart_ = begin_;
    line_ = line;
    hash_ = 0;
    hashValid_ = true;
    wordStart_ = nullptr;
    wordLength_ = 0;
    isString_ = false;
    foldedValid_ = false;
    text_ = {};
    if (buffer_.capacity() < kTokenTextLimit) buffer_.reserve(kTokenTextLimit);
    if (folded_.capacity() < kTokenTextLimit) folded_.reserve(kTokenTextLimit);
}

void TokenReader::SetPosition(std::size_t offset, uint32_t line) {
    std::size_t size = Size();
    pos_ = begin_ + (offset < size ? offset : size);
    line_ = line;
}

inline uint8_t TokenReader::ReadWord() {
    const unsigned char* start = pos_;
    const unsigned char* p = pos_;
    const unsigned char* end = end_;
    // The first character counts whatever it is; the run continues over identifier characters.
    if (p < end) {
        ++p;
        while (p < end && IsIdentifierChar(*p)) ++p;
    }
    pos_ = p;
    std::size_t length = static_cast<std::size_t>(p - start);
    text_ = std::string_view(reinterpret_cast<const char*>(start), length);
    isString_ = false;
    foldedValid_ = false;
    wordStart_ = start;
    wordLength_ = length;
    if (length == 0 || length > kMaxKeywordLength || !kKeywordStarts[length][*start]) {
        hashValid_ = false;
        return 0;
    }
    uint32_t h = 0;
    for (const unsigned char* q = start; q < p; ++q) h = HashStep(h, *q);
    hash_ = h;
    hashValid_ = true;
    return KeywordCodeHashed(text_.data(), length, h);
}

uint32_t TokenReader::Hash() const {
    if (!hashValid_) {
        uint32_t h = 0;
        for (std::size_t i = 0; i < wordLength_; ++i) h = HashStep(h, wordStart_[i]);
        hash_ = h;
        hashValid_ = true;
    }
    return hash_;
}

uint8_t TokenReader::NextToken() {
    for (;;) {
        if (pos_ >= end_) {
            tokenStart_ = end_;
            return token::kEnd;
        }
        uint8_t act = kDispatch[*pos_];
        // Words and runs of blanks are most of any source: they are tested before the switch.
        if (act == kActWord) {
            tokenStart_ = pos_;
            uint8_t code = ReadWord();
            return code ? code : token::kWord;
        }
        if (act == kActBlank) {
            const unsigned char* p = pos_ + 1;
            while (p < end_ && (*p == ' ' || *p == '\t')) ++p;
            pos_ = p;
            continue;
        }
        switch (act) {
        case kActCr:
            ++pos_;
            if (pos_ < end_ && *pos_ == '\n') ++pos_;
            ++line_;
            continue;
        case kActLf:
            ++pos_;
            ++line_;
            continue;
        case kActSlash:
            if (pos_ + 1 < end_ && pos_[1] == '/') {
                // The line break itself is left to the loop, which counts it.
                const unsigned char* p = pos_ + 2;
                // Comment bytes are never line breaks but for these two: a test of each byte
                // against a table of break bytes, eight at a time when they are plain.
                while (p + 8 <= end_ && !kBreakIn8[p[0]] && !kBreakIn8[p[1]] && !kBreakIn8[p[2]] &&
                       !kBreakIn8[p[3]] && !kBreakIn8[p[4]] && !kBreakIn8[p[5]] && !kBreakIn8[p[6]] &&
                       !kBreakIn8[p[7]])
                    p += 8;
                while (p < end_ && *p != '\n' && *p != '\r') ++p;
                pos_ = p;
            } else if (pos_ + 1 < end_ && pos_[1] == '*') {
                SkipBlockComment();
            } else {
                ++pos_;
            }
            continue;
        case kActQuote:
            // A character literal 'c' is passed over whole, so that '"' starts no string.
            if (pos_ + 2 < end_ && pos_[2] == '\'') {
                if (pos_[1] == '\n' || pos_[1] == '\r') ++line_;
                pos_ += 3;
            } else {
                ++pos_;
            }
            continue;
        case kActString:
            tokenStart_ = pos_;
            return ReadString();
        case kActNone:
            tokenStart_ = pos_;
            return token::kNone;
        default:
            tokenStart_ = pos_;
            ++pos_;
            return act;
        }
    }
}

void TokenReader::SkipBlockComment() {
    const unsigned char* p = pos_ + 2;
    uint32_t line = line_;
    while (p < end_) {
        unsigned char c = *p;
        if (c == '*') {
            if (p + 1 < end_ && p[1] == '/') {
                p += 2;
                pos_ = p;
                line_ = line;
                return;
            }
        } else if (c == '\n') {
            ++line;
        } else if (c == '\r') {
            // CR LF, a lone CR and a lone LF each end one line, as outside comments.
            ++line;
            if (p + 1 < end_ && p[1] == '\n') ++p;
        }
        ++p;
    }
    pos_ = end_;
    line_ = line;
}

uint8_t TokenReader::ReadString() {
    const unsigned char* p = pos_ + 1;
    buffer_.clear();
    while (p < end_) {
        unsigned char c = *p;
        if (c == '"') {
            if (p + 1 < end_ && p[1] == '"') {
                if (buffer_.size() < kTokenTextLimit) buffer_.push_back('"');
                p += 2;
                continue;
            }
            ++p; // the closing quote
            break;
        }
        // Line breaks inside a string still count, so that a string left open by mistake
        // does not shift every later line number.
        if (c == '\n') {
            ++line_;
        } else if (c == '\r') {
            ++line_;
            if (p + 1 < end_ && p[1] == '\n') {
                if (buffer_.size() < kTokenTextLimit) buffer_.push_back('\r');
                ++p;
                c = '\n';
            }
        }
        if (buffer_.size() < kTokenTextLimit) buffer_.push_back(static_cast<char>(c));
        ++p;
    }
    pos_ = p;
    text_ = buffer_;
    isString_ = true;
    foldedValid_ = false;
    return token::kWord;
}

uint8_t TokenReader::LookupKeyword() { return ReadWord(); }

void TokenReader::CaptureTokenText(std::size_t start, std::size_t end) {
    std::size_t size = Size();
    if (end > size) end = size;
    if (start > end) start = end;
    buffer_.assign(reinterpret_cast<const char*>(begin_) + start, end - start);
    text_ = buffer_;
    isString_ = false;
    foldedValid_ = false;
    FoldedText();
}

std::string_view TokenReader::FoldedText() {
    if (!foldedValid_) {
        folded_.assign(text_.data(), text_.size());
        for (char& c : folded_) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u <= 'Z') c = static_cast<char>(u | 0x20);
        }
        foldedValid_ = true;
    }
    return folded_;
}

} // namespace tesk
