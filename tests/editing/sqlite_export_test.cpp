// The SQLite copy of the database: queries on the exported file against the database it came
// from (a small universe of every kind of fact, and a generated one of 30,000 sectors), the
// README's example queries, an old file replaced whole, and the files that cannot be written.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "capgen/image.h"
#include "capgen/universe.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "database/port_classes.h"
#include "database/progress.h"
#include "editing/sqlite_export.h"
#include "navigation/deadends.h"
#include "platform/sqlite.h"
#include "support/file_limit.h"
#include "support/own_universe.h"
#include "support/test_dirs.h"

namespace {

// The README's "ports that sell equipment within 5 hops of 1".
const char* const EQUIPMENT_WITHIN_5_HOPS =
    "WITH RECURSIVE reach(sector, hops) AS ("
    "  SELECT 1, 0"
    "  UNION"
    "  SELECT w.to_sector, r.hops + 1"
    "  FROM reach AS r JOIN warps AS w ON w.from_sector = r.sector"
    "  WHERE r.hops < 5"
    ") "
    "SELECT p.sector, MIN(r.hops) AS hops, p.type, p.equipment_qty "
    "FROM reach AS r JOIN ports AS p ON p.sector = r.sector "
    "WHERE p.sells_equipment = 1 "
    "GROUP BY p.sector "
    "ORDER BY hops, p.sector";
// The README's "sectors with my fighters".
const char* const MY_FIGHTERS =
    "SELECT sector, fighters, fighter_mode FROM deployments WHERE fighters > 0 ORDER BY sector";

// The rows of a query, a line each, the columns joined by '|' and NULL written so.
std::string rows(SqlDatabase& db, const std::string& sql) {
    // A query that fails gives its error as text, so it shows up as a difference from the expected
    // rows and the other queries still run.
    SqlStatement st;
    if (!st.prepare(db, sql.c_str())) return "error: " + db.error();
    std::string out;
    SqlStep step;
    while ((step = st.step()) == SqlStep::Row) {
        for (int c = 0; c < st.column_count(); ++c) {
            // The separator goes before every column but the first, so a row has none at its end:
            // a 7, a NULL and a 12 become "7|NULL|12".
            if (c) out += '|';
            out += st.column_is_null(c) ? "NULL" : st.column_text(c);
        }
        out += '\n';
    }
    // The loop also ends on an error, so the last step tells which it was. Rows read before an
    // error are kept in front of its message.
    return step == SqlStep::Done ? out : out + "error: " + db.error();
}

// Bit k of one_way belongs to the warp in slot k, so 0b10 marks the second warp. Slots beyond the
// list are not cleared, which suits the fresh records it is used on.
void set_warps(Database& db, uint16_t s, std::vector<uint16_t> warps, uint8_t one_way = 0) {
    SectorRecord& r = db.sectors[s];
    for (size_t k = 0; k < warps.size(); ++k) r.warps[k] = warps[k];
    r.warp_count = uint8_t(warps.size());
    r.one_way_mask = one_way;
}

// A universe with one of every kind of fact the tables hold.
void fill_small(Universe& u) {
    Database& db = u.edit_image(CHANGE_ALL);
    DatabaseHeader& h = db.header;
    // A float cannot hold 1.03 exactly, yet the game table is expected to give 1.03, so the export
    // has to round the value on its way out.
    h.game_version = 1.03f;
    h.game_flags = GF_REGISTERED;
    h.planets = 9;
    h.citadel_pct = 44;
    h.citadels = 4;
    h.game_days = 300;
    std::snprintf(h.stats_date, sizeof h.stats_date, "10:00:00 PM Fri Nov 25, 2017");
    // The order is year, day, month, so this is 2017-11-20 in the table. The empty date after it
    // must come out as NULL and not as a date of zeros.
    h.last_clear = GameDate{2017, 20, 11};
    h.next_clear = GameDate{};
    h.ship_flags = SHIP_TRANSWARP;
    // Record 0 is not a sector. The sectors table must hold 1000 rows starting at 1, so this mark
    // may not produce a row there.
    db.sectors[0].flags |= SF_DEAD_END;

    // Sectors 1, 2, 3 and 5 get 2, 2, 1 and 1 warps, the "4 with warps, 6 warps" of the export's
    // message. Sectors 1 to 4 are its four ports.
    set_warps(db, 1, {2, 3});
    db.sectors[1].flags |= SF_EXPLORED;  // a class 0 port on the space lane, as in a new database
    set_warps(db, 2, {1, 3}, 0b10);      // 2 -> 3 has no way back
    SectorRecord& two = db.sectors[2];
    two.flags = SF_EXPLORED | SF_PORT | SF_PORT_KNOWN | SF_SELLS_EQUIPMENT;
    two.port_class = 1;
    two.fuel_qty = 1200, two.fuel_pct = 40, two.organics_qty = 800, two.organics_pct = 30;
    two.equipment_qty = 2500, two.equipment_pct = 90;
    two.busted_date = GameDate{2017, 22, 11};
    two.fighters = 500, two.fighter_mode = 'T', two.mines = 3;
    set_warps(db, 3, {1});
    SectorRecord& three = db.sectors[3];
    three.flags = SF_BACK_DOOR | SF_PORT | SF_SELLS_FUEL;  // unexplored, its status unknown
    three.port_class = 3;
    three.fuel_qty = 7;  // a stray amount of a port whose status is unknown is no amount
    // The status of this port is known, so its amounts are written as 0, where the ports of
    // unknown status get NULL.
    db.sectors[4].flags = SF_STARDOCK | SF_PORT | SF_PORT_KNOWN | SF_NO_WARP_CHECK;
    db.sectors[4].port_class = 9;
    // Sector 6 has no warp back, but the one-way mask is left at 0 and the table is expected to
    // say 0. The export takes the mark from the record and does not work it out from the warps.
    set_warps(db, 5, {6});
    db.sectors[5].flags = SF_EXPLORED | SF_DEAD_END;
    db.sectors[5].dead_end_depth = 2;
    db.sectors[6].fighters = 1;  // a mode byte of 0 beside fighters: not determined
    // Mines without fighters: the row has a count of 0 and a NULL mode, which differs from the
    // "unknown" of sector 6.
    db.sectors[7].mines = 12;
    db.sectors[7].flags = SF_AVOID;
    db.sectors[999].flags = SF_AVOID;
    // The notes hold quotes, a piece of SQL, percent and backslash characters, a two-byte UTF-8
    // letter and a tab, and one has the full length allowed. All must come back unchanged, so none
    // may be read as part of a statement or a format.
    u.set_note(2, "It's \"here\"; DROP TABLE notes; --");
    u.set_note(3, "100% %s \\ \xC3\xA9 | tab\there");
    u.set_note(1000, std::string(NOTE_MAX_CHARS, 'x'));
}

TEST(SqliteExport, TablesHoldWhatTheDatabaseHolds) {
    TempDir dir;
    OwnUniverse own(allocate_database());
    fill_small(own.u);
    const std::string path = dir.file("GAME.DB");
    // The last argument names the user's own database, which the export refuses to write over. No
    // such file exists in this test.
    const ExchangeResult r = export_sqlite(own.u, path, dir.file("GAME.DAT"));
    ASSERT_EQ(int(r.status), int(ExchangeStatus::Done)) << r.reason;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text,
              "Wrote 1000 sectors (4 with warps, 6 warps), 4 ports and 3 notes to " + path + ".");

