/*
 * Works out document names, types, titles and backup paths from strings, without touching the disk
 * itself. BackupCounter is the only part that keeps state between calls. For a backup, the folder
 * and the counter's number go to BackupCopyPath, which adds no separator, so the folder must end
 * in a backslash.
 */
#include "editor/document_rules.h"

#include "platform/file_system.h"

namespace tesk {

namespace {
// Only a is lowered, so b must be given in lower case.
bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}
} // namespace

FileType FreeFileType(const std::string& path) {
    std::string name = FileNamePart(path);
    std::size_t dot = name.rfind('.');
    // A name without a dot, like one ending in a dot, leaves ext empty and so ends as Misc.
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (SameIgnoringCase(ext, "hla")) return FileType::HlaProgram;
    if (SameIgnoringCase(ext, "asm")) return FileType::AsmProgram;
    if (SameIgnoringCase(ext, "hhf")) return FileType::Include;
    return FileType::Misc;
}

std::string SaveAsFileName(std::string chosen) {
    if (!chosen.empty() && chosen.back() == '.')
        chosen.pop_back();
    else if (chosen.find('.') == std::string::npos)
        chosen += ".hla";
    return chosen;
}

std::string TitleText(const TitleParts& p) {
    std::string title = "TESK";
    if (!p.document) return title;
    if (p.projectDocument)
        title += " -{" + p.projectFile + "} (" + p.jobName + ") [";
    else
        title += " -[";
    if (p.changedOnDisk) title += "*";
    title += p.fullPath + "]";
    return title;
}

std::string BackupFolder(bool projectDocument, bool useBak, bool useTemp, const std::string& home) {
    if (projectDocument && useBak) return "BAK\\";
    if (projectDocument && useTemp) return "temp\\";
    return home + "\\temp\\";
}

int BackupCounter::Next(unsigned count, const std::function<int()>& existing) {
    if (!started_) {
        started_ = true;
        value_ = existing ? existing() : 0;
    }
    ++value_;
    // With a count of 3 and 3 copies found, the first number is 4, which wraps to 1.
    if (value_ < 1 || static_cast<unsigned>(value_) > count) value_ = 1;
    return value_;
}

std::string BackupCopyPath(const std::string& folder, int number, const std::string& name) {
    return folder + "[" + std::to_string(number) + "]" + name;
}

} // namespace tesk
