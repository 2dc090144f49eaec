// What the two halves of the distance engine share: the warp graph the searches read, the bit
// helpers over sector bitmaps, and the door from the engine (distance.cpp: the graph, the single
// searches, the cached columns) into the batch of backward searches (distance_batch.cpp). Only
// those two files include it. Everything they keep belongs to a DistanceEngine.
#pragma once
#include <cstddef>
#include <cstdint>

#include <memory>
#include <vector>

#include "database/database.h"
#include "navigation/distance.h"

namespace distance_detail {

inline constexpr int MAX_WARPS = 6;

// Bitmap words for every sector index of a universe of n sectors (index 0 the padding row).
inline size_t words_for(size_t n) { return (n + 1 + 63) / 64; }

// The warps of the universe are indexed in 32 bits: the largest holds MOST_SECTORS * MAX_WARPS.
static_assert(uint64_t(MOST_SECTOR_SLOTS) * MAX_WARPS < UINT32_MAX,
              "every warp of the largest universe fits a 32-bit index");

inline void set_bit(uint64_t* bits, size_t s) { bits[s >> 6] |= uint64_t(1) << (s & 63); }
inline bool has_bit(const uint64_t* bits, size_t s) { return bits[s >> 6] >> (s & 63) & 1; }

// ---- The warp graph ----------------------------------------------------------------------
// What the searches read of the sector records, in the form they read it fastest, sized for the
// universe it was built from. The engine keeps it while the universe's change counts of warps
// and avoids and its size stay the same. Warp lists hold the slots that name a sector, in slot
// order, padded with 0: index 0 is a scratch row that no search ever reports.
struct WarpRow {
    uint16_t to[MAX_WARPS];
};
struct Graph {
    uint16_t sectors = 0;          // the universe's sector count
    size_t words = 0;              // words_for(sectors)
    std::vector<WarpRow> warps;    // every warp, sectors + 1 rows
    std::vector<WarpRow> two_way;  // the warps that are not marked one-way
    std::vector<uint8_t> warp_count;
    std::vector<uint64_t> avoided;
    std::vector<uint64_t> back_doors;
    std::vector<uint64_t> listed_one_way;  // named by a warp of a sector with one-way warps
    // The sectors with one-way warps, listed under every sector they have a warp to:
    // one_way_from[one_way_start[w]] up to one_way_from[one_way_start[w + 1] - 1].
    std::vector<uint32_t> one_way_start;  // sectors + 2
    std::vector<uint16_t> one_way_from;
    std::vector<uint16_t> one_way_sectors;  // the sectors with one-way warps, descending
    // Counts the builds of the engine's graph, so that what is derived from one graph (the
    // batch's listers and searches) tells it from the one before it.
    unsigned build = 0;
};

// ---- Into the batch (distance_batch.cpp) -------------------------------------------------
// The batch of backward searches and what it derives from a graph, owned by the engine.
struct Batches;
struct BatchesDeleter {
    void operator()(Batches* b) const;
};
std::unique_ptr<Batches, BatchesDeleter> new_batches();

// hops_to and next of every sector for target (1..g.sectors) on the graph g into table, from
// the batch when it holds the target, else from a new batch when the target follows the last one
// closely. Returns false, having written nothing, when the target is to be searched alone.
bool answer_from_batch(Batches& batches, const Graph& g, uint16_t target, bool honour_avoids,
                       DistanceEntry* table);
// Drops the batch and the memory of the last target, so that the next target starts afresh.
void forget_batch(Batches& batches);

}  // namespace distance_detail
