// The standard pieces of report lines: the sector number, its distance, a fixed-width column of
// flags, the port information and the sector's note on one or two following lines. Each piece
// is written through report_write, so it reaches the screen and the report file alike, counts
// its screen lines on the page, and returns FLOW_STOP as soon as the user abandons the report.
#pragma once
#include <cstdint>
#include <string>

#include "database/outcome.h"
#include "database/port_classes.h"
// The flags column of a sector as text (18 characters for dead-end depths below 10).
std::string sector_flags_text(uint16_t sector);
// The port column of a sector as text, ending in "\r\n".
std::string port_info_text(uint16_t sector);

// Characters a note may have and still fit on one line beside a sector line.
inline constexpr size_t NOTE_ONE_LINE_LIMIT = 68;
// The screen lines the sector's note takes under its sector line: 0 without a note, 1 or 2.
int note_lines(uint16_t sector);

Flow write_sector_flags(uint16_t sector);
Flow write_port_info(uint16_t sector);
Flow write_sector_line(uint16_t sector);
Flow write_sector_line_dist(uint16_t sector, uint16_t hops);  // UINT16_MAX: "???"
Flow write_column_header(bool with_distance, bool screen_only);
// The note (nullptr: none) at the given indent, wrapped to two lines at most; with a search
// text the first match is shown in light cyan.
Flow write_note(const std::string* note, int indent, const std::string* search);
