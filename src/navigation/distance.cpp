// The distance engine: the warp graph the searches read (rebuilt when the universe's counts of
// warp and avoid changes move), the level-bitmap forward search and the single backward search,
// and the cached columns. The to-columns of a sweep of targets come
// from the batch of backward searches in distance_batch.cpp; distance_internal.h is what the
// two share.
#include "navigation/distance.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "navigation/distance_internal.h"

using namespace distance_detail;

namespace {

constexpr size_t MARKS = WORDS * 64;  // a byte for every bit
const uint16_t NO_WARPS[MAX_WARPS] = {};
const uint64_t NOTHING[WORDS] = {};

}  // namespace

struct DistanceEngine::State {
    // The graph, and what it was built from: the image and its counts of warp and avoid changes.
    Graph graph;
    bool graph_built = false;
    const Database* image = nullptr;
    bool dead_ends_valid = false;  // the one-way facts the determination derives were final
    uint32_t warp_changes = 0;
    uint32_t avoid_changes = 0;
    unsigned builds = 0;

    // The cached columns: the origin and target they hold (0: none) and the avoid setting.
    DistanceColumns columns;
    uint16_t origin = 0;
    uint16_t target = 0;
    bool honour_avoids = false;

    // The searches' scratch: see below.
    uint16_t candidate[SECTOR_SLOTS];
    alignas(64) uint8_t marks[MARKS];
    uint64_t visited[WORDS];

    std::unique_ptr<Batches, BatchesDeleter> batches = new_batches();
};

namespace {

using State = DistanceEngine::State;

// ---- The warp graph ----------------------------------------------------------------------
void build_graph(State& st, const Database& db) {
    Graph& g = st.graph;
    std::memset(&g, 0, sizeof g);
    g.build = ++st.builds;
    st.graph_built = true;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = db.sectors[s];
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

const Graph& current_graph(State& st) {
    if (!st.graph_built) build_graph(st, *st.image);
    return st.graph;
}

// ---- The searches ------------------------------------------------------------------------
// Both searches go level by level. A level's sectors are held as bits and expanded from the
// highest down, each writing itself as the candidate neighbour of every sector it lists, so
// that the lowest sector of the level is the one left standing (the tie rule). Every sector so
// reached is marked with a byte; the marked sectors not visited before make the next level.
// The marked sectors that are neither visited nor excluded, as bits; they become visited, and
// every mark is cleared. Returns whether there was any.
bool take_marked(State& st, const uint64_t* excluded, uint64_t* bits) {
    uint64_t any = 0;
    for (size_t i = 0; i < WORDS; ++i) {
        uint64_t word = 0;
        for (size_t b = 0; b < 8; ++b) {
            uint64_t eight;
            std::memcpy(&eight, st.marks + i * 64 + b * 8, 8);
            word |= (eight * 0x0102040810204080ull) >> 56 << (b * 8);  // byte k (0 or 1) to bit k
        }
        word &= ~(st.visited[i] | excluded[i]);
        st.visited[i] |= word;
        bits[i] = word;
        any |= word;
    }
    std::memset(st.marks, 0, sizeof st.marks);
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
void start_search(State& st, uint16_t from, uint64_t* level) {
    std::memset(st.visited, 0, sizeof st.visited);
    st.visited[0] = 1;  // the padding row
    for (size_t s = SECTOR_SLOTS; s < MARKS; ++s) set_bit(st.visited, s);
    set_bit(st.visited, from);
    std::memset(level, 0, WORDS * sizeof *level);
    set_bit(level, from);
}

// hops_from and prev. Levels 0 to 253 are expanded: the last assigns 254, and 255 is never a
// distance.
void forward_search(State& st, uint16_t origin, bool honour_avoids) {
    DistanceEntry* table = st.columns.row;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) table[s].hops_from = UNREACHABLE;
    st.origin = origin;
    if (origin == 0 || origin > SECTOR_COUNT) return;  // no sector: nothing is reachable
    const Graph& g = current_graph(st);
    uint64_t level_bits[WORDS];
    start_search(st, origin, level_bits);
    table[origin].prev = origin;
    table[origin].hops_from = 0;
    uint16_t* candidate = st.candidate;
    uint8_t* marks = st.marks;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        each_sector_down(level_bits, [&](uint16_t k) {
            // An avoided sector is reached, but never passed through.
            const uint16_t* warps = honour_avoids && has_bit(g.avoided, k) ? NO_WARPS : g.warps[k];
            for (int m = 0; m < MAX_WARPS; ++m) {
                candidate[warps[m]] = k;
                marks[warps[m]] = 1;
            }
        });
        if (!take_marked(st, NOTHING, level_bits)) break;
        const uint8_t hops = uint8_t(level + 1);
        each_sector(level_bits, [&](uint16_t w) {
            table[w].hops_from = hops;
            table[w].prev = candidate[w];
        });
    }
}

// hops_to and next by a search of their own. Each level first goes back along the warps of its
// sectors that are not marked one-way (a sector l lists w, so w is taken to list l); avoided
// sectors are never given a count. Then, when a back door stands in the level, every sector with
// one-way warps that is still unreached, not avoided, and lists a sector of the level is reached
// through the last such warp in its slot order.
void search_back_alone(State& st, const Graph& g, uint16_t target, bool honour_avoids) {
    DistanceEntry* table = st.columns.row;
    uint64_t level_bits[WORDS];
    start_search(st, target, level_bits);
    table[target].next = target;
    table[target].hops_to = 0;
    uint16_t* candidate = st.candidate;
    uint8_t* marks = st.marks;
    uint64_t* visited = st.visited;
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
                candidate[warps[m]] = l;
                marks[warps[m]] = 1;
            }
        });
        uint64_t found[WORDS];
        bool any = take_marked(st, excluded, found);
        each_sector(found, [&](uint16_t w) {
            table[w].hops_to = hops;
            table[w].next = candidate[w];
        });
        if (back_doors && listed_any) {
            each_sector(listed, [&](uint16_t l) {
                for (unsigned j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j) {
                    const uint16_t s = g.one_way_from[j];
                    if (has_bit(visited, s) || has_bit(excluded, s)) continue;
                    set_bit(visited, s);
                    set_bit(found, s);
                    any = true;
                    uint16_t via = 0;
                    for (int m = 0; m < g.warp_count[s]; ++m)
                        if (table[g.warps[s][m]].hops_to == level) via = g.warps[s][m];
                    table[s].hops_to = hops;
                    table[s].next = via;
                }
            });
        }
        if (!any) break;
        std::memcpy(level_bits, found, sizeof found);
    }
}

