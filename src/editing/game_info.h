// The game and ship facts set by hand. The game information (the game's version, whether it is
// registered, its planets and citadel percentage, and the days it has been running, which fix
// the cycle of clearing busted names) is what the game's status screen normally supplies; the
// ship information (a transwarp drive, and whether it may lock on to toll fighters) is known
// from no capture. These functions hold the arithmetic of the items and store a change through
// the universe; the forms that ask and show old and new are screens/game_info_screens.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "database/database.h"
#include "database/universe.h"

inline constexpr float TOO_LARGE_VERSION = 2.1f;  // versions from here on are not the game's
inline constexpr float KNOWN_VERSION = 1.03f;     // the version known to work
inline constexpr size_t VERSION_LINE_LIMIT = 79;
inline constexpr uint16_t MAX_PLANETS = 150;
inline constexpr uint16_t MAX_GAME_DAYS = 5000;

// The version typed: a decimal number with its fraction (blanks before it, a sign and an
// exponent admitted as a C number reader admits them) and nothing after it. Anything else,
// words that such a reader would take for a number ("nan", "inf") among them, is no version.
std::optional<float> read_version(const std::string& line);

// The highest citadel percentage the planets allow: all planets but one with a citadel.
unsigned max_citadel_pct(unsigned planets);
// The percentage of planets with a citadel, rounded down.
unsigned pct_of(unsigned citadels, unsigned planets);
// The most citadels whose percentage does not exceed pct.
unsigned citadels_for(unsigned planets, unsigned pct);
// The first clearing day of the game's cycle from the day the game had run `days` days:
// clearings fall on every multiple of the cycle, and the day returned is today or later.
GameDate next_clearing(uint16_t days, GameDate on, GameDate today);

// The item being changed ('V'ersion, 'R'egistered, 'P'lanets, 'C'itadels, 'D'ays) and its new
// value.
struct GameInfoChange {
    char item = 'Q';
    float version = 0;
    bool registered = false;
    uint8_t planets = 0;
    uint8_t citadel_pct = 0;
    uint8_t citadels = 0;
    uint16_t days = 0;
    GameDate days_on{};  // the day the game had run that many days
    GameDate next_clear{};
};
// The change of the planets to `planets`: fewer planets than citadels cannot be, so all planets
// but one keep theirs, and the percentage follows.
GameInfoChange planets_change(const DatabaseHeader& h, uint16_t planets);
// Stores the change in the header (CHANGE_OTHER) and marks the statistics date "Manually
// modified MM/DD" of today.
void store_game_change(Universe& u, const GameInfoChange& change, GameDate today);

// Turns one of the ship's flags (SHIP_TRANSWARP, SHIP_TWARP_TO_TOLLS) over. Which fighters lock
// a jump, and whether jumps count at all, rest on these flags: it counts as a change of the
// fighters.
void toggle_ship_flag(Universe& u, uint16_t bit);
