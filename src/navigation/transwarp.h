// Transwarp planning: the best deployed fighter to lock a transwarp jump on for reaching a
// target, and the transwarp route command.
#pragma once
#include <cstdint>

struct TranswarpPlan {
    uint16_t lock_sector;  // the sector to jump to; 0 = none
    uint8_t turns;         // the jump plus the ordinary hops on to the target; 255 = none
    uint8_t jump_hops;     // ordinary hops from the origin to the lock; 255 = unknown
};

extern TranswarpPlan Transwarp;

// Fills Transwarp; leaves the distance table computed for the origin and sorted by sector.
void plan_transwarp(uint16_t origin, uint16_t target);
// Forgets the last plan for a new run.
void reset_transwarp_state();
// The "(T)ranswarp route" command.
uint16_t transwarp_route_command();
