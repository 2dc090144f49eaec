// The stripped database for another trader, through the whole program: the user's MINE.DAT is
// loaded, a copy written from the Modify Database menu, and the copy read back, loaded as a
// database of its own and merged into other databases.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/exchange_fixture.h"
#include "platform/files.h"
#include "screens/strip_screens.h"
#include "support/run_state.h"
#include "support/scripted_console.h"

namespace {

using namespace exchange;

const Notes USER_NOTES = {{7, "seven"}, {9, "the stardock"}, {500, "five hundred"}};

// The user's universe: warps, ports with their trading status, the Stardock at 9, a bust at 50,
// an avoid at 40, fighters and mines at 7, the game and ship facts, dead-end facts.
Database user_universe() {
    Database db = fresh_image();
    set_warps(db, 1, {2, 9}, true);
    set_warps(db, 2, {1}, true);
    set_warps(db, 9, {1}, false);
    set_port(db, 2, 1, SF_SELLS_EQUIPMENT, true);
    set_port(db, 9, 9, 0, true);
    db.sectors[9].flags |= SF_STARDOCK | SF_SPACE_LANE;  // on the lane from 1, as sector 1 is
    set_port(db, 50, 3, SF_SELLS_FUEL, true);
    db.sectors[50].busted_date = GameDate{1993, 10, 3};
    db.sectors[40].flags |= SF_AVOID;
    db.sectors[7].fighters = 250;
    db.sectors[7].fighter_mode = 'D';
    db.sectors[7].mines = 3;
    db.sectors[2].reserved_36[1] = 0x5A;
    SectorRecord& summary = summary_record(db);
    summary.fighters = 1;
    summary.mines = 1;
    summary.warps[0] = 2;  // dead ends found
    summary.dead_end_depth = 3;
    DatabaseHeader& h = db.header;
    set_game_facts(h);
    h.citadel_pct = 30;
    // The clock says 03/15/1993: the next clearing (set_game_facts) is still to come.
    h.last_clear = GameDate{1993, 6, 3};
    h.reserved_66[3] = 0x11;
    h.reserved_82[0] = 0xAB;
    h.reserved_82[19] = 0xCD;
    return db;
}

// What the copy of user_universe() holds: everything but the user's own facts.
Database stripped_universe(bool busted) {
    Database db = user_universe();
    std::memset(db.header.stats_date, 0, sizeof db.header.stats_date);
    db.header.ship_flags = 0;
    std::memset(db.header.reserved_82, 0, sizeof db.header.reserved_82);
    for (uint16_t s : {2, 9, 50}) {
        SectorRecord& r = db.sectors[s];
        r.flags &= uint16_t(~SF_PORT_KNOWN);
        r.fuel_qty = r.organics_qty = r.equipment_qty = 0;
        r.fuel_pct = r.organics_pct = r.equipment_pct = 0;
    }
    db.sectors[40].flags &= uint16_t(~SF_AVOID);
    db.sectors[7].fighters = 0;
    db.sectors[7].fighter_mode = 0;
    db.sectors[7].mines = 0;
    summary_record(db).fighters = 0;
    summary_record(db).mines = 0;
    if (!busted) db.sectors[50].busted_date = GameDate{};
    return db;
}

void write_user(ProgramRun& s) { write_database_file(s, "MINE.DAT", user_universe(), USER_NOTES); }

// Loads MINE.DAT, opens the strip menu, types the keys there, quits it and leaves.
void run_strip(ProgramRun& s, const std::string& keys) {
    s.run({"mine"}, into_modify_menu() + "o" + ENTER + keys + "q" + ENTER + save_and_exit());
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
}

std::string create(const std::string& name) { return "c" + ENTER + name + ENTER; }

TEST(Strip, DefaultsLeaveOutTheUsersOwnFacts) {
    ProgramRun s;
    write_user(s);
    const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
    run_strip(s, create("STRIP.DAT") + ENTER);

    EXPECT_EQ(read_file_bytes(s.work.file("STRIP.DAT")),
              database_file_bytes(stripped_universe(false)));
    const std::string t = script::transcript();
    EXPECT_NE(t.find("Stripped database menu:\r\n\r\n  Automatically included:\r\n\n"
                     "     Game information except stats date\r\n"
                     "     Sector information except avoids\r\n"
                     "     Port information except known/unknown status\r\n"
                     "\n  Selectively included:\r\n\n"
                     "     (B)usted  : No\r\n"
                     "     (N)otes   : None\r\n"
                     "   \n  (C)reate stripped database\r\n"
                     "     (Q)uit this menu\r\n"
                     "\nYour selection? "),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\nEnter file name for stripped database: STRIP.DAT\r\n"
                     "\nPreparing data ...\r\nSaving data to disk: STRIP.DAT\r\nSave complete.\r\n"
                     "\r\n" +
                     MENU_PAUSE),
              std::string::npos)
        << t;
    // The pause after the copy only: Q leaves the strip menu without one, and the user's own
    // database was not changed, so it is not offered for saving.
    EXPECT_EQ(occurrences(t, MENU_PAUSE), 1);
    EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos);
    EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
}