    SqlDatabase db;
    ASSERT_TRUE(db.open(path, true)) << db.error();
    struct Case {
        std::string sql, want;
    };
    // Most tables are read with SELECT *, so the order and number of their columns are fixed here
    // too, and a new column means new expected rows.
    const Case cases[] = {
        {"PRAGMA user_version", "1\n"},
        {"PRAGMA application_id", std::to_string(SQLITE_APPLICATION_ID) + "\n"},
        {"SELECT * FROM game",
         "1000|1.03|1|9|44|4|10:00:00 PM Fri Nov 25, 2017|300|2017-11-20|NULL|1\n"},
        {"SELECT * FROM ship", "1|0\n"},
        {"SELECT COUNT(*), SUM(warps) FROM sectors", "1000|6\n"},
        {"SELECT * FROM sectors WHERE sector <= 7 OR sector = 1000",
         "1|1|2|1|0|0|0|NULL|0\n"
         "2|1|2|0|0|0|0|NULL|0\n"
         "3|0|1|0|0|1|0|NULL|0\n"
         "4|0|0|0|1|0|0|NULL|1\n"
         "5|1|1|0|0|0|1|2|0\n"
         "6|0|0|0|0|0|0|NULL|0\n"
         "7|0|0|0|0|0|0|NULL|0\n"
         "1000|0|0|0|0|0|0|NULL|0\n"},
        {"SELECT * FROM warps ORDER BY from_sector, slot",
         "1|1|2|0\n1|2|3|0\n2|1|1|0\n2|2|3|1\n3|1|1|0\n5|1|6|0\n"},
        {"SELECT from_sector FROM warps WHERE to_sector = 3 ORDER BY 1", "1\n2\n"},
        {"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'warps' ORDER BY 1",
         "warps_from\nwarps_to\n"},
        {"SELECT * FROM ports ORDER BY sector",
         "1|0|HFS|NULL|NULL|NULL|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
         "2|1|BBS|0|0|1|1|1200|40|800|30|2500|90|2017-11-22\n"
         "3|3|SBB|1|0|0|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
         "4|9|BBB|0|0|0|1|0|0|0|0|0|0|NULL\n"},
        {"SELECT * FROM deployments ORDER BY sector", "2|500|toll|3\n6|1|unknown|0\n7|0|NULL|12\n"},
        {MY_FIGHTERS, "2|500|toll\n6|1|unknown\n"},
        {"SELECT * FROM avoids ORDER BY sector", "7\n999\n"},
        {"SELECT sector, note FROM notes ORDER BY sector",
         "2|It's \"here\"; DROP TABLE notes; --\n3|100% %s \\ \xC3\xA9 | tab\there\n1000|" +
             std::string(NOTE_MAX_CHARS, 'x') + "\n"},
        {EQUIPMENT_WITHIN_5_HOPS, "2|1|BBS|2500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(db, c.sql), c.want);
    }
}

// The ports that sell equipment within five hops of sector 1, by a walk over the records: the
// sector and its hops, as the README's query lists them.
std::string equipment_within_5_hops(const Database& db) {
    // -1 marks a sector not reached yet. The vector has a place for record 0 as well, so sector
    // numbers serve as indexes directly.
    std::vector<int> hops(db.sectors.size(), -1);
    std::vector<uint16_t> queue{1};
    hops[1] = 0;
    // A breadth-first walk: the queue grows while it is read, so it is gone through by index, as
    // push_back may move its elements.
    for (size_t i = 0; i < queue.size(); ++i) {
        const SectorRecord& r = db.sectors[queue[i]];
        // A sector five hops away is still part of the result but its warps are not followed, as
        // with the query's r.hops < 5.
        if (hops[queue[i]] == 5) continue;
        for (int k = 0; k < r.warp_count; ++k)
            if (hops[r.warps[k]] < 0) {
                // The first visit is by a shortest way, so the value is never replaced. It matches
                // the MIN(r.hops) of the query, which may meet a sector at several distances.
                hops[r.warps[k]] = hops[queue[i]] + 1;
                queue.push_back(r.warps[k]);
            }
    }
    // The key is hops first and then sector, so the map's own order is the ORDER BY of the query.
    std::map<std::pair<int, uint16_t>, unsigned> found;
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        const SectorRecord& r = db.sectors[s];
        // Class 0 is left out because the ports table has NULL for its trades, which the condition
        // sells_equipment = 1 does not match.
        if (hops[s] >= 0 && (r.flags & SF_PORT) && r.port_class != 0 &&
            (r.flags & SF_SELLS_EQUIPMENT))
            found[{hops[s], s}] = r.equipment_qty;
    }
    std::string out;
    for (const auto& [at, qty] : found)
        out += std::to_string(at.second) + "|" + std::to_string(at.first) + "|" +
               std::string(port_type_text(db.sectors[at.second].port_class)) + "|" +
               std::to_string(qty) + "\n";
    return out;
}

