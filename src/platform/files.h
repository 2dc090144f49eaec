// Paths and files with DOS naming on a case-sensitive file system. A path splits into its
// directory (up to and including the last '/'), name and extension (from the last '.' of the
// final part, '.' included). Names the user types keep their directory as
// typed; only the final part is upper-cased. Opening an existing file finds its final part
// without regard to case, so CAPTURE.TXT finds capture.txt. Saves go through AtomicFile, which
// never leaves a damaged file behind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct PathParts {
    std::string dir;  // "" or ends in '/'
    std::string name;
    std::string ext;  // "" or starts with '.'
};

PathParts split_path(const std::string& path);
std::string build_path(const PathParts& parts);
// The path with its final part upper-cased and the directory kept as typed.
std::string upper_file_part(const std::string& path);
// The path with its extension replaced by ext (which starts with '.').
std::string with_extension(const std::string& path, const std::string& ext);
// The name of an existing file that matches path without regard to case in the final part;
// path itself when it exists as given or nothing matches.
std::string resolve_existing(const std::string& path);
// The file a name typed at a prompt stands for, as the database's own name is made: a name
// without an extension gets ext (".DAT", ".CUS") and its final part upper-cased, the directory
// kept as typed; a name with an extension, or one that ends in '/', is kept as typed. Either
// way an existing file of that name is found whatever the case of its final part.
std::string typed_file_name(const std::string& typed, const std::string& ext);
inline constexpr size_t FILE_BUFFER_SIZE = 512;  // the buffer of every file stream

// Closes a stream held by a FilePtr.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Errors of the platform's own, reported like errno values by system_error_text.
inline constexpr int ERROR_NOT_REGULAR_FILE = 100000;  // a FIFO, a device, a directory, ...
inline constexpr int ERROR_SYMBOLIC_LINK = 100001;     // a link where none is followed

// What open_buffered accepts besides a regular file found through any links.
enum OpenRules : unsigned {
    REGULAR_FILE = 0,  // a regular file only, through symbolic links
    NO_LINK = 1,       // a name that is a symbolic link is refused
    ANY_KIND = 2,      // a device or FIFO too (a report may go to a printer or a pipe)
};

// Opens a stream with the caller's buffer (full buffering, line buffering on a terminal). mode
// is "r", "rb", "w", "wb", "a" or "ab"; "w" and "a" create a missing file. The open never waits:
// unless ANY_KIND is given, anything but a regular file (a FIFO, a device) is refused with
// errno ERROR_NOT_REGULAR_FILE; with NO_LINK a symbolic link is refused with errno
// ERROR_SYMBOLIC_LINK. nullptr with errno set on failure.
std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size,
                         unsigned rules = REGULAR_FILE);
// True when both names lead to the same existing file.
bool same_file(const std::string& a, const std::string& b);
// The file a symbolic link finally names (relative links resolved beside the link); the path
// itself when it is no link or the link leads nowhere.
std::string link_target(const std::string& path);
// Makes backup a copy of the file at path without path ever being missing: a hard link (or a
// copy where the file system has none) under a temporary name beside backup, renamed over it.
// false with errno set on failure; backup is then as it was.
bool backup_copy(const std::string& path, const std::string& backup);
// An existing file that is not a directory (case as found).
bool file_exists(const std::string& path);
// An existing directory (case as found).
bool is_directory(const std::string& path);
bool remove_file(const std::string& path);                         // errno set on failure
bool rename_file(const std::string& from, const std::string& to);  // errno set on failure
// The standard error report of the platform: "<label>: <system error text>" for errno.
std::string system_error_text(const char* label, int error_number);
// The directory for the configuration file: $XDG_CONFIG_HOME/orbiteer/ or ~/.config/orbiteer/.
std::string config_directory();
// Creates the directory (and its parents) when missing; false with errno set on failure.
bool make_directories(const std::string& dir);

// The start of the temporary names of saves of path: "." + its final part + "." beside it, to
// which six letters or digits are added. A final part too long for that within the system's
// limit of 255 bytes is cut short and given a hash of the whole part, so that the name fits and
// other files' temporaries keep names of their own.
std::string temporary_prefix(const std::string& path);
// Removes the temporaries of path (its prefix and six letters or digits, regular files) older
// than this process: those of saves a kill or a power loss cut short. A save's own temporary is
// newer than the process that made it, so a save running in another program keeps its own.
void remove_stale_temporaries(const std::string& path);
// Why a file could not be saved at path now. A file this user may not write is refused, and so
// is a directory where no new file can be made: saves replace the file by one made beside it.
struct SaveBlock {
    int error = 0;           // an errno value; 0 when the file can be saved
    bool directory = false;  // the directory refused, not the file
};
SaveBlock save_blocker(const std::string& path);

// A file written beside its target and renamed into place by commit(), so the target is
// either the old file or the whole new one. The new file keeps the mode (and, where permitted,
// the owner) of the file it replaces. stream is a normal stream with the caller's buffer. A
// file that is no regular file (a printer, a pipe: see output_open) is written straight.
struct AtomicFile {
    std::FILE* stream = nullptr;
    std::string target;
    std::string temp;
    int error = 0;        // errno of the first failure
    bool direct = false;  // stream writes the target itself: commit only closes it

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();  // an uncommitted file is discarded
};

// Opens a temporary file beside target for writing; false with errno set on failure. A target
// that is a directory (EISDIR) or that this user may not write is refused; so is a new file
// that cannot be given the old one's mode. Stale temporaries of target are removed first.
bool atomic_open(AtomicFile& file, const std::string& target, char* buffer, size_t size);
// Opens path for a file written from its start to its end (a report, a log): a new file put in
// place by atomic_commit, so a stop or a failure at any moment leaves the old file whole. With
// append the new file begins as a copy of the old one. rules as for open_buffered: with
// ANY_KIND a device or FIFO is written straight, with NO_LINK a link is refused; a directory is
// refused (EISDIR). false with errno set on failure.
bool output_open(AtomicFile& file, const std::string& path, bool append, char* buffer, size_t size,
                 unsigned rules);
// Writes size bytes; false with the error kept on failure.
bool atomic_write(AtomicFile& file, const void* data, size_t size);
// Flushes, syncs, closes and renames into place, then syncs the directory so that the new name
// lasts; false with errno set when the data did not reach the disk (the target is then
// unchanged).
bool atomic_commit(AtomicFile& file);
// Removes the temporary file without touching the target.
void atomic_discard(AtomicFile& file);
