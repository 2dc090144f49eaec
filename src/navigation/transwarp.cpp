#include "navigation/transwarp.h"

#include <algorithm>

namespace {

constexpr TranswarpPlan NO_PLAN = {0, UNREACHABLE, UNREACHABLE};

// A sector whose fighters can lock a jump: toll fighters only when the ship may jump to them.
bool usable_lock(const Universe& u, uint16_t sector) {
    const SectorRecord& r = u.sector(sector);
    if (r.fighters == 0) return false;
    return r.fighter_mode != 'T' || (u.header().ship_flags & SHIP_TWARP_TO_TOLLS);
}

// The plan through the lock of the columns nearest the target (their to-columns), of two the
// one nearer the origin (their from-columns): locks in the order a tie between them is settled.
// The best lock of those offered in turn: the nearest the target, of two the one nearer the
// origin, of two of both the one offered first.
struct LockChoice {
    uint16_t best = 0;
    uint16_t best_to = UNREACHABLE;
    uint16_t best_from = UNREACHABLE;
    void offer(uint16_t s, const DistanceEntry& e) {
        if (e.hops_to < best_to || (e.hops_to == best_to && e.hops_from < best_from)) {
            best = s;
            best_to = e.hops_to;
            best_from = e.hops_from;
        }
    }
    TranswarpPlan plan() const {
        return {best, best_to == UNREACHABLE ? UNREACHABLE : uint16_t(best_to + 1), best_from};
    }
};

TranswarpPlan nearest_lock(const DistanceColumns& d, const std::vector<uint16_t>& locks) {
    LockChoice choice;
    for (const uint16_t s : locks) choice.offer(s, d[s]);
    return choice.plan();
}

}  // namespace

TranswarpPlan plan_transwarp(DistanceEngine& engine, const Universe& u, uint16_t origin,
                             uint16_t target) {
    if (fighters_known(u.image()) == 0) return NO_PLAN;
    if (!u.is_sector(target)) return NO_PLAN;
    if (usable_lock(u, target)) {
        const DistanceColumns& d = engine.compute(u, origin, 0, true);
        return {target, 1, d[target].hops_from};
    }
    // The locks ascending: of two equally near the target and the origin the lower.
    const DistanceEntry* d = engine.compute(u, origin, target, true).row.data();
    const SectorRecord* records = u.image().sectors.data();
    const bool tolls = u.header().ship_flags & SHIP_TWARP_TO_TOLLS;
    const uint16_t n = u.sector_count();
    LockChoice choice;
    for (uint16_t s = 1; s <= n; ++s) {
        const SectorRecord& r = records[s];
        if (r.fighters == 0 || (r.fighter_mode == 'T' && !tolls)) continue;  // as usable_lock
        choice.offer(s, d[s]);
    }
    return choice.plan();
}

std::vector<TranswarpPlan> plan_transwarp_all(DistanceEngine& engine, const Universe& u,
                                              uint16_t origin) {
    const uint16_t n = u.sector_count();
    std::vector<TranswarpPlan> plans(size_t(n) + 1, NO_PLAN);
    if (fighters_known(u.image()) == 0) return plans;
    const DistanceColumns& d = engine.compute(u, origin, 0, true);
    std::vector<uint16_t> from(size_t(n) + 1);
    for (uint16_t s = 1; s <= n; ++s) from[s] = d[s].hops_from;
    // The locks in the order a tie between them is settled: nearer the origin, then the lower
    // sector.
    std::vector<uint16_t> locks;
    for (uint16_t s = 1; s <= n; ++s)
        if (usable_lock(u, s)) locks.push_back(s);
    std::stable_sort(locks.begin(), locks.end(),
                     [&](uint16_t a, uint16_t b) { return from[a] < from[b]; });
    const NearestSources nearest = engine.nearest_sources(u, locks, true);
    // A target no lock reaches keeps the first lock of the order that the origin reaches, as
    // the planner does when every lock is as far as unreachable.
    TranswarpPlan unreached = NO_PLAN;
    if (!locks.empty() && from[locks.front()] != UNREACHABLE)
        unreached = {locks.front(), UNREACHABLE, from[locks.front()]};
    for (uint16_t t = 1; t <= n; ++t) {
        if (usable_lock(u, t)) plans[t] = {t, 1, from[t]};
        else if (nearest.hops[t] == UNREACHABLE) plans[t] = unreached;
        else
            plans[t] = {nearest.nearest[t], uint16_t(nearest.hops[t] + 1),
                        from[nearest.nearest[t]]};
    }
    // The targets the one search left unsettled, each by its own backward search (ascending, so
    // that the engine's batches answer for neighbours).
    for (const uint16_t t : nearest.unsettled)
        if (!usable_lock(u, t)) plans[t] = nearest_lock(engine.compute(u, origin, t, true), locks);
    return plans;
}