TEST(SqliteExport, AUniverseOf30000Sectors) {
    TempDir dir;
    // The image is released from its smart pointer because OwnUniverse is given a plain pointer,
    // as with allocate_database in the other tests.
    OwnUniverse own(universe_image(make_universe(5, MOST_SECTORS)).release());
    QuietProgress quiet;
    // The dead ends are determined before the export so that the table has such marks to carry
    // over.
    determine_dead_ends(own.u, quiet);
    // Every 50th sector gets a note, 600 in all, each with an apostrophe that would end an SQL
    // string if it were pasted in.
    for (uint16_t s = 50; s <= MOST_SECTORS; s += 50) own.u.set_note(s, "n'" + std::to_string(s));
    const std::string path = dir.file("BIG.DB");
    const ExchangeResult r = export_sqlite(own.u, path, dir.file("BIG.DAT"));
    ASSERT_EQ(int(r.status), int(ExchangeStatus::Done)) << r.reason;

    const Database& image = own.u.image();
    int warps = 0, one_way = 0, ports = 0, sells_equipment = 0, fighters = 0, dead_ends = 0,
        back_doors = 0, avoids = 0;
    for (uint16_t s = 1; s <= MOST_SECTORS; ++s) {
        const SectorRecord& rec = image.sectors[s];
        warps += rec.warp_count;
        // Six warp slots use the six low bits of the mask, so 0x3F keeps those and the bits set
        // are the one-way warps of the sector.
        one_way += std::popcount(unsigned(rec.one_way_mask & 0x3F));
        ports += (rec.flags & SF_PORT) != 0;
        sells_equipment +=
            (rec.flags & SF_PORT) && rec.port_class && (rec.flags & SF_SELLS_EQUIPMENT);
        fighters += rec.fighters > 0;
        dead_ends += (rec.flags & SF_DEAD_END) != 0;
        back_doors += (rec.flags & SF_BACK_DOOR) != 0;
        avoids += (rec.flags & SF_AVOID) != 0;
    }
    // If one of these were 0, an export that lost the fact altogether would still agree with the
    // count.
    ASSERT_GT(one_way, 0);
    ASSERT_GT(dead_ends, 0);
    ASSERT_GT(fighters, 0);
    ASSERT_GT(avoids, 0);
    SqlDatabase db;
    ASSERT_TRUE(db.open(path, true)) << db.error();
    const std::pair<const char*, int> counts[] = {
        {"SELECT COUNT(*) FROM sectors", MOST_SECTORS},
        {"SELECT COUNT(*) FROM warps", warps},
        {"SELECT SUM(warps) FROM sectors", warps},
        {"SELECT COUNT(*) FROM warps WHERE one_way = 1", one_way},
        {"SELECT COUNT(*) FROM ports", ports},
        {"SELECT COUNT(*) FROM ports WHERE sells_equipment = 1", sells_equipment},
        {"SELECT COUNT(*) FROM deployments WHERE fighters > 0", fighters},
        {"SELECT COUNT(*) FROM sectors WHERE dead_end = 1", dead_ends},
        {"SELECT COUNT(*) FROM sectors WHERE back_door = 1", back_doors},
        {"SELECT COUNT(*) FROM avoids", avoids},
        {"SELECT COUNT(*) FROM notes", MOST_SECTORS / 50},
    };
    for (const auto& [sql, want] : counts) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(rows(db, sql), std::to_string(want) + "\n");
    }

    // Every warp of every sector in its slot, and every port's trades and stock.
    std::vector<std::string> from_file(MOST_SECTORS + 1u), from_image(MOST_SECTORS + 1u);
    // One string per sector, the target of each warp followed by "> " when it is one-way and by a
    // blank when not, so "2 3> " is a plain warp to 2 and a one-way warp to 3. Sorting by slot
    // makes the order count as well.
    SqlStatement st;
    ASSERT_TRUE(st.prepare(db,
                           "SELECT from_sector, to_sector, one_way FROM warps ORDER BY "
                           "from_sector, slot"));
    while (st.step() == SqlStep::Row)
        from_file[size_t(st.column_int(0))] +=
            std::to_string(st.column_int(1)) + (st.column_int(2) ? "> " : " ");
    for (uint16_t s = 1; s <= MOST_SECTORS; ++s)
        for (int k = 0; k < image.sectors[s].warp_count; ++k)
            from_image[s] += std::to_string(image.sectors[s].warps[k]) +
                             ((image.sectors[s].one_way_mask >> k) & 1 ? "> " : " ");
    // Compared inside EXPECT_TRUE so that a failure does not print 30,000 strings.
    EXPECT_TRUE(from_file == from_image);
    ASSERT_TRUE(st.prepare(db,
                           "SELECT sector, class, sells_fuel, sells_organics, "
                           "sells_equipment, fuel_qty, organics_pct FROM ports "
                           "WHERE class <> 0"));
    int compared = 0;
    while (st.step() == SqlStep::Row) {
        const SectorRecord& rec = image.sectors[size_t(st.column_int(0))];
        SCOPED_TRACE(st.column_int(0));
        EXPECT_EQ(st.column_int(1), rec.port_class);
        EXPECT_EQ(st.column_int(2), (rec.flags & SF_SELLS_FUEL) != 0);
        EXPECT_EQ(st.column_int(3), (rec.flags & SF_SELLS_ORGANICS) != 0);
        EXPECT_EQ(st.column_int(4), (rec.flags & SF_SELLS_EQUIPMENT) != 0);
        EXPECT_EQ(st.column_int(5), rec.fuel_qty);
        EXPECT_EQ(st.column_int(6), rec.organics_pct);
        ++compared;
    }
    // The count shows that the loop really ran; with no rows every comparison in it would have
    // passed unseen.
    EXPECT_GT(compared, MOST_SECTORS / 3);
    const std::string near = equipment_within_5_hops(image);
    // Two empty results would agree as well, so the walk has to have found some port first.
    EXPECT_NE(near, "");
    EXPECT_EQ(rows(db, EQUIPMENT_WITHIN_5_HOPS), near);
}

