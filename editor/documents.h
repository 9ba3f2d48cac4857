#pragma once
// Documents and their tabs: opening, loading, saving with backups, closing with the save
// question, the tab strip, the title bar. Each document's editor is a child of the main
// window; only the current one is shown, the others are hidden, never destroyed.
#include <windows.h>

#include <functional>
#include <string>

#include "project/document.h"

namespace tesk {

// What the documents need of the main window; installed when it is created.
struct DocumentHost {
    HWND main = nullptr;
    HWND tabs = nullptr;
    HFONT codeFont = nullptr;
    HFONT italicFont = nullptr;
    HFONT lineNumberFont = nullptr;
    std::function<void()> relayout;
    std::function<void(int mode)> updateCommandStates;
    std::function<void()> refreshRecentMenu; // after a document or project was opened
    std::function<RECT()> editorArea;         // where the current editor goes (client coordinates)
};

// Installs the host and the editor members of the project and launch hooks; Detach clears
// them (the main window goes).
void AttachDocumentHost(const DocumentHost& host);
void DetachDocumentHost();

// A document that has a tab with exactly this path (letter case counts) is selected and none is
// returned; a missing file gives none and shows nothing; an unreadable one says why.
Document* OpenDocument(const std::string& path);
Document* OpenDocumentAsHex(const std::string& path);
Document* NewUntitledDocument();
// Among the documents that have a tab, last tab first; the match is selected.
Document* FindDocumentByPath(const std::string& path);
bool ActivateDocument(Document& doc);
// A document without a tab (a project document) gets one, last, and becomes current.
void ShowDocumentTab(Document& doc);
// The caret at the first character of line (from 0), scrolled into view, focus on the editor.
void GoToDocumentLine(Document& doc, int line);

// The file streamed into the editor as it is; the modified flag cleared, the write time
// recorded, the editor configured. False (error set) when the file could not be read.
bool LoadDocumentText(const std::string& path, Document& doc, unsigned long* error = nullptr);
// True when the text reached the file.
bool SaveDocument(Document& doc);
bool SaveDocumentAs(Document& doc);
void SaveAllDocuments();

enum class SaveAnswer { Unchanged, Saved, Declined, Cancelled };
// The save question of a modified document; a Yes whose save fails counts as Cancelled.
SaveAnswer QuerySaveDocument(Document& doc);
// Tabs last to first; a Cancel stops. Project documents are hidden (those whose changes were
// declined go back to their file when reloadDeclined), free documents go.
CloseResult CloseAllDocuments(bool reloadDeclined = false);
// Close File on the current document.
void CloseCurrentDocument();
// The tab strip's selection changed (a click): its document becomes current.
void DocumentTabSelectionChanged();
// Ctrl+Tab: the tab after the current one, wrapping to the first.
void SelectNextTab();
// The whole file in place of the selection of the current document, as one undoable step.
bool InsertFileAtCursor(const std::string& path);

void UpdateTitle();
void ConfigureEditor(Document& doc);
void ConfigureAllEditors();
// The main window made new font handles: the editors configured from now on get them.
void SetDocumentFonts(HFONT code, HFONT italic, HFONT lineNumbers);

// Asked when the program becomes active again: the current file changed on disk?
void CheckCurrentDocumentOnDisk();

HWND EditorOf(const Document& doc);
int TabCount();
Document* TabDocument(int index);

// The free documents' files in tab order and the current tab, kept in the user settings at the
// close ("Last Files", "LastTab"), and opened again at the next start.
void RememberOpenFiles();
void ReopenLastFiles();

void ResetDocumentState(); // tests: the backup counter

} // namespace tesk
