// The distance engine: fewest warp hops from one origin to every sector and from every sector to
// one target, with the neighbour on the chosen shortest path (prev towards the origin, next
// towards the target). One-way warps are honoured, avoided sectors on request. The engine keeps
// the warp graph and the last columns while the universe's change counts of warps and avoids
// and its size stay the same, so a sweep of targets from one origin redoes only the backward
// searches. A way may be as long as the universe allows: up to one hop less than its sectors.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "database/database.h"
#include "database/universe.h"

// A hop count: 16 bits hold every way of the largest universe (MOST_SECTORS - 1 hops).
inline constexpr uint16_t UNREACHABLE = 0xFFFF;
static_assert(MOST_SECTORS - 1 < UNREACHABLE, "every hop count of a universe fits its 16 bits");

struct DistanceEntry {
    uint16_t sector;     // the sector this row describes
    uint16_t hops_from;  // from the origin; UNREACHABLE = no known path
    uint16_t hops_to;    // to the target; UNREACHABLE = no known path
    uint16_t prev;       // entered from this sector on the way from the origin
    uint16_t next;       // leads into this sector on the way to the target
};

enum DistanceOrder : uint8_t {
    BY_HOPS_FROM = 1,
    BY_HOPS_TO = 2,
    BY_TOTAL = 3,
    BY_NEARER = 4,
    BY_SECTOR = 5,
    BY_HOPS_TO_THEN_FROM = 6,
};

// The columns of one computation, row s for sector s (1..sector_count(); row 0 is never
// computed). The from-columns are those of the origin asked for, the to-columns those of the
// target (a column not asked for holds whatever an earlier computation left in it).
struct DistanceColumns {
    std::vector<DistanceEntry> row;  // sector_count() + 1 rows
    const DistanceEntry& operator[](uint16_t s) const { return row[s]; }
    uint16_t sector_count() const { return row.empty() ? 0 : uint16_t(row.size() - 1); }
};

// What one search from many sources at once found for every target of the universe (row t for
// sector t, 1..sector_count()): the source with the fewest hops to t as the backward search for
// t counts them, of two at the same count the one earlier in the sources.
struct NearestSources {
    std::vector<uint16_t> nearest;  // the source; 0: no source reaches t
    std::vector<uint16_t> hops;     // its hops; UNREACHABLE: none
    // The targets, ascending, that the one search could not settle: their rows hold nothing,
    // and each needs its own backward search (see nearest_sources).
    std::vector<uint16_t> unsettled;
};

// Rows 1..sector_count() of the columns in the order: the order's key, then the sector number.
std::vector<DistanceEntry> rows_in_order(const DistanceColumns& columns, DistanceOrder order);

class DistanceEngine {
public:
    DistanceEngine();
    ~DistanceEngine();
    DistanceEngine(const DistanceEngine&) = delete;
    DistanceEngine& operator=(const DistanceEngine&) = delete;

    // The from-columns for origin (unless 0) and the to-columns for target (unless 0) on the
    // universe. The columns stay the engine's: they are valid, and read the same, until its next
    // compute() or forget().
    const DistanceColumns& compute(const Universe& u, uint16_t origin, uint16_t target,
                                   bool honour_avoids);
    // compute() and its rows in the order.
    std::vector<DistanceEntry> rows(const Universe& u, uint16_t origin, uint16_t target,
                                    bool honour_avoids, DistanceOrder order) {
        return rows_in_order(compute(u, origin, target, honour_avoids), order);
    }
    // For every sector t of the universe, the source nearest t (NearestSources), by one search
    // from all the sources at once; it leaves the columns as they are. When the graph has warps
    // that the backward search takes only at some of its levels (a one-way warp into a sector
    // that is no back door and has no warp back), two such searches bound every answer, one
    // without those warps and one with them at every level: a target for which both agree is
    // settled, any other is listed as unsettled.
    NearestSources nearest_sources(const Universe& u, const std::vector<uint16_t>& sources,
                                   bool honour_avoids);
    // Forgets the graph and the columns: the next computation starts afresh.
    void forget();
    // Forgets the columns and the batch of backward searches, and keeps the graph, which rests
    // on the universe's counts alone.
    void forget_columns();

    struct State;

private:
    // Forgets the graph and the columns when they are not those of the universe as it stands.
    void follow(const Universe& u);
    std::unique_ptr<State> state_;
};
