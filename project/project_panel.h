#pragma once
// The Project panel: dialog 5000 holding tree 5001 with the open project's jobs, groups and
// files and every free document. It stands in the main window's side area.
#include <windows.h>

namespace tesk {

struct Document;

// Made once, hidden, as a child of main; gone with it.
HWND CreateProjectPanel(HWND main);
HWND ProjectPanelWindow();
HWND ProjectTreeWindow();

// Empties the tree and fills it again from the project and the document list (nothing when
// the panel does not exist).
void RebuildProjectTree();
// The document's item text with its changed-on-disk mark; the flag is that mark.
bool RefreshFileItem(Document& doc);
// After a build: every document's mark.
void RefreshAllFileItems();

// What the last selection left (image -1 and no datum after the tree emptied), and what a
// double click or Enter does with it.
int PanelRememberedImage();
void* PanelRememberedDatum();
void ActivateRememberedItem();

} // namespace tesk
