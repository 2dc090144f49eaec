#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return parts.drive + parts.dir + parts.name + parts.ext;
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
            found = parts.drive + parts.dir + entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (f && buffer) {
        bool tty = ::isatty(::fileno(f));
        std::setvbuf(f, buffer, tty ? _IOLBF : _IOFBF, size);
    }
    return f;
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(resolve_existing(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool remove_file(const std::string& path) {
    return ::unlink(resolve_existing(path).c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
    return ::rename(resolve_existing(from).c_str(), to.c_str()) == 0;
}

std::string system_error_text(const char* label, int error_number) {
    return std::string(label) + ": " + std::strerror(error_number);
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
