#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

PathParts split_path(const std::string& path) {
    PathParts parts;
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    parts.dir = path.substr(0, start);
    std::string last = path.substr(start);
    size_t dot = last.find_last_of('.');
    if (dot == std::string::npos) {
        parts.name = last;
    } else {
        parts.name = last.substr(0, dot);
        parts.ext = last.substr(dot);
    }
    return parts;
}

std::string build_path(const PathParts& parts) {
    return parts.dir + parts.name + parts.ext;
}

std::string upper_file_part(const std::string& path) {
    PathParts parts = split_path(path);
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

std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size,
                         unsigned rules) {
    const bool write = mode[0] == 'w';
    const bool append = mode[0] == 'a';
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
    if (::fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode) && !(rules & ANY_KIND)) error = ERROR_NOT_REGULAR_FILE;
    else if (write && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) error = errno;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    std::FILE* f = error ? nullptr : ::fdopen(fd, mode);
    if (!f) {
        if (!error) error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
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
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string link_target(const std::string& path) {
    std::string current = path;
    // A chain of links is followed to its end; a loop is given up after as many steps as the
    // system itself allows.
    for (int step = 0; step < 40; ++step) {
        char target[4096];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) return current;
        target[n] = 0;
        std::string next = target;
        if (next.empty()) return current;
        if (next[0] != '/') next = split_path(current).dir + next;
        current = next;
    }
    return path;
}

namespace {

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
    char block[65536];
    for (;;) {
        ssize_t got = ::read(in, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(in);
            errno = error;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(fd, block + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                error = errno;
                ::close(in);
                errno = error;
                return false;
            }
            done += put;
        }
    }
    ::close(in);
    return ::fsync(fd) == 0;
}

}  // namespace

bool backup_copy(const std::string& path, const std::string& backup) {
    const std::string from = link_target(resolve_existing(path));
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = ERROR_NOT_REGULAR_FILE;
        return false;
    }
    PathParts parts = split_path(backup);
    std::string temp = parts.dir + "." + parts.name + parts.ext + ".XXXXXX";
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
    if (base.back() != '/') base += '/';
    return base + "orbiteer/";
}

bool make_directories(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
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
    PathParts parts = split_path(target);
    std::string pattern = parts.dir + "." + parts.name + parts.ext + ".XXXXXX";
    std::string temp = pattern;
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // A new file gets the usual permissions, an existing one keeps its own.
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    // The owner too, where the system lets this user give the file away (as root it does).
    if (::stat(target.c_str(), &st) == 0 &&
        (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* kept by the user who saves */
        }
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    if (buffer) std::setvbuf(stream, buffer, _IOFBF, size);
    file.stream = stream;
    file.temp = temp;
    return true;
}

bool atomic_write(AtomicFile& file, const void* data, size_t size) {
    if (!file.stream) return false;
    if (size == 0) return true;
    if (std::fwrite(data, 1, size, file.stream) != size) {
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
    if (!error && ::fsync(::fileno(file.stream)) != 0) error = errno;
    if (std::fclose(file.stream) != 0 && !error) error = errno;
    file.stream = nullptr;
    if (!error && ::rename(file.temp.c_str(), file.target.c_str()) != 0) error = errno;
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
