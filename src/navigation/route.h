// Routes: the shortest known way between two sectors, read back from the from-columns of the
// distance engine.
#pragma once
#include <cstdint>
#include <vector>

#include "navigation/distance.h"

// The longest list of route entries the program handles: a route of more entries (those before
// its start included) is refused.
inline constexpr int ROUTE_ENTRY_LIMIT = 49;

enum class RouteStatus : uint8_t {
    Found,    // sectors holds the route
    Unknown,  // no way from the start to the destination is known
    TooLong,  // the route has more entries than the program handles
};

struct Route {
    RouteStatus status = RouteStatus::Unknown;
    int length = 0;                 // entries before the start plus the hops (Found, TooLong)
    std::vector<uint16_t> sectors;  // from, ..., to (Found)
};

// The route from `from` (the origin of the columns) to `to`, behind entries_before entries of a
// longer list (the start sector before a transwarp's lock).
Route extract_route(const DistanceColumns& from_origin, uint16_t to, int entries_before = 0);
