#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Open file description locks conflict between any two opens of the file, in one process or
// two, and are not dropped when some other descriptor of the file is closed; the classic record
// lock is the fallback where they are missing.
#ifdef F_OFD_SETLK
constexpr int SET_LOCK = F_OFD_SETLK;
#else
constexpr int SET_LOCK = F_SETLK;
#endif

struct flock whole_file(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however long the file grows
    return lock;
}

// The process number the holder wrote into the file, or 0.
long read_holder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && end != text ? pid : 0;
}

}  // namespace

LockAttempt FileLock::take(const std::string& path) {
    release();
    LockAttempt attempt;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        attempt.error = errno;
        return attempt;
    }
    struct flock lock = whole_file(F_WRLCK);
    if (fcntl(fd, SET_LOCK, &lock) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES) {
            attempt.taken = LockTaken::InUse;
            attempt.holder = read_holder(fd);
        } else {
            attempt.error = error;  // a file system without locks: go on without one
        }
        close(fd);
        return attempt;
    }
    // Our process number for a program that is refused; the lock holds whether this is written
    // or not.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", long(getpid()));
    if (ftruncate(fd, 0) == 0 && length > 0) (void)!pwrite(fd, text, size_t(length), 0);
    fd_ = fd;
    attempt.taken = LockTaken::Held;
    return attempt;
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Closing the file ends the lock.
    close(fd_);
    fd_ = -1;
}
