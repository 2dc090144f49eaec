// The section handlers of the extraction. Each starts with the line that holds its marker as
// the current line of the reader, reads further lines itself, writes what it finds through the
// universe (counting each kind of data it changes), and returns Ended::Done when its section
// has ended (normally or after a format error) or Ended::Failed when a read failed inside it.
#pragma once
#include "capture/reader.h"
#include "database/outcome.h"
#include "database/universe.h"

Ended interrogation_section(CaptureReader& r, Universe& u);  // computer interrogation mode
Ended fighter_scan(CaptureReader& r, Universe& u);           // "Deployed  Fighter  Scan"
Ended mine_scan(CaptureReader& r, Universe& u);              // "Deployed  Mine  Scan"
Ended game_status(CaptureReader& r, Universe& u);            // "Game Configuration and Status"
Ended avoid_list(CaptureReader& r, Universe& u);             // the list of avoided sectors

// The universe takes the size the game's status screen gives it ("Maximum players 100, sectors
// 5,000, ..."), when it is a size the game allows and no sector the database knows is lost; the
// listing says what was done. line is the capture's line that said it, 0 when the look over the
// capture found it before the reading.
void take_universe_size(CaptureReader& r, Universe& u, uint32_t sectors, uint32_t line);
