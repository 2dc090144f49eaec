#include "database/calendar.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace {

int month_length(int month, int year) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;  // also for a month number outside 1..12, so no date stalls
    }
}

}  // namespace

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

void check_busted_cycle() {
    DatabaseHeader& header = MainDatabase->header;
    GameDate today = game_date_today();
    GameDate limit;
    if (!date_is_set(header.next_clear)) {
        con_write("Next clear date for busted port records is unknown.\r\n");
        con_write("Looking for busted dates more than 14 days old.\r\n");
        limit = add_days(today, -CLEARING_CYCLE_DAYS);
    } else {
        int16_t order = compare_dates(today, header.next_clear);
        if (order < 0) {
            con_printf("Busted port records will be cleared next on %02d/%02d.\r\n",
                       int(header.next_clear.month), int(header.next_clear.day));
            return;
        }
        if (order == 0) {
            con_text_color(LIGHTCYAN);
            con_write("Port records will be cleared of busted names during maintenance today.\r\n");
            con_text_color(LIGHTGRAY);
            return;
        }
        // Every step moves the date on, so this ends however old the stored date is.
        do {
            header.last_clear = header.next_clear;
            header.next_clear = add_days(header.next_clear, CLEARING_CYCLE_DAYS);
        } while (compare_dates(header.next_clear, today) < 0);
        limit = header.last_clear;
        con_text_color(LIGHTCYAN);
        con_printf("On %02d/%02d game maintenance cleared the port records of busted names.\r\n",
                   int(limit.month), int(limit.day));
    }
    unsigned cleared = 0;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        SectorRecord& s = MainDatabase->sectors[i];
        GameDate busted = s.busted_date;
        if (date_is_set(busted) && compare_dates(busted, limit) < 0) {
            s.busted_date = GameDate{0, 0, 0};
            ++cleared;
        }
    }
    if (cleared == 0) {
        con_write("No busted flags were cleared in database.\r\n");
    } else {
        DatabaseModified = true;
        con_printf("Cleared %u busted flags in database.\r\n", cleared);
    }
    con_text_color(LIGHTGRAY);
}
