#pragma once
// What the Properties panel lists: the scopes (which documents) and views (which kind), and
// the entries of one scope and view, sorted by name. No windows here.
#include <span>
#include <string>
#include <vector>

#include "navigation/declaration_lookup.h"

namespace tesk {

inline constexpr int kPropertyScopeCount = 6;
inline constexpr int kPropertyViewCount = 12;
inline constexpr int kPropertyScopeAll = 0;
inline constexpr int kPropertyScopeJob = 1;
inline constexpr int kPropertyScopeFile = 2;
inline constexpr int kPropertyScopeOpen = 3;
inline constexpr int kPropertyScopeIncludes = 4;
inline constexpr int kPropertyScopeExternal = 5;
inline constexpr int kPropertyViewExternal = 6;

// The toolbar tooltip of a scope ("All Project" ...); the text of a view entry ("procedure" ...).
const char* PropertyScopeName(int scope);
const char* PropertyViewName(int view);
// A stored value outside the range is taken as 0.
int NormalisedPropertyScope(int scope);
int NormalisedPropertyView(int view);

struct PropertiesEntry {
    const std::string* name;
    const DeclarationRecord* record;
};

// The entries of a scope and view, sorted by name with ASCII letter case ignored (equal names
// keep the order of their documents). View "external" lists every entry of the external
// tables of the scope's documents; the others the records of their kind.
std::vector<PropertiesEntry> CollectPropertiesEntries(int scope, int view,
                                                      std::span<const DeclarationSource> documents,
                                                      const DocumentDeclarations* current);

} // namespace tesk
