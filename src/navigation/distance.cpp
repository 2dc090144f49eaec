#include "navigation/distance.h"

#include <algorithm>

DistanceEntry DistanceTable[SECTOR_SLOTS];

namespace {

uint16_t CachedOrigin = 0;
uint16_t CachedTarget = 0;
DistanceOrder CurrentOrder = ORDER_UNKNOWN;
bool CachedAvoids = false;

bool avoided(uint16_t sector) { return MainDatabase->sectors[sector].flags & SF_AVOID; }

void forward_search(uint16_t origin, bool honour_avoids) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_from = UNREACHABLE;
    CachedOrigin = origin;
    DistanceTable[origin].prev = origin;
    DistanceTable[origin].hops_from = 0;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        unsigned changes = 0;
        for (uint16_t k = 1; k <= SECTOR_COUNT; ++k) {
            if (DistanceTable[k].hops_from != level) continue;
            if (honour_avoids && avoided(k)) continue;
            const SectorRecord& r = MainDatabase->sectors[k];
            for (int m = 0; m < r.warp_count && m < 6; ++m) {
                uint16_t w = r.warps[m];
                if (w == 0 || w > SECTOR_COUNT) continue;
                if (DistanceTable[w].hops_from > level + 1) {
                    DistanceTable[w].hops_from = uint8_t(level + 1);
                    DistanceTable[w].prev = k;
                    ++changes;
                }
            }
        }
        if (changes == 0) break;
    }
}

void backward_search(uint16_t target, bool honour_avoids) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_to = UNREACHABLE;
    CachedTarget = target;
    DistanceTable[target].next = target;
    DistanceTable[target].hops_to = 0;
    for (unsigned level = 0; level + 1 < UNREACHABLE; ++level) {
        unsigned changes = 0;
        unsigned back_doors = 0;
        for (uint16_t l = 1; l <= SECTOR_COUNT; ++l) {
            if (DistanceTable[l].hops_to != level) continue;
            const SectorRecord& r = MainDatabase->sectors[l];
            if (r.flags & SF_BACK_DOOR) ++back_doors;
            for (int m = 0; m < r.warp_count && m < 6; ++m) {
                uint16_t w = r.warps[m];
                if (w == 0 || w > SECTOR_COUNT) continue;
                if (DistanceTable[w].hops_to > level + 1 && !(r.one_way_mask & (1u << m)) &&
                    !(honour_avoids && avoided(w))) {
                    DistanceTable[w].hops_to = uint8_t(level + 1);
                    DistanceTable[w].next = l;
                    ++changes;
                }
            }
        }
        if (back_doors) {
            for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
                const SectorRecord& r = MainDatabase->sectors[s];
                if (r.one_way_mask == 0 || DistanceTable[s].hops_to <= level + 1) continue;
                if (honour_avoids && avoided(s)) continue;
                for (int m = 0; m < r.warp_count && m < 6; ++m) {
                    uint16_t w = r.warps[m];
                    if (w == 0 || w > SECTOR_COUNT) continue;
                    if (DistanceTable[w].hops_to == level) {
                        DistanceTable[s].hops_to = uint8_t(level + 1);
                        DistanceTable[s].next = w;
                        ++changes;
                    }
                }
            }
        }
        if (changes == 0) break;
    }
}

unsigned key(const DistanceEntry& e, DistanceOrder order) {
    switch (order) {
        case BY_HOPS_FROM: return e.hops_from;
        case BY_HOPS_TO: return e.hops_to;
        case BY_TOTAL: return unsigned(e.hops_from) + e.hops_to;
        case BY_NEARER: return std::min(e.hops_from, e.hops_to);
        case BY_HOPS_TO_THEN_FROM: return unsigned(e.hops_to) << 8 | e.hops_from;
        default: return 0;
    }
}

}  // namespace

void invalidate_distances() {
    CachedOrigin = 0;
    CachedTarget = 0;
    CurrentOrder = ORDER_UNKNOWN;
}

void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
    if (origin > SECTOR_COUNT) origin = 0;
    if (target > SECTOR_COUNT) target = 0;
    if (origin == CachedOrigin && target == CachedTarget && honour_avoids == CachedAvoids) return;
    if (honour_avoids != CachedAvoids) {
        invalidate_distances();
        CachedAvoids = honour_avoids;
    }
    if (CurrentOrder != BY_SECTOR) {
        invalidate_distances();
        for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].sector = s;
        CurrentOrder = BY_SECTOR;
    }
    if (origin != 0 && origin != CachedOrigin) forward_search(origin, honour_avoids);
    if (target != 0 && target != CachedTarget) backward_search(target, honour_avoids);
}

void sort_distances(DistanceOrder order) {
    if (order == CurrentOrder) return;
    CurrentOrder = order;
    std::sort(DistanceTable + 1, DistanceTable + SECTOR_SLOTS,
              [order](const DistanceEntry& a, const DistanceEntry& b) {
                  if (order != BY_SECTOR) {
                      unsigned ka = key(a, order), kb = key(b, order);
                      if (ka != kb) return ka < kb;
                  }
                  return a.sector < b.sector;
              });
}
