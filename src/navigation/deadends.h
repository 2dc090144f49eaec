// Dead ends: which warps are one-way, which sectors are back doors (a one-way warp leads in),
// which sectors close a dead-end tunnel and how long the tunnel is. The facts live in the
// Database and are valid while the summary record's valid bit is set; the determination
// brings them up to date, the two reports only read them.
#pragma once
#include <cstdint>

// Brings the dead-end facts up to date with a progress bar (and sets DatabaseModified), or says
// "Deadend information is OK." when they are.
void determine_dead_ends();
// The "(D)ead end sector analysis" command: counts by depth, then the tunnels of a chosen
// depth. Always 0 (the menu does not pause).
uint16_t dead_end_command();
// The "(C)luster dead end analysis" command: sectors from which several dead-end tunnels
// branch, nearest first. 1 when the report was completed, 0 otherwise.
uint16_t cluster_dead_end_command();
