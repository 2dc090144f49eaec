// The size of the universe set in the Modify Database menu (its key U, not shown on the menu's
// screen): through the whole program, on a database file written for the case, read back after
// the run saved it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database.h"
#include "database/dbfile.h"
#include "session/session.h"
#include "support/program_run.h"

namespace {

const std::string ENTER = "\r";

std::string answers(const std::vector<std::string>& list) {
    std::string keys;
    for (const std::string& a : list) keys += a + ENTER;
    return keys;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(UniverseSize, TheMenusKeyGrowsTheUniverseAndNeverLosesAKnownSector) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;  // after U, up to the menu again
        const char* said;
        uint16_t saved_sectors;  // 0: no save offered
    };
    const Case cases[] = {
        {"grown after the confirmation",
         {"5000", "y", ""},
         "The universe now has 5000 sectors.",
         5000},
        {"shrunk as far as no known sector goes",
         {"600", "y", ""},
         "The universe now has 600 sectors.",
         600},
        {"the confirmation declined",
         {"5000", "n"},
         "Change the universe from 1000 to 5000 sectors",
         0},
        {"aborted with 0",
         {"0"},
         "The universe of this database has 1000 sectors, known up to sector 500.",
         0},
        {"below the game's smallest",
         {"50", ""},
         "** ERROR ** The game's universe has 100 to 30000 sectors, not 50.",
         0},
        {"below a known sector",
         {"400", ""},
         "** ERROR ** The universe cannot shrink from 1000 to 400 sectors:",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        Database image = fresh_image();
        image.sectors[500].flags |= SF_EXPLORED;
        write_file_bytes(s.work.file("SIZE.DAT"), database_file_bytes(image));
        std::string keys = ENTER + answers({"m", "u"}) + answers(c.keys) + answers({"q"});
        // Leaving the menu offers a changed database for saving.
        keys += c.saved_sectors ? answers({"y", "", "x"}) : answers({"x"});
        EXPECT_EQ(s.run({"size"}, keys), 0);
        const std::string t = script::transcript();
        EXPECT_TRUE(has(t, c.said)) << t;
        const uint16_t sectors = database_file_sectors(s.work.file("SIZE.DAT"));
        EXPECT_EQ(sectors, c.saved_sectors ? c.saved_sectors : CLASSIC_SECTORS);
        if (!c.saved_sectors) continue;
        Database back;
        NoteTable notes;
        ASSERT_EQ(read_database(s.work.file("SIZE.DAT"), back, notes).status, LoadStatus::Loaded);
        EXPECT_EQ(back.sector_count(), c.saved_sectors);
        EXPECT_EQ(notes.slot.size(), c.saved_sectors + size_t(1));
        EXPECT_TRUE(back.sectors[500].flags & SF_EXPLORED);
    }
}

// The menu's screen is the one it always was: the key is not listed.
TEST(UniverseSize, TheModifyMenusScreenDoesNotShowTheKey) {
    ProgramRun s;
    write_file_bytes(s.work.file("SIZE.DAT"), database_file_bytes(fresh_image()));
    EXPECT_EQ(s.run({"size"}, ENTER + answers({"m", "q", "x"})), 0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t, "  e(X)port a TWX export or warpspec file")) << t;
    EXPECT_FALSE(has(t, "(U)")) << t;
}

}  // namespace
