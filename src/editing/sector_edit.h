// The sector edits of the Modify Database menu: avoids, busted dates, fighters, mines, ports and
// warps of one sector at a time. These functions hold the rules of each edit and make it through
// the universe, which counts the kinds of data it touches; the dialogues that ask for the values
// and show old and new are the screens' (screens/sector_edit_screens.h). The summary record's
// fighters_known and mines_known follow every change of fighters and mines. Federation space
// (sectors 1 to FEDERATION_LAST and the Stardock's sector) takes no fighters and no mines; at
// most CLASS0_PORT_LIMIT sectors have a class 0 port and one sector is the Stardock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"

inline constexpr uint16_t FEDERATION_LAST = 10;  // sectors 1 to 10 are Federation space
inline constexpr int CLASS0_PORT_LIMIT = 3;
inline constexpr size_t WARP_SLOTS = 6;
inline constexpr size_t WARP_LINE_LIMIT = 79;  // characters the warp line accepts

// ---- Avoids ----
// The sectors in the avoid list, ascending.
std::vector<uint16_t> avoided_sectors(const Universe& u);
// Puts sector s into the avoid list or takes it out (CHANGE_AVOIDS).
void set_avoid(Universe& u, uint16_t s, bool avoid);

// ---- Busted dates ----
// The earliest busted date the game can still hold on `today`: the last clearing when it is
// known (cycle_known), else 14 days back. None can be entered (none_possible) when the last
// clearing lies after today.
struct BustWindow {
    bool cycle_known = false;
    bool none_possible = false;
    GameDate earliest{};
};
BustWindow bust_window(const DatabaseHeader& h, GameDate today);
// What a typed busted date is to the window.
enum class BustDateCheck : uint8_t { Accepted, InTheFuture, TooEarly };
BustDateCheck check_bust_date(GameDate date, GameDate today, GameDate earliest);
// Sets the busted date of sector s, or deletes it with an unset date (CHANGE_PORTS).
void set_busted_date(Universe& u, uint16_t s, GameDate date);

// The date offered at the busted-date prompt: today the first time the prompt is reached in a
// run, then the last date the user saved. Held by the run.
struct SectorEditState {
    GameDate remembered_bust{};
};

// ---- Fighters and mines ----
// True for Federation space: sectors 1 to FEDERATION_LAST and the Stardock's sector.
bool in_federation_space(const Universe& u, uint16_t s);
// The fighters of sector s and their mode ('D', 'O', 'T'; 0 with no fighters), with the summary
// record's fighters_known (CHANGE_FIGHTERS).
void set_fighters(Universe& u, uint16_t s, uint16_t count, char mode);
// The mines of sector s, with the summary record's mines_known (CHANGE_MINES).
void set_mines(Universe& u, uint16_t s, uint8_t count);

// ---- Ports ----
// The port of sector s as a choice ('0' to '9', 'N' for none) and which choices the limits of
// one Stardock and CLASS0_PORT_LIMIT class 0 ports leave open for it.
struct PortChoices {
    char current = 'N';
    bool class0_offered = true;
    bool class9_offered = true;
};
PortChoices port_choices(const Universe& u, uint16_t s);
// Gives sector s the port of the choice ('0' to '9', 'N' none) with the products of its class;
// a port taken away takes its bust with it, and a known trading status stays known between
// class 8 and the Stardock (CHANGE_PORTS).
void set_port_choice(Universe& u, uint16_t s, char choice);

// ---- Warps ----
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
// Reads a typed warp line of a universe whose last sector is last_sector. A number of any
// length is read whole: 65537 is out of range, never warp 1.
WarpLine parse_warp_line(const std::string& line, uint16_t last_sector);

// The warps of a record, copied out of the packed image.
struct StoredWarps {
    uint16_t warps[WARP_SLOTS];
    int count;
};
StoredWarps stored_warps(const SectorRecord& r);
// True when the line names the warps stored: every slot up to and including the first empty
// one is the same.
bool same_warps(const StoredWarps& old, const WarpLine& line);
// Gives sector s the warps of the line and marks it unexplored (CHANGE_WARPS).
void change_warps(Universe& u, uint16_t s, const WarpLine& line);
