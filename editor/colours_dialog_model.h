#pragma once
// What the "Colors & Key Words" dialog edits, apart from its window: the colours, the group
// words, the custom colours and every group's word list as the dialog holds them. Nothing here
// reaches the settings or the group files until Store runs (Apply, OK); Cancel just drops it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/colours.h"
#include "editor/keyword_groups.h"
#include "store/ini_store.h"

namespace tesk {

struct ColoursModel {
    int32_t basic[kBasicColourWords] = {};
    int32_t groups[kGroupColourWords] = {};
    int32_t custom[kCustomColourWords] = {};
    std::array<std::vector<std::string>, kKeywordGroupCount> words;
    std::vector<std::string> onHold;
    std::array<bool, kKeywordGroupCount> edited{};
    int group = 0; // the group whose words "Active:" shows

    // Selected indices are those of the current group's list (or of the on-hold list).
    void SetGroupFlag(uint32_t flag, bool on);
    void MoveToHold(const std::vector<int>& selected);
    void MoveFromHold(const std::vector<int>& selected);
    void DeleteWords(const std::vector<int>& selected);
    // The field's words not yet in the list; false when none was new.
    bool AddWords(const std::string& field);
};

// The model from the settings in force and the lists read last.
ColoursModel ModelFromSettings(const int32_t* basic, const int32_t* groups, const int32_t* custom,
                               const KeywordSet& keywords);

struct StoreResult {
    bool ok = true;
    std::vector<std::string> failedFiles; // group files that could not be replaced
};

// Apply: the word lists of the edited groups (keys, or the group files written whole) and
// "OnHold", then "usrcol" with the spare word set, "col" and "user", into the user store.
// A group whose file could not be written stays edited, its list kept. The colours in force
// and the lists given to the editors are updated by the caller from the model.
StoreResult StoreModel(ColoursModel& model, IniStore& user, const std::string& home);

KeywordSet KeywordsOfModel(const ColoursModel& model);

} // namespace tesk
