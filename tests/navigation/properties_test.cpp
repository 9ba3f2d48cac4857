// The Properties list's entries and the declaration look-ups over a plain view of documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/declaration_lookup.h"
#include "navigation/properties.h"
#include "navigation/scanner.h"

namespace tesk {
namespace {

using Names = std::vector<std::string>;

// Adds one record to either the declarations or the externals table. The record points back at its
// table's document, which is how the tests tell apart equal names from different documents.
void Put(DocumentDeclarations& d, const std::string& name, DeclarationKind kind, uint32_t line = 0,
         bool external = false, const std::string& text = {}) {
    DeclarationRecord r;
    r.kind = kind;
    r.document = &d;
    r.line = line;
    r.text = text;
    (external ? d.externals : d.declarations).emplace(name, r);
}

// Two jobs (a, b) and a free document; tabs: free (0), a1 (1).
struct Fixture {
    DocumentDeclarations a1, a2, inc, b1, loose;
    // Only the addresses matter, as the identity of each job; the values are not used.
    int jobA = 0, jobB = 0;
    std::vector<DeclarationSource> docs;
    Fixture() {
        Put(a1, "Zed", DeclarationKind::Procedure);
        Put(a1, "same", DeclarationKind::Procedure, 1);
        Put(a1, "ext", DeclarationKind::Procedure, 2, true);
        Put(a1, std::string(kJobMainName), DeclarationKind::MainEntry, 3);
        Put(a2, "same", DeclarationKind::Procedure, 7);
        Put(a2, "alpha", DeclarationKind::Procedure);
        Put(a2, "v", DeclarationKind::Var);
        Put(inc, "K", DeclarationKind::Const);
        Put(inc, "incext", DeclarationKind::Var, 0, true);
        Put(b1, "beta", DeclarationKind::Procedure);
        Put(b1, std::string(kJobMainName), DeclarationKind::MainEntry, 9);
        Put(loose, "free", DeclarationKind::Procedure);
        Put(loose, "fx", DeclarationKind::Static, 0, true);
        // Each entry gives the tables, the job, the type and the tab, with null for no job and -1
        // for not open. The pointers lead into this same object, so a copied fixture would still
        // refer to the original's tables.
        docs = {{&a1, &jobA, 3, 1}, {&a2, &jobA, 5, -1}, {&inc, &jobA, 8, -1}, {&b1, &jobB, 3, -1}, {&loose, nullptr, 3, 0}};
    }
    // Reduces the entries to their names in the order returned, so that one comparison checks both
    // the selection and the sorting.
    Names List(int scope, int view, const DocumentDeclarations* current) {
        Names out;
        for (const PropertiesEntry& e : CollectPropertiesEntries(scope, view, docs, current)) out.push_back(*e.name);
        return out;
    }
};

TEST(PropertiesEntries, ScopeByViewSortedIgnoringCase) {
    Fixture f;
    // Scope picks the documents and view the kind of declaration. With a1 as the current document,
    // scope 1 covers its job, 2 the document alone and 3 the open ones. Externals stay out of the
    // ordinary views: "ext" is a procedure but is missing from {0, 0}, and shows up under view 6
    // and scope 5.
    struct Case {
        int scope, view;
        Names names;
    } cases[] = {
        {0, 0, {"alpha", "beta", "free", "same", "same", "Zed"}},
        {0, 8, {"v"}},
        {0, 6, {"ext", "fx", "incext"}},
        {1, 0, {"alpha", "same", "same", "Zed"}},
        {2, 0, {"same", "Zed"}},
        {3, 0, {"free", "same", "Zed"}},
        {4, 2, {"K"}},
        {5, 0, {"ext"}},
        {5, 1, {"fx"}},
        {-3, 99, {"alpha", "beta", "free", "same", "same", "Zed"}}, // taken as 0 and 0
    };
    for (const Case& c : cases) EXPECT_EQ(f.List(c.scope, c.view, &f.a1), c.names) << c.scope << "/" << c.view;
    // Equal names keep their documents' order; sorting is stable across that.
    auto e = CollectPropertiesEntries(1, 0, f.docs, &f.a1);
    // The sorted names are alpha, same, same, Zed, so the two equal ones stand at 1 and 2. The
    // size is asserted first because the indexes below would otherwise read past the end.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].record->document, &f.a1);
    EXPECT_EQ(e[2].record->document, &f.a2);
    // Open files go last tab first: a1 (tab 1) before the free document (tab 0).
    Put(f.loose, "same", DeclarationKind::Procedure);
    // Collected again because the earlier result does not include the new record. The open files
    // now give free, same, same, Zed.
    e = CollectPropertiesEntries(3, 0, f.docs, &f.a1);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].record->document, &f.a1);
    EXPECT_EQ(e[2].record->document, &f.loose);
    // Without a current document the job and file scopes are empty.
    EXPECT_EQ(f.List(1, 0, nullptr), Names{});
    EXPECT_EQ(f.List(2, 0, nullptr), Names{});
    // Having no job is not treated as a job of its own; otherwise "free" would appear here.
    EXPECT_EQ(f.List(1, 0, &f.loose), Names{}) << "a free document has no job";
}

