#include "custom/filter.h"

#include "database/database.h"
#include "database/universe.h"

namespace {

// Every product limit of a single-port report holds for the port: each stock and percentage at
// most its limit (upper limits) or at least it (lower limits). The limits of a product whose
// direction is "don't care" are compared too.
bool within_limits(const CustomReport& report, const SectorRecord& r) {
    const bool upper = report.options & CR_UPPER;
    const unsigned have[6] = {r.fuel_pct, r.organics_pct, r.equipment_pct,
                              r.fuel_qty, r.organics_qty, r.equipment_qty};
    const unsigned limit[6] = {report.fuel_pct_limit,      report.organics_pct_limit,
                               report.equipment_pct_limit, report.fuel_qty_limit,
                               report.organics_qty_limit,  report.equipment_qty_limit};
    for (int k = 0; k < 6; ++k)
        if (upper ? have[k] > limit[k] : have[k] < limit[k]) return false;
    return true;
}

// The criteria of a single-port report beyond those of every report.
bool port_passes(const CustomReport& report, const SectorRecord& r) {
    const uint16_t options = report.options;
    if (options & CR_BUSTED_TEST) {
        const bool busted = date_is_set(r.busted_date);
        if (busted != bool(options & CR_BUSTED_REQUIRED)) return false;
    }
    // A class 0 port trades no products, so it never meets a test of what it trades.
    if (r.port_class == 0 && (report.attr_mask & (CR_PRODUCT_BITS | SF_PORT_KNOWN))) return false;
    if ((options & CR_LIMITS) && !within_limits(report, r)) return false;
    return true;
}

}  // namespace

bool within_max_turns(const CustomReport& report, uint16_t hops) {
    return report.max_turns == NO_MAXIMUM_TURNS || hops <= report.max_turns;
}

bool sector_passes(const Universe& u, const CustomReport& report, uint16_t sector) {
    if (!u.is_sector(sector)) return false;
    const SectorRecord& r = u.sector(sector);
    const uint16_t mask = report.attr_mask;
    const uint16_t values = report.attr_values;
    if ((r.flags & mask) != values) return false;
    if (r.fighters < report.min_fighters) return false;
    if (r.mines < report.min_mines) return false;
    if (r.dead_end_depth < report.min_dead_end_depth) return false;
    if (report.type == CR_SINGLE_PORT && !port_passes(report, r)) return false;
    return true;
}

bool pair_passes(const Universe& u, const CustomReport& report, const PortPair& pair,
                 bool ship_transwarp) {
    if (pair.trade_class < report.pair_types) return false;
    if (pair.factor < report.min_factor) return false;
    if (pair.distance < report.min_distance) return false;
    const bool near = within_max_turns(report, pair.distance) ||
                      (ship_transwarp && within_max_turns(report, pair.turns));
    if (!near) return false;
    return sector_passes(u, report, pair.port_a) || sector_passes(u, report, pair.port_b);
}
