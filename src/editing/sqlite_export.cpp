#include "editing/sqlite_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/database.h"
#include "database/port_classes.h"
#include "editing/strip.h"
#include "platform/files.h"
#include "platform/sqlite.h"
#include "platform/text.h"

namespace {

const char* const NOT_WRITTEN = "Nothing was written.";

// The database is made in memory and written out whole: it needs no journal (a failure drops
// it), and the sorts of the indexes stay in memory too.
const char* const SETTINGS =
    "PRAGMA journal_mode = OFF;"
    "PRAGMA temp_store = MEMORY;";

// The tables, as the README's "The SQLite copy of the database" describes them. Yes/no facts
// are 1 or 0, dates 'YYYY-MM-DD' text, and what is not known is NULL.
const char* const TABLES =
    "CREATE TABLE game ("
    " sectors INTEGER NOT NULL,"
    " game_version REAL,"
    " registered INTEGER NOT NULL,"
    " planets INTEGER NOT NULL,"
    " citadel_pct INTEGER NOT NULL,"
    " citadels INTEGER NOT NULL,"
    " stats_date TEXT,"
    " game_days INTEGER NOT NULL,"
    " last_clear TEXT,"
    " next_clear TEXT,"
    " dead_ends_current INTEGER NOT NULL);"
    "CREATE TABLE ship ("
    " transwarp INTEGER NOT NULL,"
    " twarp_to_tolls INTEGER NOT NULL);"
    "CREATE TABLE sectors ("
    " sector INTEGER PRIMARY KEY,"
    " explored INTEGER NOT NULL,"
    " warps INTEGER NOT NULL,"
    " space_lane INTEGER NOT NULL,"
    " stardock INTEGER NOT NULL,"
    " back_door INTEGER NOT NULL,"
    " dead_end INTEGER NOT NULL,"
    " dead_end_depth INTEGER,"
    " no_warp_check INTEGER NOT NULL);"
    "CREATE TABLE warps ("
    " from_sector INTEGER NOT NULL REFERENCES sectors,"
    " slot INTEGER NOT NULL,"
    " to_sector INTEGER NOT NULL REFERENCES sectors,"
    " one_way INTEGER NOT NULL);"
    "CREATE TABLE ports ("
    " sector INTEGER PRIMARY KEY REFERENCES sectors,"
    " class INTEGER NOT NULL,"
    " type TEXT NOT NULL,"
    " sells_fuel INTEGER,"
    " sells_organics INTEGER,"
    " sells_equipment INTEGER,"
    " status_known INTEGER NOT NULL,"
    " fuel_qty INTEGER,"
    " fuel_pct INTEGER,"
    " organics_qty INTEGER,"
    " organics_pct INTEGER,"
    " equipment_qty INTEGER,"
    " equipment_pct INTEGER,"
    " busted TEXT);"
    "CREATE TABLE deployments ("
    " sector INTEGER PRIMARY KEY REFERENCES sectors,"
    " fighters INTEGER NOT NULL,"
    " fighter_mode TEXT,"
    " mines INTEGER NOT NULL);"
    "CREATE TABLE avoids ("
    " sector INTEGER PRIMARY KEY REFERENCES sectors);"
    "CREATE TABLE notes ("
    " sector INTEGER PRIMARY KEY REFERENCES sectors,"
    " note TEXT NOT NULL);";

// The indexes of both ends of the warps, made once their rows are in (faster than keeping them
// up to date row by row), each covering the other end for the walks over the warps.
const char* const INDEXES =
    "CREATE UNIQUE INDEX warps_from ON warps (from_sector, slot, to_sector);"
    "CREATE INDEX warps_to ON warps (to_sector, from_sector);";

const char* const INSERT_GAME = "INSERT INTO game VALUES (?,?,?,?,?,?,?,?,?,?,?)";
const char* const INSERT_SHIP = "INSERT INTO ship VALUES (?,?)";
const char* const INSERT_SECTOR = "INSERT INTO sectors VALUES (?,?,?,?,?,?,?,?,?)";
const char* const INSERT_WARP = "INSERT INTO warps VALUES (?,?,?,?)";
const char* const INSERT_PORT = "INSERT INTO ports VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const INSERT_DEPLOYMENT = "INSERT INTO deployments VALUES (?,?,?,?)";
const char* const INSERT_AVOID = "INSERT INTO avoids VALUES (?)";
const char* const INSERT_NOTE = "INSERT INTO notes VALUES (?,?)";

// A failure, said as the other exports say theirs; detail is a reason without an errno.
ExchangeResult failed(ExchangeStatus status, std::string reason, int error_number,
                      const std::string& detail = std::string()) {
    return exchange_failure(status, std::move(reason), error_number, NOT_WRITTEN, detail);
}

bool yes(uint16_t flags, uint16_t bit) { return (flags & bit) != 0; }

// A date as 'YYYY-MM-DD', or NULL when none is set.
void bind_date(SqlStatement& st, int place, GameDate d) {
    if (!date_is_set(d)) return st.bind_null(place);
    st.bind_text(place, format_text("%04u-%02u-%02u", unsigned(d.year), unsigned(d.month),
                                    unsigned(d.day)));
}

// The statements of the rows, prepared once for the whole file.
struct Inserts {
    SqlStatement game, ship, sector, warp, port, deployment, avoid, note;

