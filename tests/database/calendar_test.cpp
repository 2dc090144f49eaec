// The game calendar: date arithmetic and the start-up check of the busted-name cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "database/calendar.h"
#include "database/dbfile.h"
#include "support/fixed_clock.h"
#include "support/run_state.h"
#include "support/scripted_console.h"

namespace {

// Checks add_days and compare_dates against tables of dates, then runs show_busted_cycle on a
// prepared database and compares what it prints, stores and clears. Dates are built with date()
// and compared through text(), so a failed expectation shows a readable date. day_number() counts
// days without using add_days and serves as its yardstick. The cycle tests work on the active
// session: clock, header dates and busted dates have to be set before show_busted_cycle runs, and
// the results are read back from the same session.
GameDate date(int year, int month, int day) {
    // The fields are initialized in the order year, day, month, so the last two arguments change
    // places here. Without the swap 3 February would become 2 March.
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}

std::string text(GameDate d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Days since 1 January 1900 under the calendar's own leap rule (every fourth year).
int day_number(GameDate d) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = 0;
    for (int y = 1900; y < d.year; ++y) days += y % 4 == 0 ? 366 : 365;
    // The leap day counts once February has been passed: 1 March 1992 is day 31 + 29 + 1 = 61 of
    // its year, 1 March 1993 is day 60.
    for (int m = 1; m < d.month; ++m) days += lengths[m - 1] + (m == 2 && d.year % 4 == 0);
    return days + d.day;
}

TEST(Calendar, AddDaysExamples) {
    struct Case {
        GameDate from;
        int n;
        GameDate to;
    };
    // 20 January plus 14 is day 34, and taking off January's 31 gives 3 February. A step of 0
    // still brings a date into range: 31 February 1993 becomes 3 March, and day 0 of May becomes
    // 30 April.
    const Case cases[] = {
        {date(1993, 1, 20), 14, date(1993, 2, 3)},   {date(1993, 3, 5), -14, date(1993, 2, 19)},
        {date(1992, 3, 5), -14, date(1992, 2, 20)},  {date(1993, 3, 14), -14, date(1993, 2, 28)},
        {date(1992, 3, 14), -14, date(1992, 2, 29)},  // the leap day is a day like any other
        {date(1993, 1, 5), -14, date(1992, 12, 22)}, {date(1992, 12, 25), 13, date(1993, 1, 7)},
        {date(2000, 2, 20), 9, date(2000, 2, 29)},  // no century rule
        {date(1993, 2, 31), 1, date(1993, 3, 4)},   // a day beyond its month carries over
        {date(1993, 2, 31), 0, date(1993, 3, 3)},    {date(1993, 5, 0), 0, date(1993, 4, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.from) + " + " + std::to_string(c.n));
        EXPECT_EQ(text(add_days(c.from, c.n)), text(c.to));
    }
}

TEST(Calendar, AddDaysIsExactForEveryStepUpTo28Days) {
    // The walk has the leap year 1992 in its middle. The inner loop includes n = 1, so the step
    // that advances d is checked before the outer loop relies on it.
    for (GameDate d = date(1991, 1, 1); d.year < 1994; d = add_days(d, 1)) {
        for (int n = -28; n <= 28; ++n) {
            GameDate moved = add_days(d, n);
            ASSERT_EQ(day_number(moved), day_number(d) + n) << text(d) << " + " << n;
            // The day number cannot show a day 0: 0 March 1993 and 28 February 1993 both count as
            // day 59 of the year. The lower bound therefore needs its own check.
            ASSERT_GE(moved.day, 1) << text(d) << " + " << n;
        }
    }
}

TEST(Calendar, CompareDates) {
    struct Case {
        GameDate a, b;
        int sign;
    };
    const Case cases[] = {
        {date(1992, 12, 31), date(1993, 1, 1), -1},
        {date(1993, 1, 1), date(1992, 12, 31), 1},
        {date(1993, 2, 1), date(1993, 1, 31), 1},
        {date(1993, 3, 14), date(1993, 3, 15), -1},
        {date(1993, 3, 15), date(1993, 3, 15), 0},
        {date(65535, 1, 1), date(0, 1, 1), 1},  // years far apart keep their sign
        {date(0, 1, 1), date(65535, 1, 1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.a) + " vs " + text(c.b));
        int order = compare_dates(c.a, c.b);
        // The size of the result is left open; only its sign is compared, folded to -1, 0 or 1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
    }
}

class BustedCycle : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    void TearDown() override { fresh_run(); }
    // Writes the date straight into the record without marking the universe as changed, so
    // modified() later tells what show_busted_cycle did.
    void bust(uint16_t sector, GameDate when) {
        active_session().image().sectors[sector].busted_date = when;
    }
    bool busted(uint16_t sector) {
        return date_is_set(active_session().image().sectors[sector].busted_date);
    }
};

