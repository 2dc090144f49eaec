// The sector editors of the Modify Database menu: avoids, busted dates, fighters, mines, ports
// and warps of one sector at a time. Each asks for a sector, shows what the main Database holds,
// takes the new value and, except for the avoid list, shows old and new side by side and writes
// only once the user agreed. Every write sets DatabaseModified and calls the change notification
// of what it changed; the summary record's fighters_known and mines_known follow every change of
// fighters and mines. Federation space (sectors 1 to FEDERATION_LAST and the Stardock's sector)
// takes no fighters and no mines; at most CLASS0_PORT_LIMIT sectors have a class 0 port and one
// sector is the Stardock.
//
// Each command returns 1 when it wrote to the Database or showed a refusal the user must read
// (the menu then pauses), and 0 when the user aborted, declined or changed nothing.
#pragma once
#include <cstdint>
#include <string>

#include "database/database.h"

inline constexpr uint16_t FEDERATION_LAST = 10;  // sectors 1 to 10 are Federation space
inline constexpr int CLASS0_PORT_LIMIT = 3;
inline constexpr size_t WARP_SLOTS = 6;
inline constexpr size_t WARP_LINE_LIMIT = 79;  // characters the warp line accepts

uint16_t avoids_command();    // adds a sector to the avoid list or removes it
uint16_t busted_command();    // sets, changes or deletes the busted date of a port
uint16_t fighters_command();  // the count and mode of the fighters deployed in a sector
uint16_t mines_command();     // the count of the mines deployed in a sector
uint16_t ports_command();     // the class of a sector's port, or no port
uint16_t warps_command();     // the warps of a sector, entered as one line

// What a typed warp line says. The line holds up to six numbers separated by blanks; numbers
// that are missing read as 0, and the warps are those before the first 0 (numbers after it are
// dropped, and numbers after the sixth are not read). A blank line means no warps.
struct WarpLine {
    enum Status : uint8_t {
        WARPS,               // warps and count hold the new warps
        INVALID_CHARACTERS,  // the line holds something other than digits and blanks
        OUT_OF_RANGE,        // a number read lies beyond the last sector
    } status = WARPS;
    uint16_t warps[WARP_SLOTS] = {};  // packed from slot 0, 0 in the slots after the last warp
    uint8_t count = 0;                // warps before the first 0
    std::string bad_number;           // OUT_OF_RANGE: the first such number, no leading zeros
};
// Reads a typed warp line. A number of any length is read whole: 65537 is out of range, never
// warp 1.
WarpLine parse_warp_line(const std::string& line);

// Forgets the busted date remembered for the next busted-date prompt (a new run).
void reset_sector_edit_state();
