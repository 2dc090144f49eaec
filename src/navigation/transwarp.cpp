#include "navigation/transwarp.h"

#include <algorithm>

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

std::vector<TranswarpPlan> plan_transwarp_all(DistanceEngine& engine, const Universe& u,
                                              uint16_t origin) {
    std::vector<TranswarpPlan> plans(SECTOR_SLOTS, {0, UNREACHABLE, UNREACHABLE});
    if (fighters_known(u.image()) == 0) return plans;
    const DistanceColumns& d = engine.compute(u, origin, 0, true);
    uint8_t from[SECTOR_SLOTS];
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) from[s] = d[s].hops_from;
    // The locks in the order a tie between them is settled: nearer the origin, then the lower
    // sector.
    std::vector<uint16_t> locks;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s)
        if (usable_lock(u, s)) locks.push_back(s);
    std::stable_sort(locks.begin(), locks.end(),
                     [&](uint16_t a, uint16_t b) { return from[a] < from[b]; });
    uint16_t nearest[SECTOR_SLOTS];
    uint8_t hops[SECTOR_SLOTS];
    if (!engine.nearest_sources(u, locks, true, nearest, hops)) {
        for (uint16_t t = 1; t <= SECTOR_COUNT; ++t)
            plans[t] = plan_transwarp(engine, u, origin, t);
        return plans;
    }
    // A target no lock reaches keeps the first lock of the order that the origin reaches, as
    // the planner does when every lock is as far as unreachable.
    TranswarpPlan unreached = {0, UNREACHABLE, UNREACHABLE};
    if (!locks.empty() && from[locks.front()] != UNREACHABLE)
        unreached = {locks.front(), UNREACHABLE, from[locks.front()]};
    for (uint16_t t = 1; t <= SECTOR_COUNT; ++t) {
        if (usable_lock(u, t)) plans[t] = {t, 1, from[t]};
        else if (hops[t] == UNREACHABLE) plans[t] = unreached;
        else plans[t] = {nearest[t], uint8_t(hops[t] + 1), from[nearest[t]]};
    }
    return plans;
}
