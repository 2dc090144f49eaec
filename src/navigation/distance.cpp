// The distance engine: the warp graph the searches read (rebuilt when the universe's counts of
// warp and avoid changes or its size move), the level-bitmap forward search and the single backward search,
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

const uint16_t NO_WARPS[MAX_WARPS] = {};

}  // namespace

struct DistanceEngine::State {
    // The graph, and what it was built from: the image, its size and its counts of warp and
    // avoid changes.
    Graph graph;
    bool graph_built = false;
    const Database* image = nullptr;
    uint16_t sectors = 0;          // what the columns and the scratch are sized for
    bool dead_ends_valid = false;  // the one-way facts the determination derives were final
    uint32_t warp_changes = 0;
    uint32_t avoid_changes = 0;
    unsigned builds = 0;

    // The cached columns: the origin and target they hold (0: none) and the avoid setting.
    DistanceColumns columns;
    uint16_t origin = 0;
    uint16_t target = 0;
    bool honour_avoids = false;

    // The searches' scratch, sized for the universe: see below. words bitmap words, a byte of
    // marks and a candidate for every bit.
    size_t words = 0;
    std::vector<uint16_t> candidate;
    std::vector<uint8_t> marks;
    std::vector<uint64_t> visited;
    std::vector<uint64_t> level, found, listed;
    std::vector<uint64_t> nothing;                // every bit clear
    std::vector<uint16_t> level_list, next_list;  // a level of few sectors, ascending

    std::unique_ptr<Batches, BatchesDeleter> batches = new_batches();
};

