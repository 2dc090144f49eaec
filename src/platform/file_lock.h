// The lock that keeps two programs from changing one database at once. It is an advisory
// write lock on a small side file beside the database (NAME.LCK), never on NAME.DAT itself:
// every save replaces NAME.DAT by renaming a new file over it, and a lock on the old file would
// stay with the old file, so that a program starting after the first save would find the new
// NAME.DAT unlocked. The side file is never replaced, and it is left in place at the end, since
// removing it could let two programs lock two different files of the same name.
//
// The lock belongs to the open file (an open file description lock where the system has them),
// so it is the kernel's: it goes when the program ends, however it ends, and a lock of a
// killed program never blocks. The holder writes its process number into the file, which a
// refused program reads to name it.
#pragma once
#include <string>

// How taking a lock went.
enum class LockTaken : unsigned char {
    Held,    // the lock is ours until release() or the end of the object
    InUse,   // another program holds it (holder names its process when known)
    NoLock,  // the side file could not be opened (e.g. a read-only directory): no lock is held
};

struct LockAttempt {
    LockTaken taken = LockTaken::NoLock;
    long holder = 0;  // InUse: the holder's process number, 0 when not known
    int error = 0;    // NoLock: the errno of the failed open
};

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    // Takes the lock on the file at path, creating it when missing, without waiting. A lock
    // already held by this object is released first.
    LockAttempt take(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
