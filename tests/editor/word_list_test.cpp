// The autocompletion word list and the word file's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/word_list.h"

namespace tesk {
namespace {

using Words = std::vector<std::string>;

// Words equal but for case are kept side by side, so removing "alpha" takes out "Alpha" and leaves
// "ALPHA" in its place.
TEST(WordList, LookupsAndRemovalIgnoreCaseAndKeepOrder) {
    WordList list;
    for (const char* w : {"Alpha", "beta", "ALPHA", "gamma"}) list.Add(w);
    EXPECT_TRUE(list.Contains("alpha"));
    EXPECT_TRUE(list.Contains("BETA"));
    EXPECT_FALSE(list.Contains("alph"));
    EXPECT_FALSE(list.Contains("alphas"));
    EXPECT_TRUE(list.RemoveFirst("alpha")); // the first equal one only
    EXPECT_EQ(list.Words(), (Words{"beta", "ALPHA", "gamma"}));
    EXPECT_FALSE(list.RemoveFirst("delta"));
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
}

// Blank lines are dropped but spaces inside a line stay. A line of 1024 characters is left out
// whole, not cut to 1023, and the line after it is still read.
TEST(WordFile, LinesBlanksLongLinesAndLineEnds) {
    const std::string long1023(1023, 'x'), long1024(1024, 'y');
    struct Case {
        std::string text;
        Words words;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
        {"\r\n\r\none\r\n\r\n\n two \r\n", {"one", " two "}},
        {long1023 + "\r\n" + long1024 + "\r\nlast", {long1023, "last"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWordFile(c.text), c.words) << c.text.substr(0, 20);
    EXPECT_EQ(WordFileText({"a", "bb"}), "a\r\nbb\r\n");
    EXPECT_EQ(WordFileText({}), "");
    // What comes back from a rewritten file is what went in.
    Words words{"Foo", "foobar", "x y"};
    // This holds for words that UsableWord accepts: a line break inside a word would split it, and
    // an empty or overlong one would be dropped on reading.
    EXPECT_EQ(ParseWordFile(WordFileText(words)), words);
}

// The limits mirror ParseWordFile: 1023 characters is the longest word that survives reading.
TEST(WordFile, UsableWords) {
    EXPECT_TRUE(UsableWord("myLabel"));
    EXPECT_TRUE(UsableWord(std::string(1023, 'a')));
    EXPECT_FALSE(UsableWord(std::string(1024, 'a')));
    EXPECT_FALSE(UsableWord(""));
    EXPECT_FALSE(UsableWord("two\r\nlines"));
    EXPECT_FALSE(UsableWord("lf\n"));
}

} // namespace
} // namespace tesk
