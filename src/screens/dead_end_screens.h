// The dead-end and space lane screens: the determination of the dead-end facts with its progress
// bar, the update of the derived facts after the database was changed, and the three reports.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// Brings the dead-end facts up to date with a progress bar, or says "Deadend information is
// OK." when they are.
void show_dead_end_determination(Session& session);
// Corrects the space lane flags: "Checking space lanes ..." and whether changes were made.
void show_space_lane_check(Session& session);
// Brings the dead-end facts and the space lanes up to date, saying so, as leaving the Modify
// Database menu does.
void show_derived_facts_update(Session& session);
// The dead end sector analysis for given arguments: the counts by depth and, for a tunnel_depth
// from 1 to the deepest, every tunnel of that depth (0: none). Pause when completed, Menu when
// abandoned. Asks nothing and never pauses.
AfterCommand print_dead_end_report(Session& session, int tunnel_depth);
// The "(D)ead end sector analysis" command: counts by depth, then the tunnels of a chosen
// depth, again and again until 0. Always Menu (the menu does not pause).
AfterCommand dead_end_command(Session& session);
// The cluster dead end analysis from origin: sectors from which several dead-end tunnels branch,
// nearest first. Pause when the report was completed, Menu otherwise. Asks nothing.
AfterCommand print_dead_end_cluster_report(Session& session, uint16_t origin);
// The "(C)luster dead end analysis" command: the sector asked for, then the report above.
AfterCommand cluster_dead_end_command(Session& session);
// The "(S)pace Lanes" command (it asks nothing): Pause when completed, Menu when abandoned.
AfterCommand space_lanes_command(Session& session);
