/*
 * Runs a stored report in one of two ways. A sector run computes the hops from the start, adds
 * transwarp plans when they count, tests the sectors in number order and sorts the rows at the
 * end. A paired-ports run only picks from a list it is given and keeps that list's order.
 */
#include "custom/execute.h"

#include <algorithm>
#include <vector>

#include "custom/filter.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "ports/pairs.h"

namespace {

// The turns that count for the order by turns: the distance, or the transwarp turns when a
// jump is shorter.
uint16_t effective_turns(const CustomResultRow& row) { return std::min(row.distance, row.turns); }
bool by_jump(const CustomResultRow& row) { return row.turns < row.distance; }

}  // namespace

bool result_row_before(const CustomResultRow& a, const CustomResultRow& b, uint8_t sector_sort,
                       bool transwarp) {
    // When just one row is empty the filled one goes first, whatever the sort.
    if ((a.sector == 0) != (b.sector == 0)) return b.sector == 0;
    // Rows found without transwarp carry 0 turns, which would make them all look like jumps, so
    // the order by turns falls back to distance for them.
    if (sector_sort == SORT_BY_DISTANCE || (sector_sort == SORT_BY_TURNS && !transwarp)) {
        if (a.distance != b.distance) return a.distance < b.distance;
    } else if (sector_sort == SORT_BY_TURNS) {
        const uint16_t ta = effective_turns(a), tb = effective_turns(b);
        if (ta != tb) return ta < tb;
        // At equal turns a sector reached by warps comes before one that needs a jump, and of
        // two that need one the shorter jump first.
        const bool ja = by_jump(a), jb = by_jump(b);
        // For example, a with distance 9 and turns 4 ties at 4 with b of distance 4 and turns 7; a
        // needs the jump, jb is false, and b is listed first.
        if (ja != jb) return jb;
        if (ja && a.jump_hops != b.jump_hops) return a.jump_hops < b.jump_hops;
    }
    // The sector number settles ties, since std::sort does not keep the order of equal rows.
    return a.sector < b.sector;
}

bool report_considers_transwarp(const Universe& u, const CustomReport& report) {
    // The ship is looked at on each run, so a report stored with CR_TWARP runs by warps alone when
    // the ship has no drive.
    return (u.header().ship_flags & SHIP_TRANSWARP) && (report.options & CR_TWARP);
}

SectorRun find_report_sectors(const Universe& u, DistanceEngine& engine, const CustomReport& report,
                              uint16_t start, Progress& progress) {
    SectorRun run{Ended::Done, report_considers_transwarp(u, report), {}};
    const bool transwarp = run.transwarp;
    int drawn = -1;
    if (transwarp) {
        progress.show(0);
        drawn = 0;
    }
    // The distances are copied: the transwarp plans compute the engine's columns anew.
    const uint16_t n = u.sector_count();
    const DistanceColumns& columns = engine.compute(u, start, 0, true);
    std::vector<uint16_t> hops(size_t(n) + 1);
    for (uint16_t i = 1; i <= n; ++i) hops[i] = columns[i].hops_from;
    std::vector<TranswarpPlan> plans;
    if (transwarp) plans = plan_transwarp_all(engine, u, start);
    const uint16_t min_distance = report.min_distance;
    std::vector<CustomResultRow>& rows = run.rows;
    for (uint16_t i = 1; i <= n; ++i) {
        if (!sector_passes(u, report, i)) continue;
        const uint16_t d = hops[i];
        // The minimum is held against the hops by warps even when a jump is quicker: with a
        // minimum of 5 and a maximum of 4, a sector 10 hops away but 3 turns by transwarp is
        // listed.
        if (d < min_distance) continue;
        if (!transwarp) {
            if (within_max_turns(report, d)) rows.push_back({i, 0, d, 0, 0});
            continue;
        }
        // The progress moves by whole percents: showing the same percentage again says nothing
        // new.
        const int percentage = int(i) * 100 / n;
        // With 5000 sectors, 1 to 49 give the 0 already shown and 50 is the first to give 1.
        // Sectors dropped above never get here, so percentages can be skipped.
        if (percentage != drawn) {
            progress.show(percentage);
            drawn = percentage;
        }
        const TranswarpPlan& plan = plans[i];
        if (within_max_turns(report, d) || within_max_turns(report, plan.turns))
            rows.push_back({i, plan.lock_sector, d, plan.turns, plan.jump_hops});
        // A stop gives up the rows found so far, so a partial list is never returned as a result.
        if (progress.stop_wanted()) return {Ended::Stopped, transwarp, {}};
    }
    if (transwarp) progress.show(100);
    const uint8_t sort = report.sector_sort;
    std::sort(rows.begin(), rows.end(), [&](const CustomResultRow& a, const CustomResultRow& b) {
        return result_row_before(a, b, sort, transwarp);
    });
    return run;
}

int report_pair_order(const CustomReport& report) {
    const int stored = report.pair_sort;
    return stored >= PAIRS_BY_PORT && stored <= PAIRS_BY_FACTOR ? stored : int(PAIRS_BY_PORT);
}

std::vector<PortPair> report_pairs(const Universe& u, const CustomReport& report,
                                   std::span<const PortPair> pairs) {
    // The ship's drive alone decides here; the report's CR_TWARP option is not consulted for
    // pairs.
    const bool transwarp = u.header().ship_flags & SHIP_TRANSWARP;
    std::vector<PortPair> out;
    for (const PortPair& pair : pairs)
        if (pair_passes(u, report, pair, transwarp)) out.push_back(pair);
    return out;
}
