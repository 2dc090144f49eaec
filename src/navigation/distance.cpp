// The distance engine: the warp graph the searches read (rebuilt when the records it rests
// on change), the level-bitmap forward search and the single backward search, the cached
// columns of DistanceTable and the order of its rows. The to-columns of a sweep of targets come
// from the batch of backward searches in distance_batch.cpp; distance_internal.h is what the
// two share.
#include "navigation/distance.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "navigation/distance_internal.h"

DistanceEntry DistanceTable[SECTOR_SLOTS];

namespace distance_detail {
unsigned GraphBuilds = 0;  // tells a graph from the one before it
}  // namespace distance_detail

using namespace distance_detail;

namespace {

constexpr size_t MARKS = WORDS * 64;  // a byte for every bit

uint16_t CachedOrigin = 0;
uint16_t CachedTarget = 0;
DistanceOrder CurrentOrder = ORDER_UNKNOWN;
bool CachedAvoids = false;
// The change counts (database.h) the cached columns were computed from.
uint32_t CachedWarpChanges = 0;
uint32_t CachedAvoidChanges = 0;

// ---- The warp graph ----------------------------------------------------------------------
// The Graph (distance_internal.h) of the main database, and its upkeep.
Graph TheGraph;
const uint16_t NO_WARPS[MAX_WARPS] = {};

// The compared bytes of a record: the flags reduced to the two bits the searches read, the six
// warp slots, warp_count, and the one-way mask in the place of the dead-end depth.
static_assert(offsetof(SectorRecord, warps) == 2 && offsetof(SectorRecord, warp_count) == 14 &&
              offsetof(SectorRecord, dead_end_depth) == 15);
constexpr uint64_t COMPARED_FLAGS = SF_AVOID | SF_BACK_DOOR;

void record_key(const SectorRecord& r, uint64_t& low, uint64_t& high) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    low &= ~uint64_t(0xFFFF) | COMPARED_FLAGS;
    high = (high & 0x00FFFFFFFFFFFFFFull) | uint64_t(r.one_way_mask) << 56;
}

bool graph_current(const Database& db) {
    if (TheGraph.database != &db) return false;
    const size_t records = SECTOR_COUNT * sizeof(SectorRecord);
    if (std::memcmp(TheGraph.records + 1, db.sectors + 1, records) == 0) return true;
    uint64_t differ = 0;
    for (size_t s = 1; s <= SECTOR_COUNT; ++s) {
        uint64_t low, high;
        record_key(db.sectors[s], low, high);
        differ |= (low ^ TheGraph.seen_low[s]) | (high ^ TheGraph.seen_high[s]);
    }
    if (differ != 0) return false;
    std::memcpy(TheGraph.records + 1, db.sectors + 1,
                records);  // only what the graph ignores changed
    return true;
}

void build_graph(const Database& db) {
    Graph& g = TheGraph;
    std::memset(&g, 0, sizeof g);
    g.database = &db;
    std::memcpy(g.records, db.sectors, sizeof g.records);
    ++GraphBuilds;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = db.sectors[s];
        record_key(r, g.seen_low[s], g.seen_high[s]);
        if (r.flags & SF_AVOID) set_bit(g.avoided, s);
        if (r.flags & SF_BACK_DOOR) set_bit(g.back_doors, s);
        int n = 0, two_way = 0;
        for (int m = 0; m < std::min<int>(r.warp_count, MAX_WARPS); ++m) {
            const uint16_t w = r.warps[m];
            if (w == 0 || w > SECTOR_COUNT) continue;  // an empty slot or no sector of ours
            g.warps[s][n++] = w;
            if (!(r.one_way_mask & (1u << m))) g.two_way[s][two_way++] = w;
            if (r.one_way_mask) {
                ++g.one_way_start[w];
                set_bit(g.listed_one_way, w);
            }
        }
        g.warp_count[s] = uint8_t(n);
    }
    unsigned total = 0;
    for (size_t w = 1; w <= SECTOR_COUNT + 1; ++w) {
        total += g.one_way_start[w];
        g.one_way_start[w] = uint16_t(total);
    }
    for (uint16_t s = SECTOR_COUNT; s >= 1; --s) {
        if (db.sectors[s].one_way_mask == 0) continue;
        g.one_way_sectors[g.one_way_sector_count++] = s;
        for (int n = g.warp_count[s] - 1; n >= 0; --n)
            g.one_way_from[--g.one_way_start[g.warps[s][n]]] = s;
    }
}