namespace {

using State = DistanceEngine::State;

// ---- The warp graph ----------------------------------------------------------------------
void build_graph(State& st, const Database& db) {
    Graph& g = st.graph;
    const uint16_t n = db.sector_count();
    const size_t rows = size_t(n) + 1;
    g.sectors = n;
    g.words = words_for(n);
    g.warps.assign(rows, WarpRow{});
    g.two_way.assign(rows, WarpRow{});
    g.warp_count.assign(rows, 0);
    g.avoided.assign(g.words, 0);
    g.back_doors.assign(g.words, 0);
    g.listed_one_way.assign(g.words, 0);
    g.one_way_start.assign(rows + 1, 0);
    g.one_way_from.clear();
    g.one_way_sectors.clear();
    g.build = ++st.builds;
    st.graph_built = true;
    for (uint16_t s = 1; s <= n; ++s) {
        const SectorRecord& r = db.sectors[s];
        if (r.flags & SF_AVOID) set_bit(g.avoided.data(), s);
        if (r.flags & SF_BACK_DOOR) set_bit(g.back_doors.data(), s);
        int count = 0, two_way = 0;
        for (int m = 0; m < std::min<int>(r.warp_count, MAX_WARPS); ++m) {
            const uint16_t w = r.warps[m];
            if (w == 0 || w > n) continue;  // an empty slot or no sector of ours
            g.warps[s].to[count++] = w;
            if (!(r.one_way_mask & (1u << m))) g.two_way[s].to[two_way++] = w;
            if (r.one_way_mask) {
                ++g.one_way_start[w];
                set_bit(g.listed_one_way.data(), w);
            }
        }
        g.warp_count[s] = uint8_t(count);
    }
    uint32_t total = 0;
    for (size_t w = 1; w <= rows; ++w) {
        total += g.one_way_start[w];
        g.one_way_start[w] = total;
    }
    g.one_way_from.resize(total);
    for (uint16_t s = n; s >= 1; --s) {
        if (db.sectors[s].one_way_mask == 0) continue;
        g.one_way_sectors.push_back(s);
        for (int m = g.warp_count[s] - 1; m >= 0; --m)
            g.one_way_from[--g.one_way_start[g.warps[s].to[m]]] = s;
    }
}

const Graph& current_graph(State& st) {
    if (!st.graph_built) build_graph(st, *st.image);
    return st.graph;
}

// ---- The searches ------------------------------------------------------------------------
// Both searches go level by level. A level of many sectors is held as bits and expanded from
// the highest down, each writing itself as the candidate neighbour of every sector it lists, so
// that the lowest sector of the level is the one left standing (the tie rule). Every sector so
// reached is marked with a byte; the marked sectors not visited before make the next level. A
// level of few sectors (a start, a long corridor) is held as a list instead, ascending, and
// expanded lowest first, the first sector to reach another winning it: the same tie rule at a
// cost that follows the level, not the universe, so that a way of many thousand hops costs no
// more than the sectors along it.
//
// The marked sectors that are neither visited nor excluded, as bits; they become visited, and
// every mark is cleared. Returns whether there was any.
bool take_marked(State& st, const uint64_t* excluded, uint64_t* bits) {
    uint64_t any = 0;
    const uint8_t* marks = st.marks.data();
    for (size_t i = 0; i < st.words; ++i) {
        uint64_t word = 0;
        for (size_t b = 0; b < 8; ++b) {
            uint64_t eight;
            std::memcpy(&eight, marks + i * 64 + b * 8, 8);
            word |= (eight * 0x0102040810204080ull) >> 56 << (b * 8);  // byte k (0 or 1) to bit k
        }
        word &= ~(st.visited[i] | excluded[i]);
        st.visited[i] |= word;
        bits[i] = word;
        any |= word;
    }
    std::memset(st.marks.data(), 0, st.marks.size());
    return any != 0;
}

// Calls f for every sector of the bits, lowest first or highest first.
template <typename F>
void each_sector(const uint64_t* bits, size_t words, F f) {
    for (size_t i = 0; i < words; ++i)
        for (uint64_t word = bits[i]; word; word &= word - 1)
            f(uint16_t(i * 64 + size_t(std::countr_zero(word))));
}
template <typename F>
void each_sector_down(const uint64_t* bits, size_t words, F f) {
    for (size_t i = words; i-- > 0;)
        for (uint64_t word = bits[i]; word;) {
            const unsigned b = 63u - unsigned(std::countl_zero(word));
            f(uint16_t(i * 64 + b));
            word ^= uint64_t(1) << b;
        }
}

// A level is held as a list while it has at most this many sectors for every bitmap word.
bool few(size_t sectors, size_t words) { return sectors * 4 <= words; }

size_t count_bits(const uint64_t* bits, size_t words) {
    size_t count = 0;
    for (size_t i = 0; i < words; ++i) count += size_t(std::popcount(bits[i]));
    return count;
}

// The sectors of a list as bits.
void list_to_bits(const std::vector<uint16_t>& list, uint64_t* bits, size_t words) {
    std::memset(bits, 0, words * sizeof *bits);
    for (const uint16_t s : list) set_bit(bits, s);
}

// The next level of a search held as a list: none when next is empty (the search ends), else
// next sorted becomes the level, still a list while it has few sectors, else as bits. Returns
// whether there is a next level; listed tells how it is held.
bool take_listed_level(std::vector<uint16_t>& list, std::vector<uint16_t>& next,
                       uint64_t* level_bits, size_t words, bool& listed) {
    if (next.empty()) return false;
    std::sort(next.begin(), next.end());
    list.swap(next);
    if (!few(list.size(), words)) {
        list_to_bits(list, level_bits, words);
        listed = false;
    }
    return true;
}

// Level 0: the one sector the search starts from, as a list.
void start_search(State& st, uint16_t from) {
    std::fill(st.visited.begin(), st.visited.end(), 0);
    st.visited[0] = 1;  // the padding row
    for (size_t s = size_t(st.sectors) + 1; s < st.words * 64; ++s) set_bit(st.visited.data(), s);
    set_bit(st.visited.data(), from);
    st.level_list.assign(1, from);
}

// hops_from and prev. Every level is expanded until one reaches nothing new: a way is at most
// sectors - 1 hops long.
void forward_search(State& st, uint16_t origin, bool honour_avoids) {
    DistanceEntry* table = st.columns.row.data();
    const uint16_t n = st.sectors;
    for (uint16_t s = 1; s <= n; ++s) table[s].hops_from = UNREACHABLE;
    st.origin = origin;
    if (origin == 0 || origin > n) return;  // no sector: nothing is reachable
    const Graph& g = current_graph(st);
    const size_t words = st.words;
    uint64_t* level_bits = st.level.data();
    uint64_t* visited = st.visited.data();
    std::vector<uint16_t>& list = st.level_list;
    std::vector<uint16_t>& next = st.next_list;
    start_search(st, origin);
    bool listed = true;
    table[origin].prev = origin;
    table[origin].hops_from = 0;
    uint16_t* candidate = st.candidate.data();
    uint8_t* marks = st.marks.data();
    const uint64_t* avoided = g.avoided.data();
    for (unsigned level = 0;; ++level) {
        const uint16_t hops = uint16_t(level + 1);
        if (listed) {
            next.clear();
            for (const uint16_t k : list) {
                // An avoided sector is reached, but never passed through.
                if (honour_avoids && has_bit(avoided, k)) continue;
                for (const uint16_t w : g.warps[k].to) {
                    if (has_bit(visited, w)) continue;  // the padding row 0 included
                    set_bit(visited, w);
                    table[w].hops_from = hops;
                    table[w].prev = k;
                    next.push_back(w);
                }
            }
            if (!take_listed_level(list, next, level_bits, words, listed)) break;
            continue;
        }
        each_sector_down(level_bits, words, [&](uint16_t k) {
            const uint16_t* warps = honour_avoids && has_bit(avoided, k) ? NO_WARPS : g.warps[k].to;
            for (int m = 0; m < MAX_WARPS; ++m) {
                candidate[warps[m]] = k;
                marks[warps[m]] = 1;
            }
        });
        if (!take_marked(st, st.nothing.data(), level_bits)) break;
        const bool to_list = few(count_bits(level_bits, words), words);
        if (to_list) list.clear();
        each_sector(level_bits, words, [&](uint16_t w) {
            table[w].hops_from = hops;
            table[w].prev = candidate[w];
            if (to_list) list.push_back(w);
        });
        listed = to_list;
    }
}

// hops_to and next by a search of their own. Each level first goes back along the warps of its
// sectors that are not marked one-way (a sector l lists w, so w is taken to list l); avoided
// sectors are never given a count. Then, when a back door stands in the level, every sector with
// one-way warps that is still unreached, not avoided, and lists a sector of the level is reached
// through the last such warp in its slot order.
void search_back_alone(State& st, const Graph& g, uint16_t target, bool honour_avoids) {
    DistanceEntry* table = st.columns.row.data();
    const size_t words = st.words;
    uint64_t* level_bits = st.level.data();
    std::vector<uint16_t>& list = st.level_list;
    std::vector<uint16_t>& next = st.next_list;
    start_search(st, target);
    bool listed_level = true;
    table[target].next = target;
    table[target].hops_to = 0;
    uint16_t* candidate = st.candidate.data();
    uint8_t* marks = st.marks.data();
    uint64_t* visited = st.visited.data();
    uint64_t* listed =
        st.listed.data();  // the level's sectors that sectors with one-way warps list
    uint64_t* found = st.found.data();
    const uint64_t* excluded = honour_avoids ? g.avoided.data() : st.nothing.data();
    const uint64_t* back_door_bits = g.back_doors.data();
    const uint64_t* listed_one_way = g.listed_one_way.data();
    // Sector s, reached through the back door rule at hops: the last of its warps into the level.
    auto through_back_door = [&](uint16_t s, uint16_t hops) {
        set_bit(visited, s);
        uint16_t via = 0;
        for (int m = 0; m < g.warp_count[s]; ++m)
            if (table[g.warps[s].to[m]].hops_to == hops - 1) via = g.warps[s].to[m];
        table[s].hops_to = hops;
        table[s].next = via;
    };
    for (unsigned level = 0;; ++level) {
        const uint16_t hops = uint16_t(level + 1);
        if (listed_level) {
            bool back_door = false;
            for (const uint16_t l : list) back_door |= has_bit(back_door_bits, l);
            next.clear();
            for (const uint16_t l : list)
                for (const uint16_t w : g.two_way[l].to) {
                    if (has_bit(visited, w) || has_bit(excluded, w)) continue;
                    set_bit(visited, w);
                    table[w].hops_to = hops;
                    table[w].next = l;
                    next.push_back(w);
                }
            if (back_door)
                for (const uint16_t l : list) {
                    if (!has_bit(listed_one_way, l)) continue;
                    for (uint32_t j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j) {
                        const uint16_t s = g.one_way_from[j];
                        if (has_bit(visited, s) || has_bit(excluded, s)) continue;
                        through_back_door(s, hops);
                        next.push_back(s);
                    }
                }
            if (!take_listed_level(list, next, level_bits, words, listed_level)) break;
            continue;
        }
        uint64_t back_doors = 0, listed_any = 0;
        for (size_t i = 0; i < words; ++i) {
            back_doors |= level_bits[i] & back_door_bits[i];
            listed[i] = level_bits[i] & listed_one_way[i];
            listed_any |= listed[i];
        }
        each_sector_down(level_bits, words, [&](uint16_t l) {
            const uint16_t* warps = g.two_way[l].to;
            for (int m = 0; m < MAX_WARPS; ++m) {
                candidate[warps[m]] = l;
                marks[warps[m]] = 1;
            }
        });
        bool any = take_marked(st, excluded, found);
        each_sector(found, words, [&](uint16_t w) {
            table[w].hops_to = hops;
            table[w].next = candidate[w];
        });
        if (back_doors && listed_any) {
            each_sector(listed, words, [&](uint16_t l) {
                for (uint32_t j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j) {
                    const uint16_t s = g.one_way_from[j];
                    if (has_bit(visited, s) || has_bit(excluded, s)) continue;
                    set_bit(found, s);
                    any = true;
                    through_back_door(s, hops);
                }
            });
        }
        if (!any) break;
        std::memcpy(level_bits, found, words * sizeof *found);
        if (few(count_bits(level_bits, words), words)) {
            list.clear();
            each_sector(level_bits, words, [&](uint16_t w) { list.push_back(w); });
            listed_level = true;
        }
    }
}

// hops_to and next, from the batch when it answers for the target, else from a search of its
// own.
void backward_search(State& st, uint16_t target, bool honour_avoids) {
    DistanceEntry* table = st.columns.row.data();
    const uint16_t n = st.sectors;
    st.target = target;
    if (target == 0 || target > n) {
        for (uint16_t s = 1; s <= n; ++s) table[s].hops_to = UNREACHABLE;
        return;
    }
    const Graph& g = current_graph(st);
    if (answer_from_batch(*st.batches, g, target, honour_avoids, table)) return;
    for (uint16_t s = 1; s <= n; ++s) table[s].hops_to = UNREACHABLE;
    search_back_alone(st, g, target, honour_avoids);
}

// The row's place in the order: the order's key above the sector number.
uint64_t rank(const DistanceEntry& e, DistanceOrder order) {
    uint64_t key = 0;
    switch (order) {
    case BY_HOPS_FROM: key = e.hops_from; break;
    case BY_HOPS_TO: key = e.hops_to; break;
    case BY_TOTAL: key = uint32_t(e.hops_from) + e.hops_to; break;
    case BY_NEARER: key = std::min(e.hops_from, e.hops_to); break;
    case BY_HOPS_TO_THEN_FROM: key = uint32_t(e.hops_to) << 16 | e.hops_from; break;
    default: break;
    }
    return uint64_t(key) << 16 | e.sector;
}

// Forgets the cached columns. Another avoid setting does so too, but leaves the batch: it
// answers only for its own graph and avoid setting.
void drop_columns(State& st) {
    st.origin = 0;
    st.target = 0;
}

// Sizes the columns and the scratch for a universe of n sectors; every row starts unreached.
void size_for(State& st, uint16_t n) {
    st.sectors = n;
    st.words = words_for(n);
    st.columns.row.resize(size_t(n) + 1);
    for (uint16_t s = 0; s <= n; ++s) st.columns.row[s] = {s, UNREACHABLE, UNREACHABLE, 0, 0};
    st.candidate.assign(st.words * 64, 0);
    st.marks.assign(st.words * 64, 0);
    for (std::vector<uint64_t>* bits : {&st.visited, &st.level, &st.found, &st.listed, &st.nothing})
        bits->assign(st.words, 0);
}

}  // namespace

