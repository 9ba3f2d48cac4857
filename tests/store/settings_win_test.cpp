// The user file exists but cannot be read (another program holds it locked).
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "store/settings.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// The failed read has to be remembered in the settings: the run goes on with defaults, and a later
// save would replace the user's file with them.
TEST(UserSettingsFile, AnUnreadableFileIsNeverOverwritten) {
    test::TempDir dir;
    std::string path = dir.File("TESK.ini");
    const std::string mine = "\r\n[TESK Settings]\r\niniversion=5\r\n\r\n[Recent Files]\r\nC:\\a.hla\r\n";
    test::WriteFile(path, mine);
    Settings s;
    s.system.MutableStore().SetText("\r\n[Internal]\r\niniversion=5\r\n");
    test::ScriptedBoxes boxes;
    {
        // Share mode 0 makes every other open fail while this handle is held, even in the same
        // process.
        FileHandle lock(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        OpenUserSettings(s, path);
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "TESK WARNING");
    EXPECT_EQ(boxes.Shown()[0].text.rfind("Could not read " + path, 0), 0u);
    EXPECT_EQ(s.user.IniVersion(), 5) << "the run goes on with defaults";
    // The lock is already released here, so the refusal comes from the remembered failure and not
    // from the lock.
    EXPECT_FALSE(SaveUserSettings(s, path));
    EXPECT_EQ(test::ReadFile(path), mine);
}

} // namespace
} // namespace tesk
