// Dead ends: the determination of one-way warps, back doors and dead-end tunnels from the known
// warps, and what the two reports read of what it stored (the tunnels of a depth, and the
// clusters of dead ends).
//
// Every tunnel is walked the same way: from the dead end outward, each step going on to the
// first of the sector's six warp slots that differs from the sector it came from, while that
// next sector is a corridor (exactly two distinct warps) and no back door. The walk stops before
// the opening, the first sector that is not such a corridor; the opening closes the listing.
// Depths are kept in 8 bits, so a walk never goes deeper than MAX_DEAD_END_DEPTH sectors.
#include "navigation/deadends.h"

#include <algorithm>

namespace {

constexpr int WARP_SLOTS = 6;
// The longest access corridor the cluster analysis follows (the steps are shown as 3 digits).
constexpr int MAX_CORRIDOR = 255;

bool has_flag(const Universe& u, uint16_t s, uint16_t flag) {
    return u.is_sector(s) && (u.sector(s).flags & flag);
}

// The slots that hold a record's warps: its first warp_count, never more than six.
int counted_slots(const SectorRecord& r) { return std::min<int>(r.warp_count, WARP_SLOTS); }

// True when slot k of r repeats the warp of an earlier slot.
bool repeats_earlier_slot(const SectorRecord& r, int k) {
    for (int j = 0; j < k; ++j)
        if (r.warps[j] == r.warps[k]) return true;
    return false;
}

// True when sector `from` lists `to` among its warps.
bool lists(const Universe& u, uint16_t from, uint16_t to) {
    const SectorRecord& r = u.sector(from);
    for (int k = 0; k < counted_slots(r); ++k)
        if (r.warps[k] == to) return true;
    return false;
}

// The distinct warps of a sector, each counted once.
int distinct_warps(const Universe& u, uint16_t s) {
    const SectorRecord& r = u.sector(s);
    int count = 0;
    for (int k = 0; k < counted_slots(r); ++k)
        if (u.is_sector(r.warps[k]) && !repeats_earlier_slot(r, k)) ++count;
    return count;
}

// One step of a walk: the first of current's six warp slots that differs from previous; 0 when
// that slot is empty or holds no sector of the universe.
uint16_t step_from(const Universe& u, uint16_t current, uint16_t previous) {
    const SectorRecord& r = u.sector(current);
    for (int k = 0; k < WARP_SLOTS; ++k) {
        uint16_t w = r.warps[k];
        if (w != previous) return u.is_sector(w) ? w : 0;
    }
    return 0;
}

// The depth of the walk from dead end `end`, as walk_tunnel walks it.
int walk_depth(const Universe& u, uint16_t end, int limit) {
    int depth = 0;
    uint16_t previous = end, current = end, next = end;
    for (;;) {
        ++depth;
        previous = current;
        current = next;
        next = step_from(u, current, previous);
        if (next == 0 || has_flag(u, next, SF_BACK_DOOR) || distinct_warps(u, next) != 2) break;
        if (depth >= limit) break;
    }
    return depth;
}

int stored_depth(const Universe& u, uint16_t s) { return u.sector(s).dead_end_depth; }

// What leads into a sector from dead-end tunnels: how many tunnels open here, and per warp
// slot the dead end at the far end of the tunnel behind that warp (0: none).
struct Openings {
    int tunnels = 0;
    uint16_t dead_end[WARP_SLOTS] = {};
};

std::vector<Openings> find_openings(const Universe& u) {
    std::vector<Openings> at(size_t(u.sector_count()) + 1);
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        if (!(u.sector(i).flags & SF_DEAD_END) || stored_depth(u, i) == 0) continue;
        const Tunnel t = walk_tunnel(u, i, stored_depth(u, i));
        // A tunnel that leads nowhere known, or whose opening lies beyond the deepest walk, has
        // no sector to branch from.
        if (t.opening() == 0 || t.cut_short) continue;
        Openings& o = at[t.opening()];
        ++o.tunnels;
        const SectorRecord& r = u.sector(t.opening());
        const uint16_t last = t.path[t.path.size() - 2];
        for (int j = 0; j < WARP_SLOTS; ++j)
            if (r.warps[j] == last) o.dead_end[j] = i;
    }
    return at;
}

// Follows a cluster's exit to where its access corridor opens; returns that sector (0: none
// known) and the steps taken.
uint16_t follow_exit(const Universe& u, uint16_t cluster, uint16_t exit, int& steps) {
    uint16_t previous = cluster, current = cluster, next = exit;
    steps = 0;
    for (;;) {
        previous = current;
        ++steps;
        current = next;
        if (current == 0 || has_flag(u, current, SF_BACK_DOOR) || distinct_warps(u, current) > 2)
            break;
        if (steps >= MAX_CORRIDOR) break;
        next = step_from(u, current, previous);
    }
    return current;
}

}  // namespace

