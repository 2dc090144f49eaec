// The busted ports report: the ports where the player was caught stealing and is still
// recorded as busted, with the dates of the game's last and next clearing of busted names when
// its cycle is known. Clearing old busts is the calendar's business, not this report's.
#pragma once
#include <cstdint>

// The "(B)usted ports" command: 1 when the report was completed, 0 when the user quit or
// abandoned it.
uint16_t busted_ports_command();
