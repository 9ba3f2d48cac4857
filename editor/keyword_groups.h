#pragma once
// The word lists behind the keyword groups: groups 0-9 are "KeyWords" "C0" ... "C9" (read from
// the user settings when they have the section, else from the system settings; always written
// to the user settings), groups 10-13 are whole files in Data\, and "OnHold" keeps words that
// no editor gets. Lists are words separated by single spaces.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/colours.h"
#include "store/ini_store.h"

namespace tesk {

inline constexpr char kKeywordsSection[] = "KeyWords";
inline constexpr char kOnHoldKey[] = "OnHold";
inline constexpr int kUserKeywordGroups = 10;

struct KeywordSet {
    std::array<std::string, kKeywordGroupCount> groups;
    std::string onHold;
};

// "C0" ... "C9".
std::string KeywordKey(int group);
// home\Data\<file> of groups 10-13; empty for the others.
std::string KeywordFilePath(const std::string& home, int group);

std::string ReadKeywordKey(const IniStore& user, const IniStore& system, std::string_view key);
// Everything; a missing or unreadable group file is an empty group.
KeywordSet ReadKeywordSet(const IniStore& user, const IniStore& system, const std::string& home);

// The list of a group (or the on-hold list with group -1) stored where it lives. A group file
// is replaced whole; false, with failedPath set and nothing changed, when it could not be.
bool StoreKeywordList(IniStore& user, const std::string& home, int group, const std::string& words,
                      std::string* failedPath);

// Words of a list or a typed field: split at blanks and line breaks.
std::vector<std::string> SplitWords(std::string_view text);
std::string JoinWords(const std::vector<std::string>& words);
// The field's words that the list does not hold yet, in their order (each once).
std::vector<std::string> WordsToAdd(const std::vector<std::string>& list, std::string_view field);

// HLA sources, headers and assembler files get the keyword groups (by the display name's
// extension, any letter case).
bool TakesKeywordGroups(const std::string& displayName);
// ".rc", any letter case.
bool IsResourceScriptName(const std::string& displayName);

// The lists the editors are given, read once and kept until they change (the colours dialog
// stores new ones); tests drop them.
const KeywordSet& CurrentKeywords();
void SetCurrentKeywords(KeywordSet set);
void ForgetCurrentKeywords();

} // namespace tesk
