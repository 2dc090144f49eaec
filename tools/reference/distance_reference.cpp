/*
 * Finds hop distances between sectors by plain breadth-first search: each level scans all sectors
 * for those found at the level before. The forward search fills hops_from and prev, the backward
 * one hops_to and next, in an array indexed by sector number that needs sector_count() + 1
 * entries; entry 0 is left alone. The backward search relies on the one-way masks and back-door
 * flags that reference_one_way() derives from the warp lists.
 */
#include "reference/distance_reference.h"

#include <algorithm>

namespace reference {

namespace {

bool avoided(const Database& db, uint16_t sector) { return db.sectors[sector].flags & SF_AVOID; }

// The warp in slot m of the record, or 0 when the slot is empty or names no sector.
uint16_t warp(const Database& db, const SectorRecord& r, int m) {
    uint16_t w = r.warps[m];
    return w <= db.sector_count() ? w : 0;
}

// Reads at most six slots, whatever warp_count says.
int slots(const SectorRecord& r) { return std::min<int>(r.warp_count, 6); }

}  // namespace

// With an origin of 0 or beyond the last sector, every entry stays UNREACHABLE with prev 0.
// Otherwise the origin is its own prev, which ends a walk back along the route.
void reference_forward(const Database& db, uint16_t origin, bool honour_avoids,
                       DistanceEntry* out) {
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        out[s].sector = s;
        out[s].hops_from = UNREACHABLE;
        out[s].prev = 0;
    }
    if (origin == 0 || origin > db.sector_count()) return;
    out[origin].prev = origin;
    out[origin].hops_from = 0;
    // Every level, until one changes nothing.
    for (unsigned level = 0;; ++level) {
        unsigned changes = 0;
        for (uint16_t k = 1; k <= db.sector_count(); ++k) {
            if (out[k].hops_from != level) continue;
            // An avoided sector gets a distance but is not left again: with warps 1 to 2 to 3 and
            // 2 avoided, 2 is one hop from 1 and 3 stays UNREACHABLE.
            if (honour_avoids && avoided(db, k)) continue;
            const SectorRecord& r = db.sectors[k];
            for (int m = 0; m < slots(r); ++m) {
                uint16_t w = warp(db, r, m);
                if (w == 0) continue;
                // The strict comparison keeps the first find, so among equally short routes prev
                // is the lowest-numbered sector.
                if (out[w].hops_from > level + 1) {
                    out[w].hops_from = uint16_t(level + 1);
                    out[w].prev = k;
                    ++changes;
                }
            }
        }
        // No change means no sector stands at level + 1, so later levels would be empty too.
        if (changes == 0) break;
    }
}

void reference_backward(const Database& db, uint16_t target, bool honour_avoids,
                        DistanceEntry* out) {
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        out[s].sector = s;
        out[s].hops_to = UNREACHABLE;
        out[s].next = 0;
    }
    if (target == 0 || target > db.sector_count()) return;
    out[target].next = target;
    out[target].hops_to = 0;
    for (unsigned level = 0;; ++level) {
        unsigned changes = 0;
        unsigned back_doors = 0;
        // Through the warps that are not one-way: w lists l, so l is taken to list w.
        for (uint16_t l = 1; l <= db.sector_count(); ++l) {
            if (out[l].hops_to != level) continue;
            const SectorRecord& r = db.sectors[l];
            if (r.flags & SF_BACK_DOOR) ++back_doors;
            for (int m = 0; m < slots(r); ++m) {
                uint16_t w = warp(db, r, m);
                if (w == 0) continue;
                // A set mask bit means w does not list l, so there is no warp from w to l to
                // follow back. Unlike in the forward search, an avoided w gets no distance at all;
                // only the target is exempt.
                if (out[w].hops_to > level + 1 && !(r.one_way_mask & (1u << m)) &&
                    !(honour_avoids && avoided(db, w))) {
                    out[w].hops_to = uint16_t(level + 1);
                    out[w].next = l;
                    ++changes;
                }
            }
        }
        // Into the back doors: a sector with one-way warps that lists a sector of this level.
        if (back_doors) {
            // The pass above reads the lists of the sectors already reached, so it cannot see a
            // warp that arrives without being returned. This one searches from the other end.
            for (uint16_t s = 1; s <= db.sector_count(); ++s) {
                const SectorRecord& r = db.sectors[s];
                if (r.one_way_mask == 0 || out[s].hops_to <= level + 1) continue;
                if (honour_avoids && avoided(db, s)) continue;
                for (int m = 0; m < slots(r); ++m) {
                    uint16_t w = warp(db, r, m);
                    if (w == 0) continue;
                    // The loop goes on after a match, so the last matching slot supplies next.
                    if (out[w].hops_to == level) {
                        out[s].hops_to = uint16_t(level + 1);
                        out[s].next = w;
                        ++changes;
                    }
                }
            }
        }
        if (changes == 0) break;
    }
}

void reference_distances(const Database& db, uint16_t origin, uint16_t target, bool honour_avoids,
                         DistanceEntry* out) {
    reference_forward(db, origin, honour_avoids, out);
    reference_backward(db, target, honour_avoids, out);
}

void reference_one_way(Database& db) {
    auto lists = [&db](uint16_t sector, uint16_t other) {
        const SectorRecord& r = db.sectors[sector];
        for (int m = 0; m < slots(r); ++m)
            if (r.warps[m] == other) return true;
        return false;
    };
    // Cleared in a pass of its own, because the loop below flags other sectors than the one it is
    // at.
    for (uint16_t s = 1; s <= db.sector_count(); ++s)
        db.sectors[s].flags &= uint16_t(~SF_BACK_DOOR);
    for (uint16_t i = 1; i <= db.sector_count(); ++i) {
        SectorRecord& r = db.sectors[i];
        uint8_t mask = 0;
        for (int m = 0; m < slots(r); ++m) {
            uint16_t w = warp(db, r, m);
            // If sector 5 holds 9 in slot 2 and 9 does not list 5, the mask of 5 gets bit 2 (value
            // 4) and 9 becomes a back door.
            if (w == 0 || lists(w, i)) continue;
            mask |= uint8_t(1u << m);
            db.sectors[w].flags |= SF_BACK_DOOR;
        }
        r.one_way_mask = mask;
    }
}

bool reference_before(const DistanceEntry& a, const DistanceEntry& b, DistanceOrder order) {
    int key = 0;
    switch (order) {
    case BY_HOPS_FROM: key = int(a.hops_from) - int(b.hops_from); break;
    case BY_HOPS_TO: key = int(a.hops_to) - int(b.hops_to); break;
    case BY_TOTAL:
        key = (int(a.hops_from) + int(a.hops_to)) - (int(b.hops_from) + int(b.hops_to));
        break;
    case BY_NEARER:
        key = int(std::min(a.hops_from, a.hops_to)) - int(std::min(b.hops_from, b.hops_to));
        break;
    case BY_HOPS_TO_THEN_FROM:
        key = int(a.hops_to) - int(b.hops_to);
        if (key == 0) key = int(a.hops_from) - int(b.hops_from);
        break;
    default: break;
    }
    if (key != 0) return key < 0;
    // Equal keys fall back to the sector number, so two different sectors never tie and the sorted
    // order is unique.
    return a.sector < b.sector;
}

}  // namespace reference
