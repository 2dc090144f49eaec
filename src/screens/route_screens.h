// The route screens: the normal and transwarp route commands and the route listing they share.
#pragma once
#include <cstdint>
#include <vector>

#include "database/outcome.h"
#include "navigation/route.h"

class Session;

// How showing a route's start went: the route is to be listed, the way is not known (the message
// was written, the command goes on), or the command is to end (the report was abandoned).
enum class RouteShown : uint8_t { List, Unknown, Ended };
// Writes the message of a route that was not found, from `from` to `to`, and says what follows.
RouteShown show_route_status(const Route& route, uint16_t from, uint16_t to);
// Prints the entries as sector lines, each after the paging check (3 lines, 4 with a short note,
// 5 with a long one): the ends in light cyan, entry jump_index (the transwarp lock; -1 for none)
// in yellow. FLOW_STOP when the report was abandoned.
Flow print_route_entries(const std::vector<uint16_t>& entries, int jump_index);
// The route with its title and distance: FLOW_STOP when the report was abandoned.
Flow print_route(uint16_t from, uint16_t to, const Route& route);

// The normal route report from `from` to `to` and, with way_back, the way back: Pause when it was
// completed, Menu when it was abandoned or ended without the way back. A route to the sector itself
// is only a remark. Asks nothing and never pauses.
AfterCommand print_normal_route_report(Session& session, uint16_t from, uint16_t to, bool way_back);
// The transwarp route report from `from` to `to` through a jump to a deployed fighter, or the
// normal route when the jump gains nothing; 1 or 0 as for the normal route. Asks nothing and
// never pauses.
AfterCommand print_transwarp_route_report(Session& session, uint16_t from, uint16_t to);
// Says so and returns true when no fighters are deployed to lock a transwarp on.
bool say_when_no_fighters(Session& session);

// The menu commands: the sectors asked for, then the reports above, with the question of the
// way back after the normal route.
AfterCommand normal_route_command(Session& session);     // "(N)ormal route"
AfterCommand transwarp_route_command(Session& session);  // "(T)ranswarp route"
