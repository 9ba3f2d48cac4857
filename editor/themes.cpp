/*
 * Keeps each theme as a line in a name list plus a section of colour words, and keeps the two in
 * step. Saving and deleting first look the name up in the list and then build the section name
 * from the spelling found there. Listing merges both stores and marks where each entry came from,
 * so that a caller can pass the matching store to the load.
 */
#include "editor/themes.h"

#include "editor/colours.h"

namespace tesk {

namespace {
void AppendList(const IniStore& store, bool user, std::vector<ThemeEntry>& out) {
    std::string line;
    // The index counts blank lines too; they are passed over, and the loop ends when GetLine
    // fails.
    for (uint32_t i = 0; store.GetLine(kThemesSection, i, line); ++i)
        if (!line.empty()) out.push_back(ThemeEntry{line, user});
}
} // namespace

std::vector<ThemeEntry> ListThemes(const IniStore& user, const IniStore& system) {
    std::vector<ThemeEntry> themes;
    AppendList(user, true, themes);
    AppendList(system, false, themes);
    return themes;
}

std::string ThemeNameProblem(const std::string& name) {
    // An empty name is caught here as well, since the search finds no non-blank character in it.
    if (name.find_first_not_of(" \t") == std::string::npos) return "A theme needs a name.";
    if (name.find_first_of("[]") != std::string::npos)
        return "A theme name cannot hold \"[\" or \"]\":\r\n" + name;
    if (name.find_first_of("\r\n") != std::string::npos) return "A theme name is one line.";
    if (name.find('=') != std::string::npos) return "A theme name cannot hold \"=\":\r\n" + name;
    return {};
}

std::string ThemeSection(const std::string& name) { return name + ".theme"; }

bool LoadTheme(const IniStore& from, const std::string& name, int32_t* basic, int32_t* groups) {
    const std::string section = ThemeSection(name);
    if (!from.HasSection(section)) return false;
    ReadColourWords(from, section, "col", basic, kBasicColourWords);
    ReadColourWords(from, section, "usrcol", groups, kGroupColourWords);
    return true;
}

std::string SaveTheme(IniStore& user, const std::string& name, const int32_t* basic,
                      const int32_t* groups) {
    // With "Dark" listed, saving "dark" adds no line and writes to "Dark.theme".
    std::string listed = name;
    int32_t at = user.FindLine(kThemesSection, name);
    if (at >= 0)
        user.GetLine(kThemesSection, static_cast<uint32_t>(at), listed);
    else
        user.InsertLine(kThemesSection, IniStore::kAppend, name);
    const std::string section = ThemeSection(listed);
    WriteColourWords(user, section, "col", basic, kBasicColourWords);
    WriteColourWords(user, section, "usrcol", groups, kGroupColourWords);
    return listed;
}

void DeleteTheme(IniStore& user, const std::string& name) {
    int32_t at = user.FindLine(kThemesSection, name);
    std::string listed = name;
    if (at >= 0) {
        // The spelling must be read before the line goes, because the section is named after it.
        user.GetLine(kThemesSection, static_cast<uint32_t>(at), listed);
        user.DeleteLine(kThemesSection, static_cast<uint32_t>(at));
    }
    user.DeleteSection(ThemeSection(listed));
}

} // namespace tesk
