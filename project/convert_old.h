#pragma once
// Old-format project files (version below 10, or none) are rewritten in the current layout;
// the original is kept beside it as "old_" + its name. The project is not opened.
#include <string>

#include "store/ini_store.h"

namespace tesk {

// old holds the old file's text; folder/fileName say where it lives. Progress and notes go to
// the Output window. False when "old_" + fileName exists already (nothing is converted) or a
// file could not be written (reported; the original file is never lost: nothing replaces it
// unless its copy was written first).
bool ConvertOldProject(const IniStore& old, const std::string& folder,
                       const std::string& fileName);

} // namespace tesk
