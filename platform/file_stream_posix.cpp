/*
 * Reads regular files and replaces files through POSIX descriptors. The writer sends its bytes
 * straight to a temporary file next to the target; Commit syncs, closes and renames it, in that
 * order, while a failed write, a failed Commit or destruction without one ends in Discard, which
 * deletes it. From then on the handle is null and further calls return false.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"

namespace tesk {

namespace {
// A handle is the descriptor plus one, since descriptor 0 is valid but a null handle means not
// open: 0 is stored as 1 and comes back as 0.
int Fd(void* h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)) - 1; }
void* AsHandle(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1); }
} // namespace

FileReader::FileReader(const std::string& path) {
    if (IsDeviceName(path)) {
        error_ = EINVAL;
        return;
    }
    // O_NONBLOCK keeps open from waiting on a FIFO without a writer; the fstat check then refuses
    // it as no regular file.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = fd < 0 ? errno : EINVAL;
        if (fd >= 0) close(fd);
        return;
    }
    handle_ = AsHandle(fd);
}

FileReader::~FileReader() {
    if (handle_) close(Fd(handle_));
}

bool FileReader::Read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    if (!handle_) return false;
    for (;;) {
        ssize_t n = read(Fd(handle_), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            return false;
        }
        done = static_cast<std::size_t>(n);
        return true;
    }
}

ReplacingFileWriter::ReplacingFileWriter(std::string path) : path_(std::move(path)) {
    struct stat st;
    if (stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
        return;
    }
    // Read-only as Windows has it: no write permission for the owner.
    if (stat(path_.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
        error_ = EACCES;
        return;
    }
    temp_ = path_ + ".tesk-" + std::to_string(getpid()) + ".tmp";
    int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = errno;
        // An empty name tells Discard there is no temporary file to remove.
        temp_.clear();
        return;
    }
    handle_ = AsHandle(fd);
}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

void ReplacingFileWriter::Discard() {
    if (handle_) {
        close(Fd(handle_));
        handle_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

bool ReplacingFileWriter::Write(const void* data, std::size_t size) { return WriteNow(data, size); }

bool ReplacingFileWriter::Flush() { return handle_ != nullptr; }

bool ReplacingFileWriter::WriteNow(const void* data, std::size_t size) {
    if (!handle_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(Fd(handle_), p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            Discard();
            return false;
        }
        // write may take less than asked: of 10 bytes with 4 taken, the next round sends the
        // remaining 6.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacingFileWriter::Commit() {
    if (!Flush()) return false;
    bool ok = fsync(Fd(handle_)) == 0;
    if (!ok) error_ = errno;
    // close can report a late write error, so it also blocks the rename; an earlier fsync error
    // keeps its code.
    if (close(Fd(handle_)) != 0 && ok) {
        ok = false;
        error_ = errno;
    }
    handle_ = nullptr;
    if (ok && std::rename(temp_.c_str(), path_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    if (ok) error_ = errno;
    Discard();
    return false;
}

} // namespace tesk