Tunnel walk_tunnel(const Universe& u, uint16_t end, int limit) {
    Tunnel t;
    uint16_t previous = end, current = end, next = end;
    for (;;) {
        previous = current;
        current = next;
        t.path.push_back(current);
        next = step_from(u, current, previous);
        if (next == 0 || has_flag(u, next, SF_BACK_DOOR) || distinct_warps(u, next) != 2) break;
        if (int(t.path.size()) >= limit) {
            t.cut_short = true;
            break;
        }
    }
    t.path.push_back(next);
    t.opening_back_door = has_flag(u, next, SF_BACK_DOOR);
    return t;
}

DeadEndSummary determine_dead_ends(Universe& u, Progress& progress) {
    DeadEndSummary summary;
    if (dead_ends_valid(u.image())) {
        summary.was_valid = true;
        return summary;
    }
    progress.show(0);
    // The facts are derived from the warps and counted as no change of their own: the distance
    // engine tells them apart by the validity of the dead-end facts. The one-way masks and back
    // doors are found first, beside the records.
    Database& db = u.edit_image(CHANGE_OTHER);
    const uint16_t n = u.sector_count();
    const size_t slots = size_t(n) + 1;
    std::vector<uint8_t> masks(slots, 0);
    std::vector<bool> back_door(slots, false);
    // Distinct warps out of and into each sector (16 bits: many sectors may lead into one).
    std::vector<uint16_t> out_degree(slots, 0), in_degree(slots, 0);
    for (uint16_t i = 1; i <= n; ++i) {
        const SectorRecord& r = u.sector(i);
        uint8_t mask = 0;
        for (int k = 0; k < counted_slots(r); ++k) {
            uint16_t w = r.warps[k];
            if (!u.is_sector(w)) continue;
            // A repeated warp counts once for the degrees, but its slot is as one-way as the
            // first: the distance engine reads the mask slot by slot.
            if (!repeats_earlier_slot(r, k)) {
                ++out_degree[i];
                ++in_degree[w];
            }
            if (!lists(u, w, i)) {
                back_door[w] = true;
                mask = uint8_t(mask | 1u << k);
            }
        }
        masks[i] = mask;
        if (i % 32 == 0) progress.show(i * 100 / n);
    }
    for (uint16_t i = 1; i <= n; ++i) {
        SectorRecord& r = db.sectors[i];
        r.one_way_mask = masks[i];
        r.flags = uint16_t(back_door[i] ? r.flags | SF_BACK_DOOR : r.flags & ~SF_BACK_DOOR);
    }
    progress.show(100);

    for (uint16_t i = 1; i <= n; ++i) {
        SectorRecord& r = db.sectors[i];
        int depth = 0;
        r.flags &= uint16_t(~SF_DEAD_END);
        if (!(r.flags & SF_BACK_DOOR) && out_degree[i] == 1 && in_degree[i] == 1) {
            ++summary.dead_ends;
            r.flags |= SF_DEAD_END;
            depth = walk_depth(u, i, MAX_DEAD_END_DEPTH);
        }
        r.dead_end_depth = uint8_t(depth);
        summary.deepest = std::max(summary.deepest, uint8_t(depth));
    }
    SectorRecord& record = summary_record(db);
    record.warps[0] = summary.dead_ends;
    record.dead_end_depth = summary.deepest;
    record.flags |= SF_DEAD_END;
    return summary;
}

std::vector<int> dead_ends_by_depth(const Universe& u) {
    std::vector<int> per_depth(MAX_DEAD_END_DEPTH + 1, 0);
    for (uint16_t s = 1; s <= u.sector_count(); ++s) ++per_depth[size_t(stored_depth(u, s))];
    return per_depth;
}

std::vector<Tunnel> tunnels_of_depth(const Universe& u, int depth) {
    std::vector<Tunnel> tunnels;
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (stored_depth(u, s) == depth) tunnels.push_back(walk_tunnel(u, s, depth));
    return tunnels;
}

std::vector<DeadEndCluster> dead_end_clusters(DistanceEngine& engine, const Universe& u,
                                              uint16_t chosen) {
    const std::vector<Openings> at = find_openings(u);
    std::vector<DeadEndCluster> clusters;
    for (const DistanceEntry& row : engine.rows(u, chosen, 0, true, BY_HOPS_FROM)) {
        const uint16_t c = row.sector;
        if (!u.is_sector(c)) continue;
        const SectorRecord& rc = u.sector(c);
        const Openings& o = at[c];
        // A cluster: no back door, and all its warps but one lead into dead-end tunnels.
        if ((rc.flags & SF_BACK_DOOR) || o.tunnels == 0 || rc.warp_count != o.tunnels + 1) continue;
        DeadEndCluster cluster{c, row.hops_from, 0, 0, {}};
        int exit_slot = -1;
        for (int j = 0; j < counted_slots(rc); ++j) {
            if (uint16_t f = o.dead_end[j]) cluster.dead_ends.push_back({f, stored_depth(u, f)});
            else exit_slot = j;
        }
        // Without a way out (repeated warps into one tunnel) there is no corridor to follow.
        if (exit_slot < 0) continue;
        const uint16_t exit = rc.warps[exit_slot];
        cluster.mouth = follow_exit(u, c, u.is_sector(exit) ? exit : 0, cluster.steps);
        clusters.push_back(std::move(cluster));
    }
    return clusters;
}
