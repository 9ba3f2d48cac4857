/*
 * Works on real files in a temporary folder to check that a replacing writer changes its target
 * only at the commit and that a reader returns the bytes unaltered. Each test has its own fixture
 * and so starts with an empty folder, which the file counts rely on. Writers sit in an inner scope
 * where the test must see what their end leaves behind.
 */
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace tesk {
namespace {

class FileStream : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string Path(const char* name) { return JoinPath(dir.Path(), name); }
    std::string Read(const std::string& path) {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(path, s)) << path;
        return s;
    }
    // Counts whatever is in the folder, so a temporary file left behind turns the expected 1 into
    // 2.
    size_t FilesInDir() { return ListFiles(dir.Path(), "*").size(); }
};

TEST_F(FileStream, PiecesReplaceTheFileOnlyAtCommit) {
    std::string path = Path("a.txt");
    ASSERT_TRUE(WriteFileReplacing(path, "old"));
    {
        ReplacingFileWriter w(path);
        ASSERT_TRUE(w.IsOpen());
        // The length of 13 is given because the text holds a '\0'. The first piece, five bytes,
        // ends just after it.
        std::string bytes("one\0two\rthree", 13);
        ASSERT_TRUE(w.Write(bytes.data(), 5));
        ASSERT_TRUE(w.Write(bytes.data() + 5, bytes.size() - 5));
        EXPECT_EQ(Read(path), "old");
        ASSERT_TRUE(w.Commit());
    }
    EXPECT_EQ(Read(path), std::string("one\0two\rthree", 13));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(FileStream, AnUncommittedWriterLeavesTheOldFileAndNoTemporary) {
    std::string path = Path("a.txt");
    ASSERT_TRUE(WriteFileReplacing(path, "kept"));
    {
        ReplacingFileWriter w(path);
        ASSERT_TRUE(w.Write("new", 3));
    }
    EXPECT_EQ(Read(path), "kept");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(FileStream, RefusedTargets) {
    std::string readOnly = Path("ro.txt");
    ASSERT_TRUE(WriteFileReplacing(readOnly, "ro"));
    ASSERT_TRUE(test::SetReadOnly(readOnly, true));
    // A read-only file, a file in a folder that does not exist, and a folder in place of a file.
    std::string targets[] = {readOnly, JoinPath(Path("missing"), "x.txt"), dir.Path()};
    for (const std::string& t : targets) {
        ReplacingFileWriter w(t);
        EXPECT_FALSE(w.IsOpen()) << t;
        EXPECT_NE(w.Error(), 0u) << t;
        EXPECT_FALSE(w.Write("x", 1));
        EXPECT_FALSE(w.Commit());
    }
    EXPECT_EQ(Read(readOnly), "ro");
    // Windows does not delete a read-only file, so the mark is taken off before the folder is
    // cleared away.
    test::SetReadOnly(readOnly, false);
}

TEST_F(FileStream, ReaderGivesEveryByteInPieces) {
    // Not a multiple of the 4096-byte buffer: 73 full pieces make 299008 bytes and leave 992.
    std::string data(300000, 'x');
    data[5] = '\0';
    data[299999] = '\r';
    std::string path = Path("big.bin");
    ASSERT_TRUE(WriteFileReplacing(path, data));
    FileReader r(path);
    ASSERT_TRUE(r.IsOpen());
    std::string got;
    char buf[4096];
    // A successful read of 0 bytes marks the end of the file.
    size_t n = 0;
    while (r.Read(buf, sizeof buf, n) && n > 0) got.append(buf, n);
    EXPECT_EQ(got, data);
    FileReader missing(Path("none.txt"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_NE(missing.Error(), 0u);
}

} // namespace
} // namespace tesk