    bool prepare(SqlDatabase& db) {
        return game.prepare(db, INSERT_GAME) && ship.prepare(db, INSERT_SHIP) &&
               sector.prepare(db, INSERT_SECTOR) && warp.prepare(db, INSERT_WARP) &&
               port.prepare(db, INSERT_PORT) && deployment.prepare(db, INSERT_DEPLOYMENT) &&
               avoid.prepare(db, INSERT_AVOID) && note.prepare(db, INSERT_NOTE);
    }
};

bool write_game(Inserts& in, const Database& image) {
    const DatabaseHeader& h = image.header;
    SqlStatement& g = in.game;
    g.bind_int(1, image.sector_count());
    // The version as the game shows it, two decimals, rather than the float's binary digits.
    if (h.game_version > 0) g.bind_real(2, std::round(double(h.game_version) * 100.0) / 100.0);
    else g.bind_null(2);
    g.bind_int(3, yes(h.game_flags, GF_REGISTERED));
    g.bind_int(4, h.planets);
    g.bind_int(5, h.citadel_pct);
    g.bind_int(6, h.citadels);
    const size_t stats = strnlen(h.stats_date, sizeof h.stats_date);
    if (stats) g.bind_text(7, std::string_view(h.stats_date, stats));
    else g.bind_null(7);
    g.bind_int(8, h.game_days);
    bind_date(g, 9, h.last_clear);
    bind_date(g, 10, h.next_clear);
    g.bind_int(11, dead_ends_valid(image));
    if (!g.run()) return false;
    in.ship.bind_int(1, yes(h.ship_flags, SHIP_TRANSWARP));
    in.ship.bind_int(2, yes(h.ship_flags, SHIP_TWARP_TO_TOLLS));
    return in.ship.run();
}

bool write_port(SqlStatement& p, uint16_t s, const SectorRecord& r) {
    p.bind_int(1, s);
    p.bind_int(2, r.port_class);
    const bool trades = r.port_class != 0;  // class 0 sells holds, fighters and shields
    const uint16_t sells[3] = {SF_SELLS_FUEL, SF_SELLS_ORGANICS, SF_SELLS_EQUIPMENT};
    if (trades) {
        char type[4] = {};
        for (int k = 0; k < 3; ++k) type[k] = yes(r.flags, sells[k]) ? 'S' : 'B';
        p.bind_text(3, type);
        for (int k = 0; k < 3; ++k) p.bind_int(4 + k, yes(r.flags, sells[k]));
    } else {
        p.bind_text(3, port_type_text(r.port_class));
        for (int k = 0; k < 3; ++k) p.bind_null(4 + k);
    }
    const bool known = trades && yes(r.flags, SF_PORT_KNOWN);
    p.bind_int(7, known);
    const unsigned amounts[6] = {r.fuel_qty,     r.fuel_pct,      r.organics_qty,
                                 r.organics_pct, r.equipment_qty, r.equipment_pct};
    for (int k = 0; k < 6; ++k)
        if (known) p.bind_int(8 + k, amounts[k]);
        else p.bind_null(8 + k);
    bind_date(p, 14, r.busted_date);
    return p.run();
}

// The rows of sector s in every table; counts what went into result.
bool write_sector(Inserts& in, const Universe& u, uint16_t s, ExchangeResult& result) {
    const SectorRecord& r = u.sector(s);
    const uint16_t f = r.flags;
    SqlStatement& sec = in.sector;
    sec.bind_int(1, s);
    sec.bind_int(2, yes(f, SF_EXPLORED));
    const int listed = std::min<int>(r.warp_count, 6);
    int warps = 0;
    for (int k = 0; k < listed; ++k) {
        const uint16_t to = r.warps[k];
        if (to == 0 || !u.is_sector(to)) continue;
        in.warp.bind_int(1, s);
        in.warp.bind_int(2, k + 1);
        in.warp.bind_int(3, to);
        in.warp.bind_int(4, (r.one_way_mask >> k) & 1);
        if (!in.warp.run()) return false;
        ++warps;
    }
    sec.bind_int(3, warps);
    sec.bind_int(4, yes(f, SF_SPACE_LANE));
    sec.bind_int(5, yes(f, SF_STARDOCK));
    sec.bind_int(6, yes(f, SF_BACK_DOOR));
    sec.bind_int(7, yes(f, SF_DEAD_END));
    if (f & SF_DEAD_END) sec.bind_int(8, r.dead_end_depth);
    else sec.bind_null(8);
    sec.bind_int(9, yes(f, SF_NO_WARP_CHECK));
    if (!sec.run()) return false;
    if (warps) ++result.sectors;
    result.warps += warps;

    if (f & SF_PORT) {
        if (!write_port(in.port, s, r)) return false;
        ++result.ports;
    }
    if (r.fighters || r.mines) {
        SqlStatement& d = in.deployment;
        d.bind_int(1, s);
        d.bind_int(2, r.fighters);
        if (r.fighters) d.bind_text(3, fighter_mode_name(r.fighter_mode));
        else d.bind_null(3);
        d.bind_int(4, r.mines);
        if (!d.run()) return false;
    }
    if (f & SF_AVOID) {
        in.avoid.bind_int(1, s);
        if (!in.avoid.run()) return false;
    }
    if (const auto& note = u.note(s)) {
        in.note.bind_int(1, s);
        in.note.bind_text(2, *note);
        if (!in.note.run()) return false;
    }
    return true;
}

// Every table of u into the open database, in one transaction.
bool write_tables(SqlDatabase& db, const Universe& u, ExchangeResult& result) {
    if (!db.exec(SETTINGS)) return false;
    if (!db.exec(format_text("PRAGMA application_id = %d; PRAGMA user_version = %d;",
                             int(SQLITE_APPLICATION_ID), SQLITE_LAYOUT_VERSION)
                     .c_str()))
        return false;
    if (!db.exec("BEGIN") || !db.exec(TABLES)) return false;
    Inserts in;
    if (!in.prepare(db) || !write_game(in, u.image())) return false;
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (!write_sector(in, u, s, result)) return false;
    return db.exec(INDEXES) && db.exec("COMMIT");
}

}  // namespace

