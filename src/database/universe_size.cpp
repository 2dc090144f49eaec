/*
 * Decides whether a universe may take a requested size and resizes it only after the checks pass.
 * A refusal returns before anything is touched.
 */
#include "database/universe_size.h"

#include <cstring>

namespace {

bool blank(const SectorRecord& r) {
    static constexpr SectorRecord NOTHING{};
    // Compares raw bytes, so a single nonzero field makes the record count as known.
    return std::memcmp(&r, &NOTHING, sizeof r) == 0;
}

}  // namespace

uint16_t highest_known_sector(const Universe& u) {
    const uint16_t n = u.sector_count();
    uint16_t highest = 0;
    for (uint16_t s = 1; s <= n; ++s) {
        const SectorRecord& r = u.sector(s);
        if (!blank(r) || u.note(s)) highest = s;
        for (int k = 0; k < 6; ++k)
            if (r.warps[k] > highest && r.warps[k] <= n) highest = r.warps[k];
    }
    return highest;
}

SizeResult set_universe_size(Universe& u, uint32_t sectors) {
    SizeResult result;
    // Must come before the narrowing to 16 bits below: 65,636 would otherwise turn into 100 and
    // pass as a valid size.
    if (sectors < FEWEST_SECTORS || sectors > MOST_SECTORS) {
        result.change = SizeChange::OutOfRange;
        return result;
    }
    if (sectors == u.sector_count()) return result;
    // Growing only appends blank records, so just a smaller size needs the scan.
    if (sectors < u.sector_count()) {
        const uint16_t highest = highest_known_sector(u);
        if (highest > sectors) {
            result.change = SizeChange::WouldLose;
            result.highest_known = highest;
            return result;
        }
    }
    u.resize(uint16_t(sectors));
    result.change = SizeChange::Changed;
    return result;
}
