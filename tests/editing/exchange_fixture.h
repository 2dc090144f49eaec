// What the tests of the database exchange between traders share: universes built in code,
// written as database files into the session's directory and read back with the program's own
// reader, and the keys that reach the Modify Database menu of an existing database and leave
// the program afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/exchange.h"
#include "session/session.h"
#include "support/program_run.h"

namespace exchange {

inline const std::string ENTER = "\r";
inline const std::string SAVE_QUESTION = "The database has been modified.  Save to disk?";
inline const std::string MENU_PAUSE = "Paused.  Press 'Enter' to return to the menu.";
inline const std::string CONTINUE_PAUSE = "Paused.  Press 'Enter' to continue.";

using Notes = std::vector<std::pair<uint16_t, std::string>>;

// Game and ship facts of a database that has seen the game: what is the user's own and is never
// copied by a merge, nor given away in a stripped copy (but the game facts).
inline void set_game_facts(DatabaseHeader& h) {
    h.game_version = 2.5f;
    h.game_flags = GF_REGISTERED;
    h.planets = 9;
    h.citadels = 4;
    h.game_days = 300;
    std::snprintf(h.stats_date, sizeof h.stats_date, "10:00:00 PM Fri Nov 25, 2017");
    h.next_clear = GameDate{1993, 20, 3};
    h.ship_flags = SHIP_TRANSWARP | SHIP_TWARP_TO_TOLLS;
}

// A sector's warps, packed from slot 0, and whether the game reported them (explored).
inline void set_warps(Database& db, uint16_t sector, const std::vector<uint16_t>& warps,
                      bool explored) {
    SectorRecord& r = db.sectors[sector];
    for (int k = 0; k < 6; ++k) r.warps[k] = 0;
    r.warp_count = 0;
    for (uint16_t w : warps) r.warps[r.warp_count++] = w;
    r.flags = uint16_t(explored ? r.flags | SF_EXPLORED : r.flags & ~SF_EXPLORED);
}

// A port of the class that sells what `sells` says (SF_SELLS_ bits); known: its trading status
// with quantities and percentages.
inline void set_port(Database& db, uint16_t sector, uint8_t port_class, uint16_t sells,
                     bool known) {
    SectorRecord& r = db.sectors[sector];
    r.flags = uint16_t((r.flags & ~0x1F) | SF_PORT | sells | (known ? SF_PORT_KNOWN : 0));
    r.port_class = port_class;
    r.fuel_qty = r.organics_qty = r.equipment_qty = known ? 1200 : 0;
    r.fuel_pct = r.organics_pct = r.equipment_pct = known ? 80 : 0;
}

inline void write_database_file(ProgramRun& s, const std::string& name, const Database& image,
                                const Notes& notes = {}) {
    write_file_bytes(s.work.file(name), database_file_bytes(image, notes));
}

// A database file read back by the program's own reader.
struct Loaded {
    std::unique_ptr<Database> image = std::make_unique<Database>();
    std::unique_ptr<NoteTable> notes = std::make_unique<NoteTable>();
    const SectorRecord& sector(uint16_t s) const { return image->sectors[s]; }
    const std::optional<std::string>& note(uint16_t s) const { return notes->slot[s]; }
};
inline Loaded load(const std::string& path) {
    Loaded l;
    const LoadResult r = read_database(path, *l.image, *l.notes);
    EXPECT_EQ(int(r.status), int(LoadStatus::Loaded)) << path << ": " << r.why;
    return l;
}

// The exchange operations on the main universe of the run, as the menus and the batch mode call
// them (the user's own file is active_session().paths.database).
inline ExchangeResult import_twx(const std::string& path) {
    Universe u = main_universe();
    return ::import_twx(u, path);
}
inline ExchangeResult import_warpspec(const std::string& path) {
    Universe u = main_universe();
    return ::import_warpspec(u, path);
}
inline ExchangeResult export_twx(const std::string& path) {
    return ::export_twx(main_universe(), path, active_session().paths.database);
}
inline ExchangeResult export_warpspec(const std::string& path) {
    return ::export_warpspec(main_universe(), path, active_session().paths.database);
}

// From the start-up pause of an existing database into the Modify Database menu.
inline std::string into_modify_menu() { return ENTER + "m" + ENTER; }
// Out of the Modify Database menu and the program: the save question answered Yes and its
// pause when the database was changed (the top-level menu ignores these keys otherwise).
inline std::string save_and_exit() { return "q" + ENTER + "y" + ENTER + ENTER + "x" + ENTER; }

inline int occurrences(const std::string& within, const std::string& text) {
    int n = 0;
    for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + 1))
        ++n;
    return n;
}

}  // namespace exchange
