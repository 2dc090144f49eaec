#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// Splits without losing a character, so build_path gives back the same path. "a.b/c.tar.gz"
// becomes "a.b/", "c.tar" and ".gz"; ".profile" has an empty name and the extension ".profile".
PathParts split_path(const std::string& path) {
    PathParts parts;
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    parts.dir = path.substr(0, start);
    std::string last = path.substr(start);
    // Searched in the final part only, so a dot in a directory name is not taken for an extension.
    size_t dot = last.find_last_of('.');
    if (dot == std::string::npos) {
        parts.name = last;
    } else {
        parts.name = last.substr(0, dot);
        parts.ext = last.substr(dot);
    }
    return parts;
}

std::string build_path(const PathParts& parts) { return parts.dir + parts.name + parts.ext; }

std::string upper_file_part(const std::string& path) {
    PathParts parts = split_path(path);
    // Only the ASCII letters a to z change, whatever the locale; the bytes of UTF-8 characters
    // beyond ASCII stay as they are.
    for (std::string* piece : {&parts.name, &parts.ext})
        for (char& c : *piece)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return build_path(parts);
}

std::string with_extension(const std::string& path, const std::string& ext) {
    PathParts parts = split_path(path);
    parts.ext = ext;
    return build_path(parts);
}

std::string resolve_existing(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    PathParts parts = split_path(path);
    std::string last = parts.name + parts.ext;
    if (last.empty()) return path;
    std::string dir = parts.dir.empty() ? std::string(".") : parts.dir;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found = path;
    while (dirent* entry = ::readdir(d)) {
        if (::strcasecmp(entry->d_name, last.c_str()) == 0) {
            found = parts.dir + entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string typed_file_name(const std::string& typed, const std::string& ext) {
    const PathParts parts = split_path(typed);
    if (!parts.ext.empty() || parts.name.empty()) return resolve_existing(typed);
    return resolve_existing(with_extension(upper_file_part(typed), ext));
}

std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size,
                         unsigned rules) {
    const bool write = mode[0] == 'w';
    const bool append = mode[0] == 'a';
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal. O_TRUNC is left out on purpose, as
    // the kind of file is not known yet.
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    flags |= write || append ? O_WRONLY | O_CREAT : O_RDONLY;
    if (append) flags |= O_APPEND;
    if (rules & NO_LINK) flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == ELOOP && (rules & NO_LINK)) errno = ERROR_SYMBOLIC_LINK;
        return nullptr;
    }
    // Checked on the open file, so a FIFO or a device is refused before anything waits on it;
    // a regular file is only now truncated for writing.
    struct stat st;
    int error = 0;
    // The first test that applies decides, so the truncation is reached only by a file that passed
    // the checks before it. The last step restores blocking mode for the reads and writes that
    // follow.
    if (::fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode) && !(rules & ANY_KIND)) error = ERROR_NOT_REGULAR_FILE;
    else if (write && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) error = errno;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    std::FILE* f = error ? nullptr : ::fdopen(fd, mode);
    if (!f) {
        // With error still 0 it was fdopen that failed; its errno is taken before close can change
        // it.
        if (!error) error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // setvbuf has to come before any other use of the stream. The stream keeps using the caller's
    // buffer, which must therefore live until the stream is closed.
    if (buffer) {
        bool tty = ::isatty(::fileno(f));
        std::setvbuf(f, buffer, tty ? _IOLBF : _IOFBF, size);
    }
    return f;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(resolve_existing(a).c_str(), &sa) != 0) return false;
    if (::stat(resolve_existing(b).c_str(), &sb) != 0) return false;
    // Device and inode together identify a file, so hard links and symbolic links to it compare as
    // equal too.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string link_target(const std::string& path) {
    std::string current = path;
    // A chain of links is followed to its end; a loop is given up after as many steps as the
    // system itself allows.
    for (int step = 0; step < 40; ++step) {
        char target[4096];
        // readlink adds no terminating zero, so one byte is held back for it.
        ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        // readlink fails on a name that is not a link, and this is how the walk normally ends.
        if (n < 0) return current;
        target[n] = 0;
        std::string next = target;
        if (next.empty()) return current;
        // A relative target counts from the link's own directory: "a/b" pointing to "c" gives
        // "a/c".
        if (next[0] != '/') next = split_path(current).dir + next;
        current = next;
    }
    return path;
}

