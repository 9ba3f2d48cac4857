#pragma once
// Macros in paths and command lines that the user types: "$$" the current directory, "$" the
// home folder, and "%" followed by one letter (see PathMacros). Text only: the folders come
// from the process state, the environment and the hooks below.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// What the macros need from owners that live higher up (the open project, the current
// document). A provider left empty means "none": no project, no document.
struct MacroContext {
    std::function<std::optional<std::string>()> projectFolder;        // %c
    std::function<std::optional<std::string>()> currentDocumentPath;  // %s, full path
    std::function<std::optional<std::string>()> currentDocumentTitle; // its tab text
};

// Installs the providers (the project and document modules do this); returns the old ones.
MacroContext SetMacroContext(MacroContext context);
void ResetMacroContext(); // back to no project, no document

// The providers' answers; nullopt when there is no project or no current document.
std::optional<std::string> OpenProjectFolder();
std::optional<std::string> CurrentDocumentPath();
std::optional<std::string> CurrentDocumentTitle();

// Expands source into destination; both may be the same string. First "$$" and "$", then the
// "%" pairs; text that an expansion inserts is never expanded again. "%s" without a current
// document inserts nothing and writes a warning through Append, once per occurrence.
void PathMacros(std::string& destination, std::string_view source);
std::string PathMacros(std::string_view source);

} // namespace tesk