TEST(Strip, ChoicesOfNotesAndBustedDates) {
    struct Case {
        const char* what;
        std::string keys;     // at the strip menu, before the copy
        std::string answers;  // to "Include this note?"
        const char* shown;    // the menu's line of choices
        Notes notes;
        bool busted;
    };
    const Case cases[] = {
        {"all notes", "n" + ENTER + "a" + ENTER, "", "(N)otes   : All", USER_NOTES, false},
        {"individual notes",
         "n" + ENTER + "i" + ENTER,
         "y" + ENTER + "n" + ENTER + "y" + ENTER,
         "(N)otes   : Individual",
         {{7, "seven"}, {500, "five hundred"}},
         false},
        {"all, then none again",
         "n" + ENTER + "a" + ENTER + "n" + ENTER + "n" + ENTER,
         "",
         "(N)otes   : None",
         {},
         false},
        {"busted dates", "b" + ENTER, "", "(B)usted  : Yes", {}, true},
        {"busted dates twice", "b" + ENTER + "b" + ENTER, "", "(B)usted  : No", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_user(s);
        run_strip(s, c.keys + create("STRIP.DAT") + c.answers + ENTER);
        EXPECT_EQ(read_file_bytes(s.work.file("STRIP.DAT")),
                  database_file_bytes(stripped_universe(c.busted), c.notes));
        const std::string t = script::transcript();
        EXPECT_NE(t.find(std::string(c.shown) + "\r\n"), std::string::npos) << t;
        if (!c.answers.empty()) {
            EXPECT_NE(t.find("\n     7     seven\r\n\nInclude this note? [y/N] "),
                      std::string::npos)
                << t;
            EXPECT_EQ(occurrences(t, "Include this note?"), 3);
        }
        EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos);
    }
}

// The copy loads as a database of its own and merges: into a new database it brings the warps,
// ports and notes; into the user's own it finds nothing new.
TEST(Strip, TheCopyLoadsAndMerges) {
    TempDir dir;
    const std::string strip = dir.file("STRIP.DAT");
    {
        ProgramRun s;
        write_user(s);
        run_strip(s, "n" + ENTER + "a" + ENTER + create(strip) + ENTER);
    }
    {
        ProgramRun s;
        s.run({strip}, ENTER + "x" + ENTER);
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_NE(script::transcript().find("Load complete."), std::string::npos);
    }
    {
        // A new database starts in the Modify Database menu.
        ProgramRun s;
        s.run({"other"}, "y" + ENTER + ENTER + "t" + ENTER + strip + ENTER + "y" + ENTER + "y" +
                             ENTER + "y" + ENTER + ENTER + save_and_exit());
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript();
        EXPECT_NE(t.find("Merge complete with 0 errors and 0 warnings.\r\n"
                         "Copied information for 3 sectors, 3 ports, and 3 notes.\r\n"),
                  std::string::npos)
            << t;
        const Loaded other = load(s.work.file("OTHER.DAT"));
        const Database user = user_universe();
        for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i) {
            SCOPED_TRACE(i);
            const SectorRecord &have = other.sector(i), &want = user.sectors[i];
            ASSERT_EQ(have.warp_count, want.warp_count);
            EXPECT_EQ(std::memcmp(have.warps, want.warps, sizeof want.warps), 0);
            EXPECT_EQ(have.flags & (SF_PORT | SF_STARDOCK), want.flags & (SF_PORT | SF_STARDOCK));
            EXPECT_EQ(have.port_class, want.port_class);
            EXPECT_EQ(other.note(i).has_value(), i == 7 || i == 9 || i == 500);
        }
        EXPECT_EQ(other.note(9), "the stardock");
    }
    {
        ProgramRun s;
        write_user(s);
        s.run({"mine"}, into_modify_menu() + "t" + ENTER + strip + ENTER + ENTER + save_and_exit());
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript();
        EXPECT_NE(t.find("Merge complete with 0 errors and 0 warnings.\r\n"
                         "Copied information for 0 sectors, 0 ports, and 0 notes.\r\n"),
                  std::string::npos)
            << t;
        EXPECT_EQ(t.find("Their database has a note"), std::string::npos);
        EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos);
    }
}

