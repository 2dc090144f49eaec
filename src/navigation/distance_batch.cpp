// The batch of backward searches: the to-columns of a sweep, answered for 128 targets at once.
//
// A sweep asks for the to-columns of one target after another, each a little past the one
// before, while the origin stays (planning a transwarp to every sector in turn, say). Going
// back from 128 targets at once costs little more than going back from one when a sector's
// place in a level is a word with a bit for every target of the batch, one 128-bit vector, and
// every bit follows the single search of distance.cpp exactly, ties included. The levels are
// searched once for the whole batch; each of its targets then only unpacks its own column.
//
// What the levels found is kept as a byte for every target and sector, found[target][sector]:
// the hops in the low bits (every bit set: unreached), and in the top bits the rank of the
// sector that won it among the sectors listing it through warps not marked one-way, ascending,
// so that next is read from a small table. The highest rank stands for every other case (a
// later rank, a back door), whose next is then found from the target's hops the way the single
// search chooses it. The levels build the bytes as bit planes (plane j: bit j of every target's
// byte), which 8x8 and 16x16 transposes turn into the rows of bytes.
//
// A batch is searched when the target lies within SWEEP_STEP of the last target asked for and
// the batch does not hold it already; it reaches ahead in the direction the sweep goes. It
// answers until the graph or the avoid setting changes or the distances are invalidated. Any
// other target (the first of a sweep, a jump, a lone route) is searched alone, and so is every
// target of a batch whose levels go deeper than its bytes hold (BATCH_LEVELS): such long ways
// are rare, and the single search takes them at any length. Everything the batch keeps is sized
// for the graph's universe.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "navigation/distance.h"
#include "navigation/distance_internal.h"

namespace distance_detail {
namespace {

// ---- Backward searches by the batch ----------------------------------------------------
// The sectors l of a level, in ascending order, pass their targets to each sector w they list
// through a warp not marked one-way; the targets w has not seen yet are reached, and the warp
// remembers them, so that the lowest sector of the level wins them. Then, for the targets with
// a back door in the level, every sector with one-way warps takes those it has not seen and for
// which one of its warps leads into the level. SWEEP_BATCHES false leaves every target to the
// single search.
typedef uint64_t Targets __attribute__((vector_size(16)));  // a bit for every target of a batch
typedef uint8_t Bytes __attribute__((vector_size(16)));
constexpr bool SWEEP_BATCHES = true;
constexpr unsigned BATCH = 128;
constexpr unsigned SWEEP_STEP = 16;     // the farthest the next target of a sweep may lie
constexpr unsigned BATCH_LEVELS = 254;  // the deepest level a byte holds (all bits set: unreached)
constexpr int LISTERS = 7;              // the ranks the tables hold
constexpr Targets NONE = {0, 0};
constexpr Targets ALL = {~uint64_t(0), ~uint64_t(0)};

// A target is a bit of one vector, and the byte transposes move 16 bytes at a time.
static_assert(sizeof(Targets) == 2 * sizeof(uint64_t) && sizeof(Targets) * 8 == BATCH,
              "a batch is one bit of a Targets vector for every target");
static_assert(sizeof(Bytes) == 16 && BATCH % 16 == 0, "the transposes take 16 bytes a row");
// A rank takes up to three bits: 0 to 6 name a lister and 7 is the slow way or no lister, so a
// row of 8 holds the seven listers and the 0 that rank 7 reads.
static_assert(LISTERS == (1 << 3) - 1, "the ranks of the listers and the slow way fill three bits");
static_assert(BATCH_LEVELS + 1 == UINT8_MAX, "a level's hops and the unreached mark fit a byte");

// The sector rows of a batch for a universe of n sectors: 16 at a time, every one with its bit
// of a sector bitmap (words_for rounds up to 64).
size_t rows_for(size_t n) { return (n + 1 + 15) / 16 * 16; }
// The warp that never wins anything: one past the last (l * MAX_WARPS + m).
size_t spare_warp(size_t n) { return (n + 1) * MAX_WARPS; }

bool none(Targets t) { return (t[0] | t[1]) == 0; }
Bytes every_byte(uint8_t x) {
    const uint64_t eight = 0x0101010101010101ull * x;
    return Bytes(Targets{eight, eight});
}
Targets target_bit(unsigned k) {
    return Targets{k < 64 ? uint64_t(1) << k : 0, k >= 64 ? uint64_t(1) << (k - 64) : 0};
}

// What the batches read of the graph besides the graph itself, built for each graph. The warps
// (l * MAX_WARPS + m) take 32 bits: the largest universe has more than 16 bits hold.
struct FirstListers {
    uint32_t warps[8];   // the warps of the first seven listers; the spare warp after
    uint16_t sector[8];  // their sectors; 0 after
};
struct Listers {
    unsigned graph = 0;  // the build they were made for
    std::vector<uint8_t> two_way_count;
    std::vector<uint32_t> start;    // the sectors listing w through warps not marked one-way:
    std::vector<uint16_t> sectors;  // sectors[start[w]..], ascending
    std::vector<FirstListers> first;
};
void build_listers(Listers& t, const Graph& g) {
    const size_t n = g.sectors;
    t.graph = g.build;
    t.two_way_count.assign(n + 1, 0);
    t.start.assign(n + 2, 0);
    for (size_t l = 1; l <= n; ++l)
        for (int m = 0; m < MAX_WARPS && g.two_way[l].to[m]; ++m) {
            ++t.two_way_count[l];
            ++t.start[g.two_way[l].to[m] + 1];
        }
    for (size_t w = 1; w <= n; ++w) t.start[w + 1] += t.start[w];
    t.sectors.resize(t.start[n + 1]);
    std::vector<uint32_t> fill(t.start.begin(), t.start.end() - 1);
    FirstListers none{};
    std::fill(none.warps, none.warps + 8, uint32_t(spare_warp(n)));
    t.first.assign(n + 1, none);
    for (uint16_t l = 1; l <= n; ++l)
        for (int m = 0; m < t.two_way_count[l]; ++m) {
            const uint16_t w = g.two_way[l].to[m];
            const unsigned rank = unsigned(fill[w] - t.start[w]);
            if (rank < LISTERS) {
                t.first[w].warps[rank] = uint32_t(l * MAX_WARPS + m);
                t.first[w].sector[rank] = l;
            }
            t.sectors[fill[w]++] = l;
        }
}

struct Batch {
    unsigned graph = 0;  // the build of the graph it was searched on
    bool honour_avoids = false;
    uint16_t first = 0;          // the targets first to first + count - 1
    unsigned count = 0;          // 0: there is no batch
    int hops_bits = 0;           // the low bits of a byte that hold the hops
    int rank_bits = 0;           // the top bits that hold the rank
    std::vector<uint8_t> found;  // by target, then sector: BATCH rows of `rows` bytes
};

}  // namespace

// The batch, the listers of its graph and the scratch of its search, sized for the graph's
// universe when a batch is first searched on it.
struct Batches {
    Listers listers;
    Batch batch;
    uint16_t last_target = 0;  // of the last backward search
    // The graph and avoid setting on which a batch went too deep: its targets are searched alone.
    unsigned too_deep_graph = 0;
    bool too_deep_avoids = false;

