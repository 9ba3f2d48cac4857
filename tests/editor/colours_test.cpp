// The colour words, themes and keyword lists as the settings and the group files keep them, and
// the colours dialog's edits before and after they are stored.
#include "editor/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/colours_dialog_model.h"
#include "editor/keyword_groups.h"
#include "editor/themes.h"
#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// The top byte of a colour word holds flags and the lower three the colour. 01123456 given the
// colour ABCDEF becomes 01ABCDEF: the old flags with the new colour.
TEST(ColourWords, AColourChangeKeepsTheFlags) {
    EXPECT_EQ(WithColour(0x01000000u | 0x123456u, 0x00ABCDEFu), 0x01ABCDEFu);
    EXPECT_EQ(WithColour(0x12345678u, 0xFF000000u), 0x12000000u); // the chooser's top byte is no flag
    EXPECT_EQ(WithColour(kGroupBold | kGroupItalic | kGroupResourceFile, 0x0000FFu), 0x130000FFu);
}

// A word is eight hex digits with the lowest byte first, so "01000000" reads as 1. The array
// starts as 10, 20, 30 to show which words were left alone. Fourteen digits hold one whole word,
// and the six left over are dropped. An empty value still counts as read, unlike one that is not
// hex.
TEST(ColourWords, AShortValueKeepsTheWordsItDoesNotHoldWhole) {
    struct Case {
        const char* value;
        int32_t expect[3];
        bool read;
    } cases[] = {
        {"010000000200000003000000", {1, 2, 3}, true},
        {"0100000002000000", {1, 2, 30}, true},   // two words: the third stays
        {"01000000020000", {1, 20, 30}, true},    // a cut word is not mixed in
        {"", {10, 20, 30}, true},
        {"zz", {10, 20, 30}, false},
    };
    for (const Case& c : cases) {
        IniStore store("[Colors]\r\ncol=" + std::string(c.value) + "\r\n");
        int32_t words[3] = {10, 20, 30};
        EXPECT_EQ(ReadColourWords(store, "Colors", "col", words, 3), c.read) << c.value;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(words[i], c.expect[i]) << c.value << " word " << i;
    }
    int32_t words[2] = {7, 8};
    // A missing key reports false and leaves the caller's defaults in place.
    EXPECT_FALSE(ReadColourWords(IniStore(), "Colors", "col", words, 2));
    EXPECT_EQ(words[0], 7);
}

// The user's two names come before the two of the system file, and "Midnight" is not merged, so
// four are listed. Code that looks a theme up needs the user flag besides the name.
TEST(Themes, UserThemesFirstAndNamesOfBothFiles) {
    IniStore user("[Themes]\r\nMine\r\nMidnight\r\n\r\n[Mine.theme]\r\ncol=01000000\r\n");
    IniStore system("[Themes]\r\nClassic\r\nMidnight\r\n");
    auto themes = ListThemes(user, system);
    ASSERT_EQ(themes.size(), 4u);
    EXPECT_EQ(themes[0].name, "Mine");
    EXPECT_TRUE(themes[0].user);
    EXPECT_EQ(themes[1].name, "Midnight");
    EXPECT_TRUE(themes[1].user);
    EXPECT_EQ(themes[3].name, "Midnight");
    EXPECT_FALSE(themes[3].user); // the same name from the system file is a theme of its own
}

// A name becomes both a line of the [Themes] list and part of a section header such as
// [Dark.theme]. Brackets, line breaks and "=" would change how those lines are read back; dots and
// inner blanks do no harm.
TEST(Themes, NamesThatCannotBeSectionsAreRefused) {
    for (const char* bad : {"", "   ", "a[b", "x]", "two\r\nlines", "a=b"})
        EXPECT_FALSE(ThemeNameProblem(bad).empty()) << bad;
    for (const char* good : {"Dark", "My theme 2", "Dark.v2"}) EXPECT_TRUE(ThemeNameProblem(good).empty()) << good;
}

