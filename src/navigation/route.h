// Routes: the shortest known way between two sectors, read back from the from-columns of the
// distance engine. A route is as long as the way: up to one hop less than the universe's sectors.
#pragma once
#include <cstdint>
#include <vector>

#include "navigation/distance.h"

enum class RouteStatus : uint8_t {
    Found,    // sectors holds the route
    Unknown,  // no way from the start to the destination is known
};

struct Route {
    RouteStatus status = RouteStatus::Unknown;
    int length = 0;                 // entries before the start plus the hops (Found)
    std::vector<uint16_t> sectors;  // from, ..., to (Found)
};

// The route from `from` (the origin of the columns) to `to`, behind entries_before entries of a
// longer list (the start sector before a transwarp's lock).
Route extract_route(const DistanceColumns& from_origin, uint16_t to, int entries_before = 0);
