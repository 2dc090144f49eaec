// fuzz_database: the input is a database file, as traders exchange them, read by the program's
// loader into a new image. A refused file must leave the image and the notes as they were. A
// loaded one becomes the main Database, is brought up to date as the start-up does it (the
// conversion of an old format, the dead-end determination, the busted-name check) and then
// goes through the analyses and reports: routes, transwarp, the sector and port reports, the
// space lanes, the dead-end reports, the full sector report and the database summary. The distance
// table, for one pair of sectors and for a sweep of targets, must agree with the literal
// engine, a route must follow known warps, and the database must save into a file that loads
// again unchanged.
//
// The file is of either layout: version 1.1 of 1,000 sectors or version 2.0 of the size its
// header gives. The sectors asked for come from the file itself: the origin from bytes 66-67
// of the header plus bytes 77-78 (66-67 hold the record size in a file of version 2.0, which
// the loader clears) and the target from bytes 68-69 (reserved bytes that the program keeps as
// they are), each taken modulo the universe, and the steps of a sweep of targets from bytes
// 70-75 (byte 76 odd: the sweep ignores avoids), so the fuzzer chooses them with the rest of
// the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/summary.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "harness.h"
#include "navigation/distance.h"
#include "navigation/lanes.h"
#include "navigation/route.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "quiet_console.h"
#include "reference/distance_reference.h"
#include "screens/dead_end_screens.h"
#include "screens/route_screens.h"
#include "screens/sector_report_screens.h"
#include "session/session.h"

namespace {

unsigned u16_at(const uint8_t* bytes) { return unsigned(bytes[0] | bytes[1] << 8); }
uint16_t sector_from(unsigned value) {
    return uint16_t(1 + value % active_session().image().sector_count());
}

// Runs a command with the keys its prompts will read; what it leaves unread is not typed into
// the next command. Once the keys are used up every read answers Enter, so pauses and "More?"
// go on and number prompts take their default.
void run_with_keys(const std::string& keys, AfterCommand (*command)(Session&)) {
    while (quiet_console::pending() > 0) con_read_key();
    fuzz::type_keys(keys);
    command(active_session());
    while (quiet_console::pending() > 0) con_read_key();
}

std::string sector_keys(uint16_t sector) { return std::to_string(sector) + "\r"; }

// The columns of the engine, cached or not, against the literal level-by-level engine.
void expect_reference_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
    const uint16_t sectors = active_session().image().sector_count();
    std::vector<DistanceEntry> want(sectors + 1u);
    const DistanceColumns& columns =
        active_session().distances.compute(main_universe(), origin, target, honour_avoids);
    reference::reference_distances(active_session().image(), origin, target, honour_avoids,
                                   want.data());
    for (uint16_t s = 1; s <= sectors; ++s) {
        const DistanceEntry& have = columns[s];
        const DistanceEntry& w = want[s];
        FUZZ_EXPECT(have.sector == s, "row %u holds sector %u", unsigned(s), unsigned(have.sector));
        FUZZ_EXPECT(have.hops_from == w.hops_from &&
                        (w.hops_from == UNREACHABLE || have.prev == w.prev),
                    "from %u%s: sector %u hops %u prev %u, the literal engine %u prev %u",
                    unsigned(origin), honour_avoids ? " honouring avoids" : "", unsigned(s),
                    unsigned(have.hops_from), unsigned(have.prev), unsigned(w.hops_from),
                    unsigned(w.prev));
        FUZZ_EXPECT(have.hops_to == w.hops_to && (w.hops_to == UNREACHABLE || have.next == w.next),
                    "to %u%s: sector %u hops %u next %u, the literal engine %u next %u",
                    unsigned(target), honour_avoids ? " honouring avoids" : "", unsigned(s),
                    unsigned(have.hops_to), unsigned(have.next), unsigned(w.hops_to),
                    unsigned(w.next));
    }
}

