// The menus hold the lock of their database: a run on a database another program holds is
// refused at once with the message naming the file, and exits 3.
#include <gtest/gtest.h>

#include <string>

#include "app/database_lock.h"
#include "platform/file_lock.h"
#include "support/program_run.h"
#include "support/scripted_console.h"

namespace {

TEST(DatabaseLock, TheMenusAreRefusedADatabaseInUse) {
    ProgramRun s;
    write_file_bytes(s.work.file("GAME.DAT"), database_file_bytes(fresh_image()));
    const std::vector<uint8_t> before = read_file_bytes(s.work.file("GAME.DAT"));
    FileLock other;  // another program's lock: a lock of another open file conflicts as well
    ASSERT_EQ(other.take(s.work.file("GAME.LCK")).taken, LockTaken::Held);
    EXPECT_EQ(s.run({"GAME"}, ""), 3);
    const std::string t = script::transcript();
    EXPECT_NE(t.find("** ERROR ** The database GAME.DAT is in use by another program (process " +
                     std::to_string(getpid()) +
                     ").\r\n"
                     "            Only one program at a time may change a database; its lock is "
                     "GAME.LCK.\r\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("Loading database"), std::string::npos) << t;
    EXPECT_EQ(read_file_bytes(s.work.file("GAME.DAT")), before);

    // Once the other program is gone, the menus run and hold the lock themselves.
    other.release();
    ProgramRun again;
    write_file_bytes(again.work.file("GAME.DAT"), before);
    script::reset();
    EXPECT_EQ(again.run({"GAME"}, "\rx\r"), 0) << script::transcript();
}

}  // namespace
