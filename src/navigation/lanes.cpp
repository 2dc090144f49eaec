/*
 * Finds the shortest ways among one Stardock and up to three class 0 ports, then makes the stored
 * lane flags agree with them. One ascending scan picks the ends, and each fixed pair whose ends
 * are both known gets a search from its first end. The sectors met are marked in a table, which
 * gives an ascending list without duplicates. That list alone decides the flags, so it has to be
 * built before they are corrected.
 */
#include "navigation/lanes.h"

#include "navigation/route.h"

namespace {

enum LaneEnd { STARDOCK, CLASS0_1, CLASS0_2, CLASS0_3 };

struct LaneRoute {
    LaneEnd from;
    LaneEnd to;
};

// Always in this order; there is no lane between the first class 0 port and the others.
const LaneRoute LANE_ROUTES[] = {
    {CLASS0_1, STARDOCK}, {STARDOCK, CLASS0_1}, {STARDOCK, CLASS0_2}, {CLASS0_2, STARDOCK},
    {STARDOCK, CLASS0_3}, {CLASS0_3, STARDOCK}, {CLASS0_2, CLASS0_3}, {CLASS0_3, CLASS0_2},
};

}  // namespace

SpaceLanes find_space_lanes(DistanceEngine& engine, const Universe& u) {
    auto known = [&u](uint16_t sector) { return u.is_sector(sector); };
    uint16_t ends[4] = {};
    int class0 = 0;
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        const SectorRecord& r = u.sector(s);
        if (r.flags & SF_STARDOCK) ends[STARDOCK] = s;
        // The limit of three keeps the index within ends, at 1 to 3; further class 0 ports are
        // ignored.
        if ((r.flags & SF_PORT) && r.port_class == 0 && class0 < 3) ends[CLASS0_1 + class0++] = s;
    }
    SpaceLanes result;
    std::vector<bool> in_lane(size_t(u.sector_count()) + 1, false);
    auto count = [&](uint16_t s) {
        if (known(s)) in_lane[s] = true;
    };
    for (const LaneRoute& route : LANE_ROUTES) {
        SpaceLane lane{
            route.from == STARDOCK, route.to == STARDOCK, ends[route.from], ends[route.to], {}};
        if (known(lane.from) && known(lane.to)) {
            const DistanceColumns& d = engine.compute(u, lane.from, 0, false);
            const uint16_t hops = d[lane.to].hops_from;
            if (hops != UNREACHABLE) {
                // A known path is read whole, whatever its length.
                lane.path.resize(size_t(hops) + 1);
                uint16_t p = lane.to;
                // Filled backwards, since prev leads towards the start: with 3 hops the path has 4
                // slots, slot 3 takes the destination and slot 0 the start.
                for (int i = hops; i >= 0; --i) {
                    lane.path[size_t(i)] = p;
                    p = d[p].prev;
                }
            }
        }
        count(lane.from);
        // Written as i + 1 < size because size() - 1 would wrap around on an empty path.
        for (size_t i = 1; i + 1 < lane.path.size(); ++i) count(lane.path[i]);
        count(lane.to);
        result.lanes.push_back(std::move(lane));
    }
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (in_lane[s]) result.sectors.push_back(s);
    return result;
}

bool correct_space_lane_flags(Universe& u, const SpaceLanes& lanes) {
    std::vector<bool> in_lane(size_t(u.sector_count()) + 1, false);
    for (uint16_t s : lanes.sectors)
        if (u.is_sector(s)) in_lane[s] = true;
    bool changed = false;
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        if (bool(u.sector(s).flags & SF_SPACE_LANE) == in_lane[s]) continue;
        // Flag and table are known to differ here, so flipping the bit sets or clears it as
        // needed.
        u.edit(s, CHANGE_OTHER).flags ^= SF_SPACE_LANE;
        changed = true;
    }
    return changed;
}

DerivedFacts update_derived_facts(DistanceEngine& engine, Universe& u, Progress& progress) {
    DerivedFacts facts;
    facts.dead_ends = determine_dead_ends(u, progress);
    facts.lanes_changed = correct_space_lane_flags(u, find_space_lanes(engine, u));
    return facts;
}
