#include "project/file_templates.h"

#include "platform/file_system.h"
#include "project/disk_path.h"
#include "store/process_state.h"

namespace tesk {

std::string TemplateFileName(int number) {
    switch (number) {
    case 1: return "program.txt";
    case 2: return "assembler.txt";
    case 3: return "unit.txt";
    case 5: return "dll.txt";
    default: return {};
    }
}

bool CreateFileFromTemplate(int number, const std::string& path) {
    std::string text;
    std::string name = TemplateFileName(number);
    // The template is read by its full path: the new path is relative to the current directory
    // (the project folder), so the directory must not change on the way.
    if (!name.empty()) {
        std::string templ = JoinPath(JoinPath(Process().templatesFolder, "standard"), name);
        if (ReadWholeFile(templ, text)) {
            std::string stem = FileNamePart(DiskPath(path));
            std::size_t dot = stem.rfind('.');
            if (dot != std::string::npos) stem.erase(dot);
            static constexpr std::string_view kMacro = "$(filename)";
            for (std::size_t at = text.find(kMacro); at != std::string::npos;
                 at = text.find(kMacro, at + stem.size()))
                text.replace(at, kMacro.size(), stem);
        }
    }
    return WriteFileReplacing(DiskPath(path), text);
}

} // namespace tesk
