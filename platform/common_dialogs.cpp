/*
 * Puts a replaceable handler in front of each system dialog. A Show call runs the installed
 * handler if there is one, otherwise the platform's System function, and returns that result
 * unchanged. The handlers share one static object, which the Set functions overwrite. Two text
 * helpers stand beside them: one cuts a filter string into pairs, the other turns a NUL-separated
 * buffer into a folder and paths.
 */
#include "platform/common_dialogs.h"

#include <utility>

namespace tesk {

// Per platform: the real dialogs.
FileDialogResult SystemOpenFileDialog(const FileDialogRequest& request);
FileDialogResult SystemSaveFileDialog(const FileDialogRequest& request);
FontDialogResult SystemFontDialog(const FontDialogRequest& request);
ColourDialogResult SystemColourDialog(const ColourDialogRequest& request);
PageSetupResult SystemPageSetupDialog(const PageSetupRequest& request);
PrintDialogResult SystemPrintDialog(const PrintDialogRequest& request);
std::optional<std::string> SystemTextInput(const TextInputRequest& request);

namespace {

struct Handlers {
    FileDialogHandler open;
    FileDialogHandler save;
    FontDialogHandler font;
    ColourDialogHandler colour;
    PageSetupHandler pageSetup;
    PrintDialogHandler print;
    TextInputHandler text;
};

// Built on first use, so a handler can be set even while other static objects are still being
// initialised.
Handlers& Installed() {
    static Handlers handlers;
    return handlers;
}

// An empty handler tests false, so setting an empty one brings the system dialog back.
template <typename Handler, typename Request, typename System>
auto Ask(const Handler& handler, const Request& request, System system) {
    // A copy: a handler may replace itself while it runs.
    if (Handler h = handler) return h(request);
    return system(request);
}

} // namespace

// With '|' as separator, "Text|*.txt|All|*.*" gives two filters, Text with *.txt and All with *.*.
// A last name without a pattern is dropped.
std::vector<FileFilter> ParseFileFilters(std::string_view text, char separator) {
    std::vector<FileFilter> filters;
    std::vector<std::string_view> parts;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        // A separator at the very end puts start at text.size(), so the loop stops without adding
        // an empty part.
        start = end + 1;
    }
    // The system's form ends with an empty part (a doubled separator): the list stops there.
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2)
        filters.push_back({std::string(parts[i]), std::string(parts[i + 1])});
    return filters;
}

// A single part is a whole path; with more, the first is the folder and the rest are names in it.
// "C:\src", "a.hla", "b.hla" gives C:\src\a.hla and C:\src\b.hla.
void SplitChosenFiles(std::string_view buffer, FileDialogResult& result) {
    std::vector<std::string_view> parts;
    for (size_t start = 0; start < buffer.size();) {
        size_t end = buffer.find('\0', start);
        if (end == std::string_view::npos) end = buffer.size();
        // Two NULs in a row end the list; bytes after them are not looked at.
        if (end == start) break;
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    // Cleared before the empty check, so a reused result keeps no earlier choice.
    result.paths.clear();
    result.folder.clear();
    if (parts.empty()) return;
    if (parts.size() == 1) {
        std::string_view path = parts[0];
        size_t slash = path.find_last_of("\\/");
        // In "C:\src\a.hla" the last separator is at index 6, so the folder is "C:\src". A bare
        // name leaves the folder empty.
        if (slash != std::string_view::npos) {
            // A file in a drive's root keeps the separator: "C:\", not "C:".
            bool root = slash == 0 || (slash == 2 && path[1] == ':');
            result.folder = std::string(path.substr(0, root ? slash + 1 : slash));
        }
        result.paths.emplace_back(path);
        return;
    }
    result.folder = std::string(parts[0]);
    // back() is valid because empty parts are never stored. A root such as "C:\" already ends in a
    // separator and must not get a second one.
    const bool ends = result.folder.back() == '\\' || result.folder.back() == '/';
    for (size_t i = 1; i < parts.size(); ++i)
        result.paths.push_back(result.folder + (ends ? "" : "\\") + std::string(parts[i]));
}

void SetOpenFileHandler(FileDialogHandler handler) { Installed().open = std::move(handler); }
void SetSaveFileHandler(FileDialogHandler handler) { Installed().save = std::move(handler); }
void SetFontDialogHandler(FontDialogHandler handler) { Installed().font = std::move(handler); }
void SetColourDialogHandler(ColourDialogHandler handler) { Installed().colour = std::move(handler); }
void SetPageSetupHandler(PageSetupHandler handler) { Installed().pageSetup = std::move(handler); }
void SetPrintDialogHandler(PrintDialogHandler handler) { Installed().print = std::move(handler); }
void SetTextInputHandler(TextInputHandler handler) { Installed().text = std::move(handler); }

FileDialogResult ShowOpenFileDialog(const FileDialogRequest& request) {
    return Ask(Installed().open, request, SystemOpenFileDialog);
}
FileDialogResult ShowSaveFileDialog(const FileDialogRequest& request) {
    return Ask(Installed().save, request, SystemSaveFileDialog);
}
FontDialogResult ShowFontDialog(const FontDialogRequest& request) {
    return Ask(Installed().font, request, SystemFontDialog);
}
ColourDialogResult ShowColourDialog(const ColourDialogRequest& request) {
    return Ask(Installed().colour, request, SystemColourDialog);
}
PageSetupResult ShowPageSetupDialog(const PageSetupRequest& request) {
    return Ask(Installed().pageSetup, request, SystemPageSetupDialog);
}
PrintDialogResult ShowPrintDialog(const PrintDialogRequest& request) {
    return Ask(Installed().print, request, SystemPrintDialog);
}
std::optional<std::string> ShowTextInput(const TextInputRequest& request) {
    return Ask(Installed().text, request, SystemTextInput);
}

} // namespace tesk
