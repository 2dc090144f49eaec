// The section handlers of the extraction. Each starts with the line that holds its marker as
// the current line of the reader, reads further lines itself, and returns 0 when its section
// has ended (normally or after a format error) or -1 when a read failed inside it.
#pragma once

int interrogation_section();  // computer interrogation mode: sector and port listings
int fighter_scan();           // "Deployed  Fighter  Scan"
int mine_scan();              // "Deployed  Mine  Scan"
int game_status();            // "Game Configuration and Status"
int avoid_list();             // the list of avoided sectors
