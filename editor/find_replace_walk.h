#pragma once
// The text-level half of find and replace: the settings of a search, its state from one reset
// to the next, and the walk from document to document. The editor half (find_replace.h) asks
// the controls.
#include <cstdint>
#include <string>
#include <string_view>

#include "project/document.h"

namespace tesk {

inline constexpr std::size_t kMaxFindText = 255;

// Find flags as the controls take them.
inline constexpr uint32_t kFindFlagDown = 0x1;
inline constexpr uint32_t kFindFlagWholeWord = 0x2;
inline constexpr uint32_t kFindFlagMatchCase = 0x4;

enum FindScope : uint32_t {
    kScopeActiveFile = 0,
    kScopeAllFiles = 1,
    kScopeInProject = 2,
    kScopeActiveJob = 3,
};
inline constexpr uint32_t kScopeCount = 4;

// The scope button's text; an unknown stored value reads as the active file.
const char* ScopeLabel(uint32_t scope);
uint32_t NextScope(uint32_t scope);
uint32_t NormalScope(uint32_t scope);

struct FindTexts {
    std::string find;
    std::string replace;
};

struct FindState {
    Document* start = nullptr; // none: the next search resets first
    Job* startJob = nullptr;
    bool wrapped = false;
    bool found = false;
    // The last match, which Replace may overwrite.
    Document* matchDocument = nullptr;
    int32_t matchStart = -1;
    int32_t matchEnd = -1;
    // Documents looked at by moves since the reset: the walk ends after one pass.
    std::size_t steps = 0;
};

// The one search state and the texts; reset by tests.
FindState& TheFindState();
FindTexts& TheFindTexts();
void ResetFindModule();

// The state for a new search from current (may be none).
void ResetFindStateTo(FindState& state, Document* current);

// A selection taken as the find text: not empty and at most 255 characters.
bool TakesAsFindText(std::string_view selection);

// Whether a move between files may stop at doc (type 1 never does).
bool WalkVisits(const Document& doc, uint32_t scope, const Job* startJob);
// Replace All's documents: also never hex views.
bool ReplaceAllVisits(const Document& doc, uint32_t scope, const Job* startJob);

// The document after (down) or before (up) from in the list, as the search moves on: the start
// document once more with the wrapped flag, then none; none also after one pass over the list
// and when from is not in it.
Document* NextInWalk(FindState& state, const DocumentList& list, const Document* from, bool down,
                     uint32_t scope);

// Whether the text selected in a document is still the match: same length, same characters
// (letter case only with Match Case).
bool SameAsFindText(std::string_view selected, std::string_view find, uint32_t flags);

} // namespace tesk
