// The busted ports: the ports where the player was caught stealing and is still recorded as
// busted, with the dates of the game's last and next clearing of busted names when its cycle is
// known. Clearing old busts is the calendar's business, not this report's.
#pragma once
#include <cstdint>
#include <vector>

#include "database/database.h"
#include "database/universe.h"

struct BustedPort {
    uint16_t sector;
    uint8_t port_class;
    GameDate busted;
};

struct BustedPorts {
    bool cycle_known;  // the game's clearing cycle is known (its next clearing is set)
    GameDate last_clear, next_clear;
    std::vector<BustedPort> ports;  // every sector with a busted date, in ascending order
};

BustedPorts find_busted_ports(const Universe& u);
