// fuzz_seeds: writes the seed database and configuration files of fuzz/corpus/ with the
// program's own code (fuzz/make_seeds.sh runs it; the capture seeds are pieces cut from
// capture files by that script).
//
//   fuzz_seeds DEMO_CAPTURE GENERATED_CAPTURE DATABASE_DIR CONFIG_DIR
//
// The databases: a new one as the program creates it, with and without notes; the demo
// universe and a generated one, each extracted from its capture the way (E)xtract does it,
// with notes, avoids, the transwarp settings and the sectors the fuzz target asks for; and
// variants the loader must convert or repair (an old format version, warps not packed, dead-end
// facts out of date); universes of other sizes than 1,000 in the file of version 2.0 (a new
// one of 100 sectors, a built one of 100 and one of 1,100 sectors, and the start of a file of
// 30,000 sectors that ends inside its records). The configurations: the defaults and variants of every setting, short
// and refused files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "database/config_file.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "harness.h"
#include "navigation/lanes.h"
#include "screens/extract_screens.h"
#include "ui/pager.h"
#include "ui/screen.h"

namespace {

std::string DatabaseDir, ConfigDir;

void save(const std::string& name, const Database& image, const NoteTable& notes) {
    const WriteResult r = write_database(DatabaseDir + "/" + name, image, notes);
    if (r.status != WriteStatus::Written) fuzz::fail("cannot write %s", name.c_str());
}

// The sectors the database target asks for (header bytes 66-69, each taken modulo the
// universe, plus one; the origin at 77-78 in a file of version 2.0, whose 66-67 hold the record
// size) and the steps of its sweep of targets (bytes 70-75).
void ask_for(Database& image, uint16_t origin, uint16_t target) {
    const uint16_t o = uint16_t(origin - 1), t = uint16_t(target - 1);
    std::memcpy(&image.header.reserved_66[image.sector_count() == CLASSIC_SECTORS ? 0 : 11], &o, 2);
    std::memcpy(&image.header.reserved_66[2], &t, 2);
    const int8_t steps[6] = {1, 2, -3, 16, 20, -1};
    std::memcpy(&image.header.reserved_66[4], steps, sizeof steps);
}

// A new main Database with a capture extracted into it, its dead ends and lanes determined.
void extract_universe(const std::string& capture) {
    fuzz::new_run();
    screen().rows = UINT16_MAX;
    extract_capture(active_session(), capture);
    DistanceEngine engine;
    QuietProgress quiet;
    Universe u = main_universe();
    update_derived_facts(engine, u, quiet);
}

void write_databases(const std::string& demo_capture, const std::string& generated_capture) {
    // A new database: the dead-end facts of an empty universe are valid.
    fuzz::new_run();
    summary_record(active_session().image()).flags |= SF_DEAD_END;
    save("new.dat", active_session().image(), active_session().notes());
    active_session().notes().slot[1] = "Federation space";
    active_session().notes().slot[500] = std::string(NOTE_BLOCK_SIZE - 1, 'n');
    active_session().notes().slot[1000] = "";
    save("new-notes.dat", active_session().image(), active_session().notes());

    extract_universe(demo_capture);
    Database& demo = active_session().image();
    uint16_t stardock = 0, toll = 0;
    for (uint16_t s = 1; s <= demo.sector_count(); ++s) {
        if (demo.sectors[s].flags & SF_STARDOCK) stardock = s;
        if (!toll && demo.sectors[s].fighter_mode == 'T') toll = s;
    }
    ask_for(demo, 1, stardock ? stardock : 500);
    save("demo.dat", demo, active_session().notes());
    active_session().notes().slot[stardock ? stardock : 2] = "Stardock: buy the transwarp drive";
    active_session().notes().slot[7] = "pirates\tnearby";
    active_session().notes().slot[999] = std::string(NOTE_BLOCK_SIZE - 1, 'x');
    demo.header.ship_flags = SHIP_TRANSWARP | SHIP_TWARP_TO_TOLLS;
    ask_for(demo, toll ? toll : 3, 1);
    demo.sectors[10].flags |= SF_AVOID;
    demo.sectors[20].flags |= SF_AVOID;
    demo.sectors[30].busted_date = GameDate{2001, 15, 6};
    save("demo-notes.dat", demo, active_session().notes());

    // A file of an old format version: converted, its dead ends determined again.
    Database variant = demo;
    variant.header.format_version = 0.4f;
    save("demo-old-version.dat", variant, active_session().notes());
    // Warps with gaps and a wrong count, repaired by the loader; one-way bits on the way.
    variant = demo;
    SectorRecord& gaps = variant.sectors[2];
    gaps.warps[5] = gaps.warps[0];
    gaps.warps[0] = 0;
    gaps.warp_count = 2;
    gaps.one_way_mask = 0x21;
    save("demo-unpacked.dat", variant, active_session().notes());
    // Dead-end facts marked out of date, with depths that do not fit the warps.
    variant = demo;
    variant.sectors[0].flags &= uint16_t(~SF_DEAD_END);
    variant.sectors[40].dead_end_depth = 200;
    save("demo-stale-dead-ends.dat", variant, NoteTable{});

    extract_universe(generated_capture);
    ask_for(active_session().image(), 17, 900);
    active_session().image().header.ship_flags = SHIP_TRANSWARP;
    active_session().notes().slot[17] = "home";
    save("generated.dat", active_session().image(), active_session().notes());
}

// A new main Database of the sectors given, built by hand: each sector warps to its neighbours
// on a ring, every seventh one a one-way warp across, a port in every fifth (the Stardock in
// the last one), fighters and an avoid; notes on the first and the last sector. Its dead-end
// facts are out of date: the loader's user determines them.
void build_universe(uint16_t sectors) {
    fuzz::new_run();
    Universe u = main_universe();
    u.resize(sectors);
    Database& db = u.edit_image(CHANGE_ALL);
    for (uint16_t s = 1; s <= sectors; ++s) {
        SectorRecord& r = db.sectors[s];
        r.flags = SF_EXPLORED;
        r.warps[0] = s == sectors ? 1 : uint16_t(s + 1);
        r.warps[1] = s == 1 ? sectors : uint16_t(s - 1);
        r.warp_count = 2;
        if (s % 7 == 0) r.warps[r.warp_count++] = uint16_t((s + sectors / 3) % sectors + 1);
        if (s % 5 == 0) {
            r.flags |= SF_PORT | SF_SELLS_FUEL;
            r.port_class = 4;
        }
    }
    db.sectors[1].flags |= SF_PORT | SF_SPACE_LANE;
    db.sectors[sectors].flags |= SF_PORT | SF_STARDOCK;
    db.sectors[sectors].port_class = 9;
    db.sectors[12].fighters = 30;
    db.sectors[12].fighter_mode = 'D';
    summary_record(db).fighters = 1;
    db.sectors[20].flags |= SF_AVOID;
    u.set_note(1, "Sol");
    u.set_note(sectors, "the last sector");
    ask_for(db, 12, uint16_t(sectors - 1));
}

void write_sized_databases() {
    fuzz::new_run();
    Universe u = main_universe();
    u.resize(FEWEST_SECTORS);
    summary_record(active_session().image()).flags |= SF_DEAD_END;
    u.set_note(FEWEST_SECTORS, "");
    save("sized-100-new.dat", active_session().image(), active_session().notes());
    for (uint16_t sectors : {uint16_t(100), uint16_t(1100)}) {
        build_universe(sectors);
        save("sized-" + std::to_string(sectors) + "-universe.dat", active_session().image(),
             active_session().notes());
    }
    // The start of a file of the largest size: as much as the fuzzer's inputs hold.
    build_universe(MOST_SECTORS);
    const std::string whole = DatabaseDir + "/sized-30000-cut.dat";
    save("sized-30000-cut.dat", active_session().image(), active_session().notes());
    std::error_code error;
    std::filesystem::resize_file(whole, 40000, error);
    if (error) fuzz::fail("cannot cut %s", whole.c_str());
}

void write_config(const std::string& name, const ConfigBlock& block,
                  size_t size = sizeof(ConfigBlock)) {
    fuzz::write_file(ConfigDir + "/" + name, reinterpret_cast<const uint8_t*>(&block), size);
}

void write_configs() {
    const ConfigBlock defaults = default_config_block();
    write_config("default.cfg", defaults);

    ConfigBlock c = defaults;
    c.hot_keys = 1;
    c.direct_writes = 1;
    c.log_append = 1;
    write_config("switches-on.cfg", c);
    c = defaults;
    c.dv_lines = 50;
    c.video_driver = 9;
    c.video_mode = 1;
    write_config("dv-lines-vga.cfg", c);
    c = defaults;
    c.dv_lines = 255;
    c.hot_keys = 7;
    c.video_driver = -1;
    c.video_mode = 7;
    std::memset(c.reserved_16, 0xA5, sizeof c.reserved_16);
    std::memset(c.reserved_85, 0x5A, sizeof c.reserved_85);
    write_config("odd-values.cfg", c);
    c = defaults;
    c.version = 0.4f;
    write_config("oldest-version.cfg", c);
    c.version = 2.0f;
    write_config("newer-version.cfg", c);
    std::memcpy(c.magic, "ORBITEEX", 8);
    c.version = 1.1f;
    write_config("not-config.cfg", c);
    write_config("short.cfg", defaults, 100);
    write_config("version-only.cfg", defaults, 16);
    write_config("truncated-version.cfg", defaults, 14);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: fuzz_seeds DEMO_CAPTURE GENERATED_CAPTURE DATABASE_DIR CONFIG_DIR\n");
        return 2;
    }
    DatabaseDir = argv[3];
    ConfigDir = argv[4];
    write_databases(argv[1], argv[2]);
    write_sized_databases();
    write_configs();
    fuzz::new_run();
    return 0;
}
