/*
 * Checks which documents a scan records as included by a program or unit, how an include name is
 * matched to a document, and when a dependency counts as later than a given time. A helper writes
 * each document's text into a temporary folder and keeps its declaration tables; the order of
 * adding gives the index that the tests use. Scans work on targets built from those entries, which
 * point at the tables, so results are read back through the same index. The text comes from disk,
 * so a file has to be written before the scan that should see it.
 */
#include "navigation/dependencies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navigation/scanner.h"
#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

// A set of documents with files in a temporary folder.
class Documents {
public:
    // Adds a document whose full path is folder + name (name may hold a sub-folder).
    void Add(const std::string& name, int type, const std::string& text) {
        // The path grows one folder at a time. For "inc/b.hhf" the loop creates "inc" below the
        // temporary folder and leaves "b.hhf" as the file name, so the folder exists before the
        // file is written.
        std::string path = dir_.Path();
        std::string rest = name;
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos;) {
            path = JoinPath(path, rest.substr(0, slash));
            CreateDirectoryAt(path);
            rest = rest.substr(slash + 1);
        }
        path = JoinPath(path, rest);
        test::WriteFile(path, text);
        AddWithoutFile(path, type);
    }
    // Lists a document without creating its file, which lets a test scan a set where one entry
    // cannot be read. The path is taken as given, so the caller passes a full one.
    void AddWithoutFile(const std::string& path, int type) {
        entries_.push_back({path, FileNamePart(path), type, std::make_unique<DocumentDeclarations>()});
    }

    // Builds a fresh list in index order. The targets carry plain pointers to tables that the
    // entries own, so they must not outlive this object.
    std::vector<ScanTarget> Targets() const {
        std::vector<ScanTarget> t;
        for (const Entry& e : entries_) t.push_back({e.path, e.name, e.type, e.decls.get()});
        return t;
    }

    // Scans document i with the whole set as the document list; its dependencies, as file
    // names.
    std::vector<std::string> Dependencies(std::size_t i, bool autoDependency = true) {
        // The list is a named local because it is used twice, for the scanned target and as the
        // set in which include names are looked up.
        std::vector<ScanTarget> targets = Targets();
        ScanDocument(targets[i], {targets, autoDependency});
        std::vector<std::string> names;
        // The temporary folder differs from run to run, so only the file name of each recorded
        // path is compared.
        for (const std::string& p : entries_[i].decls->dependencies) names.push_back(FileNamePart(p));
        return names;
    }

    const std::string& Path(std::size_t i) const { return entries_[i].path; }
    DocumentDeclarations& Decls(std::size_t i) { return *entries_[i].decls; }
    const test::TempDir& Dir() const { return dir_; }

private:
    struct Entry {
        std::string path, name;
        int type;
        // Held on the heap so that the tables keep their address when the vector grows; targets
        // made before a later Add still point at the right tables.
        std::unique_ptr<DocumentDeclarations> decls;
    };
    test::TempDir dir_;
    std::vector<Entry> entries_;
};

using Names = std::vector<std::string>;

// Stands for a document whose own include directives are not followed.
constexpr int kMiscType = 2;

TEST(ScanDependencies, IncludesOfIncludesWithoutRepeats) {
    Documents docs;
    docs.Add("main.hla", file_type::kHlaProgram,
             "program main;\n#include( \"a.hhf\" )\n#includeonce( \"inc/b.hhf\" )\n"
             "#include( \"a.hhf\" )\nbegin main; end main;\n");
    // a.hhf names c.hhf in a comment and b.hhf through #includeonce; c.hhf names a.hhf back.
    docs.Add("a.hhf", file_type::kInclude,
             "// #include( \"c.hhf\" )\n#includeonce( \"b.hhf\" )\nconst a := 1;\n");
    docs.Add("inc/b.hhf", file_type::kInclude, "const b := 2;\n");
    docs.Add("c.hhf", file_type::kInclude, "#include( \" a.hhf \" )\n#include(\"unknown.hhf\")\n");
    // c.hhf is listed although the directive that names it stands behind //, so a comment does not
    // hide an include here. unknown.hhf matches no listed document and is left out, and the circle
    // between a.hhf and c.hhf ends because a document is listed once.
    EXPECT_EQ(docs.Dependencies(0), (Names{"a.hhf", "c.hhf", "b.hhf"}));
    // The scanned document's own declarations are still there.
    EXPECT_NE(docs.Decls(0).Find("__jobMain__"), nullptr);
}

