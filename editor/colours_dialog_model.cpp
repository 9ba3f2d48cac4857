/*
 * Keeps the dialog's edits in a working copy: settings are copied into a model, changed there and
 * written out by one store call. The edits move words between the current group's list and a
 * shared on-hold list, and mark that group as edited. StoreModel reads the marks to write just the
 * changed group lists, while colours and words on hold are written each time.
 */
#include "editor/colours_dialog_model.h"

#include <algorithm>
#include <cstring>

namespace tesk {

namespace {
// The selected words taken out of list, in list order.
std::vector<std::string> TakeOut(std::vector<std::string>& list, std::vector<int> selected) {
    std::sort(selected.begin(), selected.end());
    // Duplicates must go: a second erase at the same index would take out the word that moved into
    // its place.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::vector<std::string> taken;
    // Walks from the highest index down, so an erase does not shift the ones still to come;
    // inserting at the front restores list order. With {a,b,c,d} and 1 and 3 selected, d goes
    // first, then b, and taken is {b,d}.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it < 0 || std::size_t(*it) >= list.size()) continue;
        taken.insert(taken.begin(), std::move(list[std::size_t(*it)]));
        list.erase(list.begin() + *it);
    }
    return taken;
}

// Words already in list are dropped, letter case counting; as each new word joins list at once,
// duplicates within words go too.
void AppendNew(std::vector<std::string>& list, std::vector<std::string> words) {
    for (std::string& w : words)
        if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(std::move(w));
}
} // namespace

void ColoursModel::SetGroupFlag(uint32_t flag, bool on) {
    uint32_t w = static_cast<uint32_t>(groups[group]);
    groups[group] = static_cast<int32_t>(on ? (w | flag) : (w & ~flag));
}

void ColoursModel::MoveToHold(const std::vector<int>& selected) {
    std::vector<std::string> taken = TakeOut(words[std::size_t(group)], selected);
    if (taken.empty()) return;
    AppendNew(onHold, std::move(taken));
    edited[std::size_t(group)] = true;
}

void ColoursModel::MoveFromHold(const std::vector<int>& selected) {
    std::vector<std::string> taken = TakeOut(onHold, selected);
    if (taken.empty()) return;
    AppendNew(words[std::size_t(group)], std::move(taken));
    edited[std::size_t(group)] = true;
}

void ColoursModel::DeleteWords(const std::vector<int>& selected) {
    if (TakeOut(words[std::size_t(group)], selected).empty()) return;
    edited[std::size_t(group)] = true;
}

bool ColoursModel::AddWords(const std::string& field) {
    std::vector<std::string> added = WordsToAdd(words[std::size_t(group)], field);
    if (added.empty()) return false;
    for (std::string& w : added) words[std::size_t(group)].push_back(std::move(w));
    edited[std::size_t(group)] = true;
    return true;
}

ColoursModel ModelFromSettings(const int32_t* basic, const int32_t* groups, const int32_t* custom,
                               const KeywordSet& keywords) {
    ColoursModel m;
    std::memcpy(m.basic, basic, sizeof m.basic);
    std::memcpy(m.groups, groups, sizeof m.groups);
    std::memcpy(m.custom, custom, sizeof m.custom);
    for (int g = 0; g < kKeywordGroupCount; ++g) m.words[std::size_t(g)] = SplitWords(keywords.groups[std::size_t(g)]);
    m.onHold = SplitWords(keywords.onHold);
    return m;
}

StoreResult StoreModel(ColoursModel& model, IniStore& user, const std::string& home) {
    StoreResult result;
    for (int g = 0; g < kKeywordGroupCount; ++g) {
        if (!model.edited[std::size_t(g)]) continue;
        std::string failed;
        if (StoreKeywordList(user, home, g, JoinWords(model.words[std::size_t(g)]), &failed)) {
            model.edited[std::size_t(g)] = false;
        } else {
            result.ok = false;
            result.failedFiles.push_back(failed);
        }
    }
    // No edited flag covers the words on hold, so they are written on every store.
    StoreKeywordList(user, home, -1, JoinWords(model.onHold), nullptr);
    // Set in the model itself, so a caller that copies the groups from it afterwards gets this
    // last word too.
    model.groups[kGroupColourWords - 1] = static_cast<int32_t>(kSpareGroupWord);
    WriteColourWords(user, kColoursSection, "usrcol", model.groups, kGroupColourWords);
    WriteColourWords(user, kColoursSection, "col", model.basic, kBasicColourWords);
    WriteColourWords(user, kColoursSection, "user", model.custom, kCustomColourWords);
    return result;
}

KeywordSet KeywordsOfModel(const ColoursModel& model) {
    KeywordSet set;
    for (int g = 0; g < kKeywordGroupCount; ++g) set.groups[std::size_t(g)] = JoinWords(model.words[std::size_t(g)]);
    set.onHold = JoinWords(model.onHold);
    return set;
}

} // namespace tesk
