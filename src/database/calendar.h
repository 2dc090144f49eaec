// The game calendar: adding days to a date and ordering dates (February has 29 days in every
// year divisible by 4, no other leap rule), and the start-up check of the game's clearing of
// busted names. The game's maintenance clears the busted names of all ports every 14 days;
// the header keeps the last and the next clearing day, and the check moves them on to today
// and forgets the busts the game has already cleared.
#pragma once
#include <cstdint>

#include "database/database.h"
#include "database/universe.h"

inline constexpr int CLEARING_CYCLE_DAYS = 14;

// True for the game's leap years: every year divisible by 4.
bool is_leap_year(int year);
// The days of the month in that year; 31 for a month number outside 1..12.
int month_length(int month, int year);
// The date n days later (n negative: earlier). Exact for every n; a day outside its month
// (31 February) is carried into the next one.
GameDate add_days(GameDate date, int n);
// Negative when a is earlier than b, 0 when they are the same day, positive when later: the
// difference of the years, else of the months, else of the days.
int16_t compare_dates(GameDate a, GameDate b);
// Today's date from the clock.
GameDate game_date_today();
// What the start-up check found.
struct BustedCycleCheck {
    enum Kind : uint8_t {
        UNKNOWN,   // no next clearing day known: busts older than a cycle were looked for
        UPCOMING,  // date: the next clearing day, still to come; nothing changed
        TODAY,     // date: today is the clearing day; nothing changed
        CLEARED,   // date: the last clearing day, moved on to; the dates were advanced
    } kind = UNKNOWN;
    GameDate date{};
    unsigned busts_cleared = 0;  // UNKNOWN and CLEARED: busted dates forgotten
};

// The start-up check for a loaded database: advances last_clear and next_clear past every
// clearing day up to today and clears the busted dates that clearing has forgotten (a change
// of the universe's ports when it cleared any).
BustedCycleCheck check_busted_cycle(Universe& u, GameDate today);
