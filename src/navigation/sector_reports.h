// What the sector reports list: the sectors and ports of a kind nearest a sector, the unexplored
// clusters, the sectors of unknown location, and the back doors into a sector.
#pragma once
#include <cstdint>
#include <vector>

#include "database/universe.h"
#include "navigation/distance.h"

enum class SectorKind : uint8_t {
    Sectors,             // every sector
    Unexplored,          // sectors not explored
    Ports,               // sectors with a port
    UnknownStatusPorts,  // ports other than class 0 whose trading status is not known
    WithoutWarps,        // sectors whose warps are not known
};

// The sectors of the kind, nearest the origin first (of equal hops the lower number first).
std::vector<DistanceEntry> nearest_of_kind(DistanceEngine& engine, const Universe& u,
                                           uint16_t origin, SectorKind kind);

// Sectors that neither list warps of their own nor are listed by any other sector, ascending.
std::vector<uint16_t> unknown_sectors(const Universe& u);

struct UnexploredCluster {
    uint16_t sector;
    int unexplored;     // warps into unexplored sectors (a sector listed twice counts twice)
    int without_warps;  // of those, into sectors whose warps are unknown
    uint16_t hops;      // from the chosen sector; UNREACHABLE = no known path
};
// The sectors with warps into unexplored sectors: most such warps first, then most into
// sectors without warps, then nearest, then by number.
std::vector<UnexploredCluster> unexplored_clusters(DistanceEngine& engine, const Universe& u,
                                                   uint16_t origin);

// The sectors whose one-way warps lead into the sector, once for each such warp slot, ascending.
std::vector<uint16_t> back_doors_into(const Universe& u, uint16_t sector);
