/*
 * Moves the word list between memory and disk. Adding a word touches just the end of the file,
 * while a rewrite turns the whole list into text and replaces the file with it. The append joins
 * its line break, word and closing break into one buffer for a single write.
 */
#include <windows.h>

#include "editor/word_list.h"
#include "editor/word_list_file.h"
#include "platform/file_system.h"
#include "platform/handles.h"

namespace tesk {

std::optional<std::vector<std::string>> ReadWordFile(const std::string& path) {
    std::string text;
    if (!FileExists(path) || !ReadWholeFile(path, text)) return std::nullopt;
    return ParseWordFile(text);
}

bool AppendWordToFile(const std::string& path, const std::string& word) {
    if (!FileExists(path)) return false;
    // OPEN_EXISTING creates nothing if the file vanished after the check. Sharing for reading
    // alone keeps other writers out, so the last byte read below is still the last when the word
    // is written.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::string text;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return false;
    // An empty file has no last byte, and seeking to one before its end would fail.
    if (size.QuadPart > 0) {
        LARGE_INTEGER back{};
        back.QuadPart = -1;
        char last = 0;
        DWORD got = 0;
        if (!SetFilePointerEx(file.get(), back, nullptr, FILE_END) || !ReadFile(file.get(), &last, 1, &got, nullptr))
            return false;
        // A last line without its break would become one word with this one.
        if (got == 1 && last != '\n' && last != '\r') text = "\r\n";
    }
    text += word;
    text += "\r\n";
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return false;
    DWORD written = 0;
    return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

bool RewriteWordFile(const std::string& path, const std::vector<std::string>& words) {
    return WriteFileReplacing(path, WordFileText(words));
}

} // namespace tesk