namespace {

// Copies the bytes from the file in into the file out from their current offsets; false with
// errno set.
bool copy_bytes(int in, int out) {
    char block[65536];
    for (;;) {
        ssize_t got = ::read(in, block, sizeof block);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, block + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

// Copies the bytes of from into the new file fd; false with errno set.
bool copy_into(const std::string& from, int fd) {
    int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    int error = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ERROR_NOT_REGULAR_FILE;
    if (error) {
        ::close(in);
        errno = error;
        return false;
    }
    ::fchmod(fd, st.st_mode & 07777);
    const bool copied = copy_bytes(in, fd);
    error = errno;
    ::close(in);
    errno = error;
    return copied && ::fsync(fd) == 0;
}

// Makes a rename in dir last through a power loss. A file system that cannot sync a directory
// has nothing more to do: the rename itself is done either way.
void sync_directory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The moment this process began, on the clock of file times; false when the system does not
// tell. Read from the process's own record each time, so a forked child has its own start.
bool process_start(timespec& start) {
    int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[1024];
    ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return false;
    text[got] = 0;
    // The start is the 22nd field, in clock ticks after the boot; the name in parentheses
    // before the third may hold blanks, so the count starts after its closing one.
    const char* p = std::strrchr(text, ')');
    if (!p) return false;
    for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
    if (!p) return false;
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(p + 1, &end, 10);
    const long per_second = ::sysconf(_SC_CLK_TCK);
    if (end == p + 1 || per_second <= 0) return false;
    timespec boot, now;
    if (::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const long double since_boot = (long double)ticks / per_second;
    const long double up = boot.tv_sec + boot.tv_nsec / 1e9L;
    const long double began = now.tv_sec + now.tv_nsec / 1e9L - (up - since_boot);
    start.tv_sec = time_t(began);
    start.tv_nsec = long((began - (long double)start.tv_sec) * 1e9L);
    return true;
}

bool temporary_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string temporary_prefix(const std::string& path) {
    constexpr size_t NAME_LIMIT = 255;
    constexpr size_t ADDED = 1 + 1 + 6;  // the dots and the six letters
    PathParts parts = split_path(path);
    std::string last = parts.name + parts.ext;
    if (last.size() + ADDED > NAME_LIMIT) {
        // FNV-1a of the whole part, as 8 hexadecimal digits after a '~'.
        uint32_t hash = 2166136261u;
        for (unsigned char c : last) hash = (hash ^ c) * 16777619u;
        char tail[16];
        std::snprintf(tail, sizeof tail, "~%08x", unsigned(hash));
        last = last.substr(0, NAME_LIMIT - ADDED - 9) + tail;
    }
    return parts.dir + "." + last + ".";
}

void remove_stale_temporaries(const std::string& path) {
    timespec start;
    if (!process_start(start)) return;
    // A second of margin for file systems that keep times coarsely.
    start.tv_sec -= 1;
    const std::string prefix = temporary_prefix(path);
    PathParts parts = split_path(prefix);
    const std::string start_of_name = parts.name + parts.ext;
    DIR* d = ::opendir(parts.dir.empty() ? "." : parts.dir.c_str());
    if (!d) return;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() != start_of_name.size() + 6 ||
            name.compare(0, start_of_name.size(), start_of_name) != 0)
            continue;
        bool letters = true;
        for (size_t i = start_of_name.size(); i < name.size(); ++i)
            letters = letters && temporary_letter(name[i]);
        if (!letters) continue;
        const std::string file = parts.dir + name;
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool older = st.st_mtim.tv_sec < start.tv_sec || (st.st_mtim.tv_sec == start.tv_sec &&
                                                                st.st_mtim.tv_nsec < start.tv_nsec);
        if (older) ::unlink(file.c_str());
    }
    ::closedir(d);
}

SaveBlock save_blocker(const std::string& path) {
    SaveBlock block;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            block.error = EISDIR;
            return block;
        }
        // The user's own rights (the effective ones), as a write of the file would meet them.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            block.error = errno;
            return block;
        }
    }
    const std::string dir = split_path(path).dir;
    if (::faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        block.error = errno;
        block.directory = true;
    }
    return block;
}

