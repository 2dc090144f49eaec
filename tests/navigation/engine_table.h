// The run's distance engine read the way the navigation tests read it: compute_distances copies
// the engine's columns into a table by sector, sort_distances puts the table's rows into an
// order (rows_in_order of the last columns), invalidate_distances makes the engine forget.
#pragma once
#include <algorithm>
#include <vector>

#include "database/universe.h"
#include "navigation/distance.h"
#include "session/session.h"

inline std::vector<DistanceEntry> DistanceTable(CLASSIC_SECTORS + 1);  // a row for every sector
inline DistanceColumns LastColumns;

inline void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
    LastColumns =
        active_session().distances.compute(main_universe(), origin, target, honour_avoids);
    DistanceTable.resize(LastColumns.row.size());
    std::copy(LastColumns.row.begin() + 1, LastColumns.row.end(), DistanceTable.begin() + 1);
}

inline void sort_distances(DistanceOrder order) {
    const std::vector<DistanceEntry> rows = rows_in_order(LastColumns, order);
    DistanceTable.resize(rows.size() + 1);
    std::copy(rows.begin(), rows.end(), DistanceTable.begin() + 1);
}

inline void invalidate_distances() { active_session().distances.forget(); }
