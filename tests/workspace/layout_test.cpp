#include "workspace/layout.h"

#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tesk {
namespace {

// 800 x 600 with both bars, the Project panel 200 wide and the Output docked 150 high.
WorkAreaInput Typical() {
    WorkAreaInput in;
    in.clientWidth = 800;
    in.clientHeight = 600;
    in.realResize = true;
    in.toolbarShown = true;
    in.toolbarHeight = 28;
    in.statusBarShown = true;
    in.statusBarHeight = 20;
    in.sidePanelIndex = 1;
    in.sideAreaWidth = 200;
    in.sideSplitterX = 111;
    in.outputDockedAndShown = true;
    in.outputHeight = 150;
    in.outputSplitterY = 300;
    in.hasEditor = true;
    return in;
}

void Put(std::ostream& o, const LayoutBox& b) {
    o << ' ' << b.x << ',' << b.y << ' ' << b.w << 'x' << b.h;
}

// One line per child in layout order: "-" untouched, "hide", or "move" and the rectangle; the
// bars also show the band they take.
std::string Describe(const WorkAreaLayout& l) {
    static const char* const kStops[] = {"none", "too-small", "side-area", "output"};
    std::ostringstream o;
    o << "stop " << kStops[static_cast<int>(l.stop)] << (l.repaint ? " repaint" : "") << '\n';
    const std::pair<const char*, const ChildPlacement*> children[] = {
        {"toolbar", &l.toolbar},          {"status", &l.statusBar}, {"selector", &l.selectorStrip},
        {"side-split", &l.sideSplitter},  {"panel", &l.sidePanel},  {"tabs", &l.documentTabs},
        {"out-split", &l.outputSplitter}, {"output", &l.output},    {"editor", &l.editor},
    };
    for (const auto& [name, c] : children) {
        o << name << ' ';
        switch (c->action) {
        case ChildAction::Untouched:
            o << '-';
            break;
        case ChildAction::Hide:
            o << "hide";
            break;
        case ChildAction::Move:
            o << "move";
            break;
        }
        if (c->action == ChildAction::Move || c == &l.toolbar || c == &l.statusBar) Put(o, c->box);
        o << '\n';
    }
    const WorkAreaMemory& m = l.memory;
    o << "memory top " << m.workAreaTop << " height " << m.workAreaHeight << " editor "
      << m.editorAreaWidth << " side-x " << m.sideSplitterX << " out-y " << m.outputSplitterY
      << '\n';
    return o.str();
}

struct LayoutCase {
    const char* what;
    std::function<void(WorkAreaInput&)> change;
    const char* expected;
};

TEST(LayoutWorkArea, PlacesTheChildrenStepByStep) {
    const LayoutCase cases[] = {
        {"everything shown", [](WorkAreaInput&) {}, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split move 0,427 578x3
output move 0,430 578x150
editor move 0,50 578x377
memory top 28 height 552 editor 578 side-x 578 out-y 427
)"},
        {"toolbar hidden", [](WorkAreaInput& in) { in.toolbarShown = false; }, R"(stop none repaint
toolbar hide 0,0 800x0
status - 0,580 800x20
selector move 778,0 22x580
side-split move 578,0 3x580
panel move 581,0 195x580
tabs move -1,0 578x22
out-split move 0,427 578x3
output move 0,430 578x150
editor move 0,22 578x405
memory top 0 height 580 editor 578 side-x 578 out-y 427
)"},
        {"status bar hidden", [](WorkAreaInput& in) { in.statusBarShown = false; },
         R"(stop none repaint
toolbar - 0,0 800x28
status hide 0,600 800x0
selector move 778,28 22x572
side-split move 578,28 3x572
panel move 581,28 195x572
tabs move -1,28 578x22
out-split move 0,447 578x3
output move 0,450 578x150
editor move 0,50 578x397
memory top 28 height 572 editor 578 side-x 578 out-y 447
)"},
        {"side area folded: the editor area reaches the selector strip",
         [](WorkAreaInput& in) { in.sidePanelIndex = 0; }, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split hide
panel -
tabs move -1,28 778x22
out-split move 0,427 778x3
output move 0,430 778x150
editor move 0,50 778x377
memory top 28 height 552 editor 778 side-x 111 out-y 427
)"},
        {"own relayout keeps the dragged Output splitter",
         [](WorkAreaInput& in) { in.realResize = false; }, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split move 0,300 578x3
output move 0,303 578x277
editor move 0,50 578x250
memory top 28 height 552 editor 578 side-x 578 out-y 300
)"},
        {"Output floating or hidden", [](WorkAreaInput& in) { in.outputDockedAndShown = false; },
         R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split -
output -
editor move 0,50 578x530
memory top 28 height 552 editor 578 side-x 578 out-y 300
)"},
        {"no document open", [](WorkAreaInput& in) { in.hasEditor = false; }, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split move 0,427 578x3
output move 0,430 578x150
editor -
memory top 28 height 552 editor 578 side-x 578 out-y 427
)"},
        {"14 pixels wide", [](WorkAreaInput& in) { in.clientWidth = 14; }, R"(stop too-small
toolbar - 0,0 0x0
status - 0,0 0x0
selector -
side-split -
panel -
tabs -
out-split -
output -
editor -
memory top 0 height 0 editor 0 side-x 0 out-y 0
)"},
        {"14 pixels high", [](WorkAreaInput& in) { in.clientHeight = 14; }, R"(stop too-small
toolbar - 0,0 0x0
status - 0,0 0x0
selector -
side-split -
panel -
tabs -
out-split -
output -
editor -
memory top 0 height 0 editor 0 side-x 0 out-y 0
)"},
        {"15 x 15 is laid out; squeezed children get no size, never a negative one",
         [](WorkAreaInput& in) {
             in = WorkAreaInput{};
             in.clientWidth = in.clientHeight = 15;
             in.hasEditor = true;
         },
         R"(stop none repaint
toolbar hide 0,0 15x0
status hide 0,15 15x0
selector move -7,0 22x15
side-split hide
panel -
tabs move -1,0 0x22
out-split -
output -
editor move 0,22 0x0
memory top 0 height 15 editor -7 side-x 0 out-y 0
)"},
        {"side area as wide as the room left of the selector strip",
         [](WorkAreaInput& in) { in.clientWidth = 222; }, R"(stop side-area
toolbar - 0,0 222x28
status - 0,580 222x20
selector move 200,28 22x552
side-split -
panel -
tabs -
out-split -
output -
editor -
memory top 28 height 552 editor 200 side-x 0 out-y 300
)"},
        {"one pixel more and the editor area is 1 wide",
         [](WorkAreaInput& in) { in.clientWidth = 223; }, R"(stop none repaint
toolbar - 0,0 223x28
status - 0,580 223x20
selector move 201,28 22x552
side-split move 1,28 3x552
panel move 4,28 195x552
tabs move -1,28 1x22
out-split move 0,427 1x3
output move 0,430 1x150
editor move 0,50 1x377
memory top 28 height 552 editor 1 side-x 1 out-y 427
)"},
        {"side area under 5 pixels leaves the panel no width",
         [](WorkAreaInput& in) { in.sideAreaWidth = 4; }, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 774,28 3x552
panel move 777,28 0x552
tabs move -1,28 774x22
out-split move 0,427 774x3
output move 0,430 774x150
editor move 0,50 774x377
memory top 28 height 552 editor 774 side-x 774 out-y 427
)"},
        {"Output and splitter one pixel taller than the client above the status bar",
         [](WorkAreaInput& in) { in.outputHeight = 578; }, R"(stop output
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split -
output -
editor -
memory top 28 height 552 editor 578 side-x 578 out-y -1
)"},
        {"Output that just fits covers the tab strip and leaves the editor no height",
         [](WorkAreaInput& in) { in.outputHeight = 577; }, R"(stop none repaint
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split move 0,0 578x3
output move 0,3 578x577
editor move 0,50 578x0
memory top 28 height 552 editor 578 side-x 578 out-y 0
)"},
        {"too tall Output stops an own relayout too, the dragged y kept",
         [](WorkAreaInput& in) {
             in.realResize = false;
             in.outputHeight = 600;
         },
         R"(stop output
toolbar - 0,0 800x28
status - 0,580 800x20
selector move 778,28 22x552
side-split move 578,28 3x552
panel move 581,28 195x552
tabs move -1,28 578x22
out-split -
output -
editor -
memory top 28 height 552 editor 578 side-x 578 out-y 300
)"},
    };
    for (const LayoutCase& c : cases) {
        WorkAreaInput in = Typical();
        c.change(in);
        EXPECT_EQ(Describe(LayoutWorkArea(in)), c.expected) << c.what;
    }
}

struct ClampCase {
    int mouse;
    int clientSize;
    int expected;
};

TEST(SplitterDrag, OutputBarStaysWithinAnEighthOfEitherEdge) {
    // H = 600: bounds 75 and 525. H = 100 gives 12 and 88 (not 87).
    const ClampCase cases[] = {
        {-40, 600, 75},  {74, 600, 75},   {75, 600, 75}, {300, 600, 300}, {525, 600, 525},
        {526, 600, 525}, {900, 600, 525}, {0, 100, 12},  {99, 100, 88},
    };
    for (const ClampCase& c : cases) {
        OutputSplitterDrag d = DragOutputSplitter(c.mouse, c.clientSize, 578);
        EXPECT_EQ(d.splitterY, c.expected) << c.mouse << " in " << c.clientSize;
        EXPECT_EQ(d.bar.x, 0);
        EXPECT_EQ(d.bar.y, c.expected);
        EXPECT_EQ(d.bar.w, 578);
        EXPECT_EQ(d.bar.h, kSplitterThickness);
    }
}

TEST(SplitterDrag, SideBarStaysWithinASixteenthOfTheRoomLeftOfTheSelector) {
    // Client width 822 leaves W = 800: bounds 50 and 750. W = 100 gives 6 and 94 (not 93).
    const ClampCase cases[] = {
        {-10, 822, 50},  {49, 822, 50},   {50, 822, 50}, {400, 822, 400}, {750, 822, 750},
        {751, 822, 750}, {821, 822, 750}, {0, 122, 6},   {121, 122, 94},
    };
    for (const ClampCase& c : cases) {
        WorkAreaInput in = Typical();
        in.clientWidth = c.clientSize;
        SideSplitterDrag d = DragSideSplitter(c.mouse, in);
        EXPECT_EQ(d.splitterX, c.expected) << c.mouse << " in " << c.clientSize;
        EXPECT_EQ(d.sideAreaWidth, c.clientSize - kSelectorStripWidth - c.expected);
        EXPECT_EQ(d.bar.x, c.expected);
        EXPECT_EQ(d.bar.w, kSplitterThickness);
    }
}

TEST(SplitterDrag, SideBarSpansTheWorkAreaOfTheShownBars) {
    WorkAreaInput in = Typical();
    SideSplitterDrag d = DragSideSplitter(400, in);
    EXPECT_EQ(d.bar.y, 28);
    EXPECT_EQ(d.bar.h, 552);
    in.toolbarShown = false;
    in.statusBarShown = false;
    d = DragSideSplitter(400, in);
    EXPECT_EQ(d.bar.y, 0);
    EXPECT_EQ(d.bar.h, 600);
}

// The relayout at button-up must leave the bars where they were let go.
TEST(SplitterDrag, RelayoutKeepsTheBarsWhereTheyWereDropped) {
    WorkAreaInput in = Typical();
    SideSplitterDrag side = DragSideSplitter(333, in);
    OutputSplitterDrag output = DragOutputSplitter(222, in.clientHeight, 333);
    in.realResize = false;
    in.sideAreaWidth = side.sideAreaWidth;
    in.sideSplitterX = side.splitterX;
    in.outputSplitterY = output.splitterY;
    WorkAreaLayout l = LayoutWorkArea(in);
    EXPECT_EQ(l.stop, LayoutStop::None);
    EXPECT_EQ(l.sideSplitter.box.x, 333);
    EXPECT_EQ(l.memory.editorAreaWidth, 333);
    EXPECT_EQ(l.outputSplitter.box.y, 222);
    EXPECT_EQ(l.outputSplitter.box.w, 333);
}

} // namespace
} // namespace tesk
