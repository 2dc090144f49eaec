// The route screens: the normal and transwarp route commands and the route listing they share.
#pragma once
#include <cstdint>
#include <vector>

#include "navigation/route.h"

// How showing a route's start went: the route is to be listed, the way is not known (the message
// was written, the command goes on), or the command is to end (the report was abandoned or the
// route does not fit: the message was written).
enum class RouteShown : uint8_t { List, Unknown, Ended };
// Writes the message of a route that was not found, from `from` to `to`, and says what follows.
RouteShown show_route_status(const Route& route, uint16_t from, uint16_t to);
// Prints the entries as sector lines, each after the paging check (3 lines, 4 with a short note,
// 5 with a long one): the ends in light cyan, entry jump_index (the transwarp lock; -1 for none)
// in yellow. 1 when done, 0 when the report was abandoned.
int print_route_entries(const std::vector<uint16_t>& entries, int jump_index);
// The route with its title and distance: 1 when done, 0 when the report was abandoned.
int print_route(uint16_t from, uint16_t to, const Route& route);

uint16_t normal_route_command();     // "(N)ormal route"
uint16_t transwarp_route_command();  // "(T)ranswarp route"