// The names in the directory but the file's own: temporaries left behind.
std::vector<std::string> others_in(const std::string& dir, const std::string& name) {
    std::vector<std::string> found;
    // The directory gives its names in no fixed order, which does not matter while the lists
    // expected hold one name at most.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != name) found.push_back(e.path().filename().string());
    return found;
}

TEST(SqliteExport, AnOldFileIsReplacedWholeOrKeptAsItWas) {
    TempDir dir;
    OwnUniverse own(allocate_database());
    fill_small(own.u);
    const std::string path = dir.file("GAME.DB");
    const std::string own_file = dir.file("GAME.DAT");
    // The old file is not an SQLite database at all, so the export can only succeed by replacing
    // it, not by opening it.
    write_file_text(path, "an old copy");
    const ExchangeResult r = export_sqlite(own.u, path, own_file);
    ASSERT_EQ(int(r.status), int(ExchangeStatus::Done)) << r.reason;
    // The SQLite header is 16 bytes with its closing zero byte, so the length is given; without it
    // the string would end at 15.
    EXPECT_EQ(read_file_text(path).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(others_in(dir.path(), "GAME.DB"), std::vector<std::string>{});

    // Written only now, so that the refusal meets an existing file whose text would show any
    // change.
    write_file_text(own_file, "the user's own database");
    // The error is the errno value expected, 0 where the export refuses by its own rule. A
    // size_limit of 0 means that no limit is set.
    struct Case {
        const char* what;
        std::string path;
        ExchangeStatus status;
        int error;
        std::vector<std::string> lines;
        size_t size_limit = 0;
    };
    const std::string nothing = "            Nothing was written.";
    // The first name differs from GAME.DAT only in its letters' case and must still count as the
    // same file. The last case lets a file grow to 16384 bytes at most, too little for the export,
    // so it fails while writing and not at the start.
    const Case cases[] = {
        {"the user's own database",
         dir.file("game.dat"),
         ExchangeStatus::Refused,
         0,
         {"** ERROR ** That is the file of your own database; the export needs a name of its own.",
          nothing}},
        {"no such directory",
         dir.file("NO/SUCH.DB"),
         ExchangeStatus::FileError,
         ENOENT,
         {"** ERROR ** Unable to create " + dir.file("NO/SUCH.DB") + ".",
          "          : No such file or directory", nothing}},
        {"a directory",
         dir.path(),
         ExchangeStatus::FileError,
         EISDIR,
         {"** ERROR ** Unable to create " + dir.path() + ".", "          : Is a directory",
          nothing}},
        {"a disk that fills up",
         path,
         ExchangeStatus::FileError,
         EFBIG,
         {"** ERROR ** Unable to write " + path + ".", "          : File too large", nothing},
         16384},
    };
    const std::string before = read_file_text(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExchangeResult got;
        if (c.size_limit) {
            // The limit ends with this block, so it holds for the export alone and not for the
            // checks or the cases after it.
            FileSizeLimit limit(c.size_limit);
            got = export_sqlite(own.u, c.path, own_file);
        } else {
            got = export_sqlite(own.u, c.path, own_file);
        }
        EXPECT_EQ(int(got.status), int(c.status));
        EXPECT_EQ(got.error_number, c.error);
        std::vector<std::string> lines;
        for (const ExchangeMessage& m : got.messages) lines.push_back(m.text);
        EXPECT_EQ(lines, c.lines);
        // The good export from the first half of the test must survive each failure byte for byte,
        // also when the failed export was aimed at that same path.
        EXPECT_EQ(read_file_text(path), before);
        EXPECT_EQ(read_file_text(own_file), "the user's own database");
        std::vector<std::string> left = others_in(dir.path(), "GAME.DB");
        // Apart from the export only GAME.DAT may be in the directory, so a failed attempt has to
        // remove whatever it had begun to write.
        EXPECT_EQ(left, std::vector<std::string>{"GAME.DAT"});
    }
}

}  // namespace
