// The search's walk from document to document: list order both ways, extlinked files never
// visited, the scope filters, the start document once more under the wrapped flag, one pass.
#include "editor/find_replace_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project.h"

namespace tesk {
namespace {

class Walk : public ::testing::Test {
protected:
    void TearDown() override { DestroyAllDocuments(); }
    Document* Add(const char* name, FileType type, Job* job) {
        Document* d = AppendDocument(name, name, type);
        d->job = job;
        return d;
    }
    // Names visited from start until the walk ends.
    std::string Visit(Document* start, bool down, uint32_t scope) {
        FindState st;
        ResetFindStateTo(st, start);
        std::string seen;
        const Document* at = start;
        while (Document* next = NextInWalk(st, Documents(), at, down, scope)) {
            seen += next->displayName + (st.wrapped ? "*" : "") + " ";
            at = next;
        }
        return seen;
    }
    Job jobA, jobB;
};

TEST_F(Walk, ByScopeAndDirection) {
    Document* free1 = Add("f1", FileType::HlaProgram, nullptr);
    Add("lib", FileType::ExtLinked, &jobA);
    Document* a1 = Add("a1", FileType::HlaUnit, &jobA);
    Add("b1", FileType::HlaUnit, &jobB);
    Add("f2", FileType::Misc, nullptr);
    Add("hex", FileType::Binary, &jobA);
    EXPECT_EQ(Visit(free1, true, kScopeAllFiles), "a1 b1 f2 hex f1* ");
    EXPECT_EQ(Visit(free1, false, kScopeAllFiles), "hex f2 b1 a1 f1* ");
    EXPECT_EQ(Visit(a1, true, kScopeInProject), "b1 hex a1* ");
    EXPECT_EQ(Visit(a1, true, kScopeActiveJob), "hex a1* ");
    // Free files share the job none.
    EXPECT_EQ(Visit(free1, true, kScopeActiveJob), "f2 f1* ");
    // The start document is taken once more even when the scope would leave it out.
    EXPECT_EQ(Visit(free1, true, kScopeInProject), "a1 b1 hex f1* ");
}

TEST_F(Walk, OnePassEvenWhenTheStartIsNeverMet) {
    Document* lib = Add("lib", FileType::ExtLinked, nullptr);
    Add("x", FileType::Misc, nullptr);
    Add("y", FileType::Misc, nullptr);
    // An extlinked start is skipped like any extlinked file; the walk still ends.
    EXPECT_EQ(Visit(lib, true, kScopeAllFiles), "x y ");
    FindState st;
    ResetFindStateTo(st, nullptr);
    EXPECT_EQ(NextInWalk(st, Documents(), lib, true, kScopeAllFiles)->displayName, "x");
    Document stranger;
    EXPECT_EQ(NextInWalk(st, Documents(), &stranger, true, kScopeAllFiles), nullptr);
}

TEST(FindRules, SelectionsTakenAndScopes) {
    EXPECT_FALSE(TakesAsFindText(""));
    EXPECT_TRUE(TakesAsFindText(std::string(255, 'x')));
    EXPECT_FALSE(TakesAsFindText(std::string(256, 'x')));
    const char* labels[] = {"Active File", "All Files", "In Project", "Active Job"};
    uint32_t s = 0;
    for (const char* l : labels) {
        EXPECT_STREQ(ScopeLabel(s), l);
        s = NextScope(s);
    }
    EXPECT_EQ(s, 0u);
    EXPECT_STREQ(ScopeLabel(7), "Active File");
    EXPECT_TRUE(SameAsFindText("AbC", "abc", 0));
    EXPECT_FALSE(SameAsFindText("AbC", "abc", kFindFlagMatchCase));
    EXPECT_FALSE(SameAsFindText("abcd", "abc", 0));
}

} // namespace
} // namespace tesk
