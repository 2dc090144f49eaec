// Routes: the shortest known way between two sectors read back from the distance table into
// the route buffer, the route report, and the normal route command.
#pragma once
#include <cstdint>

inline constexpr int ROUTE_BUFFER_SIZE = 50;

// The most recently extracted route; entry 0 is normally the starting sector.
extern uint16_t RouteBuffer[ROUTE_BUFFER_SIZE];

// extract_route when the report was abandoned or the route does not fit the buffer (its
// message was written); UNREACHABLE when the way is not known (also written).
inline constexpr uint8_t ROUTE_STOPPED = 0;

// Needs the table computed for origin `from` and sorted by sector. The route length (entry
// start_index is `from`, entry length is `to`), UNREACHABLE or ROUTE_STOPPED.
uint8_t extract_route(uint16_t from, uint16_t to, int start_index);
// Prints entries 0..length of the route buffer: 1 when done, 0 when the report was abandoned.
int print_route(uint16_t from, uint16_t to, int length);
// Prints entries 0..length of the route buffer as sector lines, each after the paging check (3
// lines, 4 with a short note, 5 with a long one): the ends in light cyan, entry jump_index (the
// transwarp lock; -1 for none) in yellow. 1 when done, 0 when the report was abandoned.
int print_route_entries(int length, int jump_index);
// Empties the route buffer for a new run.
void reset_route_state();
// The "(N)ormal route" command.
uint16_t normal_route_command();
