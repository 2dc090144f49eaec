/*
 * Fills a newly allocated database straight from the generated universe, the header from the
 * status facts and then one record per sector, working out from the target's own warp list whether
 * a warp is one-way.
 */
#include "capgen/image.h"

#include <algorithm>
#include <cstdio>

#include "database/dbfile.h"

std::unique_ptr<Database> universe_image(const GeneratedUniverse& g) {
    // Entry 0 of the sectors is unused but must be there: an empty vector would wrap the count to
    // 65535.
    const uint16_t n = uint16_t(g.sectors.size() - 1);
    std::unique_ptr<Database> image(allocate_database(n));
    DatabaseHeader& h = image->header;
    h.game_version = float(g.status.version_hundredths) / 100.0f;
    h.game_flags = g.status.registered ? GF_REGISTERED : 0;
    h.planets = g.status.planets;
    h.citadel_pct = g.status.citadel_pct;
    h.game_days = g.status.days;
    std::snprintf(h.stats_date, sizeof h.stats_date, "%s", stats_date_text(g.status).c_str());
    // Indexed by product in the order port_sells uses: 0 fuel ore, 1 organics, 2 equipment.
    constexpr uint16_t SELLS[3] = {SF_SELLS_FUEL, SF_SELLS_ORGANICS, SF_SELLS_EQUIPMENT};
    for (uint16_t s = 1; s <= n; ++s) {
        const UniverseSector& from = g.sectors[s];
        SectorRecord& r = image->sectors[s];
        r.flags = uint16_t(r.flags & SF_SPACE_LANE);
        if (from.explored) r.flags |= SF_EXPLORED;
        for (size_t k = 0; k < from.warps.size() && k < 6; ++k) {
            const uint16_t to = from.warps[k];
            r.warps[k] = to;
            const auto& back = g.sectors[to].warps;
            if (std::find(back.begin(), back.end(), s) == back.end()) {
                // Bit k belongs to warps[k]: no way back from the target in slot 2 adds 4 to the
                // mask.
                r.one_way_mask = uint8_t(r.one_way_mask | 1u << k);
                image->sectors[to].flags |= SF_BACK_DOOR;
            }
        }
        r.warp_count = uint8_t(std::min<size_t>(from.warps.size(), 6));
        if (from.port_class != NO_PORT) {
            r.flags |= SF_PORT | SF_PORT_KNOWN;
            r.port_class = uint8_t(from.port_class);
            if (from.port_class == 9) r.flags |= SF_STARDOCK;
            // Class 0 must stay out, since port_sells calls all three of its products sold; class
            // 5 (SBS) gets the fuel and equipment flags.
            if (from.port_class >= 1 && from.port_class <= 8)
                for (int p = 0; p < 3; ++p)
                    if (port_sells(from.port_class, p)) r.flags |= SELLS[p];
            r.fuel_qty = from.quantity[0];
            r.organics_qty = from.quantity[1];
            r.equipment_qty = from.quantity[2];
            r.fuel_pct = from.percent[0];
            r.organics_pct = from.percent[1];
            r.equipment_pct = from.percent[2];
        }
        r.fighters = from.fighters;
        // A sector without fighters gets mode 0, whatever letter the universe holds.
        r.fighter_mode = from.fighters ? from.fighter_mode : 0;
        r.mines = from.mines;
        if (from.avoid) r.flags |= SF_AVOID;
    }
    return image;
}
