/*
 * Builds the list of declarations for the Properties panel. CollectPropertiesEntries brings scope
 * and view into range, has ScopeDocuments pick the documents, takes from their tables the records
 * that fit the view, and sorts them with NameBefore. The entries point into the documents' tables,
 * so they hold only as long as those records do. Scope and view numbers double as indexes into the
 * two tables of names.
 */
#include "navigation/properties.h"

#include <algorithm>

namespace tesk {

namespace {
constexpr const char* kScopeNames[kPropertyScopeCount] = {"All Project",   "Active Job",   "Current File",
                                                          "Open Files",    "Include Files", "External"};

struct View {
    const char* name;
    DeclarationKind kind;
};
// The position is the view number. Entry 6, "external", has its kind passed over: for that view
// CollectPropertiesEntries takes records of whatever kind.
constexpr View kViews[kPropertyViewCount] = {
    {"procedure", DeclarationKind::Procedure}, {"static", DeclarationKind::Static},
    {"const", DeclarationKind::Const},         {"storage", DeclarationKind::Storage},
    {"readonly", DeclarationKind::Readonly},   {"macro", DeclarationKind::Macro},
    {"external", DeclarationKind::MainEntry},  {"type", DeclarationKind::Type},
    {"var", DeclarationKind::Var},             {"val", DeclarationKind::Val},
    {"label", DeclarationKind::Label},         {"class", DeclarationKind::Class},
};

// Changes only the ASCII capitals, 'A' (65) to 'a' (97), whatever the locale; bytes from 128 up
// come back as they are and compare as unsigned.
unsigned char Lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

bool NameBefore(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
    // A name that is the start of another comes first: "foo" before "Foobar".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b; // "Foo" and "foo" of one table: a fixed order all the same
}

// The scope's documents, in the order their tables are walked.
std::vector<const DeclarationSource*> ScopeDocuments(int scope, std::span<const DeclarationSource> documents,
                                                     const DocumentDeclarations* current) {
    std::vector<const DeclarationSource*> out;
    // Stays null when current is null or not among the documents; the job and file scopes then
    // list nothing.
    const DeclarationSource* self = nullptr;
    for (const DeclarationSource& d : documents)
        if (current && d.tables == current) self = &d;
    switch (scope) {
    case kPropertyScopeJob:
        // Without a job the current document lists nothing, rather than the other documents that
        // have none.
        if (self && self->job)
            for (const DeclarationSource& d : documents)
                if (d.job == self->job) out.push_back(&d);
        break;
    case kPropertyScopeFile:
        if (self) out.push_back(self);
        break;
    case kPropertyScopeOpen:
        for (const DeclarationSource& d : documents)
            if (d.tabIndex >= 0) out.push_back(&d);
        // Highest tab first: tabs 0, 2, 1 are walked as 2, 1, 0.
        std::stable_sort(out.begin(), out.end(), [](const DeclarationSource* a, const DeclarationSource* b) {
            return a->tabIndex > b->tabIndex;
        });
        break;
    case kPropertyScopeIncludes:
        for (const DeclarationSource& d : documents)
            if (d.fileType == file_type::kInclude) out.push_back(&d);
        break;
    // Scopes 0 and 5 both take every document; they differ in the table that
    // CollectPropertiesEntries reads.
    default:
        for (const DeclarationSource& d : documents) out.push_back(&d);
        break;
    }
    return out;
}
} // namespace

const char* PropertyScopeName(int scope) { return kScopeNames[NormalisedPropertyScope(scope)]; }
const char* PropertyViewName(int view) { return kViews[NormalisedPropertyView(view)].name; }

int NormalisedPropertyScope(int scope) { return scope >= 0 && scope < kPropertyScopeCount ? scope : 0; }
int NormalisedPropertyView(int view) { return view >= 0 && view < kPropertyViewCount ? view : 0; }

std::vector<PropertiesEntry> CollectPropertiesEntries(int scope, int view,
                                                      std::span<const DeclarationSource> documents,
                                                      const DocumentDeclarations* current) {
    scope = NormalisedPropertyScope(scope);
    view = NormalisedPropertyView(view);
    const bool externalView = view == kPropertyViewExternal;
    // Scope "External" still filters by kind, so with view "const" it gives external constants
    // only; view "external" drops that filter.
    const bool externalTables = externalView || scope == kPropertyScopeExternal;
    const DeclarationKind kind = kViews[view].kind;
    std::vector<PropertiesEntry> entries;
    for (const DeclarationSource* d : ScopeDocuments(scope, documents, current)) {
        if (!d->tables) continue;
        const DeclarationTable& table = externalTables ? d->tables->externals : d->tables->declarations;
        for (const auto& [name, record] : table)
            if (externalView || record.kind == kind) entries.push_back({&name, &record});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const PropertiesEntry& a, const PropertiesEntry& b) {
        return NameBefore(*a.name, *b.name);
    });
    return entries;
}

} // namespace tesk
