#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

extern char** environ;

namespace tesk {

// The host has no Windows programs: a command line runs through /bin/sh -c, with the program
// file of the request, when it names one, in place of the first word. What a child wrote into
// this process's own handles is not read back (endsMidLine stays false).

namespace {
long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string ShellLine(const ChildRequest& request) {
    const std::string& line = request.commandLine;
    if (request.application.empty()) return line;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return ShellQuoted(request.application);
    size_t end;
    if (line[i] == '"') {
        end = line.find('"', i + 1);
        end = end == std::string::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
    }
    return ShellQuoted(request.application) + line.substr(end);
}

// The child's pid, or -1 with errno set. outFd >= 0 becomes its standard output and error,
// and its input is the null device; otherwise it keeps this process's own.
pid_t Spawn(const ChildRequest& request, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    }
    std::string line = ShellLine(request);
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char* argv[] = {shell, dashC, line.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

ChildResult NotStarted(int error) {
    ChildResult r;
    r.code = static_cast<uint32_t>(error);
    return r;
}

// The child's exit code once it has ended by deadline; a child still running then is killed
// and reported as still active.
ChildResult Finish(pid_t pid, long long deadline) {
    ChildResult r;
    r.started = true;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            r.code = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                       : 128u + static_cast<uint32_t>(WTERMSIG(status));
            return r;
        }
        if (done < 0 && errno != EINTR) {
            r.code = kStillActive;
            return r;
        }
        if (NowMs() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.code = kStillActive;
            return r;
        }
        usleep(2000);
    }
}

void Deliver(const ChunkSink& sink, std::vector<char>& buffer, size_t count, char& last) {
    if (count > 0) last = buffer[count - 1];
    for (size_t at = 0; at < count; at += kCapturedChunkMax) {
        size_t n = count - at < kCapturedChunkMax ? count - at : kCapturedChunkMax;
        char kept = buffer[at + n];
        buffer[at + n] = '\0';
        if (sink) sink(std::string_view(buffer.data() + at, n));
        buffer[at + n] = kept;
    }
}
} // namespace

ChildResult RunCapturedChild(const ChildRequest& request, const ChunkSink& sink) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return NotStarted(errno);
    pid_t pid = Spawn(request, fds[1]);
    int spawnError = errno;
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return NotStarted(spawnError);
    }
    long long deadline = NowMs() + static_cast<long long>(request.waitMs);
    std::vector<char> buffer(16 * kCapturedChunkMax + 1);
    char last = '\n';
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t got = read(fds[0], buffer.data(), buffer.size() - 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // every writer gone
        Deliver(sink, buffer, static_cast<size_t>(got), last);
    }
    close(fds[0]);
    ChildResult r = Finish(pid, deadline);
    r.endsMidLine = last != '\n';
    return r;
}

ChildResult RunChildOnOwnHandles(const ChildRequest& request) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = Spawn(request, -1);
    if (pid < 0) return NotStarted(errno);
    return Finish(pid, NowMs() + static_cast<long long>(request.waitMs));
}

ChildResult StartDetachedChild(const ChildRequest& request, bool wait) {
    pid_t pid = Spawn(request, -1);
    if (pid < 0) return NotStarted(errno);
    ChildResult r;
    r.started = true;
    if (request.started) request.started();
    if (wait) {
        long long deadline = NowMs() + static_cast<long long>(request.waitMs);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0 && NowMs() < deadline) usleep(2000);
    }
    return r;
}

} // namespace tesk
