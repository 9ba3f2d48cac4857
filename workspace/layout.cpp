/*
 * Divides the client area by plain arithmetic on the numbers passed in. LayoutWorkArea narrows one
 * rectangle step by step: the bars cut its top and bottom, the selector strip and side area its
 * right, the tab strip and Output its height, and the editor gets the rest. Each step uses the
 * edges left by the one before, so their order matters. No state is kept here: splitter positions
 * arrive in the input and leave in the result's memory, and the drag functions use the same edges.
 */
#include "workspace/layout.h"

#include <algorithm>

namespace tesk {

namespace {

// A window squeezed past nothing is given no size rather than a negative one.
ChildPlacement MoveTo(int x, int y, int w, int h) {
    return {ChildAction::Move, {x, y, std::max(0, w), std::max(0, h)}};
}

struct Band {
    int top = 0;
    int bottom = 0;
};

// Between the toolbar and the status bar, whichever of them is shown.
Band WorkBand(const WorkAreaInput& in) {
    Band b{0, in.clientHeight};
    if (in.toolbarShown) b.top = in.toolbarHeight;
    if (in.statusBarShown) b.bottom = in.clientHeight - in.statusBarHeight;
    return b;
}

// The value within [lo, hi]; lo wins when a tiny window makes hi fall below it.
int Hold(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

} // namespace

WorkAreaLayout LayoutWorkArea(const WorkAreaInput& in) {
    // Every child starts as Untouched, so an early return leaves the later ones alone.
    WorkAreaLayout out;
    if (in.clientWidth < kLeastClientSize || in.clientHeight < kLeastClientSize) {
        out.stop = LayoutStop::TooSmall;
        return out;
    }

    Band band = WorkBand(in);
    out.toolbar = {in.toolbarShown ? ChildAction::Untouched : ChildAction::Hide,
                   {0, 0, in.clientWidth, in.toolbarShown ? in.toolbarHeight : 0}};
    out.statusBar = {in.statusBarShown ? ChildAction::Untouched : ChildAction::Hide,
                     {0, band.bottom, in.clientWidth, in.clientHeight - band.bottom}};
    int top = band.top;
    int bottom = band.bottom;
    const int workHeight = bottom - top;
    WorkAreaMemory& m = out.memory;
    m.workAreaTop = top;
    m.workAreaHeight = workHeight;
    // Carried over first, so a folded side area or hidden Output hands its old splitter position
    // back unchanged.
    m.sideSplitterX = in.sideSplitterX;
    m.outputSplitterY = in.outputSplitterY;

    // From here on the right edge is the selector strip's left one.
    const int right = in.clientWidth - kSelectorStripWidth;
    out.selectorStrip = MoveTo(right, top, kSelectorStripWidth, workHeight);
    m.editorAreaWidth = right;

    if (in.sidePanelIndex == 0) {
        out.sideSplitter.action = ChildAction::Hide;
    } else {
        const int x = right - in.sideAreaWidth;
        // Stored before the test, so after SideAreaTooWide the memory holds this x, zero or
        // negative.
        m.sideSplitterX = x;
        if (x <= 0) {
            out.stop = LayoutStop::SideAreaTooWide;
            return out;
        }
        out.sideSplitter = MoveTo(x, top, kSplitterThickness, workHeight);
        // With right 800 and a side area of 200, x is 600 and the panel runs from 603 for 195
        // pixels.
        const int panelX = x + kSplitterThickness;
        // A 2-pixel gap keeps the panel's border off the selector tabs.
        out.sidePanel = MoveTo(panelX, top, right - 2 - panelX, workHeight);
        m.editorAreaWidth = x;
    }
    const int width = m.editorAreaWidth;

    out.documentTabs = MoveTo(-1, top, width, kDocumentTabHeight);
    top += kDocumentTabHeight;

    if (in.outputDockedAndShown) {
        const int wanted = in.outputHeight + kSplitterThickness;
        // A real resize keeps the Output's height and moves its splitter: bottom 580 and height
        // 100 give y 477. Otherwise the splitter stays and the Output stretches or shrinks to
        // reach bottom.
        if (in.realResize) m.outputSplitterY = bottom - wanted;
        if (wanted > bottom) {
            out.stop = LayoutStop::OutputTooTall;
            return out;
        }
        const int y = m.outputSplitterY;
        out.outputSplitter = MoveTo(0, y, width, kSplitterThickness);
        out.output = MoveTo(0, y + kSplitterThickness, width, bottom - (y + kSplitterThickness));
        bottom = y;
    }

    if (in.hasEditor) out.editor = MoveTo(0, top, width, bottom - top);
    out.repaint = true;
    return out;
}

OutputSplitterDrag DragOutputSplitter(int mouseY, int clientHeight, int editorAreaWidth) {
    const int h = clientHeight;
    OutputSplitterDrag d;
    // Integer division rounds the margin down: a height of 100 allows 12 to 88.
    d.splitterY = Hold(mouseY, h / 8, h - h / 8);
    d.bar = MoveTo(0, d.splitterY, editorAreaWidth, kSplitterThickness).box;
    return d;
}

SideSplitterDrag DragSideSplitter(int mouseX, const WorkAreaInput& in) {
    const int w = in.clientWidth - kSelectorStripWidth;
    const Band band = WorkBand(in);
    SideSplitterDrag d;
    d.splitterX = Hold(mouseX, w / 16, w - w / 16);
    // Matches LayoutWorkArea, which subtracts this width from the same right edge and so gets
    // splitterX back.
    d.sideAreaWidth = w - d.splitterX;
    d.bar = MoveTo(d.splitterX, band.top, kSplitterThickness, band.bottom - band.top).box;
    return d;
}

} // namespace tesk
