#pragma once
// Applies a work-area layout to the main window's children.
#include <windows.h>

#include "workspace/layout.h"

namespace tesk {

// The children a layout places; a null one is skipped.
struct WorkAreaWindows {
    HWND toolbar, statusBar, selectorStrip, sideSplitter, sidePanel, documentTabs, outputSplitter,
        output, editor;
};

void ApplyWorkAreaLayout(HWND main, const WorkAreaLayout& layout, const WorkAreaWindows& windows);

} // namespace tesk