    uint16_t sectors = 0;              // what the scratch is sized for
    size_t rows = 0;                   // rows_for(sectors)
    size_t words = 0;                  // words_for(sectors)
    std::vector<Targets> seen;         // the targets that reached the sector or never may
    std::vector<Targets> seen_before;  // ... before the level
    std::vector<Targets>
        level_words;           // 2 x rows: the targets for which the sector stands in a level
    std::vector<Targets> won;  // the targets a two-way warp (l, slot) won for l
    std::vector<Targets> hops_planes;  // 8 x rows: plane j, the targets with bit j of the hops set
    std::vector<uint8_t> touched;      // words * 64: a level reached the sector for some target
    std::vector<uint64_t> level_bits, next_bits;  // words: the sectors of a level and the next
    std::vector<uint8_t> hops, ranks;             // rows: a target's column as it is unpacked
    std::vector<uint64_t> slow_ways;              // words: its sectors of the slow way
};

namespace {

void size_batches(Batches& bs, uint16_t n) {
    if (bs.sectors == n && !bs.seen.empty()) return;
    bs.sectors = n;
    bs.rows = rows_for(n);
    bs.words = words_for(n);
    bs.seen.assign(bs.rows, NONE);
    bs.seen_before.assign(bs.rows, NONE);
    bs.level_words.assign(2 * bs.rows, NONE);
    bs.won.assign(spare_warp(n) + 1, NONE);
    bs.hops_planes.assign(8 * bs.rows, NONE);
    bs.touched.assign(bs.words * 64, 0);
    bs.level_bits.assign(bs.words, 0);
    bs.next_bits.assign(bs.words, 0);
    bs.hops.assign(bs.rows, 0);
    bs.ranks.assign(bs.rows, 0);
    bs.slow_ways.assign(bs.words, 0);
    bs.batch.found.assign(BATCH * bs.rows, 0xFF);
}

const Listers& current_listers(Batches& bs, const Graph& g) {
    if (bs.listers.graph != g.build || bs.listers.first.size() != size_t(g.sectors) + 1)
        build_listers(bs.listers, g);
    return bs.listers;
}

bool batch_holds(const Batches& bs, const Graph& g, uint16_t target, bool honour_avoids) {
    const Batch& b = bs.batch;
    return b.count != 0 && b.graph == g.build && b.honour_avoids == honour_avoids &&
           target >= b.first && unsigned(target - b.first) < b.count;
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
#define LOW_1(a, b) \
    __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)
#define HIGH_1(a, b) \
    __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)
#define LOW_2(a, b) \
    __builtin_shufflevector(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23)
#define HIGH_2(a, b) \
    __builtin_shufflevector(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31)
#define LOW_4(a, b) \
    __builtin_shufflevector(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23)
#define HIGH_4(a, b) \
    __builtin_shufflevector(a, b, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31)
#define LOW_8(a, b) \
    __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23)