bool backup_copy(const std::string& path, const std::string& backup) {
    const std::string from = link_target(resolve_existing(path));
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = ERROR_NOT_REGULAR_FILE;
        return false;
    }
    remove_stale_temporaries(backup);
    std::string temp = temporary_prefix(backup) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // A hard link shares the file's bytes at no cost; where the file system has none, the bytes
    // are copied. Either way the name is put in place by one rename.
    bool ok;
    ::close(fd);
    ::unlink(temp.c_str());
    if (::link(from.c_str(), temp.c_str()) == 0) {
        ok = true;
    } else {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ok = fd >= 0 && copy_into(from, fd);
        int error = errno;
        if (fd >= 0) ::close(fd);
        errno = error;
    }
    if (ok && ::rename(temp.c_str(), backup.c_str()) == 0) {
        // When the backup is already a link to the file (a save stopped after its backup was
        // made), the rename does nothing and the temporary name is still there.
        ::unlink(temp.c_str());
        sync_directory(split_path(backup).dir);
        return true;
    }
    int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(resolve_existing(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(resolve_existing(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool remove_file(const std::string& path) { return ::unlink(resolve_existing(path).c_str()) == 0; }

bool rename_file(const std::string& from, const std::string& to) {
    // Only the source is matched without regard to case; the new name is used as typed.
    return ::rename(resolve_existing(from).c_str(), to.c_str()) == 0;
}

std::string system_error_text(const char* label, int error_number) {
    const char* text = error_number == ERROR_NOT_REGULAR_FILE ? "Not a regular file"
                       : error_number == ERROR_SYMBOLIC_LINK  ? "Is a symbolic link"
                                                              : std::strerror(error_number);
    return std::string(label) + ": " + text;
}

std::string config_directory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    // base cannot be empty here, as both branches above put text in it, so back() is valid.
    if (base.back() != '/') base += '/';
    return base + "orbiteer/";
}

bool make_directories(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        // Each prefix that ends in '/' is created in turn, then the whole: "a/b" makes "a/" and
        // "a/b". The i > 0 test skips the root of an absolute path.
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST was accepted above, and mkdir also gives it for a plain file of that name, so the
    // result is checked here.
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

AtomicFile::~AtomicFile() { atomic_discard(*this); }

bool atomic_open(AtomicFile& file, const std::string& target, char* buffer, size_t size) {
    atomic_discard(file);
    file.target = target;
    file.error = 0;
    file.direct = false;
    // Only the file itself is refused here: a directory that takes no new file fails at the
    // temporary's creation with the system's own reason.
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (SaveBlock block = save_blocker(target); block.error && !block.directory) {
            errno = block.error;
            return false;
        }
    }
    remove_stale_temporaries(target);
    std::string temp = temporary_prefix(target) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    auto give_up = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        return false;
    };
    // A new file gets the usual permissions, an existing one keeps its own: a new file that
    // cannot have them would change who may read the data, so the save fails.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return give_up(errno);
    // The owner too, where the system lets this user give the file away (as root it does).
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* kept by the user who saves */
        }
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) return give_up(errno);
    if (buffer) std::setvbuf(stream, buffer, _IOFBF, size);
    file.stream = stream;
    file.temp = temp;
    return true;
}

bool output_open(AtomicFile& file, const std::string& path, bool append, char* buffer, size_t size,
                 unsigned rules) {
    atomic_discard(file);
    file.error = 0;
    file.direct = false;
    struct stat st;
    std::string target = path;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (rules & NO_LINK) {
            errno = ERROR_SYMBOLIC_LINK;
            return false;
        }
        target = link_target(path);
    }
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A printer or a pipe takes the text as it comes.
        if (!(rules & ANY_KIND)) {
            errno = ERROR_NOT_REGULAR_FILE;
            return false;
        }
        std::FILE* f = open_buffered(target, append ? "a" : "w", buffer, size, rules);
        if (!f) return false;
        file.stream = f;
        file.target = target;
        file.direct = true;
        return true;
    }
    if (!atomic_open(file, target, buffer, size)) return false;
    if (!append || !exists) return true;
    int in = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool copied = in >= 0 && copy_bytes(in, ::fileno(file.stream)) &&
                        std::fseek(file.stream, 0, SEEK_END) == 0;
    const int error = errno;
    if (in >= 0) ::close(in);
    if (!copied) {
        atomic_discard(file);
        errno = error;
        return false;
    }
    return true;
}

bool atomic_write(AtomicFile& file, const void* data, size_t size) {
    if (!file.stream) return false;
    if (size == 0) return true;
    if (std::fwrite(data, 1, size, file.stream) != size) {
        // Only the first error is kept. atomic_commit finds it and refuses the rename, so a caller
        // may check the commit alone.
        if (!file.error) file.error = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool atomic_commit(AtomicFile& file) {
    if (!file.stream) {
        errno = file.error ? file.error : EBADF;
        return false;
    }
    int error = file.error;
    if (std::fflush(file.stream) != 0 && !error) error = errno;
    if (file.direct) {
        if (std::fclose(file.stream) != 0 && !error) error = errno;
        file.stream = nullptr;
        file.direct = false;
        errno = error;
        return error == 0;
    }
    if (!error && ::fsync(::fileno(file.stream)) != 0) error = errno;
    if (std::fclose(file.stream) != 0 && !error) error = errno;
    file.stream = nullptr;
    if (!error && ::rename(file.temp.c_str(), file.target.c_str()) != 0) error = errno;
    if (!error) sync_directory(split_path(file.target).dir);
    if (error) {
        ::unlink(file.temp.c_str());
        file.temp.clear();
        file.error = error;
        errno = error;
        return false;
    }
    file.temp.clear();
    return true;
}

// Does nothing after a commit or an earlier discard, since stream and temp are empty then. Closing
// may still flush, so the caller's buffer must outlive the AtomicFile or its discard.
void atomic_discard(AtomicFile& file) {
    if (file.stream) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.temp.empty()) {
        ::unlink(file.temp.c_str());
        file.temp.clear();
    }
}
