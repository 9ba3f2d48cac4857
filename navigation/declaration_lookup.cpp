/*
 * Resolves names against the declaration tables of the open documents. The current document is
 * first found in the list, which tells its job; the search then covers the documents with the same
 * job pointer, or that document alone when it has none. List order decides between equal names.
 */
#include "navigation/declaration_lookup.h"

namespace tesk {

namespace {
const DeclarationSource* SourceOf(std::span<const DeclarationSource> documents, const DocumentDeclarations* tables) {
    // Without this test a null table pointer would match the first entry that has no tables.
    if (!tables) return nullptr;
    for (const DeclarationSource& d : documents)
        if (d.tables == tables) return &d;
    return nullptr;
}

const char* KindPrefix(DeclarationKind kind) {
    switch (kind) {
    case DeclarationKind::Type: return "type: ";
    case DeclarationKind::Static: return "static: ";
    case DeclarationKind::Readonly: return "rd.only: ";
    case DeclarationKind::Val: return "val: ";
    case DeclarationKind::Var: return "var: ";
    case DeclarationKind::Const: return "const: ";
    case DeclarationKind::Storage: return "stor: ";
    case DeclarationKind::Procedure: return "proc: ";
    case DeclarationKind::Class: return "class: ";
    case DeclarationKind::Macro: return "macro: ";
    default: return "";
    }
}
} // namespace

const DeclarationRecord* LookupDeclaration(std::string_view word, std::span<const DeclarationSource> documents,
                                           const DocumentDeclarations* current) {
    if (word.empty()) return nullptr;
    const DeclarationSource* self = SourceOf(documents, current);
    if (!self) return nullptr;
    // Free documents share the null job, so the loops below would treat them as one job and search
    // them together.
    if (!self->job) {
        if (const DeclarationRecord* r = self->tables->Find(word)) return r;
        return self->tables->FindExternal(word);
    }
    // Two full passes, so that a declaration in a later document wins over an external entry in an
    // earlier one.
    for (const DeclarationSource& d : documents)
        if (d.job == self->job && d.tables)
            if (const DeclarationRecord* r = d.tables->Find(word)) return r;
    for (const DeclarationSource& d : documents)
        if (d.job == self->job && d.tables)
            if (const DeclarationRecord* r = d.tables->FindExternal(word)) return r;
    return nullptr;
}

const DeclarationRecord* FindProgramBegin(std::span<const DeclarationSource> documents,
                                          const DocumentDeclarations* current) {
    const DeclarationSource* self = SourceOf(documents, current);
    if (!self) return nullptr;
    // External entries are not consulted here, unlike in LookupDeclaration.
    if (!self->job) return self->tables->Find(kJobMainName);
    for (const DeclarationSource& d : documents)
        if (d.job == self->job && d.tables)
            if (const DeclarationRecord* r = d.tables->Find(kJobMainName)) return r;
    return nullptr;
}

// A procedure record with text "main" gives "proc: main "; with empty text it gives "proc: ". A
// kind that has no prefix shows its text alone.
std::string DeclarationStatusText(const DeclarationRecord* record) {
    if (!record) return {};
    std::string text = KindPrefix(record->kind);
    if (!record->text.empty()) text += record->text + " ";
    return text;
}

} // namespace tesk
