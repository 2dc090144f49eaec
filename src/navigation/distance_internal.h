// What the two halves of the distance engine share: the warp graph the searches read, the bit
// helpers over sector bitmaps, and the door from the engine (distance.cpp: the graph, the single
// searches, the cached columns) into the batch of backward searches (distance_batch.cpp). Only
// those two files include it. Everything they keep belongs to a DistanceEngine.
#pragma once
#include <cstddef>
#include <cstdint>

#include <memory>

#include "database/database.h"
#include "navigation/distance.h"

namespace distance_detail {

inline constexpr int MAX_WARPS = 6;
inline constexpr size_t WORDS = (SECTOR_SLOTS + 63) / 64;  // a bit for every sector index

// The lists of warps into a sector are indexed in 16 bits.
static_assert(SECTOR_COUNT * MAX_WARPS <= UINT16_MAX,
              "every warp of the universe no longer fits a 16-bit index");

inline void set_bit(uint64_t* bits, size_t s) { bits[s >> 6] |= uint64_t(1) << (s & 63); }
inline bool has_bit(const uint64_t* bits, size_t s) { return bits[s >> 6] >> (s & 63) & 1; }

// ---- The warp graph ----------------------------------------------------------------------
// What the searches read of the sector records, in the form they read it fastest. The engine
// keeps it while the universe's change counts of warps and avoids stay the same. Warp lists hold
// the slots that name a sector, in slot order, padded with 0: index 0 is a scratch row that no
// search ever reports.
struct Graph {
    uint16_t warps[SECTOR_SLOTS][MAX_WARPS];    // every warp
    uint16_t two_way[SECTOR_SLOTS][MAX_WARPS];  // the warps that are not marked one-way
    uint8_t warp_count[SECTOR_SLOTS];
    uint64_t avoided[WORDS];
    uint64_t back_doors[WORDS];
    uint64_t listed_one_way[WORDS];  // named by a warp of a sector with one-way warps
    // The sectors with one-way warps, listed under every sector they have a warp to:
    // one_way_from[one_way_start[w]] up to one_way_from[one_way_start[w + 1] - 1].
    uint16_t one_way_start[SECTOR_SLOTS + 1];
    uint16_t one_way_from[SECTOR_COUNT * MAX_WARPS];
    uint16_t one_way_sectors[SECTOR_COUNT];  // the sectors with one-way warps
    uint16_t one_way_sector_count;
    // Counts the builds of the engine's graph, so that what is derived from one graph (the
    // batch's listers and searches) tells it from the one before it.
    unsigned build;
};

// ---- Into the batch (distance_batch.cpp) -------------------------------------------------
// The batch of backward searches and what it derives from a graph, owned by the engine.
struct Batches;
struct BatchesDeleter {
    void operator()(Batches* b) const;
};
std::unique_ptr<Batches, BatchesDeleter> new_batches();

// hops_to and next of every sector for target (1..SECTOR_COUNT) on the graph g into table, from
// the batch when it holds the target, else from a new batch when the target follows the last one
// closely. Returns false, having written nothing, when the target is to be searched alone.
bool answer_from_batch(Batches& batches, const Graph& g, uint16_t target, bool honour_avoids,
                       DistanceEntry* table);
// Drops the batch and the memory of the last target, so that the next target starts afresh.
void forget_batch(Batches& batches);

}  // namespace distance_detail
