// Capture text of a synthetic universe, as a player's terminal program would have saved the
// game's screens: the computer's interrogation mode with its sector and port listings, the
// deployed fighter and mine scans, the game configuration and status screen and the avoid
// list, with the rest of a session between them (prompts, sector displays, plotted courses,
// chat, blank lines). Every screen says exactly what the universe holds, so extracting the
// capture into a new database gives the universe back. The noise comes from the universe's
// seed as well, so a capture is the same on every run.
#pragma once
#include <cstdio>
#include <string>

#include "capgen/universe.h"

struct CaptureOptions {
    unsigned repeat = 1;  // complete sets of listings and scans, each in a new order
    bool crlf = false;    // "\r\n" line ends, as DOS terminal programs wrote them
    // Today's layout, as a raw capture of today's game servers and terminal programs: colour
    // codes on every line (ended CR, reset, LF), a clear-screen before the scan titles, today's
    // computer prompt, listings of the known sectors and ports only with a blank line after
    // them, chat in the middle of listings and scans (some quoting a screen title), scans in
    // any order with large fighter counts abbreviated ("12T") and the toll mode as "Toll",
    // padded lines, a wrapped avoid list, and a status screen with today's stats year.
    bool modern = false;
};

// What a scan of today's layout says of a fighter count: 10000 and more in whole thousands.
uint16_t todays_fighter_count(uint16_t fighters);
// The status screen's facts as today's layout shows them: the stats year TODAYS_YEARS later.
inline constexpr int TODAYS_YEARS = 16;
StatusFacts todays_status(const StatusFacts& status);

// Writes the capture into out; false when a write failed.
bool write_capture(const GeneratedUniverse& universe, const CaptureOptions& options,
                   std::FILE* out);
// The same capture as one text.
std::string capture_text(const GeneratedUniverse& universe, const CaptureOptions& options);
