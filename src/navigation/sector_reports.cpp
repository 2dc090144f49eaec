/*
 * Answers the sector reports by scanning the universe's records in ascending order, joined with
 * distances from the engine where nearness matters. The nearest and cluster reports take their
 * hops from searches that honour avoids, while the unknown-sector and back-door reports read the
 * records alone. Warp slots are read only up to the smaller of the recorded count and six.
 */
#include "navigation/sector_reports.h"

#include <algorithm>

namespace {

// How many slots of the warp list hold the sector's warps. A record that claims more than the
// six slots has only six.
int listed_warps(const SectorRecord& r) { return std::min<int>(r.warp_count, 6); }

// Warp k of a record when it names a sector of the universe; 0 for an empty slot or a number
// beyond the last sector.
uint16_t warp_sector(const Universe& u, const SectorRecord& r, int k) {
    uint16_t w = r.warps[k];
    return w <= u.sector_count() ? w : 0;
}

bool of_kind(const SectorRecord& r, SectorKind kind) {
    switch (kind) {
    case SectorKind::Sectors: return true;
    case SectorKind::Unexplored: return !(r.flags & SF_EXPLORED);
    case SectorKind::Ports: return (r.flags & SF_PORT) != 0;
    case SectorKind::UnknownStatusPorts:
        // A class 0 port is left out even when its status is not known.
        return (r.flags & SF_PORT) && !(r.flags & SF_PORT_KNOWN) && r.port_class != 0;
    case SectorKind::WithoutWarps: return r.warp_count == 0;
    }
    return false;
}

bool cluster_before(const UnexploredCluster& a, const UnexploredCluster& b) {
    if (a.unexplored != b.unexplored) return a.unexplored > b.unexplored;
    if (a.without_warps != b.without_warps) return a.without_warps > b.without_warps;
    if (a.hops != b.hops) return a.hops < b.hops;
    // No two rows share a sector, so this last key leaves no ties and the unstable std::sort still
    // gives a fixed order.
    return a.sector < b.sector;
}

}  // namespace

std::vector<DistanceEntry> nearest_of_kind(DistanceEngine& engine, const Universe& u,
                                           uint16_t origin, SectorKind kind) {
    std::vector<DistanceEntry> rows = engine.rows(u, origin, 0, true, BY_HOPS_FROM);
    // Erasing keeps the order of the rows that stay, so the engine's sorting by hops still holds.
    std::erase_if(rows, [&](const DistanceEntry& e) { return !of_kind(u.sector(e.sector), kind); });
    return rows;
}

std::vector<uint16_t> unknown_sectors(const Universe& u) {
    // Wide counters: a sector that 256 warps lead into is still known.
    std::vector<uint32_t> references(size_t(u.sector_count()) + 1, 0);
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        const SectorRecord& r = u.sector(i);
        // The sector's own count is added to the warps that lead in, so a total of 0 means neither
        // exists.
        references[i] += r.warp_count;
        for (int k = 0; k < listed_warps(r); ++k)
            if (uint16_t w = warp_sector(u, r, k)) ++references[w];
    }
    std::vector<uint16_t> unknown;
    for (uint16_t i = 1; i <= u.sector_count(); ++i)
        if (references[i] == 0) unknown.push_back(i);
    return unknown;
}

std::vector<UnexploredCluster> unexplored_clusters(DistanceEngine& engine, const Universe& u,
                                                   uint16_t origin) {
    const DistanceColumns& d = engine.compute(u, origin, 0, true);
    std::vector<UnexploredCluster> rows;
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        UnexploredCluster row{i, 0, 0, d[i].hops_from};
        const SectorRecord& r = u.sector(i);
        for (int k = 0; k < listed_warps(r); ++k) {
            uint16_t w = warp_sector(u, r, k);
            if (w == 0 || (u.sector(w).flags & SF_EXPLORED)) continue;
            // Counted per slot: warps 5, 5, 9 with 5 unexplored and without warps, and 9 explored,
            // give unexplored 2 and without_warps 2.
            ++row.unexplored;
            if (u.sector(w).warp_count == 0) ++row.without_warps;
        }
        if (row.unexplored > 0) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), cluster_before);
    return rows;
}

std::vector<uint16_t> back_doors_into(const Universe& u, uint16_t sector) {
    std::vector<uint16_t> from;
    // The target's own flag decides first: without it the answer is empty and no record is
    // scanned.
    if (!(u.sector(sector).flags & SF_BACK_DOOR)) return from;
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        const SectorRecord& r = u.sector(i);
        const uint8_t mask = r.one_way_mask;
        if (mask == 0) continue;
        // Bit k of the mask belongs to warp slot k. With warps 7, 9, 7 and mask 5 (slots 0 and 2),
        // the sector is listed twice for target 7 and not at all for 9.
        for (int k = 0; k < listed_warps(r); ++k)
            if (r.warps[k] == sector && (mask & (1u << k))) from.push_back(i);
    }
    return from;
}