TEST_F(BustedCycle, Cases) {
    // busts[i] and kept[i] both belong to sector i + 1; kept says whether the busted date is still
    // set afterwards.
    struct Case {
        const char* what;
        GameDate today, last, next;
        std::vector<GameDate> busts;  // in sectors 1, 2, ...
        std::vector<bool> kept;
        GameDate new_last, new_next;
        const char* messages;
        bool modified;
    };
    const GameDate none = date(0, 0, 0);
    // In "two steps" the next date moves from 1 to 15 to 29 January, the first one after today, 20
    // January. The last clearing is then 15 January: a bust of the 14th goes, one of the 15th
    // stays. A next date equal to today is not stepped over. With no cycle known the limit is
    // today less 14 days, so 10 March gives 24 February in 1993 and 25 February in 1992.
    const Case cases[] = {
        {"two steps",
         date(1993, 1, 20),
         date(1992, 12, 18),
         date(1993, 1, 1),
         {date(1993, 1, 14), date(1993, 1, 15), date(1992, 6, 1)},
         {false, true, false},
         date(1993, 1, 15),
         date(1993, 1, 29),
         "On 01/15 game maintenance cleared the port records of busted names.\r\n"
         "Cleared 2 busted flags in database.\r\n",
         true},
        {"one step onto today",
         date(1993, 1, 15),
         none,
         date(1993, 1, 1),
         {date(1992, 12, 31), date(1993, 1, 1)},
         {false, true},
         date(1993, 1, 1),
         date(1993, 1, 15),
         "On 01/01 game maintenance cleared the port records of busted names.\r\n"
         "Cleared 1 busted flags in database.\r\n",
         true},
        {"clearing today",
         date(1993, 1, 15),
         date(1993, 1, 1),
         date(1993, 1, 15),
         {date(1992, 1, 1)},
         {true},
         date(1993, 1, 1),
         date(1993, 1, 15),
         "Port records will be cleared of busted names during maintenance today.\r\n",
         false},
        {"clearing ahead",
         date(1993, 1, 10),
         date(1993, 1, 1),
         date(1993, 1, 15),
         {date(1992, 1, 1)},
         {true},
         date(1993, 1, 1),
         date(1993, 1, 15),
         "Busted port records will be cleared next on 01/15.\r\n",
         false},
        {"cycle unknown",
         date(1993, 3, 10),
         none,
         none,
         {date(1993, 2, 23), date(1993, 2, 24)},
         {false, true},
         none,
         none,
         "Next clear date for busted port records is unknown.\r\n"
         "Looking for busted dates more than 14 days old.\r\n"
         "Cleared 1 busted flags in database.\r\n",
         true},
        {"cycle unknown, leap year",
         date(1992, 3, 10),
         none,
         none,
         {date(1992, 2, 24), date(1992, 2, 25)},
         {false, true},
         none,
         none,
         "Next clear date for busted port records is unknown.\r\n"
         "Looking for busted dates more than 14 days old.\r\n"
         "Cleared 1 busted flags in database.\r\n",
         true},
        {"no busts",
         date(1993, 3, 10),
         none,
         date(1993, 3, 1),
         {},
         {},
         date(1993, 3, 1),
         date(1993, 3, 15),
         "On 03/01 game maintenance cleared the port records of busted names.\r\n"
         "No busted flags were cleared in database.\r\n",
         false},
        {"a date from long ago",
         date(1993, 3, 15),
         none,
         date(1, 1, 1),
         {},
         {},
         date(1993, 3, 14),
         date(1993, 3, 28),
         "On 03/14 game maintenance cleared the port records of busted names.\r\n"
         "No busted flags were cleared in database.\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares the whole transcript and the modified mark, so it needs a run of its
        // own. The header reference below is taken after this call to belong to the new run's
        // image.
        SetUp();
        test_clock::set(c.today.year, c.today.month, c.today.day);
        DatabaseHeader& h = active_session().image().header;
        h.last_clear = c.last;
        h.next_clear = c.next;
        for (size_t i = 0; i < c.busts.size(); ++i) bust(uint16_t(i + 1), c.busts[i]);
        show_busted_cycle(active_session());
        EXPECT_EQ(script::transcript(), c.messages);
        EXPECT_EQ(text(h.last_clear), text(c.new_last));
        EXPECT_EQ(text(h.next_clear), text(c.new_next));
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(busted(uint16_t(i + 1)), c.kept[i]) << "sector " << i + 1;
        // Moving the cycle dates alone does not count as a change: "no busts" stores new dates and
        // still expects false. The cases that expect true are those that clear a flag.
        EXPECT_EQ(main_universe().modified(), c.modified);
    }
}

TEST_F(BustedCycle, MaintenanceMessagesAreLightCyan) {
    test_clock::set(1993, 1, 20);
    // From 1 January the cycle steps to 15 January, and the bust of 1 December lies before it, so
    // both maintenance messages appear.
    active_session().image().header.next_clear = date(1993, 1, 1);
    bust(7, date(1992, 12, 1));
    show_busted_cycle(active_session());
    EXPECT_EQ(script::written_in(LIGHTCYAN),
              "On 01/15 game maintenance cleared the port records of busted names.\r\n"
              "Cleared 1 busted flags in database.\r\n");
    // The colour has to be back to normal once the messages are written, or later output would be
    // cyan too.
    EXPECT_EQ(con_get_text_color(), LIGHTGRAY);
}

}  // namespace
