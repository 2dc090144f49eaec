// fuzz_exchange_seeds: writes the seeds of fuzz/corpus/fuzz_twx/ and fuzz/corpus/fuzz_warp_list/
// with the program's own writers, from database files (the real universes of the other corpora)
// and from two universes built here.
//
//   fuzz_exchange_seeds TWX_DIR WARPSPEC_DIR DATABASE...
//
// For each database NAME.dat: NAME.twx and NAME.txt. Built here: landmarks.twx, the Stardock
// and three class 0 ports with known amounts, fighters and mines of every mode, a sector of six
// warps seen and one not; crlf.txt, the same warps as a list with CR LF line ends, blank lines
// and tabs.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/dbfile.h"
#include "editing/twx.h"
#include "editing/warp_list.h"
#include "harness.h"

namespace {

constexpr int64_t CREATED = 1000000000;  // 2001-09-09, a time other tools wrote such files

void save(const std::string& path, const void* data, size_t size) {
    fuzz::write_file(path, static_cast<const uint8_t*>(data), size);
}

void warps(Database& db, uint16_t sector, std::initializer_list<uint16_t> list, bool explored) {
    SectorRecord& r = db.sectors[sector];
    r.warp_count = 0;
    for (uint16_t w : list) r.warps[r.warp_count++] = w;
    if (explored) r.flags |= SF_EXPLORED;
}

void port(Database& db, uint16_t sector, uint8_t port_class, bool known) {
    SectorRecord& r = db.sectors[sector];
    r.flags = uint16_t(r.flags | SF_PORT | class_products(port_class) |
                       (port_class == 9 ? SF_STARDOCK : 0) | (known ? SF_PORT_KNOWN : 0));
    r.port_class = port_class;
    r.fuel_qty = r.organics_qty = r.equipment_qty = known ? 2500 : 0;
    r.fuel_pct = r.organics_pct = r.equipment_pct = known ? 100 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_exchange_seeds TWX_DIR WARPSPEC_DIR DATABASE...\n");
        return 2;
    }
    const std::string twx_dir = argv[1], list_dir = argv[2];
    fuzz::new_run();
    auto db = std::make_unique<Database>();
    auto notes = std::make_unique<NoteTable>();
    for (int a = 3; a < argc; ++a) {
        const LoadResult r = read_database(argv[a], *db, *notes);
        if (r.status != LoadStatus::Loaded) fuzz::fail("cannot read %s", argv[a]);
        std::string name = argv[a];
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        const std::vector<uint8_t> bytes = twx_file_bytes(*db, CREATED);
        save(twx_dir + "/" + name + ".twx", bytes.data(), bytes.size());
        const std::string text = warpspec_text(*db);
        save(list_dir + "/" + name + ".txt", text.data(), text.size());
    }

    Database* built = allocate_database();
    if (!built) fuzz::fail("no memory");
    warps(*built, 1, {2, 3, 4, 5, 6, 7}, true);
    warps(*built, 2, {1}, false);
    warps(*built, 500, {1000, 999}, true);
    port(*built, 1, 0, true);
    port(*built, 7, 9, false);
    port(*built, 300, 0, true);
    port(*built, 600, 0, false);
    for (uint8_t c = 1; c <= 8; ++c) port(*built, uint16_t(700 + c), c, c % 2 == 0);
    const char modes[4] = {'D', 'O', 'T', '?'};
    for (int k = 0; k < 4; ++k) {
        SectorRecord& r = built->sectors[20 + k];
        r.fighters = uint16_t(1 + 1000 * k);
        r.fighter_mode = modes[k];
        r.mines = uint8_t(k);
    }
    summary_record(*built).fighters = 1;
    summary_record(*built).mines = 1;
    const std::vector<uint8_t> bytes = twx_file_bytes(*built, CREATED);
    save(twx_dir + "/landmarks.twx", bytes.data(), bytes.size());
    const std::string crlf =
        "\r\n:\r\n   1\t2 3 4 5 6 7\r\n\r\n   2    1\r\n 500 1000  999\r\n:\r\n";
    save(list_dir + "/crlf.txt", crlf.data(), crlf.size());
    delete built;
    return 0;
}