#define HIGH_8(a, b) \
    __builtin_shufflevector(a, b, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31)

// Planes 0 to 7 of 64 targets, as byte pairs of planes 0 and 1, 2 and 3, ..., into their bytes.
[[gnu::always_inline]] inline void half_to_bytes(Bytes p01, Bytes p23, Bytes p45, Bytes p67,
                                                 uint8_t* out) {
    const Bytes b0 = LOW_2(p01, p23), b1 = HIGH_2(p01, p23), b2 = LOW_2(p45, p67),
                b3 = HIGH_2(p45, p67);
    const Targets bytes[4] = {transpose8(Targets(LOW_4(b0, b2))),
                              transpose8(Targets(HIGH_4(b0, b2))),
                              transpose8(Targets(LOW_4(b1, b3))),
                              transpose8(Targets(HIGH_4(b1, b3)))};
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
#define EACH_SECTOR(bits, words, s)           \
    for (size_t i_ = 0; i_ < (words); ++i_)   \
        for (uint64_t w_ = (bits)[i_], s = 0; \
             w_ && (s = i_ * 64 + size_t(std::countr_zero(w_)), true); w_ &= w_ - 1)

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
void write_bytes(Batches& bs, const Graph& g, const Listers& listers, int value_bits) {
    Batch& b = bs.batch;
    const Targets* Seen = bs.seen.data();
    const size_t row_count = bs.rows;
    const Targets* HopsPlanes = bs.hops_planes.data();  // plane j at j * row_count
    const Targets* Won = bs.won.data();
    const uint64_t* avoided = g.avoided.data();
    constexpr unsigned SLOW = (1u << RANK_BITS) - 1;
    alignas(16) uint8_t rows[16][BATCH];
    for (size_t w0 = 0; w0 < row_count; w0 += 16) {
        for (size_t i = 0; i < 16; ++i) {
            const size_t w = w0 + i;
            if (w == 0 || w > g.sectors) {
                std::memset(rows[i], 0xFF, BATCH);
                continue;
            }
            // An avoided sector is reached only as a target.
            Targets reached = Seen[w];
            if (b.honour_avoids && has_bit(avoided, w))
                reached = w >= b.first && w - b.first < b.count ? target_bit(unsigned(w - b.first))
                                                                : NONE;
            const Targets unreached = ~reached;
            Targets q[8];
            for (int j = 0; j < 8 - RANK_BITS; ++j) q[j] = unreached;
            for (int j = 0; j < value_bits; ++j) q[j] |= HopsPlanes[size_t(j) * row_count + w];
            Targets by[8] = {}, won = NONE;
            const FirstListers& first = listers.first[w];
            for (unsigned r = 0; r < SLOW; ++r) {
                by[r] = Won[first.warps[r]];
                won |= by[r];
            }
            const Targets slow = (reached & ~won) | unreached;
            if constexpr (RANK_BITS >= 1) q[8 - RANK_BITS] = by[1] | by[3] | by[5] | slow;
            if constexpr (RANK_BITS >= 2) q[9 - RANK_BITS] = by[2] | by[3] | by[6] | slow;
            if constexpr (RANK_BITS >= 3) q[7] = by[4] | by[5] | by[6] | slow;
            planes_to_bytes(q, rows[i]);
        }
        for (size_t c = 0; c < BATCH; c += 16)
            transpose16(&rows[0][c], BATCH, &b.found[c * row_count + w0], row_count);
    }
}

// Searches the batch of targets first to first + count - 1; false, leaving no batch, when its
// levels go deeper than BATCH_LEVELS.
bool search_batch(Batches& bs, const Graph& g, uint16_t first, unsigned count, bool honour_avoids) {
    size_batches(bs, g.sectors);
    const Listers& listers = current_listers(bs, g);
    Batch& b = bs.batch;
    const size_t row_count = bs.rows, words = bs.words;
    Targets* Seen = bs.seen.data();
    Targets* SeenBefore = bs.seen_before.data();
    Targets* Won = bs.won.data();
    Targets* HopsPlanes = bs.hops_planes.data();  // plane j at j * row_count
    uint8_t* Touched = bs.touched.data();
    const uint64_t* avoided = g.avoided.data();
    const uint64_t* back_door_bits = g.back_doors.data();
    b.graph = g.build;
    b.honour_avoids = honour_avoids;
    b.first = first;
    b.count = 0;  // until the search is done
    Targets* in_level = bs.level_words.data();
    Targets* in_next = in_level + row_count;
    std::fill(bs.level_words.begin(), bs.level_words.end(), NONE);
    std::fill(bs.won.begin(), bs.won.end(), NONE);
    for (size_t s = 0; s < row_count; ++s)
        Seen[s] = s == 0 || (s <= g.sectors && honour_avoids && has_bit(avoided, s)) ? ALL : NONE;
    std::fill(bs.level_bits.begin(), bs.level_bits.end(), 0);
    uint64_t* level_bits = bs.level_bits.data();
    uint64_t* next_bits = bs.next_bits.data();
    for (unsigned k = 0; k < count; ++k) {
        const uint16_t t = uint16_t(first + k);
        in_level[t] |= target_bit(k);
        Seen[t] |= target_bit(k);
        set_bit(level_bits, t);
    }
    std::copy(Seen, Seen + row_count, SeenBefore);
    unsigned deepest = 0;
    for (unsigned level = 0;; ++level) {
        Targets back_doors = NONE;
        EACH_SECTOR(level_bits, words, l) {
            const Targets targets = in_level[l];
            if (has_bit(back_door_bits, l)) back_doors |= targets;
            const uint16_t* warps = g.two_way[l].to;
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
            for (const uint16_t s : g.one_way_sectors) {
                Targets open = back_doors & ~Seen[s];
                for (int m = g.warp_count[s] - 1; m >= 0 && !none(open); --m) {
                    const Targets fresh = in_level[g.warps[s].to[m]] & open;
                    open &= ~fresh;
                    Seen[s] |= fresh;
                    Touched[none(fresh) ? 0 : s] = 1;
                }
            }
        }
        Touched[0] = 0;
        uint64_t any = 0;
        for (size_t i = 0; i < words; ++i) {
            uint64_t word = 0;
            for (size_t k = 0; k < 8; ++k) {
                uint64_t eight;
                std::memcpy(&eight, Touched + i * 64 + k * 8, 8);
                word |=
                    (eight * 0x0102040810204080ull) >> 56 << (k * 8);  // byte n (0 or 1) to bit n
            }
            next_bits[i] = word;
            any |= word;
        }
        std::memset(Touched, 0, bs.touched.size());
        if (any == 0) break;
        const unsigned hops = level + 1;
        if (hops > BATCH_LEVELS) return false;  // deeper than a byte holds: searched alone
        deepest = hops;
        if (std::has_single_bit(hops)) {
            Targets* plane = HopsPlanes + size_t(std::countr_zero(hops)) * row_count;
            std::fill(plane, plane + row_count, NONE);
        }
        EACH_SECTOR(next_bits, words, w) {
            const Targets reached = Seen[w] & ~SeenBefore[w];
            SeenBefore[w] = Seen[w];
            in_next[w] = reached;
            for (unsigned bits = hops; bits; bits &= bits - 1)
                HopsPlanes[size_t(std::countr_zero(bits)) * row_count + w] |= reached;
        }
        EACH_SECTOR(level_bits, words, l) in_level[l] = NONE;
        std::swap(in_level, in_next);
        std::swap(level_bits, next_bits);
    }

    // The bytes: the hops take the low bits they need (all set is never a count), the rank up
    // to three of the others; the rank with all its bits set is the slow way.
    b.count = count;  // the search is done: the bytes are written for its targets
    const int hops_bits = std::bit_width(deepest + 1);
    b.hops_bits = hops_bits;
    b.rank_bits = std::min(3, 8 - hops_bits);
    switch (b.rank_bits) {
    case 3: write_bytes<3>(bs, g, listers, std::bit_width(deepest)); break;
    case 2: write_bytes<2>(bs, g, listers, std::bit_width(deepest)); break;
    case 1: write_bytes<1>(bs, g, listers, std::bit_width(deepest)); break;
    default: write_bytes<0>(bs, g, listers, std::bit_width(deepest)); break;
    }
    return true;
}

// next for a sector of the slow way: the lowest sector listing it through a warp not marked
// one-way that stands one hop nearer, else the last of its own warps that does (a back door).
uint16_t slow_next(const Graph& g, const Listers& listers, const uint8_t* found, uint8_t hops_mask,
                   uint16_t s, unsigned skip) {
    const unsigned want = unsigned(found[s] & hops_mask) - 1;
    for (uint32_t j = listers.start[s] + skip; j < listers.start[s + 1]; ++j)
        if ((found[listers.sectors[j]] & hops_mask) == want) return listers.sectors[j];
    for (int m = g.warp_count[s] - 1; m >= 0; --m)
        if ((found[g.warps[s].to[m]] & hops_mask) == want) return g.warps[s].to[m];
    return 0;
}

void materialise(Batches& bs, const Graph& g, uint16_t target, DistanceEntry* table) {
    const Batch& b = bs.batch;
    const Listers& listers = bs.listers;
    const size_t row_count = bs.rows;
    const uint8_t* found = b.found.data() + size_t(target - b.first) * row_count;
    const uint8_t hops_mask = uint8_t((1u << b.hops_bits) - 1);
    const int rank_shift = std::min(7, 8 - b.rank_bits);
    const unsigned slow = (1u << b.rank_bits) - 1;
    const Bytes all = every_byte(0xFF), mask = every_byte(hops_mask), zero = {};
    const Bytes slow_rank = every_byte(uint8_t(slow)),
                lister_0 = every_byte(LISTERS);  // no lister: 0
    // The hops and the rank of every sector first, into arrays of their own, then the rows
    // from them; an unreached sector takes rank LISTERS.
    uint8_t* hops = bs.hops.data();
    uint8_t* ranks = bs.ranks.data();
    std::fill(bs.slow_ways.begin(), bs.slow_ways.end(), 0);
    uint64_t* slow_ways = bs.slow_ways.data();
    for (size_t s0 = 0; s0 < row_count; s0 += 16) {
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
    // A byte with every bit set is an unreached sector.
    for (size_t s = 1; s <= g.sectors; ++s) {
        table[s].hops_to = hops[s] == UINT8_MAX ? UNREACHABLE : hops[s];
        table[s].next = listers.first[s].sector[ranks[s]];
    }
    EACH_SECTOR(slow_ways, bs.words, s)
    table[s].next = slow_next(g, listers, found, hops_mask, uint16_t(s), slow);
    table[target].next = target;
}

#undef EACH_SECTOR
}  // namespace

void BatchesDeleter::operator()(Batches* b) const { delete b; }

std::unique_ptr<Batches, BatchesDeleter> new_batches() {
    return std::unique_ptr<Batches, BatchesDeleter>(new Batches());
}

bool answer_from_batch(Batches& bs, const Graph& g, uint16_t target, bool honour_avoids,
                       DistanceEntry* table) {
    const uint16_t last = bs.last_target;
    bs.last_target = target;
    const bool too_deep = bs.too_deep_graph == g.build && bs.too_deep_avoids == honour_avoids;
    if (SWEEP_BATCHES && !too_deep && !batch_holds(bs, g, target, honour_avoids) && last != 0 &&
        last != target && unsigned(std::abs(int(target) - int(last))) <= SWEEP_STEP) {
        // The batch reaches ahead in the direction the sweep goes.
        bool searched;
        if (target > last) {
            searched =
                search_batch(bs, g, target, std::min<unsigned>(BATCH, g.sectors + 1u - target),
                             honour_avoids);
        } else {
            const uint16_t first = uint16_t(std::max(1, int(target) - int(BATCH) + 1));
            searched = search_batch(bs, g, first, unsigned(target - first + 1), honour_avoids);
        }
        if (!searched) {
            bs.too_deep_graph = g.build;
            bs.too_deep_avoids = honour_avoids;
        }
    }
    if (SWEEP_BATCHES && batch_holds(bs, g, target, honour_avoids)) {
        materialise(bs, g, target, table);
        return true;
    }
    return false;
}

void forget_batch(Batches& bs) {
    bs.batch.count = 0;
    bs.last_target = 0;
}

}  // namespace distance_detail
