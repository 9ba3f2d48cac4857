/*
 * Checks how TokenReader splits text into tokens, and the position, line and spellings it reports
 * for them. Read drives a reader to the end and collects the tokens in a list, which the table
 * test compares with the expected one. The other tests call the reader directly, because they
 * depend on its state between calls: where it stands after a token, what a repeated call returns,
 * and what Text and FoldedText hold. Positions are byte offsets and lines count from 0.
 */
#include "navigation/token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk {
namespace {

struct Tok {
    int code;
    std::string text; // checked for kWord only
    uint32_t line;
    // The text is left out of the comparison for codes other than kWord, so the table can give ""
    // for keywords and punctuation whatever the reader holds then.
    bool operator==(const Tok& o) const {
        return code == o.code && line == o.line && (code != token::kWord || text == o.text);
    }
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{0x" << std::hex << t.code << std::dec << " \"" << t.text << "\" line "
              << t.line << "}";
}

// Every token up to the end; a byte that starts no token is listed as kNone and stepped over.
std::vector<Tok> Read(std::string_view text) {
    TokenReader r(text);
    std::vector<Tok> out;
    // The limit ends the loop even if the reader stops advancing; the list then differs from the
    // expected one and the test fails instead of hanging.
    for (int guard = 0; guard < 10000; ++guard) {
        uint8_t t = r.NextToken();
        if (t == token::kEnd) break;
        // The text is copied because the reader's own text belongs to the current token and
        // changes with the next one.
        out.push_back({t, std::string(r.Text()), r.Line()});
        // The reader stays on a byte that starts no token, so without this step every further call
        // would return kNone for the same byte.
        if (t == token::kNone) r.SetPosition(r.Position() + 1, r.Line());
    }
    return out;
}

constexpr int W = token::kWord;

struct Case {
    const char* name;
    std::string input;
    std::vector<Tok> expected;
};

TEST(TokenReader, TokenTable) {
    // Character literals give no token, and what they hold has no effect: a quote in one does not
    // open a string, and a semicolon in one does not end a statement. An apostrophe that starts no
    // such literal is skipped alone, so "it's" gives two words.
    const std::vector<Case> cases = {
        {"keyword in lower case", "begin", {{keyword::kBegin, "", 0}}},
        {"capitalised keyword is an identifier", "Begin BEGIN", {{W, "Begin", 0}, {W, "BEGIN", 0}}},
        {"dotted and underscored words", "a.b x_1 c.m.n", {{W, "a.b", 0}, {W, "x_1", 0},
                                                            {W, "c.m.n", 0}}},
        {"underscore starting a word", "_x", {{token::kUnderscore, "", 0}, {W, "x", 0}}},
        {"numbers read as words", "123 0x1F 3.14 1_000",
         {{W, "123", 0}, {W, "0x1F", 0}, {W, "3.14", 0}, {W, "1_000", 0}}},
        {"one-byte tokens",
         "\\`\x7f?-+*();,:.[]{}$%|^&=!><~@#",
         {{token::kBackslash, "", 0}, {token::kBacktick, "", 0}, {token::kDelete, "", 0},
          {token::kQuestion, "", 0}, {token::kMinus, "", 0}, {token::kPlus, "", 0},
          {token::kStar, "", 0}, {token::kOpenParen, "", 0}, {token::kCloseParen, "", 0},
          {token::kSemicolon, "", 0}, {token::kComma, "", 0}, {token::kColon, "", 0},
          {token::kDot, "", 0}, {token::kOpenBracket, "", 0}, {token::kCloseBracket, "", 0},
          {token::kOpenBrace, "", 0}, {token::kCloseBrace, "", 0}, {token::kDollar, "", 0},
          {token::kPercent, "", 0}, {token::kBar, "", 0}, {token::kCaret, "", 0},
          {token::kAmpersand, "", 0}, {token::kEquals, "", 0}, {token::kBang, "", 0},
          {token::kGreater, "", 0}, {token::kLess, "", 0}, {token::kTilde, "", 0},
          {token::kAt, "", 0}, {token::kHash, "", 0}}},
        {"CR, CR LF and LF each end one line", "a\rb\r\nc\nd\n\re",
         {{W, "a", 0}, {W, "b", 1}, {W, "c", 2}, {W, "d", 3}, {W, "e", 5}}},
        {"line comment", "a // b c\nd", {{W, "a", 0}, {W, "d", 1}}},
        {"line comment at the end", "a //", {{W, "a", 0}}},
        {"block comment counts its line breaks", "a /* x\ny\r\nz\rw */ b",
         {{W, "a", 0}, {W, "b", 3}}},
        {"unterminated block comment", "a /* b\nc", {{W, "a", 0}}},
        {"lone slash is skipped", "a / b", {{W, "a", 0}, {W, "b", 0}}},
        {"comment inside a string is text", "\"a//b\" \"/*c*/\"",
         {{W, "a//b", 0}, {W, "/*c*/", 0}}},
        {"doubled quotes are one quote", "\"say \"\"hi\"\"\" x",
         {{W, "say \"hi\"", 0}, {W, "x", 0}}},
        {"apostrophe inside a string", "\"don't\" x", {{W, "don't", 0}, {W, "x", 0}}},
        {"empty string", "\"\" x", {{W, "", 0}, {W, "x", 0}}},
        {"string left open ends at the end", "\"abc", {{W, "abc", 0}}},
        {"line breaks inside a string still count", "\"a\nb\" c", {{W, "a\nb", 1}, {W, "c", 1}}},
        {"character literal of a double quote", "'\"' x", {{W, "x", 0}}},
        {"character literal of an apostrophe", "'''' x", {{W, "x", 0}}},
        {"character literal of a semicolon", "c := ';';",
         {{W, "c", 0}, {token::kColon, "", 0}, {token::kEquals, "", 0},
          {token::kSemicolon, "", 0}}},
        {"lone apostrophe is skipped", "it's", {{W, "it", 0}, {W, "s", 0}}},
        {"apostrophe at the end", "a'", {{W, "a", 0}}},
        {"character literal holding a line break", "'\n' x", {{W, "x", 1}}},
        {"control byte starts no token", "a\x01 b", {{W, "a", 0}, {token::kNone, "", 0},
                                                     {W, "b", 0}}},
        {"high byte starts no token", "\x80\xff", {{token::kNone, "", 0},
                                                   {token::kNone, "", 0}}},
        {"tab and space are blanks", "\t a \t", {{W, "a", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.input), c.expected);
    }
}

TEST(TokenReader, NoneTokenDoesNotMove) {
    TokenReader r(std::string_view("  \x02x", 4));
    EXPECT_EQ(r.NextToken(), token::kNone);
    // The two blanks have been passed, but the byte at offset 2 has not. A caller that wants to go
    // on must move the position itself.
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_EQ(r.NextToken(), token::kNone);
    EXPECT_EQ(r.Position(), 2u);
}

TEST(TokenReader, EndIsRepeated) {
    TokenReader r("x");
    EXPECT_EQ(r.NextToken(), token::kWord);
    EXPECT_EQ(r.NextToken(), token::kEnd);
    EXPECT_EQ(r.NextToken(), token::kEnd);
    // The position stays at the length of the text and does not run past it, however often the end
    // is read.
    EXPECT_EQ(r.Position(), 1u);
}

TEST(TokenReader, LongStringKeepsTheFirst80Bytes) {
    std::string body;
    // The letters run through the alphabet so that the place matters: the last 80 bytes would
    // start with "u", not "a".
    for (int i = 0; i < 100; ++i) body.push_back(static_cast<char>('a' + i % 26));
    std::string src = "\"" + body + "\";";
    TokenReader r(src);
    EXPECT_EQ(r.NextToken(), token::kWord);
    EXPECT_TRUE(r.TokenIsString());
    EXPECT_EQ(r.Text(), body.substr(0, 80));
    EXPECT_EQ(r.NextToken(), token::kSemicolon); // the whole string was consumed
}

// The limit of 80 bytes holds for strings only; an identifier of 200 bytes comes back complete.
TEST(TokenReader, LongIdentifierIsWhole) {
    std::string name(200, 'q');
    TokenReader r(name);
    EXPECT_EQ(r.NextToken(), token::kWord);
    EXPECT_EQ(r.Text(), name);
}

// Folding sets bit 5 in bytes up to "Z" and leaves higher ones alone. "A" (0x41) becomes "a"
// (0x61) and "@" (0x40) becomes a backtick (0x60), while "[" (0x5B) and "_" stay. Digits and the
// dot have the bit already. Text keeps the spelling of the source.
TEST(TokenReader, FoldedTextSetsBit5UpToZ) {
    std::string src = "MixedCase_1.X \"A[b]Z@\"";
    TokenReader r(src);
    ASSERT_EQ(r.NextToken(), token::kWord);
    EXPECT_EQ(r.Text(), "MixedCase_1.X");
    EXPECT_EQ(r.FoldedText(), "mixedcase_1.x");
    ASSERT_EQ(r.NextToken(), token::kWord);
    EXPECT_EQ(r.FoldedText(), "a[b]z`");
}

// LookupKeyword reads the identifier at the current position without a NextToken before it, and
// moves to its end whether or not it is a keyword.
TEST(TokenReader, LookupKeywordAtAnIdentifier) {
    std::string src = "record;Record";
    TokenReader r(src);
    EXPECT_EQ(r.LookupKeyword(), keyword::kRecord);
    EXPECT_EQ(r.Position(), 6u);
    EXPECT_EQ(r.Hash(), HashIdentifier("record"));
    // Offset 6 is the ";", so the second identifier starts at 7. Its capital letter makes it an
    // ordinary name, for which the result is 0.
    r.SetPosition(7, 0);
    EXPECT_EQ(r.LookupKeyword(), 0);
    EXPECT_EQ(r.Text(), "Record");
    EXPECT_EQ(r.Position(), src.size());
}

TEST(TokenReader, CaptureTokenTextFillsBothSpellings) {
    std::string src = "xx Hello World yy";
    TokenReader r(src);
    // The end offset is exclusive: 3 to 14 covers the 11 bytes of "Hello World", with the blank
    // inside.
    r.CaptureTokenText(3, 14);
    EXPECT_EQ(r.Text(), "Hello World");
    EXPECT_EQ(r.FoldedText(), "hello world");
    r.CaptureTokenText(15, 999); // clipped at the end
    EXPECT_EQ(r.Text(), "yy");
}

TEST(TokenReader, TokenStartAndPosition) {
    std::string src = "  abc  (";
    TokenReader r(src);
    ASSERT_EQ(r.NextToken(), token::kWord);
    EXPECT_EQ(r.TokenStart(), 2u);
    // The position is right behind the word; the two blanks after it are passed by the next call,
    // which then starts its token at 7.
    EXPECT_EQ(r.Position(), 5u);
    ASSERT_EQ(r.NextToken(), token::kOpenParen);
    EXPECT_EQ(r.TokenStart(), 7u);
}

} // namespace
} // namespace tesk
