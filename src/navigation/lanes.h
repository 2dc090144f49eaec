// Space lanes: the shortest routes between the Stardock and the class 0 ports, and the sectors
// that lie on them; and the facts derived from the warps brought up to date after a change.
#pragma once
#include <cstdint>
#include <vector>

#include "database/progress.h"
#include "database/universe.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"

// One lane, from one end to the other.
struct SpaceLane {
    bool from_stardock;
    bool to_stardock;
    uint16_t from;               // 0 = not known
    uint16_t to;                 // 0 = not known
    std::vector<uint16_t> path;  // from .. to; empty when an end or the way is not known
};

struct SpaceLanes {
    std::vector<SpaceLane> lanes;   // always the eight, in the order of the report
    std::vector<uint16_t> sectors;  // the known ends and the sectors between, ascending
};

// The lanes of the Stardock (the highest-numbered when several sectors claim it) and the first
// three class 0 ports, avoids not honoured.
SpaceLanes find_space_lanes(DistanceEngine& engine, const Universe& u);
// Sets SF_SPACE_LANE on the lanes' sectors and clears it elsewhere, through the universe: true
// when a flag changed.
bool correct_space_lane_flags(Universe& u, const SpaceLanes& lanes);

struct DerivedFacts {
    DeadEndSummary dead_ends;
    bool lanes_changed = false;
};
// The dead-end facts (with progress) and the space lane flags brought up to date, as leaving the
// Modify Database menu does.
DerivedFacts update_derived_facts(DistanceEngine& engine, Universe& u, Progress& progress);
