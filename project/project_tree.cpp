/*
 * Turns the open project's job lists and the document list into one flat list of rows that point
 * to their parents by index, and works out a file item's text and menu. Documents are first
 * grouped by job; the two job lists are then walked in turn, each job appending its own rows, and
 * documents without a job end up under "orphans". Sorting moves rows, so a run of children is
 * sorted right after it is appended, before any other row follows. Rows hold plain pointers to
 * jobs and documents and own neither.
 */
#include "project/project_tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "project/project_file.h"
#include "resources/resource_ids.h"
#include "store/settings.h"
#include "store/text_buffer.h"

namespace tesk {

namespace {

// The order is both the order of the group rows under a job and the index into kGroupNames and the
// per-group arrays, so the names must be kept in step with it.
enum Group { kSources, kIncludes, kResources, kFiles, kGroupCount };
constexpr const char* kGroupNames[kGroupCount] = {"Sources", "Includes", "Resources", "Files"};

struct Placement {
    Group group;
    int image;
};

// Where a job's document goes; false for a linked library, which is never shown.
bool PlaceByType(FileType type, Placement& out) {
    switch (type) {
    case FileType::ExtLinked: return false;
    case FileType::HlaProgram:
    case FileType::AsmProgram: out = {kSources, kImageEntry}; return true;
    case FileType::HlaUnit:
    case FileType::AsmUnit: out = {kSources, kImageUnit}; return true;
    case FileType::Resource: out = {kResources, kImageResource}; return true;
    case FileType::Include: out = {kIncludes, kImageText}; return true;
    case FileType::Binary: out = {kFiles, kImageBinary}; return true;
    default: out = {kFiles, kImageText}; return true;
    }
}

// Rows are only appended, so the index Add returns stays good as a parent for later rows. A
// reference from operator[] may dangle after the next Add, which is why callers keep the index and
// look the row up again.
class RowBuilder {
public:
    int Add(int parent, std::string text, int image) {
        TreeRow row;
        row.parent = parent;
        row.text = std::move(text);
        row.image = image;
        rows_.push_back(std::move(row));
        return static_cast<int>(rows_.size()) - 1;
    }
    TreeRow& operator[](int i) { return rows_[static_cast<std::size_t>(i)]; }
    // The children of parent added from first on, sorted by text; a stable sort keeps equal
    // names in list order.
    void SortFrom(std::size_t first) {
        // Sorts everything from first to the end, so the run must hold only leaf rows of one
        // parent: a row that others named as parent would change its index here.
        std::stable_sort(rows_.begin() + static_cast<std::ptrdiff_t>(first), rows_.end(),
                         [](const TreeRow& a, const TreeRow& b) { return TreeTextLess(a.text, b.text); });
    }
    std::size_t Size() const { return rows_.size(); }
    std::vector<TreeRow> Take() { return std::move(rows_); }

private:
    std::vector<TreeRow> rows_;
};

// The script a target job's "target" names, among the job's own documents.
Document* TargetDocument(const Job& job, const std::vector<Document*>& docs) {
    std::string target;
    // Gives null when the key is missing or no document of the job has that path; the target's row
    // is then still shown, with no document.
    if (!CurrentProject().file.ReadString(job.name, "target", target)) return nullptr;
    for (Document* doc : docs)
        if (EqualsIgnoreCase(doc->fullPath, target)) return doc;
    return nullptr;
}

void AddJobRows(RowBuilder& rows, Job& job, const std::vector<Document*>& docs) {
    const bool target = job.kind == JobKind::Target;
    if (target) {
        int item = rows.Add(-1, job.name, job.queued ? kImageTargetQueued : kImageTargetHeld);
        rows[item].document = TargetDocument(job, docs);
        rows[item].owner = &job;
        return;
    }
    int item = rows.Add(-1, job.name, job.queued ? kImageJobQueued : kImageJobHeld);
    rows[item].job = &job;
    rows[item].owner = &job;
    const bool misc = job.kind == JobKind::MiscJob;
    // -1 marks a group this job doesn't have. A misc job gets only Includes and Files.
    int groups[kGroupCount] = {-1, -1, -1, -1};
    for (int g = 0; g < kGroupCount; ++g) {
        if (misc && (g == kSources || g == kResources)) continue;
        groups[g] = rows.Add(item, kGroupNames[g], kImageFolder);
    }
    // Each group's children are added together so that they can be sorted as one run; a misc
    // job's sources and resources go to the root in list order.
    std::vector<std::pair<Document*, Placement>> placed[kGroupCount];
    for (Document* doc : docs) {
        Placement p{};
        if (!PlaceByType(doc->fileType, p)) continue;
        // For example, an HlaUnit in a misc job maps to kSources, whose entry is -1, so it becomes
        // a root row with the unit image.
        if (groups[p.group] < 0) {
            int row = rows.Add(-1, doc->displayName, p.image);
            rows[row].document = doc;
            continue;
        }
        placed[p.group].push_back({doc, p});
    }
    // Rows name their parent by index, so the groups' children can come after the root items.
    for (int g = 0; g < kGroupCount; ++g) {
        if (groups[g] < 0) continue;
        std::size_t first = rows.Size();
        for (auto& [doc, p] : placed[g]) {
            int row = rows.Add(groups[g], doc->displayName, p.image);
            rows[row].document = doc;
        }
        rows.SortFrom(first);
    }
}

} // namespace

bool TreeTextLess(const std::string& a, const std::string& b) {
    // Bytes are compared as unsigned, so those above 127 sort after ASCII. Capitals are raised to
    // small letters, so "_" (95) comes before "A" (compared as 97).
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
    });
}

