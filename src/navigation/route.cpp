/*
 * Reads a route back from its destination along the prev links, filling the list from the last
 * slot to the first.
 */
#include "navigation/route.h"

Route extract_route(const DistanceColumns& from_origin, uint16_t to, int entries_before) {
    Route route;
    // A destination out of range counts as unreachable and gives the default Unknown route.
    const uint16_t hops =
        (to >= 1 && to <= from_origin.sector_count()) ? from_origin[to].hops_from : UNREACHABLE;
    if (hops == UNREACHABLE) return route;
    route.length = entries_before + hops;
    route.status = RouteStatus::Found;
    route.sectors.resize(size_t(hops) + 1);
    uint16_t p = to;
    for (int i = hops; i >= 0; --i) {
        route.sectors[size_t(i)] = p;
        p = from_origin[p].prev;
    }
    return route;
}
