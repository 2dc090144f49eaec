// Dead ends: which warps are one-way, which sectors are back doors (a one-way warp leads in),
// which sectors close a dead-end tunnel and how long the tunnel is. The facts live in the
// image and are valid while the summary record's valid bit is set; the determination brings
// them up to date, the reports only read them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "database/progress.h"
#include "database/universe.h"
#include "navigation/distance.h"

// The deepest tunnel a depth can tell: a longer one is counted this deep and walked no further.
inline constexpr int MAX_DEAD_END_DEPTH = 255;

struct DeadEndSummary {
    bool was_valid = false;  // the facts were up to date: nothing was determined
    uint16_t dead_ends = 0;
    uint8_t deepest = 0;
};

// Brings the dead-end facts up to date through the universe, reporting through progress (0 to
// 100), and marks the universe modified; does nothing when they are valid.
DeadEndSummary determine_dead_ends(Universe& u, Progress& progress);

// A tunnel walked from its dead end outward: each step goes on to the first of the sector's six
// warp slots that differs from the sector it came from, while that next sector is a corridor
// (exactly two distinct warps) and no back door.
struct Tunnel {
    std::vector<uint16_t>
        path;                // the dead end .. the last sector walked, then the opening (0: none)
    bool cut_short = false;  // the walk stopped at its limit before the opening
    bool opening_back_door = false;

    int depth() const { return int(path.size()) - 1; }  // sectors walked, the dead end included
    uint16_t opening() const { return path.back(); }
};

// The tunnel that ends in dead end `end`, at most limit (1 to MAX_DEAD_END_DEPTH) sectors deep.
Tunnel walk_tunnel(const Universe& u, uint16_t end, int limit);

// The dead-end sectors of every stored depth: entry d counts the sectors of depth d (entry 0
// the sectors that close no tunnel), up to MAX_DEAD_END_DEPTH.
std::vector<int> dead_ends_by_depth(const Universe& u);
// The tunnels of the stored depth, by dead end ascending.
std::vector<Tunnel> tunnels_of_depth(const Universe& u, int depth);

// A sector from which all warps but one lead into dead-end tunnels, and the corridor out of it.
struct DeadEndCluster {
    uint16_t sector;
    uint16_t hops;   // from the chosen sector; UNREACHABLE = no known path
    uint16_t mouth;  // where the access corridor opens (0: none known)
    int steps;       // the corridor's steps
    std::vector<std::pair<uint16_t, int>> dead_ends;  // by warp slot: the dead end and its depth
};
// The clusters, nearest the chosen sector first.
std::vector<DeadEndCluster> dead_end_clusters(DistanceEngine& engine, const Universe& u,
                                              uint16_t chosen);
