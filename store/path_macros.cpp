#include "store/path_macros.h"

#include <utility>
#include <vector>

#include "platform/append.h"
#include "platform/file_system.h"
#include "store/process_state.h"

namespace tesk {

namespace {
MacroContext gMacroContext;

std::optional<std::string> Ask(const std::function<std::optional<std::string>()>& provider) {
    if (!provider) return std::nullopt;
    return provider();
}

// A piece of the working text: either the user's own characters or text a "$" macro put in.
// Only the user's own pieces are searched for "%" pairs, so a folder name that holds a "%"
// is never taken for a macro.
struct Piece {
    std::string text;
    bool inserted;
};

// The current directory as a folder value: at a drive root the system answers "C:\", and
// "$$\bin" must not give a doubled separator.
std::string CurrentDirectoryFolder() {
    std::string dir = CurrentDirectory();
    if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
    return dir;
}

std::vector<Piece> ExpandDollars(std::string_view source) {
    std::vector<Piece> pieces;
    std::string own;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '$') {
            own += source[i];
            continue;
        }
        if (!own.empty()) pieces.push_back({std::exchange(own, {}), false});
        if (i + 1 < source.size() && source[i + 1] == '$') {
            pieces.push_back({CurrentDirectoryFolder(), true});
            ++i;
        } else {
            pieces.push_back({Process().home, true});
        }
    }
    if (!own.empty()) pieces.push_back({std::move(own), false});
    return pieces;
}

// The expansion of "%" + letter; false for a letter that is no macro.
bool PercentMacro(char letter, std::string& out) {
    const ProcessState& p = Process();
    switch (letter) {
    case 'h': out += p.home; return true;
    case 'p': out += p.projectsRoot; return true;
    case 'c': out += OpenProjectFolder().value_or(std::string()); return true;
    case 's':
        if (auto path = CurrentDocumentPath()) out += *path;
        else Append("\r\nWARNING: no current file; using %s macro\r\n");
        return true;
    case 'x': out += p.templatesFolder; return true;
    case 't': out += GetEnvironmentValue("hlatmp"); return true;
    case 'i': out += GetEnvironmentValue("hlainc"); return true;
    case 'l': out += GetEnvironmentValue("lib"); return true;
    case 'f': out += GetEnvironmentValue("include"); return true;
    default: return false;
    }
}

void ExpandPercents(const std::string& own, std::string& out) {
    size_t i = 0;
    while (i < own.size()) {
        if (own[i] != '%') {
            out += own[i++];
            continue;
        }
        // A "%" at the end (of the text, or just before inserted text) is simply dropped.
        if (i + 1 >= own.size()) break;
        char letter = own[i + 1];
        i += 2;
        // A pair with no macro letter vanishes, and the character after it is passed over.
        if (!PercentMacro(letter, out) && i < own.size()) out += own[i++];
    }
}
} // namespace

MacroContext SetMacroContext(MacroContext context) {
    return std::exchange(gMacroContext, std::move(context));
}
void ResetMacroContext() { gMacroContext = MacroContext{}; }

std::optional<std::string> OpenProjectFolder() { return Ask(gMacroContext.projectFolder); }
std::optional<std::string> CurrentDocumentPath() { return Ask(gMacroContext.currentDocumentPath); }
std::optional<std::string> CurrentDocumentTitle() { return Ask(gMacroContext.currentDocumentTitle); }

std::string PathMacros(std::string_view source) {
    std::string result;
    result.reserve(source.size());
    for (const Piece& piece : ExpandDollars(source)) {
        if (piece.inserted) result += piece.text;
        else ExpandPercents(piece.text, result);
    }
    return result;
}

void PathMacros(std::string& destination, std::string_view source) {
    // The result is built apart, so source may be a view of destination.
    destination = PathMacros(source);
}

} // namespace tesk