ExchangeResult export_sqlite(const Universe& u, const std::string& path,
                             const std::string& own_database) {
    // In place of the user's own file the copy would lose the database itself.
    if (names_own_database(path, own_database))
        return failed(ExchangeStatus::Refused,
                      "That is the file of your own database; the export needs a name of its own.",
                      0);
    // The database is made whole in memory, then its bytes go to a file beside the target that
    // is synced and renamed over it, as every save of the program is made.
    ExchangeResult result;
    std::vector<uint8_t> bytes;
    {
        SqlDatabase db;
        if (!db.open_memory() || !write_tables(db, u, result) || !db.serialize(bytes))
            return failed(ExchangeStatus::FileError, "Unable to make the copy for " + path + ".", 0,
                          db.error());
    }
    char buffer[FILE_BUFFER_SIZE];
    AtomicFile file;
    if (!atomic_open(file, path, buffer, sizeof buffer))
        return failed(ExchangeStatus::FileError, "Unable to create " + path + ".", errno);
    if (!atomic_write(file, bytes.data(), bytes.size()) || !atomic_commit(file)) {
        const int error = file.error ? file.error : errno;
        atomic_discard(file);
        return failed(ExchangeStatus::FileError, "Unable to write " + path + ".", error);
    }
    int notes = 0;
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (u.note(s)) ++notes;
    result.messages.push_back(ExchangeMessage{
        ExchangeMessage::Info,
        format_text("Wrote %u sectors (%d with warps, %d warps), %d ports and %d notes to %s.",
                    unsigned(u.sector_count()), result.sectors, result.warps, result.ports, notes,
                    path.c_str())});
    return result;
}