TEST(ScanDependencies, OnlyProgramsAndUnitsWithAutoDependency) {
    Documents docs;
    const std::string text = "#include( \"x.hhf\" )\n";
    docs.Add("p.hla", file_type::kHlaProgram, text);
    docs.Add("u.hla", file_type::kHlaUnit, text);
    docs.Add("h.hhf", file_type::kInclude, text);
    docs.Add("a.asm", file_type::kAsmUnit, text);
    docs.Add("x.hhf", file_type::kInclude, "");
    EXPECT_EQ(docs.Dependencies(0), Names{"x.hhf"});
    EXPECT_EQ(docs.Dependencies(1), Names{"x.hhf"});
    // The header and the assembler unit hold the same directive as the two documents above, so the
    // empty lists come from their types and not from their text.
    EXPECT_EQ(docs.Dependencies(2), Names{});
    EXPECT_EQ(docs.Dependencies(3), Names{});
    EXPECT_EQ(docs.Dependencies(0, false), Names{});
}

TEST(ScanDependencies, DirectiveSpellings) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram,
             "program p;\n#includeOnce( \"one.hhf\" )\n#INCLUDE( \"two.hhf\" )\n"
             "var v: int32;\n#include( \"three.hhf\" )\n w: int32;\n"
             "#include \"four.hhf\"\n#include( four )\n");
    docs.Add("one.hhf", file_type::kInclude, "#IncludeOnce( \"five.hhf\" )\n");
    docs.Add("two.hhf", file_type::kInclude, "");
    docs.Add("three.hhf", file_type::kInclude, "");
    docs.Add("four.hhf", file_type::kInclude, "");
    docs.Add("five.hhf", file_type::kInclude, "");
    // The order is depth first: five.hhf, named inside one.hhf, comes before two.hhf, the next
    // include of the program. The letter case of the directive does not matter, but the
    // parentheses and the quotes do, so four.hhf is missing.
    EXPECT_EQ(docs.Dependencies(0), (Names{"one.hhf", "five.hhf", "two.hhf", "three.hhf"}));
    // An include inside a section does not end it.
    EXPECT_NE(docs.Decls(0).Find("w"), nullptr);
}

TEST(ScanDependencies, LookupByFullPathThenDisplayName) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "");
    docs.Add("sub/q.hhf", file_type::kInclude, "");
    docs.Add("q.hhf", kMiscType, ""); // same display name, listed later
    // The look-up returns a pointer into the list it is given. The same vector must therefore be
    // used for all the calls, or the address comparisons below would mean nothing.
    std::vector<ScanTarget> t = docs.Targets();
    // By display name, the first document of that name wins; letter case is ignored.
    EXPECT_EQ(FindIncludedDocument(t, "Q.HHF"), &t[1]);
    // By full path, written with either separator.
    std::string full = docs.Path(2);
    // The display name alone would find sub/q.hhf first, so reaching the third document shows that
    // the full path is tried before the name.
    EXPECT_EQ(FindIncludedDocument(t, full), &t[2]);
    std::string other = full;
    // Every separator is swapped for the other kind, so the path differs from the stored one
    // whichever separator the platform uses.
    for (char& c : other)
        if (c == '/') c = '\\';
        else if (c == '\\') c = '/';
    EXPECT_EQ(FindIncludedDocument(t, other), &t[2]);
    EXPECT_EQ(FindIncludedDocument(t, "missing.hhf"), nullptr);
    EXPECT_EQ(FindIncludedDocument(t, ""), nullptr);
}

TEST(ScanDependencies, IncludedNonSourceIsListedButNotRead) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "#include( \"data.inc\" )\n#include( \"gone.hhf\" )\n");
    docs.Add("data.inc", kMiscType, "#include( \"hidden.hhf\" )\n");
    docs.Add("hidden.hhf", file_type::kInclude, "");
    docs.AddWithoutFile(JoinPath(docs.Dir().Path(), "gone.hhf"), file_type::kInclude);
    // data.inc is listed, but hidden.hhf is not, because a document of that type is not searched
    // for includes. gone.hhf has no file and is still listed, since being in the document list is
    // enough.
    EXPECT_EQ(docs.Dependencies(0), (Names{"data.inc", "gone.hhf"}));
}

TEST(ScanDependencies, LongIncludePath) {
    // Longer than the 80 bytes of a string token's text.
    Documents docs;
    std::string name = "a_rather_long_folder_name_for_headers/another_long_sub_folder_name/"
                       "header_with_a_long_name.hhf";
    docs.Add(name, file_type::kInclude, "");
    std::string full = docs.Path(0);
    // Guards the test itself: with a short temporary folder the path might fit into a token's
    // text, and the check below would then prove nothing.
    ASSERT_GT(full.size(), 80u);
    docs.Add("p.hla", file_type::kHlaProgram, "#include( \"" + full + "\" )\n");
    // The header was added first because its full path goes into the program's text, so the
    // program has index 1.
    EXPECT_EQ(docs.Dependencies(1), Names{"header_with_a_long_name.hhf"});
}

