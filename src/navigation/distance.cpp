#include "navigation/distance.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

DistanceEntry DistanceTable[SECTOR_SLOTS];

namespace {

constexpr int MAX_WARPS = 6;
constexpr size_t WORDS = (SECTOR_SLOTS + 63) / 64;  // a bit for every sector index
constexpr size_t MARKS = WORDS * 64;                // a byte for every bit

uint16_t CachedOrigin = 0;
uint16_t CachedTarget = 0;
DistanceOrder CurrentOrder = ORDER_UNKNOWN;
bool CachedAvoids = false;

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
    uint64_t listed_one_way[WORDS];             // named by a warp of a sector with one-way warps
    // The sectors with one-way warps, listed under every sector they have a warp to:
    // one_way_from[one_way_start[w]] up to one_way_from[one_way_start[w + 1] - 1].
    uint16_t one_way_start[SECTOR_SLOTS + 1];
    uint16_t one_way_from[SECTOR_COUNT * MAX_WARPS];
    uint16_t one_way_sectors[SECTOR_COUNT];     // the sectors with one-way warps
    uint16_t one_way_sector_count;
};
Graph TheGraph;
unsigned GraphBuilds = 0;  // tells a graph from the one before it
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
    std::memcpy(TheGraph.records + 1, db.sectors + 1, records);  // only what the graph ignores changed
    return true;
}

void set_bit(uint64_t* bits, size_t s) { bits[s >> 6] |= uint64_t(1) << (s & 63); }
bool has_bit(const uint64_t* bits, size_t s) { return bits[s >> 6] >> (s & 63) & 1; }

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
        for (int n = g.warp_count[s] - 1; n >= 0; --n) g.one_way_from[--g.one_way_start[g.warps[s][n]]] = s;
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
        for (uint64_t word = bits[i]; word; word &= word - 1) f(uint16_t(i * 64 + size_t(std::countr_zero(word))));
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

// ---- Backward searches by the batch ----------------------------------------------------
// A sweep asks for the to-columns of one target after another. Going back from 128 targets
// at once costs little more than going back from one when a sector's place in a level is a
// word with a bit for every target of the batch, and every bit follows the single search
// exactly. The sectors l of a level, in ascending order, pass their targets to each sector w
// they list through a warp not marked one-way; the targets w has not seen yet are reached, and
// the warp remembers them, so that the lowest sector of the level wins them. Then, for the
// targets with a back door in the level, every sector with one-way warps takes those it has
// not seen and for which one of its warps leads into the level.
//
// What the levels found is kept as a byte for every target and sector: the hops in the low
// bits (every bit set: unreached), and in the top bits the rank of the sector that won it
// among the sectors listing it through warps not marked one-way, ascending. The highest rank
// stands for every other case (a later rank, a back door), whose next is then found from the
// target's hops the way the single search chooses it. The batch stays good until the graph or
// the avoid setting changes or the distances are invalidated; it is searched only when the
// targets come in sequence, any other target is searched alone. SWEEP_BATCHES false leaves
// every target to the single search.
typedef uint64_t Targets __attribute__((vector_size(16)));  // a bit for every target of a batch
typedef uint8_t Bytes __attribute__((vector_size(16)));
constexpr bool SWEEP_BATCHES = true;
constexpr unsigned BATCH = 128;
constexpr unsigned SWEEP_STEP = 16;        // the farthest the next target of a sweep may lie
constexpr size_t ROWS = 1008;              // the sector rows of a batch, a multiple of 16
constexpr int LISTERS = 7;                 // the ranks the tables hold
constexpr size_t SPARE_WARP = SECTOR_SLOTS * MAX_WARPS;  // a warp that never wins anything
constexpr Targets NONE = {0, 0};
constexpr Targets ALL = {~uint64_t(0), ~uint64_t(0)};

bool none(Targets t) { return (t[0] | t[1]) == 0; }
Bytes every_byte(uint8_t x) {
    const uint64_t eight = 0x0101010101010101ull * x;
    return Bytes(Targets{eight, eight});
}
Targets target_bit(unsigned k) {
    return Targets{k < 64 ? uint64_t(1) << k : 0, k >= 64 ? uint64_t(1) << (k - 64) : 0};
}

