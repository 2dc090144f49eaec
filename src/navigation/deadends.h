// Dead ends: which warps are one-way, which sectors are back doors (a one-way warp leads in),
// which sectors close a dead-end tunnel and how long the tunnel is. The facts live in the
// Database and are valid while the summary record's valid bit is set.
#pragma once
#include <cstdint>

// Brings the dead-end facts up to date with a progress bar, or says "Deadend information is
// OK." when they are.
void determine_dead_ends();
// The "(D)ead end sector analysis" and "(C)luster dead end analysis" commands.
uint16_t dead_end_command();
uint16_t cluster_dead_end_command();
