#pragma once
// Named colour themes: a "Themes" list section (one name a line) in the user or the system
// settings, and for each name a section name + ".theme" with "col" and "usrcol". User themes
// are saved and deleted; system ones are only loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "store/ini_store.h"

namespace tesk {

inline constexpr char kThemesSection[] = "Themes";

struct ThemeEntry {
    std::string name;
    bool user = false; // from the user settings (the dialog's item data 1)
};

// The user's themes in their order, then the system's: a name in both appears twice.
std::vector<ThemeEntry> ListThemes(const IniStore& user, const IniStore& system);

// Empty when the name can be a section name; otherwise what the user is told.
std::string ThemeNameProblem(const std::string& name);

std::string ThemeSection(const std::string& name);

// The theme's colours over what basic and groups hold (a short value keeps the rest). False,
// and nothing changed, when the file has no such section.
bool LoadTheme(const IniStore& from, const std::string& name, int32_t* basic, int32_t* groups);

// Writes the section and lists the name once (an existing user theme of that name, in any
// letter case, is overwritten under its listed spelling). The name must have passed
// ThemeNameProblem. Returns the name as listed.
std::string SaveTheme(IniStore& user, const std::string& name, const int32_t* basic,
                      const int32_t* groups);

// The list line and the section of a user theme.
void DeleteTheme(IniStore& user, const std::string& name);

} // namespace tesk