// What the batches read of the graph besides the graph itself, built for each graph.
struct Listers {
    unsigned graph;                              // the build they were made for
    uint8_t two_way_count[SECTOR_SLOTS];
    uint16_t start[SECTOR_SLOTS + 1];            // the sectors listing w through warps not
    uint16_t sectors[SECTOR_COUNT * MAX_WARPS];  // marked one-way: sectors[start[w]..], ascending
    uint16_t first_warps[SECTOR_SLOTS][8];       // the warps (l * MAX_WARPS + m) of the first
    uint16_t first[SECTOR_SLOTS][8];             // seven and their sectors; 0 and SPARE_WARP after
};
Listers TheListers;

const Listers& current_listers(const Graph& g) {
    Listers& t = TheListers;
    if (t.graph == GraphBuilds) return t;
    std::memset(&t, 0, sizeof t);
    t.graph = GraphBuilds;
    for (size_t l = 1; l <= SECTOR_COUNT; ++l)
        for (int m = 0; m < MAX_WARPS && g.two_way[l][m]; ++m) {
            ++t.two_way_count[l];
            ++t.start[g.two_way[l][m] + 1];
        }
    for (size_t w = 1; w <= SECTOR_COUNT; ++w) t.start[w + 1] = uint16_t(t.start[w + 1] + t.start[w]);
    uint16_t fill[SECTOR_SLOTS];
    std::memcpy(fill, t.start, sizeof fill);
    for (size_t w = 0; w < SECTOR_SLOTS; ++w) std::fill(t.first_warps[w], t.first_warps[w] + 8, uint16_t(SPARE_WARP));
    for (uint16_t l = 1; l <= SECTOR_COUNT; ++l)
        for (int m = 0; m < t.two_way_count[l]; ++m) {
            const uint16_t w = g.two_way[l][m];
            const unsigned rank = unsigned(fill[w] - t.start[w]);
            if (rank < LISTERS) {
                t.first_warps[w][rank] = uint16_t(l * MAX_WARPS + m);
                t.first[w][rank] = l;
            }
            t.sectors[fill[w]++] = l;
        }
    return t;
}

struct Batch {
    unsigned graph;          // the build of the graph it was searched on
    bool honour_avoids;
    uint16_t first;          // the targets first to first + count - 1
    unsigned count;          // 0: there is no batch
    int hops_bits;           // the low bits of a byte that hold the hops
    int rank_bits;           // the top bits that hold the rank
    alignas(16) uint8_t found[BATCH][ROWS];  // by target, then sector
};
Batch TheBatch;
uint16_t LastTarget = 0;  // of the last backward search

Targets Seen[ROWS];                        // the targets that reached the sector or never may
Targets SeenBefore[ROWS];                  // ... before the level
Targets LevelWords[2][ROWS];               // the targets for which the sector stands in a level
Targets Won[SECTOR_SLOTS * MAX_WARPS + 1];  // the targets a two-way warp (l, slot) won for l
Targets HopsPlanes[8][ROWS];               // plane j: the targets with bit j of the hops set
alignas(8) uint8_t Touched[WORDS * 64];         // a level reached the sector for some target

bool batch_holds(uint16_t target, bool honour_avoids) {
    const Batch& b = TheBatch;
    return b.count != 0 && b.graph == GraphBuilds && b.honour_avoids == honour_avoids && target >= b.first &&
           unsigned(target - b.first) < b.count;
}