TEST(Themes, SaveOverwritesOneListLineLoadAndDelete) {
    IniStore user("[Themes]\r\nDark\r\n");
    int32_t basic[kBasicColourWords] = {}, groups[kGroupColourWords] = {};
    basic[0] = 0x112233;
    groups[14] = -1;
    // Names are matched without regard to case, and the caller gets back the spelling already in
    // the list. So "dark" adds no second line.
    EXPECT_EQ(SaveTheme(user, "dark", basic, groups), "Dark"); // listed spelling kept
    basic[0] = 0x445566;
    SaveTheme(user, "Dark", basic, groups);
    EXPECT_EQ(user.LineCount("Themes"), 1u);
    SaveTheme(user, "Light", basic, groups);
    EXPECT_EQ(user.LineCount("Themes"), 2u);

    int32_t b[kBasicColourWords] = {}, g[kGroupColourWords] = {};
    ASSERT_TRUE(LoadTheme(user, "Dark", b, g));
    EXPECT_EQ(b[0], 0x445566);
    EXPECT_EQ(g[14], -1);
    // Listed but without its section: nothing changes.
    IniStore listedOnly("[Themes]\r\nGhost\r\n");
    // A marker value: the failed load must leave it as it is.
    b[0] = 5;
    EXPECT_FALSE(LoadTheme(listedOnly, "Ghost", b, g));
    EXPECT_EQ(b[0], 5);

    // Deleting ignores case too, and takes out both the list line and the section while other
    // themes stay.
    DeleteTheme(user, "dark");
    EXPECT_EQ(user.LineCount("Themes"), 1u);
    EXPECT_FALSE(user.HasSection("Dark.theme"));
    EXPECT_TRUE(user.HasSection("Light.theme"));
}

// The choice between the files is made by section, not by key. A user file that has [KeyWords]
// without C0 gives an empty list for C0, even though the system file has one.
TEST(KeywordLists, KeysFromTheUserFileWhenItHasTheSectionElseTheSystemOne) {
    IniStore system("[KeyWords]\r\nC0=sys words\r\nOnHold=held\r\n");
    EXPECT_EQ(ReadKeywordKey(IniStore(), system, "C0"), "sys words");
    IniStore user("[KeyWords]\r\nC1=mine\r\n");
    EXPECT_EQ(ReadKeywordKey(user, system, "C0"), ""); // the section is there: no mixing
    EXPECT_EQ(ReadKeywordKey(user, system, "C1"), "mine");
}

TEST(KeywordLists, WordsSplitAtBlanksAndAddSkipsListedOnes) {
    EXPECT_EQ(SplitWords("  a\tb\r\nc  d "), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(JoinWords({"a", "b"}), "a b");
    // "add" and "mov" are listed already and the second "sub" repeats a word of the same input, so
    // only "sub" and "xor" remain, in the order typed.
    EXPECT_EQ(WordsToAdd({"mov", "add"}, "add  sub mov sub xor"), (std::vector<std::string>{"sub", "xor"}));
    EXPECT_TRUE(TakesKeywordGroups("A.HLA"));
    EXPECT_TRUE(TakesKeywordGroups("x.hhf"));
    EXPECT_TRUE(TakesKeywordGroups("x.Asm"));
    EXPECT_FALSE(TakesKeywordGroups("x.txt"));
    EXPECT_FALSE(TakesKeywordGroups("hla"));
}

// A temporary home folder with one group file, and two stores held in memory. Group 0 is kept
// under the key C0, while groups 10 to 12 have files of their own.
class ColoursModel_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryAt(home.File("Data")));
        test::WriteFile(File(10), "ns1 ns2\r\nns3");
    }
    std::string File(int group) const { return KeywordFilePath(home.Path(), group); }
    // Each call builds a new model from the stores and files as they are then. Only group 2 gets a
    // colour word, bold with FF in the low byte, for the tests to change.
    ColoursModel Model() {
        int32_t basic[kBasicColourWords] = {}, groups[kGroupColourWords] = {}, custom[kCustomColourWords] = {};
        groups[2] = int32_t(kGroupBold | 0x0000FF);
        return ModelFromSettings(basic, groups, custom, ReadKeywordSet(user, system, home.Path()));
    }

    test::TempDir home;
    IniStore system{"[KeyWords]\r\nC0=a b c\r\nOnHold=h\r\n"};
    // C0 and OnHold are repeated here because a user file with this section hides the system
    // file's keys.
    IniStore user{"[KeyWords]\r\nC0=a b c\r\nC1=x\r\nOnHold=h\r\n"};
};