const Graph& current_graph() {
    if (!graph_current(*MainDatabase)) build_graph(*MainDatabase);
    return TheGraph;
}

// ---- The searches ------------------------------------------------------------------------
// Both searches go level by level. A level's sectors are held as bits and expanded from the
// highest down, each writing itself as the candidate neighbour of every sector it lists, so
// that the lowest sector of the level is the one left standing (the tie rule). Every sector so
// reached is marked with a byte; the marked sectors not visited before make the next level.
uint16_t Candidate[SECTOR_SLOTS];
alignas(64) uint8_t Marks[MARKS];
uint64_t Visited[WORDS];
const uint64_t NOTHING[WORDS] = {};

// The marked sectors that are neither visited nor excluded, as bits; they become visited, and
// every mark is cleared. Returns whether there was any.
bool take_marked(const uint64_t* excluded, uint64_t* bits) {
    uint64_t any = 0;
    for (size_t i = 0; i < WORDS; ++i) {
        uint64_t word = 0;
        for (size_t b = 0; b < 8; ++b) {
            uint64_t eight;
            std::memcpy(&eight, Marks + i * 64 + b * 8, 8);
            word |= (eight * 0x0102040810204080ull) >> 56 << (b * 8);  // byte k (0 or 1) to bit k
        }
        word &= ~(Visited[i] | excluded[i]);
        Visited[i] |= word;
        bits[i] = word;
        any |= word;
    }
    std::memset(Marks, 0, sizeof Marks);
    return any != 0;
}

// Calls f for every sector of the bits, lowest first or highest first.
template <typename F>
void each_sector(const uint64_t* bits, F f) {
    for (size_t i = 0; i < WORDS; ++i)
        for (uint64_t word = bits[i]; word; word &= word - 1)
            f(uint16_t(i * 64 + size_t(std::countr_zero(word))));
}
template <typename F>
void each_sector_down(const uint64_t* bits, F f) {
    for (size_t i = WORDS; i-- > 0;)
        for (uint64_t word = bits[i]; word;) {
            const unsigned b = 63u - unsigned(std::countl_zero(word));
            f(uint16_t(i * 64 + b));
            word ^= uint64_t(1) << b;
        }
}

// Level 0: the one sector the search starts from.
void start_search(uint16_t from, uint64_t* level) {
    std::memset(Visited, 0, sizeof Visited);
    Visited[0] = 1;  // the padding row
    for (size_t s = SECTOR_SLOTS; s < MARKS; ++s) set_bit(Visited, s);
    set_bit(Visited, from);
    std::memset(level, 0, WORDS * sizeof *level);
    set_bit(level, from);
}

// hops_from and prev. Levels 0 to 253 are expanded: the last assigns 254, and 255 is never a
// distance.
void forward_search(uint16_t origin, bool honour_avoids) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_from = UNREACHABLE;
    CachedOrigin = origin;
    if (origin == 0 || origin > SECTOR_COUNT) return;  // no sector: nothing is reachable
    const Graph& g = current_graph();
    uint64_t level_bits[WORDS];
    start_search(origin, level_bits);
    DistanceTable[origin].prev = origin;
    DistanceTable[origin].hops_from = 0;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        each_sector_down(level_bits, [&](uint16_t k) {
            // An avoided sector is reached, but never passed through.
            const uint16_t* warps = honour_avoids && has_bit(g.avoided, k) ? NO_WARPS : g.warps[k];
            for (int m = 0; m < MAX_WARPS; ++m) {
                Candidate[warps[m]] = k;
                Marks[warps[m]] = 1;
            }
        });
        if (!take_marked(NOTHING, level_bits)) break;
        const uint8_t hops = uint8_t(level + 1);
        each_sector(level_bits, [&](uint16_t w) {
            DistanceTable[w].hops_from = hops;
            DistanceTable[w].prev = Candidate[w];
        });
    }
}