// hops_to and next, from the batch when it answers for the target, else from a search of its
// own.
void backward_search(State& st, uint16_t target, bool honour_avoids) {
    DistanceEntry* table = st.columns.row;
    st.target = target;
    if (target == 0 || target > SECTOR_COUNT) {
        for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) table[s].hops_to = UNREACHABLE;
        return;
    }
    const Graph& g = current_graph(st);
    if (answer_from_batch(*st.batches, g, target, honour_avoids, table)) return;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) table[s].hops_to = UNREACHABLE;
    search_back_alone(st, g, target, honour_avoids);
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

// Forgets the cached columns. Another avoid setting does so too, but leaves the batch: it
// answers only for its own graph and avoid setting.
void drop_columns(State& st) {
    st.origin = 0;
    st.target = 0;
}

}  // namespace

DistanceEngine::DistanceEngine() : state_(std::make_unique<State>()) {
    for (uint16_t s = 1; s < SECTOR_SLOTS; ++s)
        state_->columns.row[s] = {s, UNREACHABLE, UNREACHABLE, 0, 0};
}

DistanceEngine::~DistanceEngine() = default;

void DistanceEngine::forget_columns() {
    State& st = *state_;
    drop_columns(st);
    forget_batch(*st.batches);
}

void DistanceEngine::forget() {
    forget_columns();
    state_->graph_built = false;
    state_->image = nullptr;
}

void DistanceEngine::follow(const Universe& u) {
    State& st = *state_;
    // Columns and the graph of another image, or from before a change of warps or avoids, are
    // forgotten; so are they when the dead-end facts were determined since (the one-way masks
    // and back doors the searches read come from the determination).
    const ChangeCounts& changes = u.changes();
    const bool dead_ends = dead_ends_valid(u.image());
    if (st.image != &u.image() || changes.warps != st.warp_changes ||
        changes.avoids != st.avoid_changes || dead_ends != st.dead_ends_valid) {
        forget();
        st.image = &u.image();
        st.dead_ends_valid = dead_ends;
        st.warp_changes = changes.warps;
        st.avoid_changes = changes.avoids;
    }
}

const DistanceColumns& DistanceEngine::compute(const Universe& u, uint16_t origin, uint16_t target,
                                               bool honour_avoids) {
    State& st = *state_;
    follow(u);
    if (origin == st.origin && target == st.target && honour_avoids == st.honour_avoids)
        return st.columns;
    if (honour_avoids != st.honour_avoids) {
        drop_columns(st);
        st.honour_avoids = honour_avoids;
    }
    if (origin != 0 && origin != st.origin) forward_search(st, origin, honour_avoids);
    if (target != 0 && target != st.target) backward_search(st, target, honour_avoids);
    return st.columns;
}

