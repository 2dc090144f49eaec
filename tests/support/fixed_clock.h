// The clock the tests link instead of the system clock: clock_today() and clock_local_time()
// of platform/clock.h return a value the test sets. Until a test sets one (and after reset())
// it is 1993-03-15 14:05:00, a Monday.
#pragma once
#include <ctime>

#include "platform/clock.h"

namespace test_clock {

// Back to 1993-03-15 14:05:00.
void reset();
// The date and time of day; seconds are 0. Out-of-range fields carry over as in mktime
// (day 32 of January is February 1); weekday and day of the year are filled in.
void set(int year, int month, int day, int hour = 0, int minute = 0);
// Changes the date, keeping the time of day.
void set_today(int year, int month, int day);
// Takes a whole broken-down time (tm_year counts from 1900, tm_mon from 0), normalised as above.
void set_time(const std::tm& time);

}  // namespace test_clock
