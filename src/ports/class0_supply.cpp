/*
 * Collects the sectors of the Stardock and the class 0 ports in one pass, then fills a row for
 * each with its hops and, if a jump is possible, its transwarp plan. The rows are ranked by hops
 * and by turns separately, and the two winners are compared last. Rows without a sector keep their
 * UNREACHABLE defaults throughout.
 */
#include "ports/class0_supply.h"

#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"

Class0Supply compare_class0_supply(const Universe& u, DistanceEngine& engine, uint16_t start) {
    Class0Supply result;
    const DatabaseHeader& header = u.header();
    result.registered = header.game_flags & GF_REGISTERED;
    auto& rows = result.places;
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        const SectorRecord& r = u.sector(s);
        if (result.registered && (r.flags & SF_STARDOCK)) rows[STARDOCK_PLACE].sector = s;
        // The limit is tested before the increment, so the index runs from 1 to 3 and a fourth
        // port is passed over.
        if ((r.flags & SF_PORT) && r.port_class == 0 && result.class0_known < CLASS0_PORTS)
            rows[1 + result.class0_known++].sector = s;
    }
    if (result.none_known()) return result;
    for (SupplyPlace& row : rows)
        if (row.sector != 0) row.stardock = u.sector(row.sector).flags & SF_STARDOCK;

    bool transwarp = header.ship_flags & SHIP_TRANSWARP;
    if (transwarp && fighters_known(u.image()) == 0) {
        result.no_fighters = true;
        transwarp = false;
    }
    result.transwarp = transwarp;

    // The hops there and back are read before any transwarp plan reuses the table.
    const DistanceColumns& d = engine.compute(u, start, start, true);
    for (SupplyPlace& row : rows) {
        if (row.sector == 0) continue;
        row.to = d[row.sector].hops_from;
        row.from = d[row.sector].hops_to;
    }
    // Earlier rows win the ties that remain.
    int nearest = STARDOCK_PLACE;
    // Hops there decide and hops back break a tie: 5 there and 4 back beats 5 there and 7 back.
    for (int i = 1; i < SUPPLY_PLACES; ++i) {
        const SupplyPlace& a = rows[i];
        const SupplyPlace& best = rows[nearest];
        if (a.to < best.to || (a.to == best.to && a.from < best.from)) nearest = i;
    }
    int best_jump = STARDOCK_PLACE;
    if (transwarp) {
        for (SupplyPlace& row : rows) {
            if (row.sector == 0) continue;
            const TranswarpPlan plan = plan_transwarp(engine, u, start, row.sector);
            row.lock = plan.lock_sector;
            row.turns = plan.turns;
            row.jump_hops = plan.jump_hops;
        }
        for (int i = 1; i < SUPPLY_PLACES; ++i) {
            const SupplyPlace& a = rows[i];
            const SupplyPlace& best = rows[best_jump];
            if (a.turns < best.turns || (a.turns == best.turns && a.jump_hops < best.jump_hops))
                best_jump = i;
        }
    }
    // A jump is taken only when it needs fewer turns than the warps need hops.
    result.by_jump = transwarp && rows[best_jump].turns < rows[nearest].to;
    // The two winners may be different rows, so the answer and its turns are taken from the same
    // one. Against 3 hops by warp, a jump of 2 turns wins and one of 3 does not.
    result.answer = result.by_jump ? best_jump : nearest;
    result.turns = result.by_jump ? rows[best_jump].turns : rows[nearest].to;
    return result;
}
