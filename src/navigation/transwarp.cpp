/*
 * Picks the deployed fighters whose jump leaves the fewest ordinary hops to a target, and reports
 * the route that results. The planner recomputes the shared distance table from the origin, scans
 * it and leaves its choice in Transwarp. The command weighs that plan against the ordinary route
 * and prints the cheaper one, the ordinary one on a tie. The table is indexed by sector number
 * here, so each compute_distances is followed by a sort by sector before an entry is read.
 */
#include "navigation/transwarp.h"

#include <cstdio>

#include "database/database.h"
#include "navigation/distance.h"
#include "navigation/route.h"
#include "platform/console.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

TranswarpPlan Transwarp;

namespace {

// A sector whose fighters can lock a jump: toll fighters only when the ship may jump to them.
bool usable_lock(uint16_t sector) {
    const SectorRecord& r = MainDatabase->sectors[sector];
    if (r.fighters == 0) return false;
    return r.fighter_mode != 'T' || (MainDatabase->header.ship_flags & SHIP_TWARP_TO_TOLLS);
}

std::string hop_text(uint8_t hops) {
    return hops == UNREACHABLE ? std::string("???") : std::to_string(hops);
}

}  // namespace

void plan_transwarp(uint16_t origin, uint16_t target) {
    // Set before the early returns, so that a refused request leaves no earlier plan behind.
    Transwarp = {0, UNREACHABLE, UNREACHABLE};
    if (fighters_known(*MainDatabase) == 0) return;
    if (target == 0 || target > SECTOR_COUNT) return;
    // With a usable lock in the target itself nothing can beat the jump alone: one turn and no
    // hops after it.
    if (usable_lock(target)) {
        compute_distances(origin, 0, true);
        sort_distances(BY_SECTOR);
        Transwarp = {target, 1, DistanceTable[target].hops_from};
        return;
    }
    compute_distances(origin, target, true);
    sort_distances(BY_SECTOR);
    uint16_t best = 0;
    uint8_t best_to = UNREACHABLE;
    uint8_t best_from = UNREACHABLE;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        if (!usable_lock(s)) continue;
        uint8_t to = DistanceTable[s].hops_to;
        uint8_t from = DistanceTable[s].hops_from;
        // Fewest hops on to the target wins; on a tie, the lock nearer the origin. With locks at 3
        // hops to and 9 from, then 3 and 5, the second replaces the first.
        if (to < best_to || (to == best_to && from < best_from)) {
            best = s;
            best_to = to;
            best_from = from;
        }
    }
    Transwarp.lock_sector = best;
    Transwarp.jump_hops = best_from;
    // An unreachable 255 is kept as it is: adding the jump would wrap it to 0, which would pass
    // for the cheapest plan.
    Transwarp.turns = best_to == UNREACHABLE ? UNREACHABLE : uint8_t(best_to + 1);
}

void reset_transwarp_state() { Transwarp = TranswarpPlan{}; }

uint16_t transwarp_route_command() {
    if (fighters_known(*MainDatabase) == 0) {
        con_write("You have no deployed fighters for locking the transwarp.\r\n");
        return 1;
    }
    uint16_t start = ask_start_sector();
    if (start == 0) return 0;
    uint16_t dest = ask_dest_sector();
    if (dest == 0) return 0;
    if (start == dest) {
        con_write("\nTrying to go no where fast, eh?\r\n");
        return 1;
    }
    compute_distances(start, dest, true);
    sort_distances(BY_SECTOR);
    // Read before planning, because plan_transwarp computes the table anew.
    uint8_t normal = DistanceTable[dest].hops_from;
    plan_transwarp(start, dest);
    const TranswarpPlan plan = Transwarp;

    if (begin_report("Transwarp route to a sector", start)) return 0;
    char line[32];
    std::snprintf(line, sizeof line, "  DEST:  %u\r\n", unsigned(dest));
    if (report_file_write(line)) return 0;
    if (plan.turns == UNREACHABLE) {
        con_printf("\nYou don't know how to get from a fighter to %u.\r\n", unsigned(dest));
        count_lines(1);
    }

    // A lock 3 hops from the destination costs 4 turns, so it is used when the normal path takes 5
    // but not when it takes 4. A plan of 255 turns always ends up here, so the code below has a
    // lock with a known way on.
    if (plan.turns >= normal) {
        if (report_write("\nThere is no benefit to transwarping.  Checking normal path.\r\n"))
            return 0;
        count_lines(2);
        sort_distances(BY_SECTOR);
        uint8_t length = extract_route(start, dest, 0);
        if (length == ROUTE_STOPPED) {
            end_report(false);
            return 0;
        }
        if (length == UNREACHABLE) {
            end_report(false);
            return 1;
        }
        if (!print_route(start, dest, length)) return 0;
        end_report(false);
        return 1;
    }

    const std::string hops = hop_text(plan.jump_hops);
    con_text_color(LIGHTRED);
    int r = report_printf("\nRoute from %u, transwarping to %u (%s hops), to %u:", unsigned(start),
                          unsigned(plan.lock_sector), hops.c_str(), unsigned(dest));
    // The colour is restored before the result is tested, so a stopped report doesn't leave the
    // screen red.
    con_text_color(LIGHTGRAY);
    if (r) return 0;
    count_lines(1);

    // The way on from the lock is read like any route, behind the start in entry 0. When the
    // route buffer refuses it, or the lock turns out to have no known way on, the message has
    // been written and nothing of the buffer is shown, as for a normal route.
    RouteBuffer[0] = start;
    // The table still holds distances from the start; the way on needs them from the lock.
    compute_distances(plan.lock_sector, 0, true);
    sort_distances(BY_SECTOR);
    uint8_t length = extract_route(plan.lock_sector, dest, 1);
    if (length == ROUTE_STOPPED) {
        end_report(false);
        return 0;
    }
    if (length == UNREACHABLE) {
        end_report(false);
        return 1;
    }

    if (write_column_header(false, false)) {
        end_report(false);
        return 0;
    }
    if (!print_route_entries(length, 1)) return 0;
    pause_when_full(3);
    con_text_color(LIGHTRED);
    r = report_printf("Distance is %d and %s hops.\r\n", int(length), hops.c_str());
    con_text_color(LIGHTGRAY);
    if (r) return 0;
    end_report(false);
    return 1;
}
