/*
 * Adds paths to the recent files section of an in-memory store and reads the section back line by
 * line, to check its order, the handling of duplicates and the limit of ten.
 */
#include "store/recent_files.h"

#include <gtest/gtest.h>

#include "store/ini_store.h"

namespace tesk {
namespace {

std::vector<std::string> Lines(const IniStore& store) {
    std::vector<std::string> lines;
    std::string line;
    // GetLine fails past the last line, which ends the loop.
    for (uint32_t i = 0; store.GetLine(kRecentFilesSection, i, line); ++i) lines.push_back(line);
    return lines;
}

TEST(RecentFiles, NewestFirstOnceIgnoringCaseAtMostTen) {
    IniStore store;
    AddRecentFile(store, "C:\\a.hla");
    AddRecentFile(store, "C:\\b.hla");
    // Differs from the first entry only in case: it replaces that entry and moves to the front in
    // its new spelling.
    AddRecentFile(store, "c:\\A.HLA");
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"c:\\A.HLA", "C:\\b.hla"}));
    for (int i = 0; i < 12; ++i) AddRecentFile(store, "C:\\f" + std::to_string(i) + ".hla");
    std::vector<std::string> lines = Lines(store);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "C:\\f11.hla");
    // Of f0 to f11 the ten newest stay, f11 down to f2.
    EXPECT_EQ(lines.back(), "C:\\f2.hla");
}

TEST(RecentFiles, AHandMadeLongListIsCutBack) {
    IniStore store;
    std::string text = "[Recent Files]\r\n";
    for (int i = 0; i < 14; ++i) text += "C:\\x" + std::to_string(i) + "\r\n";
    store.SetText(text);
    AddRecentFile(store, "C:\\new");
    EXPECT_EQ(Lines(store).size(), 10u);
    EXPECT_EQ(Lines(store)[1], "C:\\x0");
}

} // namespace
} // namespace tesk
