// The declaration scanner over arbitrary bytes: it ends, never reads outside the text, and
// every record it makes is sound: a name, a line within the text, at most 80 characters of
// text (on one line, but for a section's declaration text), the right document; the
// dependency list holds no path twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/scanner.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckTable(const tesk::DeclarationTable& table, const tesk::DocumentDeclarations& d,
                uint32_t lines) {
    for (const auto& [name, r] : table) {
        Check(!name.empty());
        Check(r.document == &d);
        Check(r.line <= lines);
        Check(r.text.size() <= tesk::kDeclarationTextLimit);
        // Only a section's declaration text keeps the line breaks of its source.
        bool section = r.kind >= tesk::DeclarationKind::Static &&
                       r.kind <= tesk::DeclarationKind::Storage;
        Check(section ||
              (r.text.find('\n') == std::string::npos && r.text.find('\r') == std::string::npos));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int kTypes[] = {3, 4, 5, 6, 8};
    int type = kTypes[data[0] % 5];
    bool autoDependency = (data[0] & 0x80) != 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Includes may name these; their files do not exist, so nothing is read from disk.
    tesk::DocumentDeclarations self, a, b;
    const tesk::ScanTarget documents[] = {
        {"/nonexistent-tesk-fuzz/self.hla", "self.hla", type, &self},
        {"/nonexistent-tesk-fuzz/a.hhf", "a.hhf", 8, &a},
        {"/nonexistent-tesk-fuzz/b.inc", "b.inc", 2, &b},
    };
    tesk::ScanContext context{documents, autoDependency};
    tesk::ScanText(documents[0], text, context);

    uint32_t lines = tesk::fuzz::CountLineBreaks(text);
    CheckTable(self.declarations, self, lines);
    CheckTable(self.externals, self, lines);
    std::vector<std::string> deps = self.dependencies;
    std::sort(deps.begin(), deps.end());
    Check(std::adjacent_find(deps.begin(), deps.end()) == deps.end());
    Check(deps.size() <= 3);
    Check(autoDependency || deps.empty());
    return 0;
}