DistanceEngine::DistanceEngine() : state_(std::make_unique<State>()) {
    size_for(*state_, CLASSIC_SECTORS);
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
    // Columns and the graph of another image, or from before a change of warps or avoids or of
    // the universe's size, are forgotten; so are they when the dead-end facts were determined
    // since (the one-way masks and back doors the searches read come from the determination).
    const ChangeCounts& changes = u.changes();
    const bool dead_ends = dead_ends_valid(u.image());
    const uint16_t n = u.sector_count();
    if (st.image != &u.image() || changes.warps != st.warp_changes ||
        changes.avoids != st.avoid_changes || dead_ends != st.dead_ends_valid || n != st.sectors) {
        forget();
        if (n != st.sectors) size_for(st, n);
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
    std::vector<DistanceEntry> rows(columns.row.begin() + (columns.row.empty() ? 0 : 1),
                                    columns.row.end());
    if (order == BY_SECTOR) return rows;
    std::sort(rows.begin(), rows.end(), [order](const DistanceEntry& a, const DistanceEntry& b) {
        return rank(a, order) < rank(b, order);
    });
    return rows;
}

// The backward search for a target t reaches a sector s at level k + 1 when s lists a sector l
// of level k that lists s back by a warp not marked one-way (l's warps), or when s has one-way
// warps, lists l, and a back door stands in level k. The second way depends on the level only
// when l is no back door and l does not list s back (an uncertain warp s -> l): without such
// warps, or without a back door at all, every backward search is a plain search over fixed warps
// s -> l, and one forward search over them from all the sources at once gives every target its
// nearest source. A sector of a level passes its source on to every sector it leads to that the
// search has not reached. Every level lists its sectors in the order of their sources (the
// sources start in their order, and a sector joins the next level when the first of the level
// reaches it), so of two sources reaching a sector at the same level the earlier in the list is
// the one it gets. Avoided sectors are reached but never passed through, a source included (it
// reaches itself alone), just as the backward search never gives them a count unless they are
// its target.
//
// With uncertain warps, the backward search for t takes each of them at some levels at most: its
// hops to every source lie between those of the search without them (fewer warps, never
// nearer) and those of the search that takes them at every level (more warps, never farther).
// When both give t the same nearest source at the same hops, no source in between can be nearer,
// nor be earlier at those hops: t is settled. Only the targets the uncertain warps can change are
// left to searches of their own.
namespace {

// The fixed warps s -> l (and the uncertain ones when asked), listed under s.
struct LeadLists {
    std::vector<uint32_t> start;
    std::vector<uint16_t> leads;
};

LeadLists lead_lists(const Graph& g, bool any_back_door, bool uncertain_too) {
    const uint16_t n = g.sectors;
    auto lists_back = [&g](uint16_t l, uint16_t s) {
        for (int m = 0; m < MAX_WARPS; ++m)
            if (g.two_way[l].to[m] == s) return true;
        return false;
    };
    auto each_warp = [&](auto f) {
        for (uint16_t l = 1; l <= n; ++l) {
            for (int m = 0; m < MAX_WARPS; ++m)
                if (g.two_way[l].to[m]) f(g.two_way[l].to[m], l);
            if (!any_back_door) continue;
            const bool certain = has_bit(g.back_doors.data(), l);
            for (uint32_t j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j)
                if (uncertain_too || certain || lists_back(l, g.one_way_from[j]))
                    f(g.one_way_from[j], l);
        }
    };
    LeadLists lists;
    lists.start.assign(size_t(n) + 2, 0);
    each_warp([&](uint16_t s, uint16_t) { ++lists.start[s + 1]; });
    for (size_t s = 1; s < lists.start.size(); ++s) lists.start[s] += lists.start[s - 1];
    lists.leads.resize(lists.start.back());
    std::vector<uint32_t> fill(lists.start.begin(), lists.start.end() - 1);
    each_warp([&](uint16_t s, uint16_t l) { lists.leads[fill[s]++] = l; });
    return lists;
}

// True when the graph has a warp whose use by the backward search depends on the level.
bool has_uncertain_warps(const Graph& g, bool any_back_door) {
    if (!any_back_door) return false;
    for (uint16_t l = 1; l <= g.sectors; ++l) {
        if (has_bit(g.back_doors.data(), l)) continue;
        for (uint32_t j = g.one_way_start[l]; j < g.one_way_start[l + 1]; ++j) {
            const uint16_t s = g.one_way_from[j];
            bool back = false;
            for (int m = 0; m < MAX_WARPS; ++m) back |= g.two_way[l].to[m] == s;
            if (!back) return true;
        }
    }
    return false;
}

// The forward search over the lists from all the sources at once: nearest and hops of every
// sector, as NearestSources holds them.
void search_from_sources(const Graph& g, const LeadLists& lists,
                         const std::vector<uint16_t>& sources, const uint64_t* excluded,
                         std::vector<uint16_t>& nearest, std::vector<uint16_t>& hops) {
    const uint16_t n = g.sectors;
    constexpr uint32_t NONE = UINT32_MAX;
    std::vector<uint32_t> rank(size_t(n) + 1, NONE);
    std::vector<uint16_t> level, next_level;
    hops.assign(size_t(n) + 1, UNREACHABLE);
    nearest.assign(size_t(n) + 1, 0);
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint16_t s = sources[i];
        if (s == 0 || s > n || rank[s] != NONE) continue;
        rank[s] = uint32_t(i);
        hops[s] = 0;
        level.push_back(s);
    }
    for (unsigned k = 0; !level.empty(); ++k) {
        const uint16_t reached = uint16_t(k + 1);
        next_level.clear();
        for (const uint16_t s : level) {
            if (has_bit(excluded, s)) continue;
            for (uint32_t j = lists.start[s]; j < lists.start[s + 1]; ++j) {
                const uint16_t l = lists.leads[j];
                if (hops[l] != UNREACHABLE) continue;
                hops[l] = reached;
                rank[l] = rank[s];
                next_level.push_back(l);
            }
        }
        level.swap(next_level);
    }
    for (uint16_t s = 1; s <= n; ++s)
        if (hops[s] != UNREACHABLE) nearest[s] = sources[rank[s]];
}

}  // namespace

NearestSources DistanceEngine::nearest_sources(const Universe& u,
                                               const std::vector<uint16_t>& sources,
                                               bool honour_avoids) {
    State& st = *state_;
    follow(u);
    const Graph& g = current_graph(st);
    bool any_back_door = false;
    for (const uint64_t word : g.back_doors) any_back_door |= word != 0;
    const uint64_t* excluded = honour_avoids ? g.avoided.data() : st.nothing.data();
    NearestSources found;
    search_from_sources(g, lead_lists(g, any_back_door, false), sources, excluded, found.nearest,
                        found.hops);
    if (!has_uncertain_warps(g, any_back_door)) return found;
    std::vector<uint16_t> nearest, hops;
    search_from_sources(g, lead_lists(g, any_back_door, true), sources, excluded, nearest, hops);
    for (uint16_t t = 1; t <= g.sectors; ++t)
        if (hops[t] != found.hops[t] || nearest[t] != found.nearest[t]) {
            found.unsettled.push_back(t);
            found.hops[t] = UNREACHABLE;
            found.nearest[t] = 0;
        }
    return found;
}