// hops_to and next by a search of their own. Each level first goes back along the warps of its
// sectors that are not marked one-way (a sector l lists w, so w is taken to list l); avoided
// sectors are never given a count. Then, when a back door stands in the level, every sector with
// one-way warps that is still unreached, not avoided, and lists a sector of the level is reached
// through the last such warp in its slot order.
void search_back_alone(const Graph& g, uint16_t target, bool honour_avoids) {
    uint64_t level_bits[WORDS];
    start_search(target, level_bits);
    DistanceTable[target].next = target;
    DistanceTable[target].hops_to = 0;
    const uint64_t* excluded = honour_avoids ? g.avoided : NOTHING;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        const uint8_t hops = uint8_t(level + 1);
        uint64_t back_doors = 0, listed_any = 0;
        uint64_t listed[WORDS];  // the level's sectors that sectors with one-way warps list
        for (size_t i = 0; i < WORDS; ++i) {
            back_doors |= level_bits[i] & g.back_doors[i];
            listed[i] = level_bits[i] & g.listed_one_way[i];
            listed_any |= listed[i];
        }
        each_sector_down(level_bits, [&](uint16_t l) {
            const uint16_t* warps = g.two_way[l];
            for (int m = 0; m < MAX_WARPS; ++m) {
                Candidate[warps[m]] = l;
                Marks[warps[m]] = 1;
            }
        });
        uint64_t found[WORDS];
        bool any = take_marked(excluded, found);
        each_sector(found, [&](uint16_t w) {
            DistanceTable[w].hops_to = hops;
            DistanceTable[w].next = Candidate[w];
        });
        if (back_doors && listed_any) {
            each_sector(listed, [&](uint16_t l) {
                for (unsigned j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j) {
                    const uint16_t s = g.one_way_from[j];
                    if (has_bit(Visited, s) || has_bit(excluded, s)) continue;
                    set_bit(Visited, s);
                    set_bit(found, s);
                    any = true;
                    uint16_t via = 0;
                    for (int m = 0; m < g.warp_count[s]; ++m)
                        if (DistanceTable[g.warps[s][m]].hops_to == level) via = g.warps[s][m];
                    DistanceTable[s].hops_to = hops;
                    DistanceTable[s].next = via;
                }
            });
        }
        if (!any) break;
        std::memcpy(level_bits, found, sizeof found);
    }
}

// hops_to and next, from the batch when it answers for the target, else from a search of its
// own.
void backward_search(uint16_t target, bool honour_avoids) {
    CachedTarget = target;
    if (target == 0 || target > SECTOR_COUNT) {
        for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_to = UNREACHABLE;
        return;
    }
    const Graph& g = current_graph();
    if (answer_from_batch(g, target, honour_avoids)) return;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_to = UNREACHABLE;
    search_back_alone(g, target, honour_avoids);
}

// The row's place in the order: the order's key above the sector number.
uint32_t rank(const DistanceEntry& e, DistanceOrder order) {
    uint32_t key = 0;
    switch (order) {
    case BY_HOPS_FROM: key = e.hops_from; break;
    case BY_HOPS_TO: key = e.hops_to; break;
    case BY_TOTAL: key = uint32_t(e.hops_from) + e.hops_to; break;
    case BY_NEARER: key = std::min(e.hops_from, e.hops_to); break;
    case BY_HOPS_TO_THEN_FROM: key = uint32_t(e.hops_to) << 8 | e.hops_from; break;
    default: break;
    }
    return key << 16 | e.sector;
}

// Forgets the cached columns. Sorting the rows or another avoid setting does so too, but leaves
// the batch: it answers only for its own graph and avoid setting.
void forget_columns() {
    CachedOrigin = 0;
    CachedTarget = 0;
    CurrentOrder = ORDER_UNKNOWN;
}

}  // namespace

void invalidate_distances() {
    forget_columns();
    forget_batch();
}

void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
    // Columns computed before a change of warps or avoids are forgotten.
    if (Changes.warps != CachedWarpChanges || Changes.avoids != CachedAvoidChanges) {
        invalidate_distances();
        CachedWarpChanges = Changes.warps;
        CachedAvoidChanges = Changes.avoids;
    }
    if (origin == CachedOrigin && target == CachedTarget && honour_avoids == CachedAvoids) return;
    if (honour_avoids != CachedAvoids) {
        forget_columns();
        CachedAvoids = honour_avoids;
    }
    if (CurrentOrder != BY_SECTOR) {
        forget_columns();
        for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].sector = s;
        CurrentOrder = BY_SECTOR;
    }
    if (origin != 0 && origin != CachedOrigin) forward_search(origin, honour_avoids);
    if (target != 0 && target != CachedTarget) backward_search(target, honour_avoids);
}

void sort_distances(DistanceOrder order) {
    if (order == CurrentOrder) return;
    CurrentOrder = order;
    std::sort(DistanceTable + 1, DistanceTable + SECTOR_SLOTS,
              [order](const DistanceEntry& a, const DistanceEntry& b) {
                  return rank(a, order) < rank(b, order);
              });
}
