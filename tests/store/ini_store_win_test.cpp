// Saving over a file the user marked read-only.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "store/ini_store.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

TEST(IniStoreFile, AReadOnlyFileIsNotReplaced) {
    test::TempDir dir;
    const std::string path = dir.File("demo.hpr");
    test::WriteFile(path, "[A]\r\nx=old\r\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    IniStore store("[A]\r\nx=new\r\n");
    EXPECT_FALSE(store.Save(path));
    EXPECT_EQ(test::ReadFile(path), "[A]\r\nx=old\r\n");
    EXPECT_EQ(ListFiles(dir.Path(), "*").size(), 1u) << "no temporary file is left";
    // Once writable again, the save goes through.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(store.Save(path));
    EXPECT_EQ(test::ReadFile(path), "[A]\r\nx=new\r\n");
}

} // namespace
} // namespace tesk
