// Transwarp planning: the best deployed fighter to lock a transwarp jump on for reaching a
// target.
#pragma once
#include <cstdint>
#include <vector>

#include "database/universe.h"
#include "navigation/distance.h"

struct TranswarpPlan {
    uint16_t lock_sector;  // the sector to jump to; 0 = none
    uint8_t turns;         // the jump plus the ordinary hops on to the target; 255 = none
    uint8_t jump_hops;     // ordinary hops from the origin to the lock; 255 = unknown
};

// The plan from origin to target: the usable lock nearest the target, of two the one nearer the
// origin. Without deployed fighters, or for no target, no lock and no turns.
TranswarpPlan plan_transwarp(DistanceEngine& engine, const Universe& u, uint16_t origin,
                             uint16_t target);

// The plans from origin to every target at once, row t for target t (0..SECTOR_COUNT; row 0 is
// no target): each the plan plan_transwarp gives, found by one search from all the usable locks
// together where the warp graph allows it, else target by target.
std::vector<TranswarpPlan> plan_transwarp_all(DistanceEngine& engine, const Universe& u,
                                              uint16_t origin);
