#include "store/recent_files.h"

#include "store/ini_store.h"
#include "store/text_buffer.h"

namespace tesk {

void AddRecentFile(IniStore& store, const std::string& path) {
    std::string line;
    for (uint32_t i = store.LineCount(kRecentFilesSection); i-- > 0;)
        if (store.GetLine(kRecentFilesSection, i, line) && EqualsIgnoreCase(line, path))
            store.DeleteLine(kRecentFilesSection, i);
    store.InsertLine(kRecentFilesSection, 0, path);
    // A list made longer by hand is cut back too.
    while (store.LineCount(kRecentFilesSection) > kRecentFilesKept)
        store.DeleteLine(kRecentFilesSection, kRecentFilesKept);
}

} // namespace tesk
