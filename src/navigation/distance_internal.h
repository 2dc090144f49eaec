// What the two halves of the distance engine share: the warp graph the searches read, the bit
// helpers over sector bitmaps, and the door from the engine (distance.cpp: the graph, the single
// searches, the cached columns) into the batch of backward searches (distance_batch.cpp). Only
// those two files include it. The state behind these declarations lives in exactly one of them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "database/database.h"

namespace distance_detail {

inline constexpr int MAX_WARPS = 6;
inline constexpr size_t WORDS = (SECTOR_SLOTS + 63) / 64;  // a bit for every sector index

// The lists of warps into a sector are indexed in 16 bits.
static_assert(SECTOR_COUNT * MAX_WARPS <= UINT16_MAX,
              "every warp of the universe no longer fits a 16-bit index");

inline void set_bit(uint64_t* bits, size_t s) { bits[s >> 6] |= uint64_t(1) << (s & 63); }
inline bool has_bit(const uint64_t* bits, size_t s) { return bits[s >> 6] >> (s & 63) & 1; }

// ---- The warp graph ----------------------------------------------------------------------
// What the searches read of the sector records, in the form they read it fastest. It is kept
// from one search to the next while the parts of the records it rests on stay the same: every
// search first compares them with the copy taken when the graph was built, so a change that no
// notification announced is never missed; a copy of the whole records answers the usual case,
// nothing changed at all, with one plain comparison. Warp lists hold the slots that name a
// sector, in slot order, padded with 0: index 0 is a scratch row that no search ever reports.
struct Graph {
    const Database* database;                   // whose records these are
    SectorRecord records[SECTOR_SLOTS];         // as they stood when last compared
    uint64_t seen_low[SECTOR_SLOTS];            // record bytes 0-7 as compared
    uint64_t seen_high[SECTOR_SLOTS];           // bytes 8-14 and the one-way mask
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
};

// Counts the builds of the graph, so that what is derived from one graph (the batch's listers
// and searches) tells it from the one before it. Owned by distance.cpp.
extern unsigned GraphBuilds;

// ---- Into the batch (distance_batch.cpp) -------------------------------------------------
// hops_to and next of every sector for target (1..SECTOR_COUNT) on the graph g, from the batch
// when it holds the target, else from a new batch when the target follows the last one closely.
// Returns false, having written nothing, when the target is to be searched alone.
bool answer_from_batch(const Graph& g, uint16_t target, bool honour_avoids);
// Drops the batch and the memory of the last target, so that the next target starts afresh.
void forget_batch();

}  // namespace distance_detail
