#pragma once
// Files read and written in pieces, for texts too large to hold twice in a 32-bit process.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tesk {

// Reads a disk file from the start, sharing it fully: another program may hold it open for
// writing or delete it meanwhile. Devices and anything but a disk file are refused.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // Up to size bytes; done 0 at the end. False on a read error.
    bool Read(void* buffer, std::size_t size, std::size_t& done);
    unsigned long Error() const { return error_; } // the system's code of the last failure
    // The open file itself (a HANDLE on Windows): a stream whose cookie is the handle lets the
    // editor controls reserve the whole text's room before the first piece.
    void* NativeHandle() const { return handle_; }

private:
    void* handle_ = nullptr;
    unsigned long error_ = 0;
};

// Writes a new content for path in pieces without ever leaving it truncated: the bytes go to a
// temporary file beside it, which replaces the old file at Commit (after a flush). A writer
// that is not committed, or whose commit fails, removes its temporary file and leaves the old
// file as it was. A file marked read-only is refused.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(std::string path);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    bool Write(const void* data, std::size_t size);
    bool Commit();
    unsigned long Error() const { return error_; } // the first failure's system code

private:
    void Discard();
    bool Flush();
    bool WriteNow(const void* data, std::size_t size);

    std::string path_;
    std::string pending_; // small pieces are gathered into large writes
    std::string temp_;
    void* handle_ = nullptr;
    unsigned long error_ = 0;
};

} // namespace tesk
