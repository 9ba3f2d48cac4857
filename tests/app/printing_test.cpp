// Page Setup and the page arithmetic of printing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/printing_layout.h"
#include "editor/documents.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "tests/support/main_window_driver.h"

namespace tesk {
namespace {

// A4 at 300 dpi with an 18-point imageable margin: a 75-pixel strip on every side.
constexpr PrinterPage kA4{300, 300, 2480, 3508, 75, 75, 2330, 3358};

TEST(PrintLayout, TextAreaOnThePrintablePart) {
    const struct {
        int32_t l, t, r, b;
        bool inch;
        PrinterPage page;
        PrintArea area;
    } cases[] = {
        // 10 mm = 118 px: 43 px past the strip on each side.
        {1000, 1000, 1000, 1000, false, kA4, {43, 43, 2330 - 86, 3358 - 86}},
        // Margins inside the strip count as the strip: the whole printable area.
        {100, 0, 0, 100, false, kA4, {0, 0, 2330, 3358}},
        // One inch left and top, half an inch right and bottom.
        {1000, 1000, 500, 500, true, kA4, {225, 225, 2330 - 225 - 75, 3358 - 225 - 75}},
        // Margins wider than the page leave nothing, never a negative size.
        {20000, 1000, 20000, 1000, false, kA4, {2287, 43, 0, 3358 - 86}},
    };
    for (const auto& c : cases) {
        PrintArea a = PrintTextArea(c.l, c.t, c.r, c.b, c.inch, c.page);
        EXPECT_EQ(a.originX, c.area.originX) << c.l;
        EXPECT_EQ(a.originY, c.area.originY) << c.t;
        EXPECT_EQ(a.width, c.area.width) << c.l << " " << c.r;
        EXPECT_EQ(a.height, c.area.height) << c.t << " " << c.b;
    }
}

TEST(PrintLayout, LinesWrapAfterTheirLastBlankWithinTheWidth) {
    using Pieces = std::vector<std::string_view>;
    const struct {
        const char* line;
        int columns, tab;
        Pieces pieces;
    } cases[] = {
        {"", 10, 4, {""}},
        {"short", 10, 4, {"short"}},
        {"exactly10!", 10, 4, {"exactly10!"}},
        {"one two three four", 10, 4, {"one two ", "three four"}},
        {"one two three fours", 10, 4, {"one two ", "three ", "fours"}},
        {"abcdefghijklmnop", 10, 4, {"abcdefghij", "klmnop"}},
        {"\tx\ty", 6, 4, {"\tx", "\ty"}},          // a tab takes its expanded width
        {"ab\tcd", 8, 4, {"ab\tcd"}},              // "ab" + tab to 4 + "cd" = 6 columns
        {"a b", 1, 4, {"a", " ", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapPrintLine(c.line, c.columns, c.tab), c.pieces) << c.line;
}

TEST(PrintLayout, ALongLineIsCutIntoWholePieces) {
    std::string line(70000, 'x');
    std::vector<std::string_view> pieces = WrapPrintLine(line, 80, 4);
    ASSERT_EQ(pieces.size(), 875u);
    size_t total = 0;
    for (std::string_view p : pieces) total += p.size();
    EXPECT_EQ(total, line.size());
}

class Printing_ : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d.Started()); }
    test::MainWindowDriver d;
};

TEST_F(Printing_, PageSetupKeepsTheMarginsAndPaper) {
    PageSetupResult ok;
    ok.accepted = true;
    ok.margins = {500, 600, 700, 800};
    ok.paper = {21590, 27940};
    d.Dialogs().pageSetup.answers.push_back(ok);
    d.Command(IDM_FILE_PAGE_SETUP);
    ASSERT_EQ(d.Dialogs().pageSetup.requests.size(), 1u);
    const PageSetupRequest& r = d.Dialogs().pageSetup.requests[0];
    EXPECT_EQ(r.owner, d.Window());
    EXPECT_EQ(r.margins.left, 1000); // the built-in values
    EXPECT_EQ(r.margins.bottom, 1000);
    EXPECT_TRUE(r.flags & (kPageInHundredthsOfMillimeters | kPageInThousandthsOfInches));
    PrinterSettings stored{};
    ASSERT_TRUE(AppSettings().user.ReadPrinter(stored));
    const PrinterSettings want{500, 600, 700, 800, 21590, 27940};
    EXPECT_EQ(0, memcmp(&stored, &want, sizeof want));
    // Cancel keeps them.
    d.Command(IDM_FILE_PAGE_SETUP);
    EXPECT_EQ(d.Dialogs().pageSetup.requests[1].margins.top, 600);
    ASSERT_TRUE(AppSettings().user.ReadPrinter(stored));
    EXPECT_EQ(stored.top, 600);
    // A dialog that fails says why.
    PageSetupResult failed;
    failed.error = 0x1008;
    d.Dialogs().pageSetup.answers.push_back(failed);
    d.Command(IDM_FILE_PAGE_SETUP);
    ASSERT_EQ(d.Boxes().Texts().size(), 1u);
    EXPECT_NE(d.Boxes().Texts()[0].find("No printer is installed."), std::string::npos);
}

TEST_F(Printing_, NothingPrintsWithoutADocument) {
    d.Command(IDM_FILE_PRINT);
    EXPECT_TRUE(d.Dialogs().print.requests.empty());
    EXPECT_FALSE(d.MenuItem(IDM_FILE_PRINT).enabled);
}

} // namespace
} // namespace tesk
