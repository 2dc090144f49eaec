// The run's distance engine read the way the navigation tests read it: compute_distances copies
// the engine's columns into a table by sector, sort_distances puts the table's rows into an
// order (rows_in_order of the last columns), invalidate_distances makes the engine forget.
#pragma once
#include <algorithm>
#include <vector>

#include "database/universe.h"
#include "navigation/distance.h"
#include "session/session.h"

inline DistanceEntry DistanceTable[SECTOR_SLOTS];
inline DistanceColumns LastColumns;

inline void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
    LastColumns =
        active_session().distances.compute(main_universe(), origin, target, honour_avoids);
    std::copy(LastColumns.row + 1, LastColumns.row + SECTOR_SLOTS, DistanceTable + 1);
}

inline void sort_distances(DistanceOrder order) {
    const std::vector<DistanceEntry> rows = rows_in_order(LastColumns, order);
    std::copy(rows.begin(), rows.end(), DistanceTable + 1);
}

inline void invalidate_distances() { active_session().distances.forget(); }