// A sweep of targets from one origin, as a transwarp planned to sector after sector asks for
// them: each target a step from the one before (steps of up to 16 are answered by the batch of
// backward searches, longer ones search alone), each to-column against the literal engine.
void expect_sweep(uint16_t origin, uint16_t target, const uint8_t (&steps)[6], bool honour_avoids) {
    const int sectors = active_session().image().sector_count();
    std::vector<DistanceEntry> want(size_t(sectors) + 1);
    for (int n = 0; n <= 6; ++n) {
        if (n > 0) {
            const int next = int(target) + int(int8_t(steps[n - 1])) % 24;
            target = uint16_t(next < 1 ? next + sectors : next > sectors ? next - sectors : next);
        }
        const DistanceColumns& columns =
            active_session().distances.compute(main_universe(), origin, target, honour_avoids);
        reference::reference_backward(active_session().image(), target, honour_avoids, want.data());
        for (uint16_t s = 1; s <= sectors; ++s) {
            const DistanceEntry& have = columns[s];
            const DistanceEntry& w = want[s];
            FUZZ_EXPECT(have.hops_to == w.hops_to &&
                            (w.hops_to == UNREACHABLE || have.next == w.next),
                        "sweep from %u, target %d (%u)%s: sector %u hops %u next %u, the literal "
                        "engine %u next %u",
                        unsigned(origin), n, unsigned(target),
                        honour_avoids ? " honouring avoids" : "", unsigned(s),
                        unsigned(have.hops_to), unsigned(have.next), unsigned(w.hops_to),
                        unsigned(w.next));
        }
    }
}

bool lists_warp(uint16_t from, uint16_t to) {
    const SectorRecord& r = active_session().image().sectors[from];
    for (int k = 0; k < r.warp_count && k < 6; ++k)
        if (r.warps[k] == to) return true;
    return false;
}

// The normal route from origin to target, honouring avoids: read back from the columns, it runs
// from origin to target along warps the sectors list, through no avoided sector, in as many hops
// as the columns tell; then its report.
void expect_route(uint16_t origin, uint16_t target) {
    const DistanceColumns& columns =
        active_session().distances.compute(main_universe(), origin, target, true);
    const uint16_t hops = columns[target].hops_from;
    const Route route = extract_route(columns, target);
    if (hops == UNREACHABLE) {
        FUZZ_EXPECT(route.status == RouteStatus::Unknown, "a route to an unreachable sector");
        return;
    }
    const int length = route.length;
    FUZZ_EXPECT(route.status == RouteStatus::Found && length == hops &&
                    route.sectors.size() == size_t(hops) + 1,
                "route of %d hops, the columns tell %u", length, unsigned(hops));
    FUZZ_EXPECT(route.sectors.front() == origin && route.sectors.back() == target,
                "route from %u to %u runs from %u to %u", unsigned(origin), unsigned(target),
                unsigned(route.sectors.front()), unsigned(route.sectors.back()));
    for (int i = 0; i < length; ++i) {
        const uint16_t here = route.sectors[size_t(i)];
        const uint16_t next = route.sectors[size_t(i) + 1];
        FUZZ_EXPECT(active_session().image().is_sector(here) && lists_warp(here, next),
                    "step %d of the route goes from %u to %u, which it does not list", i,
                    unsigned(here), unsigned(next));
        FUZZ_EXPECT(!(active_session().image().sectors[here].flags & SF_AVOID),
                    "step %d of the route leaves avoided sector %u", i, unsigned(here));
    }
    print_route(origin, target, route);
}

