#include "navigation/transwarp.h"

namespace {

// A sector whose fighters can lock a jump: toll fighters only when the ship may jump to them.
bool usable_lock(const Universe& u, uint16_t sector) {
    const SectorRecord& r = u.sector(sector);
    if (r.fighters == 0) return false;
    return r.fighter_mode != 'T' || (u.header().ship_flags & SHIP_TWARP_TO_TOLLS);
}

}  // namespace

TranswarpPlan plan_transwarp(DistanceEngine& engine, const Universe& u, uint16_t origin,
                             uint16_t target) {
    if (fighters_known(u.image()) == 0) return {0, UNREACHABLE, UNREACHABLE};
    if (target == 0 || target > SECTOR_COUNT) return {0, UNREACHABLE, UNREACHABLE};
    if (usable_lock(u, target)) {
        const DistanceColumns& d = engine.compute(u, origin, 0, true);
        return {target, 1, d[target].hops_from};
    }
    const DistanceColumns& d = engine.compute(u, origin, target, true);
    uint16_t best = 0;
    uint8_t best_to = UNREACHABLE;
    uint8_t best_from = UNREACHABLE;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        if (!usable_lock(u, s)) continue;
        const uint8_t to = d[s].hops_to;
        const uint8_t from = d[s].hops_from;
        if (to < best_to || (to == best_to && from < best_from)) {
            best = s;
            best_to = to;
            best_from = from;
        }
    }
    return {best, best_to == UNREACHABLE ? UNREACHABLE : uint8_t(best_to + 1), best_from};
}
