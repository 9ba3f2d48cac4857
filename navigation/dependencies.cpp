/*
 * Follows include directives through the open documents and gathers the paths a source depends on.
 * CollectInclude turns a name into an open document and Collect lists its path, reads its file and
 * hands each quoted name back to CollectInclude, so the two recurse depth first. The collector
 * keeps addresses of entries in the document span, which must therefore stay in place while it is
 * used.
 */
#include "navigation/dependencies.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace tesk {

namespace {

// Bytes from 0x80 up are returned unchanged, so accented letters match only in the same case.
unsigned char FoldPathChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == '/') return '\\';
    if (u >= 'A' && u <= 'Z') return static_cast<unsigned char>(u | 0x20);
    return u;
}

bool SameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldPathChar(a[i]) != FoldPathChar(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

bool IsHlaSourceType(int type) {
    return type == file_type::kHlaProgram || type == file_type::kHlaUnit ||
           type == file_type::kInclude;
}

// Position of the next "#include" from `from` (letter case ignored: HLA's own manual writes
// "#includeOnce"), or npos.
std::size_t FindIncludeText(std::string_view text, std::size_t from) {
    static constexpr std::string_view kWord = "#include";
    while (from < text.size()) {
        const void* hit = std::memchr(text.data() + from, '#', text.size() - from);
        if (!hit) break;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        // Fewer than eight characters are left from this "#", so no later one can start the word
        // either.
        if (text.size() - at >= kWord.size()) {
            bool same = true;
            for (std::size_t i = 1; i < kWord.size() && same; ++i)
                same = (static_cast<unsigned char>(text[at + i]) | 0x20) == kWord[i];
            if (same) return at;
        } else {
            break;
        }
        from = at + 1;
    }
    return std::string_view::npos;
}

} // namespace

const ScanTarget* FindIncludedDocument(std::span<const ScanTarget> documents,
                                       std::string_view name) {
    name = Trim(name);
    // An empty name would otherwise match a document whose path or display name is empty.
    if (name.empty()) return nullptr;
    // Full paths are tried over the whole list first, so a display name in an earlier entry cannot
    // hide an exact path in a later one.
    for (const ScanTarget& d : documents)
        if (SameFileName(d.fullPath, name)) return &d;
    for (const ScanTarget& d : documents)
        if (SameFileName(d.displayName, name)) return &d;
    return nullptr;
}

void DependencyCollector::CollectInclude(std::string_view name) {
    if (const ScanTarget* d = FindIncludedDocument(documents_, name)) Collect(*d);
}

void DependencyCollector::Collect(const ScanTarget& document) {
    if (std::find(examined_.begin(), examined_.end(), &document) != examined_.end()) return;
    // Marked before its includes are followed; otherwise two headers that include each other would
    // recurse without end.
    examined_.push_back(&document);
    std::string path(document.fullPath);
    // The list may already hold this path from before this collector, so it is checked apart from
    // examined_. The path is added before the file is read and stays listed if the read fails.
    if (std::find(list_.begin(), list_.end(), path) == list_.end()) list_.push_back(path);
    if (!IsHlaSourceType(document.fileType)) return;

    std::string text;
    if (!ReadWholeFile(path, text)) return;
    std::size_t at = 0;
    while ((at = FindIncludeText(text, at)) != std::string_view::npos) {
        // Skips the eight characters of "#include"; the quote search also passes over "once" and a
        // bracket. In #include("a.hhf") at 0 the quotes are at 9 and 15, the name is the 5
        // characters from 10, and the search goes on at 16.
        std::size_t open = text.find('"', at + 8);
        if (open == std::string::npos) break;
        std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        CollectInclude(std::string_view(text).substr(open + 1, close - open - 1));
        at = close + 1;
    }
}

const std::string* FirstDependencyNewerThan(std::span<const std::string> dependencies,
                                            uint64_t time) {
    for (const std::string& path : dependencies)
        if (FileWriteTime(path) > time) return &path;
    return nullptr;
}

} // namespace tesk
