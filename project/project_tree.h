#pragma once
// What the Project panel shows, as plain rows: the tree control only inserts them. Also the
// item text of a file (its changed-on-disk mark) and the context menu of an item.
#include <string>
#include <vector>

#include "project/document.h"
#include "project/project.h"

namespace tesk {

// Indices into the panel's image list (bitmap 110, left to right).
enum TreeImage : int {
    kImageFolder = 0,
    kImageText = 1,
    kImageResource = 2,
    kImageTargetQueued = 3,
    kImageEntry = 4,
    kImageJobQueued = 5,
    kImageJobHeld = 6,
    kImageTargetHeld = 7,
    kImageUnit = 8,
    kImageBinary = 9,
};
inline constexpr int kTreeImageCount = 10;

struct TreeRow {
    int parent = -1;   // index of the parent row in the same list; -1 at the root
    std::string text;  // display name; the changed mark is added by FileItemText
    int image = kImageFolder;
    Job* job = nullptr;           // datum of a job item
    Document* document = nullptr; // datum of a file item, or of a target job's item
    Job* owner = nullptr;         // the job an item stands for (job items, target jobs)
};

// Every row in insertion order: each parent before its children, the children of a group
// already sorted. Reads the open project (if any) and the document list.
std::vector<TreeRow> ProjectTreeRows();

// Names compare for the tree as the tree control sorts them: ASCII case ignored.
bool TreeTextLess(const std::string& a, const std::string& b);

// A file item's text: "* " + display name when the file changed on disk since it was loaded
// or saved. applies is false for a document without a file (no path, extlinked), whose text
// is left alone.
struct FileItemState {
    bool applies = false;
    bool changed = false;
    std::string text;
};
FileItemState FileItemText(const Document& doc);

// One entry of an item's context menu.
struct MenuEntry {
    unsigned id;
    const char* text;
};
// The menu of an item's datum (a job, or a document); "Project Manager" first. A datum of
// neither gives no menu (an empty list).
std::vector<MenuEntry> ContextMenuEntries(const Job* job, const Document* doc);

} // namespace tesk
