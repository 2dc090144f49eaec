// Transwarp planning: the best deployed fighter to lock a transwarp jump on for reaching a
// target.
#pragma once
#include <cstdint>
#include <vector>

#include "database/universe.h"
#include "navigation/distance.h"

struct TranswarpPlan {
    uint16_t lock_sector;  // the sector to jump to; 0 = none
    uint16_t turns;        // the jump plus the ordinary hops on to the target; UNREACHABLE = none
    uint16_t jump_hops;    // ordinary hops from the origin to the lock; UNREACHABLE = unknown
};

// The plan from origin to target: the usable lock nearest the target, of two the one nearer the
// origin. Without deployed fighters, or for no target, no lock and no turns.
TranswarpPlan plan_transwarp(DistanceEngine& engine, const Universe& u, uint16_t origin,
                             uint16_t target);

// The plans from origin to every target at once, row t for target t (0..sector_count(); row 0
// is no target): each the plan plan_transwarp gives, found by one search from all the usable
// locks together, and for the targets that search leaves unsettled (one-way facts that do not
// match the warps) by a backward search of their own.
std::vector<TranswarpPlan> plan_transwarp_all(DistanceEngine& engine, const Universe& u,
                                              uint16_t origin);
