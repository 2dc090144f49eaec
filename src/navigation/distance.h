// The distance table: fewest warp hops from one origin to every sector and from every sector to
// one target, with the neighbour on the chosen shortest path (prev towards the origin, next
// towards the target). One-way warps are honoured, avoided sectors on request. Results stay
// cached until the warps, one-way masks, back doors or avoids change: the change counts of
// their notifications (database.h) are compared at every call. Sort before reading: a
// cached call leaves the rows in the order of an earlier sort.
#pragma once
#include <cstdint>

#include "database/database.h"

inline constexpr uint8_t UNREACHABLE = 255;

struct DistanceEntry {
    uint16_t sector;    // the sector this row describes
    uint8_t hops_from;  // from the cached origin; UNREACHABLE = no known path
    uint8_t hops_to;    // to the cached target; UNREACHABLE = no known path
    uint16_t prev;      // entered from this sector on the way from the origin
    uint16_t next;      // leads into this sector on the way to the target
};

enum DistanceOrder : uint8_t {
    ORDER_UNKNOWN = 0,
    BY_HOPS_FROM = 1,
    BY_HOPS_TO = 2,
    BY_TOTAL = 3,
    BY_NEARER = 4,
    BY_SECTOR = 5,
    BY_HOPS_TO_THEN_FROM = 6,
};

// Rows 1..SECTOR_COUNT; row 0 is never computed, sorted or read.
extern DistanceEntry DistanceTable[SECTOR_SLOTS];

// Fills the from-columns for origin (unless 0) and the to-columns for target (unless 0).
void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids);
// Puts rows 1..SECTOR_COUNT into the order (nothing to do when they already stand so).
void sort_distances(DistanceOrder order);
// Forgets the cached columns.
void invalidate_distances();
