// Today's date and the local time, as the PC clock gives them. The program reads the system
// clock; the tests set it.
#pragma once
#include <ctime>

struct ClockDate {
    int year;   // full year, e.g. 1992
    int month;  // 1..12
    int day;    // 1..31
};

ClockDate clock_today();
std::tm clock_local_time();
