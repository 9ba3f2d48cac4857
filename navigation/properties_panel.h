#pragma once
// The Properties panel: dialog 10000 with the scope toolbar (10001), the view list (10002) and
// the declaration list (10003). It stands in the main window's side area.
#include <windows.h>

#include <functional>
#include <vector>

#include "navigation/properties.h"

namespace tesk {

// What the panel needs of the layers above it; an empty member does nothing.
struct PropertiesPanelHooks {
    std::function<std::vector<DeclarationSource>()> documents; // in document-list order
    std::function<const DocumentDeclarations*()> current;      // the current document's tables
    std::function<void()> saveModified;                         // every modified document
    std::function<void(const DeclarationRecord&)> goToDeclaration;
};
PropertiesPanelHooks& InstalledPropertiesPanelHooks();

// Made once, hidden, as a child of main; gone with it.
HWND CreatePropertiesPanel(HWND main);
HWND PropertiesPanelWindow();
HWND PropertiesToolbarWindow();
HWND PropertiesViewWindow();
HWND PropertiesListWindow();

// The list built anew from the scope and view (nothing without the panel).
void RefreshPropertiesList();
// The records the list holds may be gone (a scan, a destroyed document): rebuilt now when the
// panel is shown, otherwise marked stale and rebuilt when it shows or before a double click.
void PropertiesRecordsChanged();
// A document is being destroyed (still in the list): the list is stale from now on and
// rebuilt, when shown, once the destruction is over (a posted message).
void PropertiesRecordsGoing();
// Another document became current: scopes other than 0 list other documents.
void PropertiesCurrentDocumentChanged();
bool PropertiesListStale();

int PropertiesScope();
int PropertiesView();

} // namespace tesk
