// The line scanner behind the colours: tokens of HLA and assembler lines, keyword groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/code_editor/syntax.h"

namespace tesk::code_editor {
namespace {

// The line as "kind:text" pieces, blanks left out: easy to read in a failure.
std::vector<std::string> Tokens(const SyntaxSettings& s, const std::string& line,
                                bool inComment = false, bool* endState = nullptr) {
    std::vector<StyleRun> runs;
    bool end = ScanLine(s, line.data(), int32_t(line.size()), inComment, &runs);
    if (endState) *endState = end;
    static const char* names[] = {"text", "comment", "string", "op", "num", "kw", "blank"};
    std::vector<std::string> out;
    int32_t at = 0;
    for (const StyleRun& r : runs) {
        // at holds where the previous run ended, so a gap or an overlap between runs fails here.
        // The check stands before the skip of blanks, since blank runs count towards covering the
        // line too.
        EXPECT_EQ(r.start, at) << "runs cover the line without gaps";
        at = r.start + r.length;
        if (r.kind == TokenKind::Blank) continue;
        // The kind is used as an index into names, so that array must stay in the order of the
        // TokenKind values.
        out.push_back(std::string(names[int(r.kind)]) + ":" + line.substr(size_t(r.start), size_t(r.length)));
    }
    // The loop only compares run starts, so a tail of the line that no run covers shows up here.
    EXPECT_EQ(at, int32_t(line.size()));
    return out;
}

// Settings and keywords shared by the scanner tests, set up for HLA. A test changes s before it
// scans; the settings point at words, so the two must live equally long.
class Syntax : public ::testing::Test {
protected:
    void SetUp() override {
        s.keywords = &words;
        s.classes.Set('.', kClassWordJoin); // as the program sets it for HLA
        s.classes.Set(';', kClassOperator);
        s.classes.Set('/', kClassDoubledComment);
        s.blockOpen = "/*";
        s.blockClose = "*/";
        // The colours of these two groups differ in their low byte, FF against 00. The restart
        // test compares that byte to tell a keyword of one group from a keyword of the other.
        words.AddWords(0x010000FF, "mov stdout.put");
        words.AddWords(0x00FF0000, "eax stdout");
        words.AddWords(kGroupResource | 0x00123456, "DIALOG");
    }
    SyntaxSettings s;
    KeywordTable words;
};

// MOV is found although the table holds "mov". Operators that touch form one run, so ");" is a
// single piece, while the blank after "(" ends that run.
TEST_F(Syntax, HlaLine) {
    auto t = Tokens(s, "MOV( $FF_FF, eax ); // copy");
    EXPECT_EQ(t, (std::vector<std::string>{"kw:MOV", "op:(", "num:$FF_FF", "op:,", "kw:eax",
                                           "op:);", "comment:// copy"}));
}

// A joined name is looked up whole first: "stdout.put" is one keyword. "stdout.newln" is not
// listed, but its first part is, so it splits into a keyword and the text ".newln". Neither holds
// for "x.y", which stays one text run. A doubled quote does not end the string.
TEST_F(Syntax, NumbersStringsAndJoinedNames) {
    auto t = Tokens(s, "stdout.put( \"a \"\"q\"\" b\", %1010, 12.5, x.y, stdout.newln )");
    EXPECT_EQ(t, (std::vector<std::string>{"kw:stdout.put", "op:(", "string:\"a \"\"q\"\" b\"",
                                           "op:,", "num:%1010", "op:,", "num:12.5", "op:,",
                                           "text:x.y", "op:,", "kw:stdout", "text:.newln",
                                           "op:)"}));
}

TEST_F(Syntax, BlockCommentsAcrossLines) {
    bool end = false;
    auto t = Tokens(s, "mov /* start", false, &end);
    EXPECT_TRUE(end);
    EXPECT_EQ(t, (std::vector<std::string>{"kw:mov", "comment:/* start"}));
    t = Tokens(s, "still */ eax", true, &end);
    EXPECT_FALSE(end);
    EXPECT_EQ(t, (std::vector<std::string>{"comment:still */", "kw:eax"}));
    t = Tokens(s, "\"/*\" x", false, &end);
    EXPECT_FALSE(end) << "a comment word inside a string opens nothing";
}

// With '/' a plain operator, "4/2" gives three runs instead of being held for a possible comment,
// and ';' takes everything up to the end of the line.
TEST_F(Syntax, AssemblerClassesMakeSemicolonAComment) {
    s.classes.Set('/', kClassOperator);
    s.classes.Set(';', kClassLineComment);
    auto t = Tokens(s, "mov eax, 4/2 ; note");
    EXPECT_EQ(t, (std::vector<std::string>{"kw:mov", "kw:eax", "op:,", "num:4", "op:/", "num:2",
                                           "comment:; note"}));
}

// The parse mode picks which groups count, and it works both ways: a group with kGroupResource is
// text in source, and a group without it is text in a resource script.
TEST_F(Syntax, ResourceGroupsOnlyInResourceScripts) {
    EXPECT_EQ(Tokens(s, "DIALOG mov"), (std::vector<std::string>{"text:DIALOG", "kw:mov"}));
    s.parseMode = kParseResource;
    EXPECT_EQ(Tokens(s, "DIALOG mov"), (std::vector<std::string>{"kw:DIALOG", "text:mov"}));
}

// Plain mode gives one run for the whole line, blanks included. With only colourSyntax off the
// line is still cut into words so that keywords can be found, but numbers, operators and comments
// come out as text. With colourKeywords off as well there is nothing to look for, and the line is
// one run again.
TEST_F(Syntax, PlainTextAndStyleSwitches) {
    s.parseMode = kParsePlain;
    EXPECT_EQ(Tokens(s, "mov( 1 ); // x"), (std::vector<std::string>{"text:mov( 1 ); // x"}));
    s.parseMode = kParseSource;
    s.colourSyntax = false;
    EXPECT_EQ(Tokens(s, "mov( 1 ); // x"),
              (std::vector<std::string>{"kw:mov", "text:(", "text:1", "text:);", "text://",
                                        "text:x"}));
    s.colourKeywords = false;
    EXPECT_EQ(Tokens(s, "mov( 1 )"), (std::vector<std::string>{"text:mov( 1 )"}));
}

// The quick comment-state scan must agree with the full scanner on every line, or colours
// below a line would be wrong: random lines of the characters that matter.
TEST_F(Syntax, QuickCommentStateAgreesWithTheScanner) {
    const char alphabet[] = {'a', ' ', '/', '*', '"', '\'', ';', 'x', '\t'};
    uint32_t seed = 1;
    // A fixed seed gives the same lines on each run, so a failure can be repeated. The unsigned
    // product wraps, which is well defined.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int asm_ = 0; asm_ < 2; ++asm_) {
        if (asm_) {
            s.classes.Set('/', kClassOperator);
            s.classes.Set(';', kClassLineComment);
        }
        // Prepared inside the loop, after the classes were changed, so that the quick scan works
        // from the same classes as the full one.
        StateChars chars;
        chars.Prepare(s);
        for (int round = 0; round < 20000; ++round) {
            std::string line;
            const int n = int(next() % 24);
            // The low bits of such a generator repeat after a short period, so the pick drops the
            // lowest eight.
            for (int i = 0; i < n; ++i) line += alphabet[(next() >> 8) % sizeof alphabet];
            for (bool in : {false, true}) {
                std::vector<StyleRun> runs;
                const bool full = ScanLine(s, line.data(), int32_t(line.size()), in, &runs);
                const bool quick = ScanCommentState(s, chars, line.data(), int32_t(line.size()), in);
                ASSERT_EQ(quick, full) << "[" << line << "] starting " << (in ? "in" : "out");
            }
        }
    }
}

// Colouring a long line from a restart point must give every character from there on the
// colour a scan of the whole line gives it.
TEST_F(Syntax, RestartPointsColourAsTheWholeLineDoes) {
    const char* pieces[] = {"mov", " ", "eax", "/*", "*/", "//", "\"", "'", "x", "$FF", "12.5", ";", "\t", "("};
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    // One number for each character: -1 where no run covers it, the token kind, or for a keyword
    // 100 plus the low byte of its colour. Here "mov" gives 355 and "eax" 100, so a mix-up of the
    // two groups is noticed as well.
    auto kinds = [](const std::vector<StyleRun>& runs, int32_t n) {
        std::vector<int> k(size_t(n), -1);
        for (const StyleRun& r : runs)
            for (int32_t i = r.start; i < r.start + r.length && i < n; ++i)
                k[size_t(i)] = r.kind == TokenKind::Keyword ? 100 + int(r.colour & 0xFF) : int(r.kind);
        return k;
    };
    StateChars chars;
    chars.Prepare(s);
    for (int round = 0; round < 5000; ++round) {
        std::string line;
        const int parts = int(next() % 30);
        for (int i = 0; i < parts; ++i) line += pieces[(next() >> 8) % (sizeof pieces / sizeof *pieces)];
        const int32_t n = int32_t(line.size());
        for (bool in : {false, true}) {
            std::vector<StyleRun> whole, part;
            ScanLine(s, line.data(), n, in, &whole);
            const int32_t at = n == 0 ? 0 : int32_t(next() % uint32_t(n + 1));
            const Restart r = FindRestart(s, chars, line.data(), n, at, in);
            // A restart behind at would leave the characters between the two without a colour.
            ASSERT_LE(r.pos, at);
            // The scan starts with the state found at r.pos, not with the line's own, because a
            // comment may have opened or closed before that point. Only characters from at onwards
            // are compared, so what part holds before it does not matter.
            ScanLineFrom(s, line.data(), n, r.pos, r.inComment, &part, at);
            const auto a = kinds(whole, n), b = kinds(part, n);
            for (int32_t i = at; i < n; ++i)
                ASSERT_EQ(a[size_t(i)], b[size_t(i)]) << "[" << line << "] at " << at << " char " << i;
        }
    }
}

TEST(KeywordTable, LaterGroupWinsAndClearEmpties) {
    KeywordTable k;
    k.AddWords(1, "alpha beta\r\ngamma  delta");
    k.AddWords(2, "BETA");
    uint32_t c = 0;
    ASSERT_TRUE(k.Find("Beta", 4, &c));
    EXPECT_EQ(c, 2u);
    ASSERT_TRUE(k.Find("gamma", 5, &c));
    EXPECT_EQ(c, 1u);
    EXPECT_FALSE(k.Find("gam", 3, &c));
    // "BETA" took over the entry of "beta" instead of adding one, so alpha, beta, gamma and delta
    // make four.
    EXPECT_EQ(k.Count(), 4u);
    for (int i = 0; i < 5000; ++i) k.AddWords(3, "w" + std::to_string(i)); // grows the table
    ASSERT_TRUE(k.Find("W4999", 5, &c));
    EXPECT_EQ(c, 3u);
    k.Clear();
    EXPECT_FALSE(k.Find("alpha", 5, &c));
}

} // namespace
} // namespace tesk::code_editor
