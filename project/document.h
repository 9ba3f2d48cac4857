#pragma once
// The document record and the one document list. A project's files are documents that carry a
// job; a document without one is a free document. The editor layer owns the windows: a record
// only holds their handles, and its discard hook (project_hooks.h) destroys them.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "navigation/scanner.h"
#include "project/file_types.h"

namespace tesk {

struct Job;

// What closing the documents or the project came to: the user may cancel a save question.
enum class [[nodiscard]] CloseResult { Closed, Cancelled };

// The first field of both records a Project panel item can point at.
enum class RecordMarker : uint32_t { Job = 1, Document = 2 };

struct Document {
    RecordMarker marker = RecordMarker::Document;
    std::string displayName;          // file-name part of the path; the tab caption
    void* editor = nullptr;           // HWND of the code or hex editor; none in console mode
    void* previousProcedure = nullptr;
    FileType fileType = FileType::Unknown;
    std::string fullPath;             // relative to the project folder for a project file
    Job* job = nullptr;               // none for a free document
    uint64_t writeTime = 0;           // when last loaded or saved; 0 when unreadable
    uint64_t seenWriteTime = 0;       // the disk time the user was last asked about
    void* treeItem = nullptr;         // the Project panel item
    DocumentDeclarations declarations; // the scanner's tables and include list
    std::vector<std::string>& dependencies = declarations.dependencies;
};

struct DocumentList {
    std::list<std::unique_ptr<Document>> items; // creation order
    Document* current = nullptr;
};

DocumentList& Documents();

// Appends a new record and returns it (the list keeps it).
Document* AppendDocument(std::string displayName, std::string fullPath, FileType type);
// Discards one record: its editor and tab go first (the discard hook). No-op for a record that
// is not in the list.
void RemoveDocument(Document* doc);
// Every record, free and project documents alike (project close, exit).
void DestroyAllDocuments();

// The file-name part of a path: the text after the last backslash, the path itself without one.
std::string DisplayNameOf(const std::string& path);

} // namespace tesk
