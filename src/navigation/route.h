// Routes: the shortest known way between two sectors read back from the distance table into
// the route buffer, the route report, and the normal route command.
#pragma once
#include <cstdint>

inline constexpr int ROUTE_BUFFER_SIZE = 50;

// The most recently extracted route; entry 0 is normally the starting sector.
extern uint16_t RouteBuffer[ROUTE_BUFFER_SIZE];

// Needs the table computed for origin `from` and sorted by sector. The route length (entry
// start_index is `from`, entry length is `to`); 255 when `to` cannot be reached (the message
// was written); 0 when the report was abandoned or the route does not fit the buffer.
uint8_t extract_route(uint16_t from, uint16_t to, int start_index);
// Prints entries 0..length of the route buffer: 1 when done, 0 when the report was abandoned.
int print_route(uint16_t from, uint16_t to, int length);
// Paging before a route entry for the sector (3 lines, 4 with a short note, 5 with a long one):
// 0 to go on, 1 when the user stopped at "More?".
int route_entry_page(uint16_t sector);
// The "(N)ormal route" command.
uint16_t normal_route_command();