// The bits of an 8x8 bit matrix in each half (byte i: row i) transposed.
[[gnu::always_inline]] inline Targets transpose8(Targets x) {
    Targets t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Interleavings of two byte vectors, by units of 1, 2, 4 and 8 bytes.
#define LOW_1(a, b) __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)
#define HIGH_1(a, b) __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)
#define LOW_2(a, b) __builtin_shufflevector(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23)
#define HIGH_2(a, b) __builtin_shufflevector(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31)
#define LOW_4(a, b) __builtin_shufflevector(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23)
#define HIGH_4(a, b) __builtin_shufflevector(a, b, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31)
#define LOW_8(a, b) __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23)
#define HIGH_8(a, b) __builtin_shufflevector(a, b, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31)

// Planes 0 to 7 of 64 targets, as byte pairs of planes 0 and 1, 2 and 3, ..., into their bytes.
[[gnu::always_inline]] inline void half_to_bytes(Bytes p01, Bytes p23, Bytes p45, Bytes p67, uint8_t* out) {
    const Bytes b0 = LOW_2(p01, p23), b1 = HIGH_2(p01, p23), b2 = LOW_2(p45, p67), b3 = HIGH_2(p45, p67);
    const Targets bytes[4] = {transpose8(Targets(LOW_4(b0, b2))), transpose8(Targets(HIGH_4(b0, b2))),
                              transpose8(Targets(LOW_4(b1, b3))), transpose8(Targets(HIGH_4(b1, b3)))};
    std::memcpy(out, bytes, sizeof bytes);
}

// Eight planes (bit k of plane j: bit j of target k's byte) into the bytes of the 128 targets.
[[gnu::always_inline]] inline void planes_to_bytes(const Targets* q, uint8_t* out) {
    const Bytes q0 = Bytes(q[0]), q1 = Bytes(q[1]), q2 = Bytes(q[2]), q3 = Bytes(q[3]);
    const Bytes q4 = Bytes(q[4]), q5 = Bytes(q[5]), q6 = Bytes(q[6]), q7 = Bytes(q[7]);
    half_to_bytes(LOW_1(q0, q1), LOW_1(q2, q3), LOW_1(q4, q5), LOW_1(q6, q7), out);
    half_to_bytes(HIGH_1(q0, q1), HIGH_1(q2, q3), HIGH_1(q4, q5), HIGH_1(q6, q7), out + 64);
}

// Sixteen rows of 16 bytes into sixteen columns, column c to out + c * stride.
void transpose16(const uint8_t* in, size_t in_stride, uint8_t* out, size_t stride) {
    Bytes x[16], a[16], b[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) std::memcpy(&x[i], in + i * in_stride, 16);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        a[i] = LOW_1(x[2 * i], x[2 * i + 1]);
        a[i + 8] = HIGH_1(x[2 * i], x[2 * i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        b[i] = LOW_2(a[2 * i], a[2 * i + 1]);
        b[i + 8] = HIGH_2(a[2 * i], a[2 * i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        a[i] = LOW_4(b[2 * i], b[2 * i + 1]);
        a[i + 8] = HIGH_4(b[2 * i], b[2 * i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        x[i] = LOW_8(a[2 * i], a[2 * i + 1]);
        x[i + 8] = HIGH_8(a[2 * i], a[2 * i + 1]);
    }
    // The interleavings leave column c in x[c with its four bits reversed].
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const int c = (i & 1) << 3 | (i & 2) << 1 | (i & 4) >> 1 | (i & 8) >> 3;
        std::memcpy(out + c * stride, &x[i], 16);
    }
}

// A loop over the sectors of the bits, lowest first, with s the sector (written out rather
// than called, so that what the level loop adds up stays in registers).
#define EACH_SECTOR(bits, s)                                                                          \
    for (size_t i_ = 0; i_ < WORDS; ++i_)                                                             \
        for (uint64_t w_ = (bits)[i_], s = 0; w_ && (s = i_ * 64 + size_t(std::countr_zero(w_)), true); \
             w_ &= w_ - 1)

#undef LOW_1
#undef HIGH_1
#undef LOW_2
#undef HIGH_2
#undef LOW_4
#undef HIGH_4
#undef LOW_8
#undef HIGH_8

// The bytes of the batch from the planes of the hops (value_bits of them) and the warps that
// won: for each sector, the rank of its lister that won every target, RANK_BITS high bits.
template <int RANK_BITS>
void write_bytes(const Graph& g, const Listers& listers, int value_bits) {
    Batch& b = TheBatch;
    constexpr unsigned SLOW = (1u << RANK_BITS) - 1;
    alignas(16) uint8_t rows[16][BATCH];
    for (size_t w0 = 0; w0 < ROWS; w0 += 16) {
        for (size_t i = 0; i < 16; ++i) {
            const size_t w = w0 + i;
            if (w == 0 || w > SECTOR_COUNT) {
                std::memset(rows[i], 0xFF, BATCH);
                continue;
            }
            // An avoided sector is reached only as a target.
            Targets reached = Seen[w];
            if (b.honour_avoids && has_bit(g.avoided, w))
                reached = w >= b.first && w - b.first < b.count ? target_bit(unsigned(w - b.first)) : NONE;
            const Targets unreached = ~reached;
            Targets q[8];
            for (int j = 0; j < 8 - RANK_BITS; ++j) q[j] = unreached;
            for (int j = 0; j < value_bits; ++j) q[j] |= HopsPlanes[j][w];
            Targets by[8] = {}, won = NONE;
            for (unsigned r = 0; r < SLOW; ++r) {
                by[r] = Won[listers.first_warps[w][r]];
                won |= by[r];
            }
            const Targets slow = (reached & ~won) | unreached;
            if constexpr (RANK_BITS >= 1) q[8 - RANK_BITS] = by[1] | by[3] | by[5] | slow;
            if constexpr (RANK_BITS >= 2) q[9 - RANK_BITS] = by[2] | by[3] | by[6] | slow;
            if constexpr (RANK_BITS >= 3) q[7] = by[4] | by[5] | by[6] | slow;
            planes_to_bytes(q, rows[i]);
        }
        for (size_t c = 0; c < BATCH; c += 16) transpose16(&rows[0][c], BATCH, &b.found[c][w0], ROWS);
    }
}

void search_batch(const Graph& g, uint16_t first, unsigned count, bool honour_avoids) {
    const Listers& listers = current_listers(g);
    Batch& b = TheBatch;
    b.graph = GraphBuilds;
    b.honour_avoids = honour_avoids;
    b.first = first;
    b.count = count;
    Targets* in_level = LevelWords[0];
    Targets* in_next = LevelWords[1];
    std::memset(LevelWords, 0, sizeof LevelWords);
    std::memset(Won, 0, sizeof Won);
    for (size_t s = 0; s < ROWS; ++s)
        Seen[s] = s == 0 || (s <= SECTOR_COUNT && honour_avoids && has_bit(g.avoided, s)) ? ALL : NONE;
    uint64_t level_bits[WORDS] = {};
    for (unsigned k = 0; k < count; ++k) {
        const uint16_t t = uint16_t(first + k);
        in_level[t] |= target_bit(k);
        Seen[t] |= target_bit(k);
        set_bit(level_bits, t);
    }
    std::memcpy(SeenBefore, Seen, sizeof Seen);
    unsigned deepest = 0;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        Targets back_doors = NONE;
        EACH_SECTOR(level_bits, l) {
            const Targets targets = in_level[l];
            if (has_bit(g.back_doors, l)) back_doors |= targets;
            const uint16_t* warps = g.two_way[l];
            Targets* won = Won + l * MAX_WARPS;
            for (int m = 0; m < listers.two_way_count[l]; ++m) {
                const uint16_t w = warps[m];
                const Targets seen = Seen[w];
                const Targets fresh = targets & ~seen;
                Seen[w] = seen | targets;
                won[m] |= fresh;
                Touched[none(fresh) ? 0 : w] = 1;
            }
        }
        if (!none(back_doors)) {
            for (unsigned j = 0; j < g.one_way_sector_count; ++j) {
                const uint16_t s = g.one_way_sectors[j];
                Targets open = back_doors & ~Seen[s];
                for (int m = g.warp_count[s] - 1; m >= 0 && !none(open); --m) {
                    const Targets fresh = in_level[g.warps[s][m]] & open;
                    open &= ~fresh;
                    Seen[s] |= fresh;
                    Touched[none(fresh) ? 0 : s] = 1;
                }
            }
        }
        Touched[0] = 0;
        uint64_t next_bits[WORDS], any = 0;
        for (size_t i = 0; i < WORDS; ++i) {
            uint64_t word = 0;
            for (size_t k = 0; k < 8; ++k) {
                uint64_t eight;
                std::memcpy(&eight, Touched + i * 64 + k * 8, 8);
                word |= (eight * 0x0102040810204080ull) >> 56 << (k * 8);  // byte n (0 or 1) to bit n
            }
            next_bits[i] = word;
            any |= word;
        }
        std::memset(Touched, 0, sizeof Touched);
        if (any == 0) break;
        const unsigned hops = level + 1;
        deepest = hops;
        if (std::has_single_bit(hops)) std::memset(HopsPlanes[std::countr_zero(hops)], 0, sizeof HopsPlanes[0]);
        EACH_SECTOR(next_bits, w) {
            const Targets reached = Seen[w] & ~SeenBefore[w];
            SeenBefore[w] = Seen[w];
            in_next[w] = reached;
            for (unsigned bits = hops; bits; bits &= bits - 1) HopsPlanes[std::countr_zero(bits)][w] |= reached;
        }
        EACH_SECTOR(level_bits, l) in_level[l] = NONE;
        std::swap(in_level, in_next);
        std::memcpy(level_bits, next_bits, sizeof level_bits);
    }

    // The bytes: the hops take the low bits they need (all set is never a count), the rank up
    // to three of the others; the rank with all its bits set is the slow way.
    const int hops_bits = std::bit_width(deepest + 1);
    b.hops_bits = hops_bits;
    b.rank_bits = std::min(3, 8 - hops_bits);
    switch (b.rank_bits) {
        case 3: write_bytes<3>(g, listers, std::bit_width(deepest)); break;
        case 2: write_bytes<2>(g, listers, std::bit_width(deepest)); break;
        case 1: write_bytes<1>(g, listers, std::bit_width(deepest)); break;
        default: write_bytes<0>(g, listers, std::bit_width(deepest)); break;
    }
}

// next for a sector of the slow way: the lowest sector listing it through a warp not marked
// one-way that stands one hop nearer, else the last of its own warps that does (a back door).
uint16_t slow_next(const Graph& g, const Listers& listers, const uint8_t* found, uint8_t hops_mask, uint16_t s,
                   unsigned skip) {
    const unsigned want = unsigned(found[s] & hops_mask) - 1;
    for (unsigned j = listers.start[s] + skip; j < listers.start[s + 1]; ++j)
        if ((found[listers.sectors[j]] & hops_mask) == want) return listers.sectors[j];
    for (int m = g.warp_count[s] - 1; m >= 0; --m)
        if ((found[g.warps[s][m]] & hops_mask) == want) return g.warps[s][m];
    return 0;
}

void materialise(const Graph& g, uint16_t target) {
    const Batch& b = TheBatch;
    const Listers& listers = TheListers;
    const uint8_t* found = b.found[target - b.first];
    const uint8_t hops_mask = uint8_t((1u << b.hops_bits) - 1);
    const int rank_shift = std::min(7, 8 - b.rank_bits);
    const unsigned slow = (1u << b.rank_bits) - 1;
    const Bytes all = every_byte(0xFF), mask = every_byte(hops_mask), zero = {};
    const Bytes slow_rank = every_byte(uint8_t(slow)), lister_0 = every_byte(LISTERS);  // no lister: 0
    // The hops and the rank of every sector first, into arrays of their own, then the rows
    // from them; an unreached sector takes rank LISTERS.
    alignas(16) uint8_t hops[ROWS], ranks[ROWS];
    uint64_t slow_ways[WORDS] = {};
    for (size_t s0 = 0; s0 < ROWS; s0 += 16) {
        Bytes x;
        std::memcpy(&x, found + s0, 16);
        const Bytes unreached = Bytes(x == all);
        const Bytes rank = (x >> rank_shift) & slow_rank;
        const Bytes h = (x & mask) | unreached, r = (rank & ~unreached) | (lister_0 & unreached);
        std::memcpy(hops + s0, &h, 16);
        std::memcpy(ranks + s0, &r, 16);
        // The slow way: reached, not the target (0 hops), with the highest rank.
        const Bytes ways = Bytes((rank == slow_rank) & ~unreached & ((x & mask) != zero));
        uint64_t halves[2];
        std::memcpy(halves, &ways, 16);
        if ((halves[0] | halves[1]) == 0) continue;
        for (int i = 0; i < 16; ++i)
            if (ways[i]) set_bit(slow_ways, s0 + i);
    }
    for (size_t s = 1; s <= SECTOR_COUNT; ++s) {
        DistanceTable[s].hops_to = hops[s];
        DistanceTable[s].next = listers.first[s][ranks[s]];
    }
    EACH_SECTOR(slow_ways, s) DistanceTable[s].next = slow_next(g, listers, found, hops_mask, uint16_t(s), slow);
    DistanceTable[target].next = target;
}

#undef EACH_SECTOR

// hops_to and next, from the batch when it holds the target, else from a new batch when the
// target follows the last one closely, else from a search of its own.
void backward_search(uint16_t target, bool honour_avoids) {
    CachedTarget = target;
    if (target == 0 || target > SECTOR_COUNT) {
        for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_to = UNREACHABLE;
        return;
    }
    const Graph& g = current_graph();
    const uint16_t last = LastTarget;
    LastTarget = target;
    if (SWEEP_BATCHES && !batch_holds(target, honour_avoids) && last != 0 && last != target &&
        unsigned(std::abs(int(target) - int(last))) <= SWEEP_STEP) {
        // The batch reaches ahead in the direction the sweep goes.
        if (target > last) {
            search_batch(g, target, std::min<unsigned>(BATCH, SECTOR_COUNT + 1u - target), honour_avoids);
        } else {
            const uint16_t first = uint16_t(std::max(1, int(target) - int(BATCH) + 1));
            search_batch(g, first, unsigned(target - first + 1), honour_avoids);
        }
    }
    if (SWEEP_BATCHES && batch_holds(target, honour_avoids)) {
        materialise(g, target);
        return;
    }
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
    TheBatch.count = 0;
    LastTarget = 0;
}

void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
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
