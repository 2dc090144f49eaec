#include "navigation/distance.h"

#include <algorithm>
#include <bit>
#include <cstring>

DistanceEntry DistanceTable[SECTOR_SLOTS];

namespace {

constexpr int MAX_WARPS = 6;
constexpr size_t MARK_WORDS = (SECTOR_SLOTS + 63) / 64;

uint16_t CachedOrigin = 0;
uint16_t CachedTarget = 0;
DistanceOrder CurrentOrder = ORDER_UNKNOWN;
bool CachedAvoids = false;

// A search walks the universe level by level. The sectors of the level being expanded stand in
// one list in ascending order, which is what makes the lowest-numbered sector of a level win a
// tie; the sectors it reaches are marked in a bitmap and read back in ascending order as the
// next level's list. Every sector enters at most one level, so a list never holds more than
// the universe.
uint16_t Levels[2][SECTOR_COUNT];
uint64_t Reached[MARK_WORDS];

// For the backward search's step into back doors: the sectors with one-way warps that may be
// given a count (not avoided when avoids are honoured), listed under each sector they have a
// warp to. RevStart[w] .. RevStart[w + 1] - 1 index RevFrom; built when a search first needs it.
uint16_t RevStart[SECTOR_SLOTS + 1];
uint16_t RevFrom[SECTOR_COUNT * MAX_WARPS];

void mark(uint16_t s) { Reached[s >> 6] |= uint64_t(1) << (s & 63); }

// Moves the marked sectors into list in ascending order, clearing the marks; returns how many.
size_t take_reached(uint16_t* list) {
    size_t n = 0;
    for (size_t i = 0; i < MARK_WORDS; ++i) {
        uint64_t bits = Reached[i];
        Reached[i] = 0;
        while (bits) {
            list[n++] = uint16_t(i * 64 + size_t(std::countr_zero(bits)));
            bits &= bits - 1;
        }
    }
    return n;
}

int slot_count(const SectorRecord& r) { return r.warp_count < MAX_WARPS ? r.warp_count : MAX_WARPS; }
// A warp slot's value names a sector of the table (empty slots and stray numbers do not).
bool in_table(uint16_t w) { return w != 0 && w <= SECTOR_COUNT; }
bool avoided(const SectorRecord& r) { return r.flags & SF_AVOID; }

void build_reverse(const SectorRecord* sectors, bool honour_avoids) {
    std::memset(RevStart, 0, sizeof RevStart);
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = sectors[s];
        if (r.one_way_mask == 0 || (honour_avoids && avoided(r))) continue;
        for (int m = 0; m < slot_count(r); ++m)
            if (in_table(r.warps[m])) ++RevStart[r.warps[m]];
    }
    unsigned total = 0;
    for (uint16_t w = 1; w <= SECTOR_COUNT; ++w) {
        total += RevStart[w];
        RevStart[w] = uint16_t(total);
    }
    RevStart[SECTOR_COUNT + 1] = uint16_t(total);
    for (uint16_t s = SECTOR_COUNT; s >= 1; --s) {
        const SectorRecord& r = sectors[s];
        if (r.one_way_mask == 0 || (honour_avoids && avoided(r))) continue;
        for (int m = slot_count(r) - 1; m >= 0; --m)
            if (in_table(r.warps[m])) RevFrom[--RevStart[r.warps[m]]] = s;
    }
}

// hops_from and prev for the origin. A sector's count is final when it is first reached, so
// "greater than the next level" is the same as "not reached yet".
void forward_search(uint16_t origin, bool honour_avoids) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_from = UNREACHABLE;
    CachedOrigin = origin;
    if (!in_table(origin)) return;
    const SectorRecord* sectors = MainDatabase->sectors;
    DistanceTable[origin].prev = origin;
    DistanceTable[origin].hops_from = 0;
    uint16_t* level_list = Levels[0];
    uint16_t* next_list = Levels[1];
    level_list[0] = origin;
    size_t count = 1;
    // Levels 0 to 253: the last one assigns 254, and 255 is never a distance.
    for (unsigned level = 0; count != 0 && level + 1 < UNREACHABLE; ++level) {
        const uint8_t hops = uint8_t(level + 1);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t k = level_list[i];
            const SectorRecord& r = sectors[k];
            if (honour_avoids && avoided(r)) continue;  // reached, but never passed through
            for (int m = 0; m < slot_count(r); ++m) {
                const uint16_t w = r.warps[m];
                if (!in_table(w) || DistanceTable[w].hops_from != UNREACHABLE) continue;
                DistanceTable[w].hops_from = hops;
                DistanceTable[w].prev = k;
                mark(w);
            }
        }
        count = take_reached(next_list);
        std::swap(level_list, next_list);
    }
}

