/*
 * Converts the system time to local calendar fields, turning tm_mon 0 into month 1.
 */
#include "platform/clock.h"

std::tm clock_local_time() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

ClockDate clock_today() {
    std::tm t = clock_local_time();
    return ClockDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}
