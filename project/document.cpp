/*
 * Owns the document records of the process in one list. Records are added at the end, and their
 * addresses stay valid until removal because each is allocated on its own. The installed discard
 * hook, if there is one, receives a record while it is still in the list, before it is freed.
 */
#include "project/document.h"

#include "project/project_hooks.h"

namespace tesk {

namespace {
DocumentList gDocuments;
} // namespace

DocumentList& Documents() { return gDocuments; }

Document* AppendDocument(std::string displayName, std::string fullPath, FileType type) {
    auto doc = std::make_unique<Document>();
    doc->displayName = std::move(displayName);
    doc->fullPath = std::move(fullPath);
    doc->fileType = type;
    gDocuments.items.push_back(std::move(doc));
    return gDocuments.items.back().get();
}

void RemoveDocument(Document* doc) {
    for (auto it = gDocuments.items.begin(); it != gDocuments.items.end(); ++it) {
        if (it->get() != doc) continue;
        if (const auto& discard = InstalledProjectHooks().discardDocument) discard(*doc);
        // Cleared before the erase frees the record, or current would dangle.
        if (gDocuments.current == doc) gDocuments.current = nullptr;
        gDocuments.items.erase(it);
        return;
    }
}

void DestroyAllDocuments() {
    const auto& discard = InstalledProjectHooks().discardDocument;
    if (discard)
        for (auto& doc : gDocuments.items) discard(*doc);
    gDocuments.items.clear();
    gDocuments.current = nullptr;
}

std::string DisplayNameOf(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace tesk