TEST(ScanDependencies, RescanClearsTheOldList) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "#include( \"x.hhf\" )\n");
    docs.Add("x.hhf", file_type::kInclude, "");
    EXPECT_EQ(docs.Dependencies(0), Names{"x.hhf"});
    test::WriteFile(docs.Path(0), "program p;\n");
    // The second scan writes to the same tables, so a list that was only appended to would still
    // hold x.hhf.
    EXPECT_EQ(docs.Dependencies(0), Names{});
}

TEST(ScanDependencies, NewerThan) {
    test::TempDir dir;
    std::string a = dir.File("a.hhf"), b = dir.File("b.hhf"), missing = dir.File("none.hhf");
    test::WriteFile(a, "a");
    test::WriteFile(b, "b");
    uint64_t ta = FileWriteTime(a), tb = FileWriteTime(b);
    ASSERT_GT(ta, 0u);
    // The two files are written one right after the other and may have the same time or either
    // order, so the later time is worked out instead of assumed.
    uint64_t newest = ta > tb ? ta : tb;
    std::vector<std::string> list = {missing, a, b};
    EXPECT_FALSE(AnyDependencyNewerThan(list, newest)); // equal is not later
    // Subtracting one cannot wrap round to the largest value, because the time of the first file
    // was asserted to be above zero.
    EXPECT_TRUE(AnyDependencyNewerThan(list, newest - 1));
    // The walk stops at the first later file, in list order.
    EXPECT_EQ(FirstDependencyNewerThan(list, 0), &list[1]);
    // An unreadable file has time 0, which is later than nothing.
    std::vector<std::string> onlyMissing = {missing};
    EXPECT_FALSE(AnyDependencyNewerThan(onlyMissing, 0));
    EXPECT_FALSE(AnyDependencyNewerThan({}, 0));
    // Nothing is later than the largest time.
    EXPECT_FALSE(AnyDependencyNewerThan(list, UINT64_MAX));
}

TEST(ScanDocument, ReadsTheFileOnDisk) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "var a: int32;\n");
    std::vector<ScanTarget> t = docs.Targets();
    ScanDocument(t[0], {t, false});
    EXPECT_NE(docs.Decls(0).Find("a"), nullptr);
    // What is saved is what counts.
    test::WriteFile(docs.Path(0), "var b: int32;\n");
    // The targets from before are reused. They name the file and its tables and hold none of its
    // text, so the scan picks up the new content.
    ScanDocument(t[0], {t, false});
    EXPECT_EQ(docs.Decls(0).Find("a"), nullptr);
    EXPECT_NE(docs.Decls(0).Find("b"), nullptr);
}

TEST(ScanDocument, UnreadableFileLeavesEmptyTables) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "var a: int32;\nprocedure e; @external;\n");
    std::vector<ScanTarget> t = docs.Targets();
    ScanDocument(t[0], {t, false});
    ASSERT_FALSE(docs.Decls(0).declarations.empty());
    ASSERT_FALSE(docs.Decls(0).externals.empty());
    // Put in by hand because a scan without auto dependency records none. It shows that the old
    // list is dropped even when the scan would not fill it again.
    docs.Decls(0).dependencies.push_back("old.hhf");
    ASSERT_TRUE(DeleteFileAt(docs.Path(0)));
    ScanDocument(t[0], {t, false});
    EXPECT_TRUE(docs.Decls(0).declarations.empty());
    EXPECT_TRUE(docs.Decls(0).externals.empty());
    EXPECT_TRUE(docs.Decls(0).dependencies.empty());
}

TEST(ScanDocument, RefreshHook) {
    Documents docs;
    docs.Add("p.hla", file_type::kHlaProgram, "var a: int32;\n");
    docs.Add("u.hla", file_type::kHlaUnit, "var b: int32;\n");
    docs.Add("r.rc", 7, "var c: int32;\n");
    std::vector<ScanTarget> t = docs.Targets();
    int refreshes = 0;
    std::size_t seen = 0;
    // The hook captures locals by reference and outlasts single calls, so it has to be taken out
    // before this test returns. It counts the declarations at the moment of the call, which tells
    // whether the tables were already filled.
    SetPropertiesRefreshHook([&] {
        ++refreshes;
        seen = docs.Decls(0).declarations.size() + docs.Decls(1).declarations.size();
    });
    ScanDocumentAndRefresh(t[0], {t, false});
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(seen, 1u); // the list is refreshed after the scan
    RescanAllDocuments({t, false});
    EXPECT_EQ(refreshes, 2);
    // One declaration each from the program and the unit. The count of refreshes rose by one and
    // not by one per document, so the hook runs once, after the whole set is scanned.
    EXPECT_EQ(seen, 2u);
    // The document of type 7 is passed over, although its text holds a declaration that the other
    // two types would yield.
    EXPECT_TRUE(docs.Decls(2).declarations.empty());
    SetPropertiesRefreshHook(nullptr);
    ScanDocumentAndRefresh(t[0], {t, false}); // no hook: nothing to call
    EXPECT_EQ(refreshes, 2);
}

} // namespace
} // namespace tesk
