#pragma once
// Scanning text in memory for the navigation tests.
#include <memory>
#include <ostream>
#include <string_view>

#include "navigation/scanner.h"

namespace tesk {

inline std::ostream& operator<<(std::ostream& os, DeclarationKind k) {
    return os << "kind " << static_cast<int>(k);
}

namespace test {

// A kind no record has: what Kind gives for a name that was not recorded.
constexpr DeclarationKind kNotRecorded = static_cast<DeclarationKind>(255);

inline std::unique_ptr<DocumentDeclarations> Scan(std::string_view text,
                                                  int fileType = file_type::kHlaProgram,
                                                  const ScanContext& context = {}) {
    auto d = std::make_unique<DocumentDeclarations>();
    ScanTarget target{"test.hla", "test.hla", fileType, d.get()};
    ScanText(target, text, context);
    return d;
}

inline DeclarationKind Kind(const DocumentDeclarations& d, std::string_view name) {
    const DeclarationRecord* r = d.Find(name);
    return r ? r->kind : kNotRecorded;
}

} // namespace test
} // namespace tesk