// The copy never goes into the user's own database file, under whatever name it is reached;
// another file that exists is overwritten only when the user says so.
TEST(Strip, FileNames) {
    struct Case {
        const char* what;
        std::string typed;
        bool own;            // refused as the user's own file
        const char* answer;  // to the overwrite question; nullptr: none asked
        bool written;        // OTHER.DAT holds the copy afterwards
    };
    const Case cases[] = {
        {"the same name", "MINE.DAT", true, nullptr, false},
        {"in lower case", "mine.dat", true, nullptr, false},
        {"without its extension", "mine", true, nullptr, false},
        {"with its directory", "./sub/../MINE.DAT", true, nullptr, false},
        {"a link to it", "LINK.DAT", true, nullptr, false},
        {"another file, kept", "OTHER.DAT", false, "n", false},
        {"another file, overwritten", "OTHER.DAT", false, "y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_user(s);
        ASSERT_EQ(::mkdir(s.work.file("sub").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("MINE.DAT", s.work.file("LINK.DAT").c_str()), 0);
        write_file_text(s.work.file("OTHER.DAT"), "old");
        const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
        std::string keys = create(c.typed);
        if (c.answer) keys += c.answer + ENTER;
        if (c.own || c.written) keys += ENTER;  // the pause after the message or the copy
        run_strip(s, keys);
        const std::string t = script::transcript();
        EXPECT_EQ(t.find("** ERROR ** That is the file of your own database.\r\n"
                         "            The stripped database needs a name of its own.\r\n") !=
                      std::string::npos,
                  c.own)
            << t;
        EXPECT_EQ(t.find("File already exists, overwrite? [y/N] ") != std::string::npos,
                  c.answer != nullptr);
        EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
        EXPECT_EQ(read_file_text(s.work.file("OTHER.DAT")) != "old", c.written);
    }
}

// The name typed for the copy: without an extension it is named as a database is, so that the
// other trader's `orbiteer gift` finds it; with one it is the user's own; a file that exists
// under another case is the one asked about and written. The save names the file it wrote.
TEST(Strip, TheCopyIsNamedAsADatabase) {
    struct Case {
        const char* what;
        std::string typed;
        const char* written;  // the file that holds the copy afterwards
        bool exists;          // written.. there before, so the overwrite question comes
    };
    const Case cases[] = {
        {"a plain name", "gift", "GIFT.DAT", false},
        {"in a directory", "Sub/gift", "Sub/GIFT.DAT", false},
        {"with an extension", "gift.bin", "gift.bin", false},
        {"a file in another case", "old", "old.dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_user(s);
        ASSERT_EQ(::mkdir(s.work.file("Sub").c_str(), 0755), 0);
        write_file_text(s.work.file("old.dat"), "old");
        run_strip(s, create(c.typed) + (c.exists ? "y" + ENTER : "") + ENTER);
        EXPECT_EQ(read_file_bytes(s.work.file(c.written)),
                  database_file_bytes(stripped_universe(false)));
        if (c.typed != c.written) {
            EXPECT_FALSE(std::filesystem::exists(s.work.file(c.typed)));
        }
        const std::string t = script::transcript();
        EXPECT_NE(t.find("\nPreparing data ...\r\nSaving data to disk: " + std::string(c.written) +
                         "\r\nSave complete.\r\n"),
                  std::string::npos)
            << t;
        EXPECT_EQ(t.find("File already exists, overwrite? [y/N] ") != std::string::npos, c.exists);
    }
}

// A copy that cannot be written names the file it was meant for.
TEST(Strip, AFailedCopyNamesItsFile) {
    ProgramRun s;
    write_user(s);
    run_strip(s, create("nowhere/gift") + ENTER);
    const std::string t = script::transcript();
    EXPECT_NE(t.find("** ERROR ** Unable to open the file for writing.\r\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find("DATA NOT SAVED: nowhere/GIFT.DAT\r\n"), std::string::npos) << t;
}

// A new database has no file yet: its name is refused all the same, before the first save.
TEST(Strip, TheNameOfANewDatabaseIsRefused) {
    ProgramRun s;
    s.run({"new"}, "y" + ENTER + ENTER + "o" + ENTER + create("new.dat") + ENTER + "q" + ENTER +
                       save_and_exit());
    ASSERT_EQ(s.exit_code, 0);
    EXPECT_NE(script::transcript().find("** ERROR ** That is the file of your own database."),
              std::string::npos);
    EXPECT_FALSE(file_exists(s.work.file("new.dat")));
    EXPECT_FALSE(file_exists(s.work.file("NEW.DAT")));
}

// The copy of a universe of another size than 1,000 keeps its size and its notes up to the last
// sector, and is saved in the file of that size (version 2.0).
TEST(Strip, TheCopyKeepsTheUniversesSize) {
    TempDir dir;
    fresh_run_with_database();
    active_session().paths.database = dir.file("MINE.DAT");
    Universe& u = main_universe();
    u.resize(5000);
    set_warps(active_session().image(), 5000, {4999}, true);
    active_session().image().sectors[5000].flags |= SF_AVOID;
    u.set_note(5000, "the last sector");
    const std::string name = dir.file("STRIP.DAT");
    script::reset();
    script::keys("n\ra\rc\r" + name + "\r\rq\r");
    strip_command(active_session());
    const std::vector<uint8_t> file = read_file_bytes(name);
    ASSERT_GT(file.size(), 68u) << script::transcript();
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 12, file.begin() + 16), f32le(2.0f));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 64, file.begin() + 68),
              (std::vector<uint8_t>{0x88, 0x13, 40, 0}));
    const Loaded copy = load(name);
    EXPECT_EQ(copy.image->sector_count(), 5000);
    EXPECT_EQ(copy.sector(5000).warps[0], 4999);
    EXPECT_FALSE(copy.sector(5000).flags & SF_AVOID);
    EXPECT_EQ(copy.note(5000), "the last sector");
    fresh_run();
}

}  // namespace
