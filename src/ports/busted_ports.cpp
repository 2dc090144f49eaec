/*
 * Lists each sector from 1 to the sector count whose busted date is set; no port flag is tested,
 * so the date alone decides.
 */
#include "ports/busted_ports.h"

#include "database/database.h"

BustedPorts find_busted_ports(const Universe& u) {
    const DatabaseHeader& header = u.header();
    BustedPorts result{date_is_set(header.next_clear), header.last_clear, header.next_clear, {}};
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        const SectorRecord& record = u.sector(s);
        if (date_is_set(record.busted_date))
            result.ports.push_back({s, record.port_class, record.busted_date});
    }
    return result;
}