std::vector<TreeRow> ProjectTreeRows() {
    RowBuilder rows;
    // One pass over the documents: each job's in list order, and the free ones.
    std::unordered_map<const Job*, std::vector<Document*>> byJob;
    std::vector<Document*> free;
    for (auto& doc : Documents().items) {
        if (doc->job)
            byJob[doc->job].push_back(doc.get());
        else
            free.push_back(doc.get());
    }
    if (ProjectIsOpen()) {
        const IniStore& file = CurrentProject().file;
        std::unordered_set<const Job*> shown;
        // Gives a job without documents an empty list to bind to by reference.
        static const std::vector<Document*> kNone;
        for (const char* list : {kHprJobs, kHeldJobs}) {
            for (const std::string& name : ReadListLines(file, list)) {
                // A listed name that matches no job is skipped. Queued and held lists share the
                // shown set, so a job in both appears at its place in the first.
                Job* job = FindJob(name);
                // A job listed twice keeps its first item.
                if (!job || !shown.insert(job).second) continue;
                auto it = byJob.find(job);
                AddJobRows(rows, *job, it == byJob.end() ? kNone : it->second);
            }
        }
    }
    // Added even with no project open or no free documents, so the result has at least this row.
    int orphans = rows.Add(-1, "orphans", kImageFolder);
    std::size_t first = rows.Size();
    for (Document* doc : free) {
        int row = rows.Add(orphans, doc->displayName,
                           doc->fileType == FileType::Binary ? kImageBinary : kImageText);
        rows[row].document = doc;
    }
    rows.SortFrom(first);
    return rows.Take();
}

FileItemState FileItemText(const Document& doc) {
    FileItemState s;
    // An empty path or a type code of 0 or 1 returns before the disk is checked, with applies
    // false and the text empty.
    if (doc.fullPath.empty() || static_cast<uint32_t>(doc.fileType) <= 1) return s;
    s.applies = true;
    s.changed = DocumentChangedOnDisk(doc);
    s.text = s.changed ? "* " + doc.displayName : doc.displayName;
    return s;
}

std::vector<MenuEntry> ContextMenuEntries(const Job* job, const Document* doc) {
    std::vector<MenuEntry> m;
    if (!job && !doc) return m;
    m.push_back({IDM_PROJECT_MANAGER, "Project Manager"});
    // A job takes precedence: when both pointers are given, the document is ignored.
    if (job) {
        auto code = static_cast<uint32_t>(job->kind);
        if (job->kind != JobKind::MiscJob) m.push_back({IDM_TREE_REBUILD_JOB, "Rebuild Job"});
        // This test and the type ranges below work on the enums' numeric values, so reordering
        // JobKind or FileType changes which entries appear.
        if (code < 4) {
            m.push_back({IDM_TREE_RUN, "Run"});
            m.push_back({IDM_TREE_RUN_DEBUG, "Run With Debug"});
        }
        return m;
    }
    auto type = static_cast<uint32_t>(doc->fileType);
    // Type 5 gets "Rebuild File", type 7 gets "Open With ResEd" as well, and type 2 gets neither
    // but still passes the later test for the auto open and reopen entries.
    if (type >= 3 && type <= 7) {
        m.push_back({IDM_TREE_REBUILD_FILE, "Rebuild File"});
        if (type == 7) m.push_back({IDM_TREE_OPEN_RESED, "Open With ResEd"});
    }
    if (doc->fileType == FileType::Include) m.push_back({IDM_TREE_SIFTER, "Dedicate to sifter"});
    if (doc->fileType == FileType::Orrin) m.push_back({IDM_TREE_OPEN_ORRIN, "Open With Orrin"});
    if (doc->fileType == FileType::Trell) m.push_back({IDM_TREE_EXECUTE_SCRIPT, "Execute Script"});
    if (type > 1) {
        m.push_back({IDM_TREE_AUTO_OPEN, "Set Auto Open"});
        m.push_back({IDM_TREE_REOPEN, "Reopen File"});
    }
    // Needs both the option flag and at least one recorded dependency.
    if ((AppSettings().working.optionFlags & kOptAutoDependency) && !doc->dependencies.empty())
        m.push_back({IDM_TREE_DEPENDENTS, "View Dependents"});
    return m;
}

} // namespace tesk
