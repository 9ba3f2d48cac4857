/*
 * Loads, stores and edits the word lists of the keyword groups. The low group numbers and the
 * on-hold list are keys in the settings stores, while the higher numbers are whole text files
 * under the home folder's Data. CurrentKeywords loads the set once and keeps it until it is
 * replaced or forgotten; writing a list with StoreKeywordList does not change that copy. The word
 * helpers turn a list's text into words and back.
 */
#include "editor/keyword_groups.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/file_system.h"
#include "store/process_state.h"
#include "store/settings.h"

namespace tesk {

namespace {
// Indexed by the group number less kUserKeywordGroups, so the order of the names is the order of
// the groups.
constexpr const char* kGroupFiles[] = {"hla_namespace.ini", "hla_stdlib.ini", "api_constants.ini",
                                       "api_functions.ini"};

// NUL is a blank too, so one inside a file's text parts words and does not become part of them.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::optional<KeywordSet> gCurrent;
} // namespace

std::string KeywordKey(int group) { return "C" + std::to_string(group); }

std::string KeywordFilePath(const std::string& home, int group) {
    // The empty path tells StoreKeywordList that the group has no file.
    if (group < kUserKeywordGroups || group >= kKeywordGroupCount) return {};
    return home + "\\Data\\" + kGroupFiles[group - kUserKeywordGroups];
}

std::string ReadKeywordKey(const IniStore& user, const IniStore& system, std::string_view key) {
    std::string words;
    // The choice is made for the section, not for the key: a user section that lacks this key
    // still hides the system's value.
    const IniStore& from = user.HasSection(kKeywordsSection) ? user : system;
    from.ReadString(kKeywordsSection, key, words);
    return words;
}

KeywordSet ReadKeywordSet(const IniStore& user, const IniStore& system, const std::string& home) {
    KeywordSet set;
    for (int g = 0; g < kUserKeywordGroups; ++g) set.groups[g] = ReadKeywordKey(user, system, KeywordKey(g));
    for (int g = kUserKeywordGroups; g < kKeywordGroupCount; ++g) {
        std::string text;
        // A file that cannot be read leaves its group empty, and loading goes on with the next.
        if (ReadWholeFile(KeywordFilePath(home, g), text)) set.groups[g] = std::move(text);
    }
    set.onHold = ReadKeywordKey(user, system, kOnHoldKey);
    return set;
}

bool StoreKeywordList(IniStore& user, const std::string& home, int group, const std::string& words,
                      std::string* failedPath) {
    if (group >= kUserKeywordGroups) {
        std::string path = KeywordFilePath(home, group);
        if (path.empty()) return false;
        if (!WriteFileReplacing(path, words)) {
            if (failedPath) *failedPath = path;
            return false;
        }
        return true;
    }
    // A negative group number stands for the on-hold list. For a group beyond the last one the
    // function has already returned false, with failedPath untouched.
    user.WriteString(kKeywordsSection, group < 0 ? std::string(kOnHoldKey) : KeywordKey(group), words);
    return true;
}

// Runs of blanks count as one gap and give no empty words: "  mov  add " yields "mov" and "add".
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& w : words) {
        if (!list.empty()) list += ' ';
        list += w;
    }
    return list;
}

std::vector<std::string> WordsToAdd(const std::vector<std::string>& list, std::string_view field) {
    std::vector<std::string> added;
    for (std::string& w : SplitWords(field)) {
        if (std::find(list.begin(), list.end(), w) != list.end()) continue;
        // Checks the field against itself as well, with letter case counting: "add mov add"
        // against a list holding "mov" gives a single "add".
        if (std::find(added.begin(), added.end(), w) != added.end()) continue;
        added.push_back(std::move(w));
    }
    return added;
}

namespace {
std::string LowerExtension(const std::string& name) {
    // The last dot counts, so "a.b.ASM" gives "asm"; a name without a dot, or ending in one, gives
    // an empty text.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}
} // namespace

bool TakesKeywordGroups(const std::string& displayName) {
    std::string ext = LowerExtension(displayName);
    return ext == "hla" || ext == "hhf" || ext == "asm";
}

bool IsResourceScriptName(const std::string& displayName) { return LowerExtension(displayName) == "rc"; }

// The reference is to the kept copy and must not be used after ForgetCurrentKeywords has dropped
// it.
const KeywordSet& CurrentKeywords() {
    if (!gCurrent) {
        Settings& s = AppSettings();
        gCurrent = ReadKeywordSet(s.user.Store(), s.system.Store(), Process().home);
    }
    return *gCurrent;
}

void SetCurrentKeywords(KeywordSet set) { gCurrent = std::move(set); }
// The next CurrentKeywords call reads the stores and files again.
void ForgetCurrentKeywords() { gCurrent.reset(); }

} // namespace tesk