TEST_F(ColoursModel_, EditsReachNothingUntilStored) {
    const std::string before = user.Text();
    ColoursModel m = Model();
    EXPECT_EQ(m.words[10], (std::vector<std::string>{"ns1", "ns2", "ns3"}));
    m.group = 0;
    // "a" is already in group 0, so only "d" is added, which gives "a b c d" once stored.
    EXPECT_TRUE(m.AddWords("d a"));
    m.group = 10; // a group switch stores nothing
    EXPECT_TRUE(m.AddWords("ns4"));
    // The index counts within the current group, 10 by now, so this removes "ns1".
    m.DeleteWords({0});
    EXPECT_EQ(user.Text(), before);
    EXPECT_EQ(test::ReadFile(File(10)), "ns1 ns2\r\nns3");

    StoreResult r = StoreModel(m, user, home.Path());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(ReadKeywordKey(user, system, "C0"), "a b c d");
    EXPECT_EQ(test::ReadFile(File(10)), "ns2 ns3 ns4"); // one line of single-spaced words
    EXPECT_FALSE(FileExists(File(11)));                  // an untouched group's file is not written
    int32_t spare[kGroupColourWords] = {};
    ASSERT_TRUE(ReadColourWords(user, "Colors", "usrcol", spare, kGroupColourWords));
    // Model() hands in zero for word 14, and the stored word is kSpareGroupWord all the same.
    EXPECT_EQ(uint32_t(spare[14]), kSpareGroupWord);
    EXPECT_EQ(uint32_t(spare[2]), kGroupBold | 0x0000FFu);
}

TEST_F(ColoursModel_, MovesBetweenTheGroupAndHoldAndFlags) {
    ColoursModel m = Model();
    m.group = 0;
    // Repeated indices count once, and the words arrive in the order of the list, not of the
    // indices: "a" before "c", behind the "h" already on hold.
    m.MoveToHold({2, 0, 2}); // "c" and "a", each once
    EXPECT_EQ(m.words[0], (std::vector<std::string>{"b"}));
    EXPECT_EQ(m.onHold, (std::vector<std::string>{"h", "a", "c"}));
    // Here the index counts within the hold list, where 0 is "h"; the word goes to the end of the
    // current group.
    m.MoveFromHold({0});
    EXPECT_EQ(m.words[0], (std::vector<std::string>{"b", "h"}));
    m.group = 2;
    m.SetGroupFlag(kGroupItalic, true);
    m.SetGroupFlag(kGroupBold, false);
    // Each flag is set or cleared by itself: bold goes, italic comes, and the colour FF stays.
    EXPECT_EQ(uint32_t(m.groups[2]), kGroupItalic | 0x0000FFu);
    StoreModel(m, user, home.Path());
    EXPECT_EQ(ReadKeywordKey(user, system, "OnHold"), "a c");
    EXPECT_EQ(ReadKeywordKey(user, system, "C0"), "b h");
}

TEST_F(ColoursModel_, ListsOfAnyLengthAreWrittenWhole) {
    ColoursModel m = Model();
    m.group = 11;
    std::string field;
    std::string expect;
    for (int i = 0; i < 5000; ++i) {
        std::string w = "word" + std::to_string(i);
        m.words[11].push_back(w);
        expect += (i ? " " : "") + w;
    }
    // The 5000 words with their blanks come to 43889 characters, so a cut at some smaller buffer
    // size would show.
    ASSERT_GT(expect.size(), 40000u);
    // The words were pushed in without AddWords, so the group has to be marked by hand; the file
    // of an unmarked group is not written.
    m.edited[11] = true;
    ASSERT_TRUE(StoreModel(m, user, home.Path()).ok);
    EXPECT_EQ(test::ReadFile(File(11)), expect);
    KeywordSet again = ReadKeywordSet(user, system, home.Path());
    EXPECT_EQ(again.groups[11], expect);
}

TEST_F(ColoursModel_, AGroupFileThatCannotBeWrittenKeepsItsListAndSaysWhich) {
    // A folder where the file should be: no system lets a file replace it, not even for root.
    ASSERT_TRUE(CreateDirectoryAt(File(12)));
    ColoursModel m = Model();
    m.group = 12;
    m.AddWords("new");
    m.group = 10;
    m.AddWords("fine");
    StoreResult r = StoreModel(m, user, home.Path());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.failedFiles.size(), 1u);
    EXPECT_EQ(r.failedFiles[0], File(12));
    EXPECT_TRUE(DirectoryExists(File(12)));
    // The mark stays on the group that failed, so its words still count as unsaved and a later
    // store can try again. Group 10 was written in spite of the failure, and its mark is cleared.
    EXPECT_TRUE(m.edited[12]);
    EXPECT_FALSE(m.edited[10]);
    EXPECT_EQ(m.words[12], (std::vector<std::string>{"new"}));
    EXPECT_EQ(test::ReadFile(File(10)), "ns1 ns2 ns3 fine");
}

} // namespace
} // namespace tesk
