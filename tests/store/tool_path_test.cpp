// PATH from UserPath and home\bin: a user path too long for an environment variable is cut at
// a folder boundary, and home\bin always stays.
#include <string>

#include <gtest/gtest.h>

#include "store/environment.h"

namespace tesk {
namespace {

TEST(ToolPath, AUserPathTooLongIsCutAndBinStays) {
    const std::string bin = "C:\\TESK\\bin";
    const std::string tail = ";" + bin + ";";
    // Folders of 10 characters each with their ";".
    auto folders = [](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += (i ? ";" : "") + std::string("C:\\abcdef");
        return text;
    };
    const size_t room = kMaxEnvironmentValue - tail.size(); // for the user path itself
    struct Case {
        const char* label;
        bool hasUserPath;
        std::string user;
        std::string expected;
        bool cut;
    } cases[] = {
        {"no user path", false, "", bin + ";", false},
        {"short", true, "C:\\a;D:\\b", "C:\\a;D:\\b" + tail, false},
        {"exactly at the limit", true, std::string(room, 'x'), std::string(room, 'x') + tail,
         false},
        {"one character over: the last folder goes", true, "C:\\a;" + std::string(room - 4, 'x'),
         "C:\\a" + tail, true},
        {"far over: the folders that fit stay", true, folders(5000), folders(room / 10) + tail,
         true},
        {"one folder longer than all room: none stays", true, std::string(40000, 'x'), bin + ";",
         true},
    };
    for (const Case& c : cases) {
        bool cut = !c.cut;
        std::string path = ToolPathValue(c.hasUserPath, c.user, bin, cut);
        EXPECT_EQ(path, c.expected) << c.label;
        EXPECT_EQ(cut, c.cut) << c.label;
        EXPECT_LE(path.size(), kMaxEnvironmentValue) << c.label;
    }
}

} // namespace
} // namespace tesk
