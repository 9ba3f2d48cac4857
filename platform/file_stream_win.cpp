/*
 * Reads disk files and replaces files through Win32 handles. The writer gathers small pieces in
 * memory and passes them to a temporary file in large writes; Commit writes out the rest, flushes
 * the file to disk, closes it and moves it over the target. A failed write or move discards the
 * temporary file and nulls the handle, so later calls fail too.
 */
#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"

namespace tesk {

namespace {
HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }
constexpr DWORD kLargestPiece = 1u << 20;
} // namespace

FileReader::FileReader(const std::string& path) {
    if (IsDeviceName(path)) {
        error_ = ERROR_INVALID_NAME;
        return;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return;
    }
    // A pipe or a serial port can keep a read waiting for ever.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        error_ = ERROR_INVALID_NAME;
        return;
    }
    handle_ = h;
}

FileReader::~FileReader() {
    if (handle_) CloseHandle(AsHandle(handle_));
}

bool FileReader::Read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    if (!handle_) return false;
    DWORD n = 0;
    // As much as asked for: a reader fed in small pieces can cost more per piece than per byte.
    if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min<std::size_t>(size, 0x7FFFFFFF)), &n,
                  nullptr)) {
        error_ = GetLastError();
        return false;
    }
    // At the end of the file ReadFile succeeds with 0 bytes, which is how the caller learns to
    // stop.
    done = n;
    return true;
}

ReplacingFileWriter::ReplacingFileWriter(std::string path) : path_(std::move(path)) {
    DWORD attributes = GetFileAttributesA(path_.c_str());
    // Windows refuses to replace a read-only file; Wine would replace it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error_ = ERROR_ACCESS_DENIED;
        return;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = ERROR_DIRECTORY;
        return;
    }
    if (IsDeviceName(path_)) {
        error_ = ERROR_INVALID_NAME;
        return;
    }
    // Beside the target, so the replace stays on one volume.
    temp_ = path_ + ".tesk-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE h = CreateFileA(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        temp_.clear();
        return;
    }
    handle_ = h;
}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

void ReplacingFileWriter::Discard() {
    if (handle_) {
        CloseHandle(AsHandle(handle_));
        handle_ = nullptr;
    }
    if (!temp_.empty()) {
        DeleteFileA(temp_.c_str());
        temp_.clear();
    }
}

// True may only mean the bytes were gathered; a disk error can then show up in a later Write or in
// Commit, so Commit's result is the one that counts.
bool ReplacingFileWriter::Write(const void* data, std::size_t size) {
    if (!handle_) return false;
    if (pending_.size() + size <= kLargestPiece) {
        if (pending_.capacity() < kLargestPiece) pending_.reserve(kLargestPiece);
        pending_.append(static_cast<const char*>(data), size);
        return true;
    }
    // Gathered bytes go first to keep the order. With 1,048,000 pending, another 1,000 would pass
    // the limit of 1,048,576, so the pending bytes are written and then the new piece directly,
    // without being gathered.
    if (!Flush()) return false;
    return WriteNow(data, size);
}

bool ReplacingFileWriter::Flush() {
    if (pending_.empty()) return handle_ != nullptr;
    bool ok = WriteNow(pending_.data(), pending_.size());
    // Cleared even on failure: WriteNow has by then discarded the file these bytes belonged to.
    pending_.clear();
    return ok;
}

bool ReplacingFileWriter::WriteNow(const void* data, std::size_t size) {
    if (!handle_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // Large data is cut to the limit: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kLargestPiece));
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle_), p, piece, &written, nullptr) || written != piece) {
            error_ = written != piece && GetLastError() == 0 ? ERROR_WRITE_FAULT : GetLastError();
            Discard();
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool ReplacingFileWriter::Commit() {
    if (!Flush()) return false;
    // The flush comes before the move so that the old content is not given up for bytes that never
    // reached the disk.
    bool flushed = FlushFileBuffers(AsHandle(handle_)) != 0;
    if (!flushed) error_ = GetLastError();
    // The file was opened without sharing, so it must be closed before MoveFileExA can rename it.
    CloseHandle(AsHandle(handle_));
    handle_ = nullptr;
    if (flushed &&
        MoveFileExA(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        temp_.clear();
        return true;
    }
    // After a failed flush the move was not tried, and its error code stays.
    if (flushed) error_ = GetLastError();
    Discard();
    return false;
}

} // namespace tesk
