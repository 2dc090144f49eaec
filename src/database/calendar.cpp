#include "database/calendar.h"

#include "platform/clock.h"

bool is_leap_year(int year) { return year % 4 == 0; }

int month_length(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return is_leap_year(year) ? 29 : 28;
    default: return 31;  // also for a month number outside 1..12, so no date stalls
    }
}

GameDate add_days(GameDate date, int n) {
    int year = date.year;
    int month = date.month;
    int day = date.day + n;
    // Which way to step follows from where the day fell, not from the sign of n: a date whose
    // day lies outside its month (31 February, day 0) settles in either direction.
    for (;;) {
        if (day < 1) {
            if (month <= 1) {
                month = 12;
                --year;
            } else {
                --month;
            }
            day += month_length(month, year);
        } else if (day > month_length(month, year)) {
            day -= month_length(month, year);
            if (month >= 12) {
                month = 1;
                ++year;
            } else {
                ++month;
            }
        } else {
            break;
        }
    }
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}

int16_t compare_dates(GameDate a, GameDate b) {
    int difference = int(a.year) - int(b.year);
    if (difference == 0) difference = int(a.month) - int(b.month);
    if (difference == 0) difference = int(a.day) - int(b.day);
    // Years far apart must not change sign in 16 bits.
    if (difference > INT16_MAX) difference = INT16_MAX;
    if (difference < -INT16_MAX) difference = -INT16_MAX;
    return int16_t(difference);
}

GameDate game_date_today() {
    ClockDate today = clock_today();
    return GameDate{uint16_t(today.year), uint8_t(today.day), uint8_t(today.month)};
}

BustedCycleCheck check_busted_cycle(Universe& u, GameDate today) {
    // Moving the clearing dates on is bookkeeping of the calendar, not a change to save.
    DatabaseHeader& header = u.edit_header(CHANGE_NONE);
    BustedCycleCheck result;
    GameDate limit;
    if (!date_is_set(header.next_clear)) {
        result.kind = BustedCycleCheck::UNKNOWN;
        limit = add_days(today, -CLEARING_CYCLE_DAYS);
    } else {
        int16_t order = compare_dates(today, header.next_clear);
        result.date = header.next_clear;
        if (order < 0) {
            result.kind = BustedCycleCheck::UPCOMING;
            return result;
        }
        if (order == 0) {
            result.kind = BustedCycleCheck::TODAY;
            return result;
        }
        // Every step moves the date on, so this ends however old the stored date is.
        do {
            header.last_clear = header.next_clear;
            header.next_clear = add_days(header.next_clear, CLEARING_CYCLE_DAYS);
        } while (compare_dates(header.next_clear, today) < 0);
        limit = header.last_clear;
        result.kind = BustedCycleCheck::CLEARED;
        result.date = limit;
    }
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        GameDate busted = u.sector(i).busted_date;
        if (date_is_set(busted) && compare_dates(busted, limit) < 0) {
            u.edit(i, CHANGE_PORTS).busted_date = GameDate{0, 0, 0};
            ++result.busts_cleared;
        }
    }
    return result;
}
