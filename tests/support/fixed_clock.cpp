#include "support/fixed_clock.h"

namespace {

// Fills in weekday and day of the year and carries out-of-range fields over, in UTC so no
// time zone or daylight saving rule can shift the hour.
std::tm normalised(std::tm time) {
    time.tm_isdst = 0;
    std::time_t seconds = timegm(&time);
    std::tm result{};
    gmtime_r(&seconds, &result);
    return result;
}

std::tm make_time(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return normalised(time);
}

std::tm& now() {
    static std::tm value = make_time(1993, 3, 15, 14, 5);
    return value;
}

}  // namespace

ClockDate clock_today() {
    const std::tm& time = now();
    return ClockDate{time.tm_year + 1900, time.tm_mon + 1, time.tm_mday};
}

std::tm clock_local_time() { return now(); }

namespace test_clock {

void reset() { now() = make_time(1993, 3, 15, 14, 5); }

void set(int year, int month, int day, int hour, int minute) {
    now() = make_time(year, month, day, hour, minute);
}

void set_today(int year, int month, int day) {
    std::tm time = now();
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    now() = normalised(time);
}

void set_time(const std::tm& time) { now() = normalised(time); }

}  // namespace test_clock
