/*
 * Checks how the system settings and the user's own settings are combined into one Settings
 * object. Most tests put text or binary values straight into the two stores, call OpenUserSettings
 * or LoadLayeredDefaults, and then look at the merged fields; only the tests of opening and saving
 * need real files in a temporary folder. The system store has to be filled before either call,
 * because the version and the fallback values are taken from it.
 */
#include "store/settings.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

using test::ScriptedBoxes;
using test::TempDir;

// Writes two uppercase digits for each byte in memory order, high half first, so 0x1F becomes
// "1F". The tests use it to place a record or a colour array in settings text as a binary value.
std::string Hex(const void* data, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    auto p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Gives the smallest system file that carries a version; further sections go in through the second
// parameter.
std::string SystemText(int version, const std::string& extra = "") {
    return "\r\n[Internal]\r\niniversion=" + std::to_string(version) + "\r\n" + extra;
}

struct UpgradeCase {
    const char* name;
    int systemVersion;
    const char* userText; // nullptr: no user file
    int expectVersion;
    bool expectHomepath;
};

class VersionUpgrade : public testing::TestWithParam<UpgradeCase> {};

// The user file ends at the system's version unless its own is higher, and homepath survives only
// from version 4 on.
TEST_P(VersionUpgrade, FollowsTheSystemVersion) {
    const UpgradeCase& c = GetParam();
    TempDir dir;
    Settings s;
    s.system.MutableStore().SetText(SystemText(c.systemVersion));
    std::string userPath = dir.File("TESK.ini");
    // With a null text no file is created, so the open meets a missing path.
    if (c.userText) test::WriteFile(userPath, c.userText);
    OpenUserSettings(s, userPath);
    EXPECT_EQ(s.user.IniVersion(), c.expectVersion);
    EXPECT_EQ(s.user.Store().HasKey(kSettingsSection, "homepath"), c.expectHomepath);
}

// With the system at 5, a file at 3 loses homepath and one at 4 keeps it, though both end at 5. A
// file at 7 keeps its number and its key. A file without a version counts as 0 and so is treated
// like the oldest. The names become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionUpgrade,
    testing::Values(
        UpgradeCase{"v3_loses_homepath", 5,
                    "[TESK Settings]\r\niniversion=3\r\nhomepath=C:\\old\r\n", 5, false},
        UpgradeCase{"v4_keeps_homepath", 5,
                    "[TESK Settings]\r\niniversion=4\r\nhomepath=C:\\old\r\n", 5, true},
        UpgradeCase{"newer_left_alone", 5,
                    "[TESK Settings]\r\niniversion=7\r\nhomepath=C:\\old\r\n", 7, true},
        UpgradeCase{"missing_version_is_zero", 5, "[TESK Settings]\r\nhomepath=x\r\n", 5, false},
        UpgradeCase{"no_user_file", 5, nullptr, 5, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(UserSettingsFile, FreshInstallationStartsWithAnEmptyLineAndTheVersion) {
    TempDir dir;
    Settings s;
    s.system.MutableStore().SetText(SystemText(5));
    std::string userPath = dir.File("TESK.ini");
    OpenUserSettings(s, userPath);
    EXPECT_FALSE(test::ReadFile(userPath).size()) << "nothing is written before the close";
    ASSERT_TRUE(SaveUserSettings(s, userPath));
    std::string text = test::ReadFile(userPath);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the file.
    EXPECT_EQ(text.rfind("\r\n[TESK Settings]\r\niniversion=5\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("pos="), std::string::npos);
}

TEST(UserSettingsFile, SaveIntoAMissingFolderFails) {
    TempDir dir;
    Settings s;
    s.user.SetIniVersion(5);
    // Saving does not create the folder it needs.
    EXPECT_FALSE(SaveUserSettings(s, JoinPath(JoinPath(dir.Path(), "missing"), "TESK.ini")));
}

TEST(LayeredDefaults, RecordComesFromTheUserFileWhenItHasOne) {
    SettingsRecord sys = StartupRecord();
    sys.tabSize = 8;
    sys.optionFlags = kOptShowLineNumbers;
    Settings s;
    // The whole record is stored as hex under "pos", the same key that the user file uses.
    s.system.MutableStore().SetText(SystemText(5, "[TESK Settings]\r\npos=" + Hex(&sys, sizeof sys) + "\r\n"));
    LoadLayeredDefaults(s);
    EXPECT_EQ(s.record.tabSize, 8);
    EXPECT_EQ(s.record.optionFlags, kOptShowLineNumbers);

    // A short user record: the fields it lacks keep their start-up values, and the system
    // file is not consulted.
    Settings t;
    t.system.MutableStore().SetText(s.system.Store().Text());
    uint32_t flags = kOptExpandTabs;
    // Only the four bytes of the flags are written, and they land in optionFlags. The tab size
    // therefore stays at the start-up value of 4 and does not become the 8 held in the system
    // text.
    t.user.Store().WriteBinary(kSettingsSection, "pos", &flags, sizeof flags);
    LoadLayeredDefaults(t);
    EXPECT_EQ(t.record.optionFlags, kOptExpandTabs);
    EXPECT_EQ(t.record.tabSize, 4);
}

TEST(LayeredDefaults, SidePanelWindowIsClearedAfterLoading) {
    SettingsRecord r = StartupRecord();
    // A window value from an earlier run must not be carried over, so the stored 0x1234 has to
    // load as 0.
    r.sidePanelWindow = 0x1234;
    Settings s;
    s.user.WriteRecord(r);
    LoadLayeredDefaults(s);
    EXPECT_EQ(s.record.sidePanelWindow, 0u);
}

// The decision is made for each section as a whole: the user's KeyWords stays as it is, while the
// two sections the user lacks are copied in.
TEST(LayeredDefaults, MissingSectionsAreCopiedFromTheSystemFile) {
    Settings s;
    s.system.MutableStore().SetText(SystemText(
        5, "\r\n[KeyWords]\r\nC0=begin end\r\n\r\n[default libs]\r\nkernel32.lib\r\nuser32.lib\r\n"
           "\r\n[default link]\r\n-fixed\r\n"));
    s.user.Store().SetText("\r\n[KeyWords]\r\nC0=mine\r\n");
    LoadLayeredDefaults(s);
    std::string value;
    ASSERT_TRUE(s.user.Store().ReadString("KeyWords", "C0", value));
    EXPECT_EQ(value, "mine") << "an existing section is the user's own";
    EXPECT_EQ(s.user.Store().LineCount("default libs"), 2u);
    std::string link;
    ASSERT_TRUE(s.user.Store().ReadSectionText("default link", link));
    EXPECT_EQ(link.rfind("-fixed\r\n", 0), 0u) << link;
}

// The two colour keys fall back separately. The user has "col" only, so colors[0] is the user's 7,
// while groupColors[3] comes from the system's "usrcol" as 0x200 + 3.
TEST(LayeredDefaults, ColoursFromUserElseSystem) {
    int32_t sysCol[14];
    int32_t sysUsr[15];
    for (int i = 0; i < 14; ++i) sysCol[i] = 0x100 + i;
    for (int i = 0; i < 15; ++i) sysUsr[i] = 0x200 + i;
    Settings s;
    s.system.MutableStore().SetText(SystemText(5, "[Colors]\r\ncol=" + Hex(sysCol, sizeof sysCol) +
                                                      "\r\nusrcol=" + Hex(sysUsr, sizeof sysUsr) + "\r\n"));
    int32_t mine[14] = {7};
    s.user.Store().WriteBinary("Colors", "col", mine, sizeof mine);
    LoadLayeredDefaults(s);
    EXPECT_EQ(s.colors[0], 7);
    EXPECT_EQ(s.groupColors[3], 0x203);
}

TEST(LayeredDefaults, FontsFromTheUserFileOverTheBuiltInOnes) {
    Settings s;
    FontDescription mine = DefaultCodeFont();
    mine.height = -20;
    std::strcpy(mine.faceName, "Consolas");
    // Only the "code" font is stored, so the line number font has nothing to load.
    s.user.WriteFont("code", mine);
    LoadLayeredDefaults(s);
    EXPECT_EQ(s.codeFont.height, -20);
    EXPECT_STREQ(s.codeFont.faceName, "Consolas");
    EXPECT_EQ(s.lineNumberFont.height, -12) << "no \"line\" key: the built-in font stays";
    EXPECT_EQ(s.lineNumberFont.pitchAndFamily, 0x31);
    EXPECT_EQ(s.lineNumberFont.weight, 400);
}

TEST(SystemSettingsFile, MissingVersionShowsTheFatalBox) {
    TempDir dir;
    test::WriteFile(dir.File("sys.ini"), "\r\n[Internal]\r\n");
    // Must exist before the open, so that the message is recorded.
    ScriptedBoxes boxes;
    Settings s;
    // A file without a version still counts as opened and is reported only through the box; a file
    // that is absent makes the call return false.
    EXPECT_TRUE(OpenSystemSettings(s, dir.File("sys.ini")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The message names a fixed path, not the one that was passed in.
    EXPECT_EQ(boxes.Shown()[0].text, "Could not read 'iniversion' from Data\\tesk_system.ini");
    EXPECT_EQ(boxes.Shown()[0].title, "TESK FATAL ERROR");
    EXPECT_FALSE(OpenSystemSettings(s, dir.File("absent.ini")));
}

TEST(SettingsRecordValues, PrinterAndNotesRoundTrip) {
    Settings s;
    PrinterSettings p = DefaultPrinterSettings();
    EXPECT_EQ(p.paperWidth, 21000);
    EXPECT_EQ(p.paperHeight, 29700);
    // A value unlike the default, so that q, which starts from the defaults, can show 1500 only if
    // it was really read.
    p.left = 1500;
    s.user.WritePrinter(p);
    NotesPlacement n{1, 10, 20, 300, 400};
    s.user.WriteNotesPlacement(n);
    PrinterSettings q = DefaultPrinterSettings();
    NotesPlacement m{};
    EXPECT_TRUE(s.user.ReadPrinter(q));
    EXPECT_TRUE(s.user.ReadNotesPlacement(m));
    EXPECT_EQ(q.left, 1500);
    EXPECT_EQ(std::memcmp(&m, &n, sizeof n), 0);
}

} // namespace
} // namespace tesk