TEST(DeclarationLookup, JobOrderExternalsAfterAndFreeDocuments) {
    Fixture f;
    // A look-up stays within the job of the current document, or within the document itself when
    // it has no job. "beta" is therefore not found from a1, nor "same" from the free document,
    // though both exist elsewhere.
    struct Case {
        const char* word;
        const DocumentDeclarations* current;
        const DocumentDeclarations* found; // nullptr: none
        uint32_t line;
    } cases[] = {
        {"same", &f.inc, &f.a1, 1}, // the first document of the job wins
        {"alpha", &f.a1, &f.a2, 0},
        {"incext", &f.a1, &f.inc, 0}, // after every declarations table
        {"beta", &f.a1, nullptr, 0},  // another job's
        {"Same", &f.a1, nullptr, 0},  // exact names
        {"", &f.a1, nullptr, 0},
        {"free", &f.loose, &f.loose, 0},
        {"fx", &f.loose, &f.loose, 0},
        {"same", &f.loose, nullptr, 0},
        {"same", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        const DeclarationRecord* r = LookupDeclaration(c.word, f.docs, c.current);
        // A null here means that the word must not be found. The loop then goes on to the next
        // case, as there is no record to look into.
        if (!c.found) {
            EXPECT_EQ(r, nullptr) << c.word;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.word;
        EXPECT_EQ(r->document, c.found) << c.word;
        EXPECT_EQ(r->line, c.line) << c.word;
    }
    // A word declared both ways: the declarations table first.
    Put(f.a2, "ext", DeclarationKind::Var, 5);
    // a1 comes first in the job and has "ext" among its externals, yet a2 wins. All declarations
    // tables of the job are searched before any externals table.
    EXPECT_EQ(LookupDeclaration("ext", f.docs, &f.a1)->document, &f.a2);

    // Asked from the include file, which has no main entry itself; the one in a1 is found because
    // both belong to the same job.
    const DeclarationRecord* begin = FindProgramBegin(f.docs, &f.inc);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->line, 3u);
    EXPECT_EQ(FindProgramBegin(f.docs, &f.b1)->line, 9u);
    // The free document has neither a main entry nor a job to search, so there is no result,
    // although both jobs have one.
    EXPECT_EQ(FindProgramBegin(f.docs, &f.loose), nullptr);
}

TEST(DeclarationLookup, StatusTextByKind) {
    DocumentDeclarations d;
    // The status is a prefix for the kind, then the text and a closing blank, which stays even
    // when the text is empty, as in "var: ". Labels and main entries have no prefix and give an
    // empty string.
    struct Case {
        DeclarationKind kind;
        const char* text;
        const char* status;
    } cases[] = {
        {DeclarationKind::Type, "record", "type: record "},     {DeclarationKind::Static, ": int32;", "static: : int32; "},
        {DeclarationKind::Readonly, "", "rd.only: "},           {DeclarationKind::Val, ":= 3;", "val: := 3; "},
        {DeclarationKind::Var, "", "var: "},                    {DeclarationKind::Const, "x", "const: x "},
        {DeclarationKind::Storage, "", "stor: "},               {DeclarationKind::Procedure, "a:int32 )", "proc: a:int32 ) "},
        {DeclarationKind::Class, "class", "class: class "},     {DeclarationKind::Macro, "", "macro: "},
        {DeclarationKind::Label, "", ""},                       {DeclarationKind::MainEntry, "", ""},
    };
    for (const Case& c : cases) {
        DeclarationRecord r;
        r.kind = c.kind;
        r.text = c.text;
        EXPECT_EQ(DeclarationStatusText(&r), c.status) << int(c.kind);
    }
    // A look-up that finds nothing returns null, and its result can be passed on here without a
    // check.
    EXPECT_EQ(DeclarationStatusText(nullptr), "");
}

} // namespace
} // namespace tesk