std::vector<DistanceEntry> rows_in_order(const DistanceColumns& columns, DistanceOrder order) {
    std::vector<DistanceEntry> rows(columns.row + 1, columns.row + SECTOR_SLOTS);
    if (order == BY_SECTOR) return rows;
    std::sort(rows.begin(), rows.end(), [order](const DistanceEntry& a, const DistanceEntry& b) {
        return rank(a, order) < rank(b, order);
    });
    return rows;
}

// The backward search for a target t reaches a sector s at level k + 1 when s lists a sector l
// of level k that lists s back by a warp not marked one-way (l's warps), or when s has one-way
// warps, lists l, and a back door stands in level k. The second way depends on the level only
// when l is no back door and l does not list s back: when the graph has no such warp, or no back
// door at all, every backward search is a plain search over fixed warps s -> l, and one forward
// search over them from all the sources at once gives every target its nearest source. A
// sector of a level passes its source on to every sector it leads to that the search has not
// reached. Every level lists its sectors in the order of their sources (the sources start in
// their order, and a sector joins the next level when the first of the level reaches it), so of
// two sources reaching a sector at the same level the earlier in the list is the one it gets.
// Avoided sectors are reached but never passed through, a source included (it reaches itself
// alone), just as the backward search never gives them a count unless they are its target.
bool DistanceEngine::nearest_sources(const Universe& u, const std::vector<uint16_t>& sources,
                                     bool honour_avoids, uint16_t* nearest, uint8_t* hops) {
    State& st = *state_;
    follow(u);
    const Graph& g = current_graph(st);
    bool any_back_door = false;
    for (size_t i = 0; i < WORDS; ++i) any_back_door |= g.back_doors[i] != 0;
    auto lists_back = [&g](uint16_t l, uint16_t s) {
        for (int m = 0; m < MAX_WARPS; ++m)
            if (g.two_way[l][m] == s) return true;
        return false;
    };
    // The fixed warps s -> l, listed under s.
    std::vector<uint16_t> start(SECTOR_SLOTS + 1, 0);
    auto each_warp = [&](auto f) {
        for (uint16_t l = 1; l <= SECTOR_COUNT; ++l) {
            for (int m = 0; m < MAX_WARPS; ++m)
                if (g.two_way[l][m]) f(g.two_way[l][m], l);
            if (!any_back_door) continue;
            for (unsigned j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j)
                f(g.one_way_from[j], l);
        }
    };
    if (any_back_door)
        for (uint16_t l = 1; l <= SECTOR_COUNT; ++l) {
            if (has_bit(g.back_doors, l)) continue;
            for (unsigned j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j)
                if (!lists_back(l, g.one_way_from[j])) return false;
        }
    each_warp([&](uint16_t s, uint16_t) { ++start[s + 1]; });
    for (size_t s = 1; s <= SECTOR_SLOTS; ++s) start[s] += start[s - 1];
    std::vector<uint16_t> leads(start[SECTOR_SLOTS]);
    {
        std::vector<uint16_t> fill(start.begin(), start.end() - 1);
        each_warp([&](uint16_t s, uint16_t l) { leads[fill[s]++] = l; });
    }

    constexpr uint16_t NONE = UINT16_MAX;
    std::vector<uint16_t> rank(SECTOR_SLOTS, NONE);
    std::vector<uint16_t> level, next_level;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) hops[s] = UNREACHABLE;
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint16_t s = sources[i];
        if (s == 0 || s > SECTOR_COUNT || rank[s] != NONE) continue;
        rank[s] = uint16_t(i);
        hops[s] = 0;
        level.push_back(s);
    }
    const uint64_t* excluded = honour_avoids ? g.avoided : NOTHING;
    for (unsigned k = 0; k + 1 < UNREACHABLE && !level.empty(); ++k) {
        const uint8_t reached = uint8_t(k + 1);
        next_level.clear();
        for (const uint16_t s : level) {
            if (has_bit(excluded, s)) continue;
            for (unsigned j = start[s]; j < start[s + 1]; ++j) {
                const uint16_t l = leads[j];
                if (hops[l] != UNREACHABLE) continue;
                hops[l] = reached;
                rank[l] = rank[s];
                next_level.push_back(l);
            }
        }
        level.swap(next_level);
    }
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s)
        nearest[s] = hops[s] == UNREACHABLE ? 0 : sources[rank[s]];
    return true;
}
