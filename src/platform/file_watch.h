// Watching a file that another program is writing (a capture file while the game is played):
// what the file is (its device, inode and size, so that a file replaced under the same name or
// cut short is told from the same file grown), and a wait that ends when the file or its
// directory changed. The wait uses inotify; where inotify cannot be had (a file system or a
// kernel without it, or ORBITEER_FOLLOW_POLL set in the environment) it polls the file every
// POLL_INTERVAL_MS instead, and the caller looks at the file after every wait either way.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// What a name or an open file stands for now.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;

    // The same file (whatever its size now).
    bool same_file(const FileIdentity& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

// The regular file the path names now (links followed, the final part found whatever its
// case); not existing when there is none.
FileIdentity path_identity(const std::string& path);
// The file an open stream reads.
FileIdentity stream_identity(std::FILE* stream);
// Reads size bytes at offset of the stream's file into data, without moving the stream; the
// number read (fewer at the file's end or on an error).
size_t read_at(std::FILE* stream, uint64_t offset, void* data, size_t size);

inline constexpr int POLL_INTERVAL_MS = 50;

class FileWatch {
public:
    FileWatch() = default;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch() { close(); }

    // Watches the file at path and its directory (a file written anew, moved or deleted under
    // that name). Never fails: without inotify the watch polls.
    void watch(const std::string& path);
    void close();
    // A descriptor that becomes readable when the file changed, for a wait that also waits for
    // something else (the keyboard); -1 while the watch polls.
    int descriptor() const { return fd_; }
    // The longest a caller should wait before looking at the file again: -1 (no limit) with
    // inotify, POLL_INTERVAL_MS while polling.
    int wait_limit_ms() const { return fd_ < 0 ? POLL_INTERVAL_MS : -1; }
    // Waits until the file changed or timeout_ms passed (-1: no limit, 0: only looks); true
    // when it may have changed (a polling watch says so after every wait). Ends early, false,
    // when a signal came.
    bool wait(int timeout_ms);
    // Takes the events that came in without waiting, so the descriptor is quiet again.
    void drain();
    bool polling() const { return fd_ < 0; }

private:
    int fd_ = -1;
    int file_watch_ = -1;
    int dir_watch_ = -1;
    std::string path_;
};
