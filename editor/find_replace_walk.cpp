/*
 * Holds the search's one state and its texts, and decides which document comes next without
 * touching a window. A reset fixes the start document and its job; NextInWalk then steps round the
 * list as a ring, counting in the state, until it has come back to the start once. The scope rules
 * are asked at each step, while ReplaceAllVisits applies them for callers that loop over the list
 * themselves.
 */
#include "editor/find_replace_walk.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tesk {

namespace {
FindState gState;
FindTexts gTexts;

// Indexed by the FindScope values, so the order must follow the enum.
constexpr const char* kScopeLabels[kScopeCount] = {"Active File", "All Files", "In Project",
                                                   "Active Job"};
} // namespace

const char* ScopeLabel(uint32_t scope) { return kScopeLabels[NormalScope(scope)]; }
// The last scope, 3, leads back to 0. An unknown value such as 9 counts as 0 and gives 1.
uint32_t NextScope(uint32_t scope) { return (NormalScope(scope) + 1) % kScopeCount; }
uint32_t NormalScope(uint32_t scope) { return scope < kScopeCount ? scope : kScopeActiveFile; }

FindState& TheFindState() { return gState; }
FindTexts& TheFindTexts() { return gTexts; }
void ResetFindModule() {
    gState = FindState{};
    gTexts = FindTexts{};
}

void ResetFindStateTo(FindState& state, Document* current) {
    // The whole state is replaced, so the step count, the wrap mark and the noted match go as
    // well.
    state = FindState{};
    state.start = current;
    state.startJob = current ? current->job : nullptr;
}

bool TakesAsFindText(std::string_view selection) {
    return !selection.empty() && selection.size() <= kMaxFindText;
}

bool WalkVisits(const Document& doc, uint32_t scope, const Job* startJob) {
    if (doc.fileType == FileType::ExtLinked) return false;
    switch (NormalScope(scope)) {
    case kScopeInProject: return doc.job != nullptr;
    case kScopeActiveJob: return doc.job == startJob; // free files share "none"
    default: return true;
    }
}

bool ReplaceAllVisits(const Document& doc, uint32_t scope, const Job* startJob) {
    return doc.fileType != FileType::Binary && WalkVisits(doc, scope, startJob);
}

// With A, B, C and start B going down, the calls give C, A, then B with wrapped set, then none.
// Those are three steps for three documents, just within the limit.
Document* NextInWalk(FindState& state, const DocumentList& list, const Document* from, bool down,
                     uint32_t scope) {
    if (state.wrapped) {
        state.wrapped = false;
        return nullptr;
    }
    const auto& items = list.items;
    auto at = std::find_if(items.begin(), items.end(), [from](const auto& d) { return d.get() == from; });
    if (at == items.end()) return nullptr;
    while (true) {
        // One pass: the start document is met after as many steps as there are documents; a
        // start that is never met (skipped, or gone) ends the walk there too.
        if (++state.steps > items.size()) return nullptr;
        if (down) {
            if (++at == items.end()) at = items.begin();
        } else {
            if (at == items.begin()) at = items.end();
            --at;
        }
        Document* doc = at->get();
        if (doc->fileType == FileType::ExtLinked) continue;
        // Tested before the scope, so the start document is returned even when the scope would
        // leave it out.
        if (doc == state.start) {
            state.wrapped = true;
            return doc;
        }
        if (WalkVisits(*doc, scope, state.startJob)) return doc;
    }
}

bool SameAsFindText(std::string_view selected, std::string_view find, uint32_t flags) {
    if (selected.size() != find.size() || find.empty()) return false;
    if (flags & kFindFlagMatchCase) return selected == find;
    // The lengths are known to be equal here, which std::equal needs. The casts keep bytes above
    // 127 from reaching tolower as negative values.
    return std::equal(selected.begin(), selected.end(), find.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace tesk
