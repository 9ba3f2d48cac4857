/*
 * Carries out a finished work-area layout: Place moves, hides or leaves one child as its placement
 * says, and ApplyWorkAreaLayout passes it the children in turn, then invalidates the main window
 * if the layout asks for it.
 */
#include "app/work_area.h"

namespace tesk {

namespace {
void Place(HWND w, const ChildPlacement& p) {
    if (!w) return;
    switch (p.action) {
    case ChildAction::Untouched:
        break;
    case ChildAction::Move:
        // FALSE suppresses the repaint for each move. Moving does not show a hidden window.
        MoveWindow(w, p.box.x, p.box.y, p.box.w, p.box.h, FALSE);
        break;
    case ChildAction::Hide:
        ShowWindow(w, SW_HIDE);
        break;
    }
}
} // namespace

void ApplyWorkAreaLayout(HWND main, const WorkAreaLayout& l, const WorkAreaWindows& w) {
    // The bars placed themselves; only a hidden one is touched.
    if (l.toolbar.action == ChildAction::Hide) Place(w.toolbar, l.toolbar);
    if (l.statusBar.action == ChildAction::Hide) Place(w.statusBar, l.statusBar);
    Place(w.selectorStrip, l.selectorStrip);
    Place(w.sideSplitter, l.sideSplitter);
    Place(w.sidePanel, l.sidePanel);
    Place(w.documentTabs, l.documentTabs);
    Place(w.outputSplitter, l.outputSplitter);
    Place(w.output, l.output);
    Place(w.editor, l.editor);
    if (l.repaint) InvalidateRect(main, nullptr, TRUE);
}

} // namespace tesk
