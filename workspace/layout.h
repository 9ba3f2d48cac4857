#pragma once
// Where the main window's children go, in client pixels: toolbar at the top, status bar at the
// bottom, the panel selector strip at the right edge, the side area left of it, the document tab
// strip over the editor area and the docked Output under the editor. The window code measures,
// calls LayoutWorkArea and applies the result with MoveWindow/ShowWindow; nothing here touches
// a window.
#include "platform/text_input_layout.h" // LayoutBox

namespace tesk {

constexpr int kSelectorStripWidth = 22;
constexpr int kDocumentTabHeight = 22;
constexpr int kSplitterThickness = 3;
constexpr int kLeastClientSize = 15; // below this in either direction nothing is laid out

// The numbers a layout leaves behind, kept with the window's layout record.
struct WorkAreaMemory {
    int workAreaTop = 0;     // under the toolbar
    int workAreaHeight = 0;  // from that top to the status bar
    int editorAreaWidth = 0; // from x 0 to the side splitter (or the selector strip)
    int sideSplitterX = 0;
    int outputSplitterY = 0;
};

struct WorkAreaInput {
    int clientWidth = 0;
    int clientHeight = 0;
    bool realResize = false; // the system sent the size; the program's own relayouts send none
    // A shown bar has already sized itself (on a real resize) when its height is measured.
    bool toolbarShown = false;
    int toolbarHeight = 0;
    bool statusBarShown = false;
    int statusBarHeight = 0;
    int sidePanelIndex = 0; // 0 folded, 1 Project, 2 Properties, 3 Notes
    int sideAreaWidth = 0;
    int sideSplitterX = 0; // the remembered one, kept while the side area is folded
    bool outputDockedAndShown = false;
    int outputHeight = 0;    // as saved with the Output window's geometry
    int outputSplitterY = 0; // the remembered one, used when the resize is not a real one
    bool hasEditor = false;
};

// Where a layout gave up; the children of the steps before were already placed.
enum class LayoutStop {
    None,
    TooSmall,        // client under 15 pixels either way: nothing placed, nothing remembered
    SideAreaTooWide, // side splitter x not positive: bars and selector strip placed
    OutputTooTall,   // Output and its splitter would reach above the client: all but the
                     // Output splitter, the Output and the editor placed
};

enum class ChildAction {
    Untouched,
    Move, // MoveWindow to box
    Hide,
};

struct ChildPlacement {
    ChildAction action = ChildAction::Untouched;
    LayoutBox box; // for a shown bar: the band it takes, as it sized itself
};

struct WorkAreaLayout {
    LayoutStop stop = LayoutStop::None;
    bool repaint = false; // the whole client area, once every child is placed
    ChildPlacement toolbar, statusBar, selectorStrip, sideSplitter, sidePanel, documentTabs,
        outputSplitter, output, editor;
    WorkAreaMemory memory; // not meaningful after TooSmall: keep the old numbers then
};

WorkAreaLayout LayoutWorkArea(const WorkAreaInput& in);

// Dragging the bar over the docked Output: y held within [H/8, H - H/8] of the client height
// H; the bar spans the editor area.
struct OutputSplitterDrag {
    int splitterY = 0;
    LayoutBox bar;
};
OutputSplitterDrag DragOutputSplitter(int mouseY, int clientHeight, int editorAreaWidth);

// Dragging the bar at the left of the side area: x held within [W/16, W - W/16], W the client
// width less the selector strip; the side area takes the rest of W. The bar's top and bottom
// follow the bars of in, as in the layout.
struct SideSplitterDrag {
    int splitterX = 0;
    int sideAreaWidth = 0;
    LayoutBox bar;
};
SideSplitterDrag DragSideSplitter(int mouseX, const WorkAreaInput& in);

} // namespace tesk
