// fuzz_merge_seeds: writes the seed databases of fuzz/corpus/fuzz_merge/ that the other corpora
// do not hold, with the program's own writer (the real universes there are copies of the
// database target's demo-notes.dat and generated.dat).
//
//   fuzz_merge_seeds DIR
//
// new-notes.dat: a new database with notes (one of the longest a file holds, one empty);
// conflicts.dat: warps explored and not, a class 8 port under the Stardock flag, a second
// Stardock, five class 0 ports, sector 1 with another port, and the facts that are a trader's
// own; old-unpacked.dat: the oldest version with warps that the loader packs.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "database/dbfile.h"
#include "harness.h"

namespace {

std::string Dir;

void save(const char* name, const Database& image, const NoteTable& notes) {
    if (write_database(Dir + "/" + name, image, notes).status != WriteStatus::Written)
        fuzz::fail("cannot write %s", name);
}

void warps(Database& db, uint16_t sector, std::initializer_list<uint16_t> list, bool explored) {
    SectorRecord& r = db.sectors[sector];
    r.warp_count = 0;
    for (uint16_t w : list) r.warps[r.warp_count++] = w;
    if (explored) r.flags |= SF_EXPLORED;
}

void port(Database& db, uint16_t sector, uint8_t port_class, uint16_t flags) {
    SectorRecord& r = db.sectors[sector];
    r.flags |= SF_PORT | flags;
    r.port_class = port_class;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_merge_seeds DIR\n");
        return 2;
    }
    Dir = argv[1];
    fuzz::new_run();
    Database* db = allocate_database();
    if (!db) fuzz::fail("no memory");
    summary_record(*db).flags |= SF_DEAD_END;
    NoteTable notes;
    notes.slot[1] = "Federation space";
    notes.slot[2] = "";
    notes.slot[999] = std::string(NOTE_BLOCK_SIZE - 1, 'n');
    save("new-notes.dat", *db, notes);

    Database& c = *db;
    warps(c, 1, {2, 3}, true);
    warps(c, 2, {1, 3, 4}, false);
    warps(c, 3, {1}, true);
    warps(c, 4, {2, 5, 6, 7, 8, 9}, false);
    c.sectors[1].flags &= uint16_t(~SF_PORT);
    port(c, 1, 3, SF_SELLS_FUEL | SF_PORT_KNOWN);
    port(c, 5, 8, SF_STARDOCK);
    port(c, 6, 9, SF_STARDOCK);
    for (uint16_t s : {10, 11, 12, 13, 14}) port(c, s, 0, 0);
    port(c, 20, 7, SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT | SF_PORT_KNOWN);
    c.sectors[20].fuel_qty = 3000;
    c.sectors[20].fuel_pct = 90;
    c.sectors[7].fighters = 100;
    c.sectors[7].fighter_mode = 'T';
    c.sectors[7].mines = 5;
    c.sectors[8].flags |= SF_AVOID;
    c.sectors[20].busted_date = GameDate{1993, 10, 3};
    summary_record(c).fighters = 1;
    summary_record(c).mines = 1;
    c.header.ship_flags = SHIP_TRANSWARP;
    c.header.game_version = 2.5f;
    notes.slot[3] = "their note";
    save("conflicts.dat", c, notes);

    c.header.format_version = 0.4f;
    c.sectors[2].warps[5] = c.sectors[2].warps[0];
    c.sectors[2].warps[0] = 0;
    save("old-unpacked.dat", c, NoteTable{});
    delete db;
    return 0;
}
