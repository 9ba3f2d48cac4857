// The one-pass section index must answer every read exactly as the IniStore does, on texts
// whose headers hide in blocks, stand mid-line, repeat or are broken.
#include "project/section_index.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Collects the reference answer through the store's own calls, one line at a time. A missing
// section is expected to give an empty list from both sides.
std::vector<std::string> StoreList(const IniStore& file, const std::string& section) {
    std::vector<std::string> lines;
    std::string line;
    for (uint32_t i = 0, n = file.LineCount(section); i < n; ++i)
        if (file.GetLine(section, i, line)) lines.push_back(line);
    return lines;
}

// Every name that follows a "[" in the text, and some that do not.
std::vector<std::string> Names(const std::string& text) {
    std::vector<std::string> names = {"", "missing", "a", "a.files", "a[b"};
    // Moves on by one character, not past the closing bracket, so overlapping headers give every
    // reading: "[[a]" yields both "[a" and "a". Headers inside blocks are picked up too, so hidden
    // sections are asked for as well. Repeated names only repeat the question.
    for (std::size_t h = text.find('['); h != std::string::npos; h = text.find('[', h + 1)) {
        std::size_t end = text.find(']', h);
        if (end != std::string::npos) names.push_back(text.substr(h + 1, end - h - 1));
    }
    return names;
}

void ExpectSameAnswers(const std::string& text, const std::vector<std::string>& keys) {
    IniStore file(text);
    // The index is built from the store, which is declared first and so outlives it.
    SectionIndex index(file);
    for (const std::string& name : Names(text)) {
        SCOPED_TRACE("section [" + name + "]");
        EXPECT_EQ(index.ListLines(name), StoreList(file, name));
        for (const std::string& key : keys) {
            // Both values start with the same mark, so a failed read that changes its result on
            // one side only shows up as a difference, even when both return false.
            std::string fromStore = "-", fromIndex = "-";
            bool inStore = file.ReadString(name, key, fromStore);
            EXPECT_EQ(index.ReadString(name, key, fromIndex), inStore) << "key " << key;
            EXPECT_EQ(fromIndex, fromStore) << "key " << key;
            EXPECT_EQ(index.ReadBool(name, key), file.ReadBool(name, key)) << "key " << key;
        }
    }
}

TEST(SectionIndex, AnswersAsTheStoreDoes) {
    // The empty key goes with the line "=e", and "a b" with a key that has a blank inside it.
    const std::vector<std::string> keys = {"k", "type", "console", "", "a b"};
    // The rows hold no expected answers, since the store supplies them. Values such as "hidden"
    // and "real" are there to show in a failure message which header was picked.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", "[HPR Jobs]\r\na\r\nb\r\n\r\n[a]\r\ntype=program\r\nconsole=true\r\n"
                  "\r\n[a.files]\r\nx.hla,,hlaunit\r\ny,src,misc\r\n"},
        {"breaks of every kind", "[a]\nk=1\r\nx\r\r\n[a.files]\rq\n\nz\r\nk=end\r"},
        {"no break after the last line", "[a]\r\nk=last"},
        {"header last, without a break", "x\r\n[a]"},
        {"header quoted in a notes block",
         "[Notes]\r\n<text>\r\n[a]\r\nk=hidden\r\n</text>\r\n[a]\r\nk=real\r\nlist\r\n"},
        {"block closed in other letter case",
         "[Notes]\r\n<TEXT>\r\n[a]\r\nk=hidden\r\n</Text>\r\n[a]\r\nk=real\r\n"},
        {"text block never closed hides nothing",
         "[n]\r\n<text>\r\n[a]\r\nk=seen\r\n[a.files]\r\nf\r\n"},
        {"a section whose own block is broken is missing",
         "[a]\r\n<text>\r\nk=1\r\n[b]\r\nk=2\r\n"},
        {"binary block", "[bin]\r\n<bin>\r\n5B615D\r\n[a]\r\n</bin>\r\n[a]\r\nk=after\r\n"},
        {"binary close not at a line start",
         "[a]\r\n<bin>\r\n00 </bin>\r\n[b]\r\nk=1\r\n</bin>\r\n"},
        {"block after a line without a header", "x\r\n<text>\r\n[a]\r\nk=1\r\n</text>\r\n"},
        {"header in the middle of a line", "x=[a]\r\nk=mid\r\n[b]\r\nk=b\r\n"},
        {"first of two headers",
         "[a]\r\nk=1\r\n[a]\r\nk=2\r\n[a.files]\r\n1\r\n[a.files]\r\n2\r\n"},
        {"brackets next to each other", "[[a]\r\nk=1\r\n[a]]\r\nk=2\r\n[a[b]\r\nk=3\r\n"},
        {"keys with blanks and =", "[a]\r\n k \t= v=w \r\n\tconsole =true\r\na b=c\r\n=e\r\n"},
        {"key lines run past empty lines, lists do not", "[a]\r\nx\r\n\r\nk=far\r\n[b]\r\n"},
        {"empty section before the next", "[a]\r\n[b]\r\nk=1\r\n"},
        {"a list line may start with <", "[a]\r\n<x\r\n<text\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAnswers(c.text, keys);
    }
}

// Texts stitched from the pieces that matter, from a fixed seed: what the table misses.
TEST(SectionIndex, AnswersAsTheStoreDoesOnStitchedTexts) {
    // The line break "\r\n" stands three times among the 20 pieces, so it is drawn more often than
    // the others. Headers and keys count mostly at the start of a line, and too few breaks would
    // leave most texts without structure.
    const char* pieces[] = {"[a]",   "[a.files]", "[b]", "[",    "]",     "<text>", "</text>",
                            "<bin>", "</bin>",    "k=",  "type", "=true", "x",      " ",
                            "\r\n",  "\n",        "\r",  "\r\n", "\r\n",  "\t"};
    // The engine gives the same numbers everywhere, but the standard leaves the distributions to
    // each library, so a failing text comes back only with the same standard library.
    std::mt19937 random(22);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
        SCOPED_TRACE(text);
        ExpectSameAnswers(text, {"k", "type"});
        // Stops at the first text that fails; the trace prints it, and thousands of further rounds
        // would bury it.
        if (HasFailure()) break;
    }
}

} // namespace
} // namespace tesk
