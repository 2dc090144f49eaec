// The lock of a database between two processes: the second is refused and told who holds it,
// the lock of a killed holder is free at once, and a lock survives the replacing of the
// database by a save, since it is on the side file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/file_lock.h"
#include "support/test_dirs.h"

namespace {

// A child process that takes the lock, says so through a pipe, and waits to be killed.
struct Holder {
    pid_t pid = -1;
    explicit Holder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            FileLock lock;
            const char taken = lock.take(path).taken == LockTaken::Held ? 'y' : 'n';
            (void)!write(ready[1], &taken, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char taken = 0;
        if (read(ready[0], &taken, 1) != 1 || taken != 'y') pid = -1;
        close(ready[0]);
    }
    void kill_it() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { kill_it(); }
};

TEST(FileLock, ASecondProcessIsRefusedUntilTheHolderDies) {
    TempDir dir;
    const std::string path = dir.file("GAME.LCK");
    Holder holder(path);
    ASSERT_GT(holder.pid, 0);

    FileLock mine;
    const LockAttempt refused = mine.take(path);
    EXPECT_EQ(refused.taken, LockTaken::InUse);
    EXPECT_EQ(refused.holder, long(holder.pid));
    EXPECT_FALSE(mine.held());

    // Killed, the holder leaves its file and its number behind, but no lock.
    holder.kill_it();
    const LockAttempt taken = mine.take(path);
    EXPECT_EQ(taken.taken, LockTaken::Held);
    EXPECT_TRUE(mine.held());
    EXPECT_EQ(read_file_text(path), std::to_string(getpid()) + "\n");
}

TEST(FileLock, TwoLocksInOneProcessConflictAndReleaseEndsTheLock) {
    TempDir dir;
    const std::string path = dir.file("GAME.LCK");
    FileLock first;
    FileLock second;
    ASSERT_EQ(first.take(path).taken, LockTaken::Held);
    EXPECT_EQ(second.take(path).taken, LockTaken::InUse);
    // A file renamed over the database beside it changes nothing for the lock.
    write_file_text(dir.file(".GAME.DAT.new"), "new");
    std::filesystem::rename(dir.file(".GAME.DAT.new"), dir.file("GAME.DAT"));
    EXPECT_EQ(second.take(path).taken, LockTaken::InUse);
    first.release();
    EXPECT_EQ(second.take(path).taken, LockTaken::Held);
}

TEST(FileLock, NoLockFileMeansNoLockAndNoRefusal) {
    TempDir dir;
    FileLock lock;
    const LockAttempt attempt = lock.take(dir.file("missing/GAME.LCK"));
    EXPECT_EQ(attempt.taken, LockTaken::NoLock);
    EXPECT_EQ(attempt.error, ENOENT);
    EXPECT_FALSE(lock.held());
}

}  // namespace
