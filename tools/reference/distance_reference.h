// The distance engine written the slow, literal way: every level of a search rescans all the
// rows of the table. It gives the results the program's engine must reproduce exactly (hop
// counts and the prev and next chosen on ties), so the tests compare the two on many
// universes and the benchmark times them side by side. It keeps no cache and no state: every
// call fills the caller's table, row s describing sector s. Beside it, the one-way facts the
// engine reads, derived from the warps, for universes built without the dead-end determination.
// A table has a row for every sector of the database's universe and row 0: sector_count() + 1.
#pragma once
#include <cstdint>

#include "database/database.h"
#include "navigation/distance.h"

namespace reference {

// Fills sector, hops_from and prev of every row for the origin (1..sector_count()).
void reference_forward(const Database& db, uint16_t origin, bool honour_avoids, DistanceEntry* out);
// Fills sector, hops_to and next of every row for the target (1..sector_count()).
void reference_backward(const Database& db, uint16_t target, bool honour_avoids,
                        DistanceEntry* out);
// Both columns; an origin or target of 0 (or beyond sector_count()) leaves its column
// UNREACHABLE with prev or next 0.
void reference_distances(const Database& db, uint16_t origin, uint16_t target, bool honour_avoids,
                         DistanceEntry* out);
// Derives one_way_mask and SF_BACK_DOOR of every sector from the warps, as the dead-end
// determination does: bit k of i's mask when warp k of i (one of its first warp_count slots,
// naming a sector) leads to a sector that does not list i; a back door on that sector.
void reference_one_way(Database& db);
// True when row a stands before row b in the order (the table's own sort keys, ties on the
// sector).
bool reference_before(const DistanceEntry& a, const DistanceEntry& b, DistanceOrder order);

}  // namespace reference
