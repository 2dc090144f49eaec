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
};

// Writes the capture into out; false when a write failed.
bool write_capture(const Universe& universe, const CaptureOptions& options, std::FILE* out);
// The same capture as one text.
std::string capture_text(const Universe& universe, const CaptureOptions& options);