// After a determination the one-way masks and the back doors are what the warps make them.
void expect_one_way_facts() {
    static Database derived;
    derived = active_session().image();
    reference::reference_one_way(derived);
    for (uint16_t s = 1; s <= derived.sector_count(); ++s) {
        const SectorRecord& have = active_session().image().sectors[s];
        const SectorRecord& want = derived.sectors[s];
        FUZZ_EXPECT(have.one_way_mask == want.one_way_mask,
                    "sector %u one-way mask %02x, the warps make %02x", unsigned(s),
                    unsigned(have.one_way_mask), unsigned(want.one_way_mask));
        FUZZ_EXPECT((have.flags & SF_BACK_DOOR) == (want.flags & SF_BACK_DOOR),
                    "sector %u back door %d, the warps make %d", unsigned(s),
                    (have.flags & SF_BACK_DOOR) != 0, (want.flags & SF_BACK_DOOR) != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Database pristine;
    fuzz::new_run();
    const std::string path = fuzz::scratch_file("INPUT.DAT");
    fuzz::write_file(path, data, size);

    Database* image = allocate_database();
    if (!image) fuzz::fail("no memory for the database");
    pristine = *image;
    const LoadResult loaded = read_database(path, *image, active_session().notes());
    if (loaded.status != LoadStatus::Loaded) {
        FUZZ_EXPECT(same_image(*image, pristine), "a refused file (status %d) changed the image",
                    int(loaded.status));
        for (size_t i = 0; i < active_session().notes().slot.size(); ++i)
            FUZZ_EXPECT(!active_session().notes().slot[i],
                        "a refused file (status %d) left a note for sector %zu", int(loaded.status),
                        i);
        delete image;
        return 0;
    }
    uint16_t sector = 0;
    const char* fault = fuzz::record_fault(*image, sector);
    FUZZ_EXPECT(fault == nullptr, "the loaded image has %s in sector %u", fault, unsigned(sector));
    // The version it will be saved as: 1.1 for the classic size, whichever version it came in.
    const uint16_t sectors = image->sector_count();
    FUZZ_EXPECT(sectors >= FEWEST_SECTORS && sectors <= MOST_SECTORS,
                "loaded a universe of %u sectors", unsigned(sectors));
    FUZZ_EXPECT(loaded.file_version == SIZED_FORMAT_VERSION || sectors == CLASSIC_SECTORS,
                "a file of version %g gave %u sectors", double(loaded.file_version),
                unsigned(sectors));
    FUZZ_EXPECT(image->header.format_version ==
                    (sectors == CLASSIC_SECTORS ? FORMAT_VERSION : SIZED_FORMAT_VERSION),
                "%u sectors loaded as version %g", unsigned(sectors),
                double(image->header.format_version));
    FUZZ_EXPECT(active_session().notes().slot.size() == size_t(sectors) + 1,
                "%zu note slots for %u sectors", active_session().notes().slot.size(),
                unsigned(sectors));
    FUZZ_EXPECT(loaded.warps_packed == 0 || !dead_ends_valid(*image),
                "dead-end facts kept valid over %u repaired sectors", loaded.warps_packed);

    // What the start-up does with a loaded main Database.
    active_session().image() = *image;
    delete image;
    image = &active_session().image();
    main_universe().replaced();
    if (loaded.file_version < CONVERSION_THRESHOLD) main_universe().invalidate_dead_ends();
    const bool determined = !dead_ends_valid(*image);
    show_dead_end_determination(active_session());
    FUZZ_EXPECT(dead_ends_valid(*image), "the dead-end facts are still out of date");
    if (determined) expect_one_way_facts();
    show_busted_cycle(active_session());

    const uint8_t* asked = image->header.reserved_66;
    const uint16_t origin = sector_from(u16_at(&asked[0]) + u16_at(&asked[11]));
    const uint16_t target = sector_from(u16_at(&asked[2]));
    for (bool honour : {true, false}) expect_reference_distances(origin, target, honour);
    uint8_t steps[6];
    std::memcpy(steps, &image->header.reserved_66[4], sizeof steps);
    expect_sweep(origin, target, steps, (image->header.reserved_66[10] & 1) == 0);
    expect_route(origin, target);

    const TranswarpPlan plan =
        plan_transwarp(active_session().distances, main_universe(), origin, target);
    FUZZ_EXPECT(plan.lock_sector <= sectors, "transwarp lock on sector %u",
                unsigned(plan.lock_sector));
    FUZZ_EXPECT(plan.lock_sector == 0 || image->sectors[plan.lock_sector].fighters != 0,
                "transwarp lock on sector %u without fighters", unsigned(plan.lock_sector));

    run_with_keys(sector_keys(origin) + sector_keys(target) + "y\r", normal_route_command);
    run_with_keys(sector_keys(origin) + sector_keys(target), transwarp_route_command);
    run_with_keys(sector_keys(origin), nearest_ports_command);
    run_with_keys(sector_keys(origin), nearest_sectors_command);
    run_with_keys(sector_keys(origin), unexplored_sectors_command);
    run_with_keys(sector_keys(origin), without_warps_command);
    run_with_keys(sector_keys(origin), unknown_status_ports_command);
    run_with_keys(sector_keys(origin), unexplored_clusters_command);
    run_with_keys("", unknown_sectors_command);
    {
        Universe u = main_universe();
        correct_space_lane_flags(u, find_space_lanes(active_session().distances, u));
    }
    run_with_keys("", space_lanes_command);
    run_with_keys(std::to_string(max_dead_end_depth(*image)) + "\r", dead_end_command);
    run_with_keys(sector_keys(origin), cluster_dead_end_command);
    run_with_keys(sector_keys(target), full_sector_report_command);
    run_with_keys("", database_summary);

    fuzz::expect_round_trip(*image, active_session().notes());
    return 0;
}