// hops_to and next for the target. Each level first goes back along the warps of its sectors
// that are not one-way (a sector l lists w and w is taken to list l); then, when a back door
// stands in the level, every sector with one-way warps that is still unreached and lists a
// sector of the level is reached through the last such warp in its slot order.
void backward_search(uint16_t target, bool honour_avoids) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) DistanceTable[s].hops_to = UNREACHABLE;
    CachedTarget = target;
    if (!in_table(target)) return;
    const SectorRecord* sectors = MainDatabase->sectors;
    DistanceTable[target].next = target;
    DistanceTable[target].hops_to = 0;
    bool reverse_built = false;
    uint16_t* level_list = Levels[0];
    uint16_t* next_list = Levels[1];
    level_list[0] = target;
    size_t count = 1;
    for (unsigned level = 0; count != 0 && level + 1 < UNREACHABLE; ++level) {
        const uint8_t hops = uint8_t(level + 1);
        bool back_door = false;
        for (size_t i = 0; i < count; ++i) {
            const uint16_t l = level_list[i];
            const SectorRecord& r = sectors[l];
            if (r.flags & SF_BACK_DOOR) back_door = true;
            for (int m = 0; m < slot_count(r); ++m) {
                const uint16_t w = r.warps[m];
                if (!in_table(w) || DistanceTable[w].hops_to != UNREACHABLE) continue;
                if ((r.one_way_mask & (1u << m)) || (honour_avoids && avoided(sectors[w]))) continue;
                DistanceTable[w].hops_to = hops;
                DistanceTable[w].next = l;
                mark(w);
            }
        }
        if (back_door) {
            if (!reverse_built) {
                build_reverse(sectors, honour_avoids);
                reverse_built = true;
            }
            for (size_t i = 0; i < count; ++i) {
                const uint16_t l = level_list[i];
                for (unsigned j = RevStart[l]; j < RevStart[l + 1]; ++j) {
                    const uint16_t s = RevFrom[j];
                    if (DistanceTable[s].hops_to != UNREACHABLE) continue;
                    const SectorRecord& r = sectors[s];
                    uint16_t via = l;
                    for (int m = 0; m < slot_count(r); ++m) {
                        const uint16_t w = r.warps[m];
                        if (in_table(w) && DistanceTable[w].hops_to == level) via = w;
                    }
                    DistanceTable[s].hops_to = hops;
                    DistanceTable[s].next = via;
                    mark(s);
                }
            }
        }
        count = take_reached(next_list);
        std::swap(level_list, next_list);
    }
}

// The row's place in the order: the order's key above the sector number.
uint32_t rank(const DistanceEntry& e, DistanceOrder order) {
    uint32_t key = 0;
    switch (order) {
        case BY_HOPS_FROM: key = e.hops_from; break;
        case BY_HOPS_TO: key = e.hops_to; break;
        case BY_TOTAL: key = uint32_t(e.hops_from) + e.hops_to; break;
        case BY_NEARER: key = std::min(e.hops_from, e.hops_to); break;
        case BY_HOPS_TO_THEN_FROM: key = uint32_t(e.hops_to) << 8 | e.hops_from; break;
        default: break;
    }
    return key << 16 | e.sector;
}

}  // namespace

void invalidate_distances() {
    CachedOrigin = 0;
    CachedTarget = 0;
    CurrentOrder = ORDER_UNKNOWN;
}

void compute_distances(uint16_t origin, uint16_t target, bool honour_avoids) {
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
    // A number beyond the universe is no sector: its column says that nothing is reachable.
    if (origin != 0 && origin != CachedOrigin) forward_search(origin, honour_avoids);
    if (target != 0 && target != CachedTarget) backward_search(target, honour_avoids);
}

void sort_distances(DistanceOrder order) {
    if (order == CurrentOrder) return;
    CurrentOrder = order;
    std::sort(DistanceTable + 1, DistanceTable + SECTOR_SLOTS,
              [order](const DistanceEntry& a, const DistanceEntry& b) {
                  return rank(a, order) < rank(b, order);
              });
}
