#pragma once
// Include dependencies of program and unit documents ("Auto Dependency"), and the test the
// build applies to them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/scanner.h"

namespace tesk {

// The document an include names: first the one whose full path is the name, then the one whose
// display name is; nullptr when there is none. Names compare as Windows compares file names:
// without regard to ASCII letter case, "/" and "\" alike.
const ScanTarget* FindIncludedDocument(std::span<const ScanTarget> documents,
                                       std::string_view name);

// Collects into one dependency list during one scan. Each document is examined once, so
// headers that include each other end.
class DependencyCollector {
public:
    DependencyCollector(std::vector<std::string>& list, std::span<const ScanTarget> documents)
        : list_(list), documents_(documents) {}

    // An include directive of the scanned document naming `name`: when a document of that name
    // is open, it joins the list and, for HLA sources and headers, so does everything its file
    // includes (found by the text "#include", also in comments and as "#includeonce").
    void CollectInclude(std::string_view name);

private:
    void Collect(const ScanTarget& document);

    std::vector<std::string>& list_;
    std::span<const ScanTarget> documents_;
    std::vector<const ScanTarget*> examined_;
};

// The file of the list that was written strictly later than `time`, walking the list in order
// and stopping at the first one; nullptr when none was. Times are 64-bit last-write times
// compared unsigned; a file that cannot be read counts as time 0. The build's out-of-date rule
// for HLA sources and assembler units calls this with the target's time.
const std::string* FirstDependencyNewerThan(std::span<const std::string> dependencies,
                                            uint64_t time);
inline bool AnyDependencyNewerThan(std::span<const std::string> dependencies, uint64_t time) {
    return FirstDependencyNewerThan(dependencies, time) != nullptr;
}

} // namespace tesk
