/*
 * Identifies files by device and inode, reads them at given offsets, and waits for changes through
 * inotify or by timed polling. A negative fd_ is what marks polling, and wait() and drain() branch
 * on it. watch() resolves the path once and keeps it, so that drain() can put a new watch on the
 * same name later.
 */
#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace {

FileIdentity identity_of(const struct stat& st) {
    FileIdentity id;
    // Only a regular file counts as existing, so a directory or a pipe never matches in
    // same_file().
    id.exists = S_ISREG(st.st_mode);
    id.device = uint64_t(st.st_dev);
    id.inode = uint64_t(st.st_ino);
    id.size = uint64_t(st.st_size);
    return id;
}

}  // namespace

FileIdentity path_identity(const std::string& path) {
    struct stat st;
    if (::stat(resolve_existing(path).c_str(), &st) != 0) return FileIdentity{};
    return identity_of(st);
}

FileIdentity stream_identity(std::FILE* stream) {
    struct stat st;
    if (!stream || ::fstat(fileno(stream), &st) != 0) return FileIdentity{};
    return identity_of(st);
}

// Repeats short reads until size is met: 100 bytes asked at offset 4000 of a 4060-byte file give
// 60, then 0, and 60 is returned.
size_t read_at(std::FILE* stream, uint64_t offset, void* data, size_t size) {
    if (!stream) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fileno(stream), static_cast<char*>(data) + done, size - done,
                              off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

void FileWatch::watch(const std::string& path) {
    close();
    path_ = resolve_existing(path);
    const char* forced = std::getenv("ORBITEER_FOLLOW_POLL");
    if (forced && *forced) return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    const PathParts parts = split_path(path_);
    const std::string dir = parts.dir.empty() ? std::string(".") : parts.dir;
    // The directory is watched first, so a file replaced before its own watch is added still
    // leaves an event. A missing file only leaves file_watch_ at -1.
    dir_watch_ =
        ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
    file_watch_ = ::inotify_add_watch(fd_, path_.c_str(), IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE);
    if (dir_watch_ < 0) {
        // Without its directory a replaced file would go unseen: poll instead.
        ::close(fd_);
        fd_ = -1;
    }
}

void FileWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    // Closing the inotify descriptor drops its watches too, so their numbers are simply forgotten.
    fd_ = file_watch_ = dir_watch_ = -1;
}

void FileWatch::drain() {
    if (fd_ < 0) return;
    alignas(struct inotify_event) char buffer[4096];
    bool renew = false;
    for (;;) {
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue ends the loop here with an error
        // return.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // The file's own watch ends with the file (deleted, or replaced by a rename): a new
            // file under the name is watched in its place.
            if (event->wd == dir_watch_ || (event->mask & IN_IGNORED)) renew = true;
            // Records vary in length: len counts the name bytes that follow the fixed header.
            at += ssize_t(sizeof(struct inotify_event) + event->len);
        }
    }
    if (renew) {
        if (file_watch_ >= 0) ::inotify_rm_watch(fd_, file_watch_);
        file_watch_ =
            ::inotify_add_watch(fd_, path_.c_str(), IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE);
    }
}

bool FileWatch::wait(int timeout_ms) {
    if (fd_ < 0) {
        // A limit of -1 or 200 becomes 50 ms, 20 stays 20, and 0 skips the sleep.
        int pause = timeout_ms < 0 || timeout_ms > POLL_INTERVAL_MS ? POLL_INTERVAL_MS : timeout_ms;
        if (pause > 0) {
            struct pollfd none;
            if (::poll(&none, 0, pause) < 0 && errno == EINTR) return false;
        }
        return true;
    }
    struct pollfd p = {fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready <= 0) return false;
    drain();
    return true;
}
