/*
 * Reads and works out the game facts a user enters by hand: the version, planets and citadels, and
 * the clearing dates. The calculations leave the database alone; a caller gathers their results in
 * a GameInfoChange, and store_game_change writes the fields its item letter selects. Percentages
 * are whole numbers rounded down throughout.
 */
#include "editing/game_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "database/calendar.h"
#include "platform/text.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Checks the whole line by hand before strtof sees it, since strtof alone would also take "inf" or
// hexadecimal and stop quietly at trailing junk. Leading blanks are skipped; trailing ones make
// the line invalid.
std::optional<float> read_version(const std::string& line) {
    size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const size_t start = pos;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) ++pos;
    // Counts digits on both sides of the point, so "3." and ".5" pass while a lone "." does not.
    size_t digits = 0;
    while (pos < line.size() && is_digit(line[pos])) ++pos, ++digits;
    if (pos < line.size() && line[pos] == '.') {
        ++pos;
        while (pos < line.size() && is_digit(line[pos])) ++pos, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (pos < line.size() && (line[pos] == 'e' || line[pos] == 'E')) {
        ++pos;
        if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) ++pos;
        size_t exponent = 0;
        while (pos < line.size() && is_digit(line[pos])) ++pos, ++exponent;
        // Without this "2e" would be read as 2.
        if (exponent == 0) return std::nullopt;
    }
    if (pos != line.size()) return std::nullopt;
    // A number too large for a float reads as infinity, which the range check refuses.
    return std::strtof(line.c_str() + start, nullptr);
}

// The share when all planets but one have a citadel: 4 planets give 75. Planets must not be 0,
// here and in pct_of.
unsigned max_citadel_pct(unsigned planets) { return ((planets - 1) * 100) / planets; }

unsigned pct_of(unsigned citadels, unsigned planets) { return (citadels * 100) / planets; }

unsigned citadels_for(unsigned planets, unsigned pct) {
    unsigned citadels = (planets * pct) / 100;
    // The division above rounds down and can fall short of the count that pct_of shows as this
    // percentage. For 3 planets and 33 it gives 0, but 1 of 3 also shows as 33, so one is added; 2
    // of 3 shows 66 and stops it.
    for (int i = 0; i < 2; ++i)
        if (pct_of(citadels + 1, planets) <= pct) ++citadels;
    return citadels;
}

// Counts from the date on which the game was days old to the end of that cycle, then on by whole
// cycles until today is reached. A clearing that falls today is returned as it is.
GameDate next_clearing(uint16_t days, GameDate on, GameDate today) {
    GameDate clearing = on;
    if (days % CLEARING_CYCLE_DAYS != 0)
        clearing = add_days(clearing, CLEARING_CYCLE_DAYS - days % CLEARING_CYCLE_DAYS);
    while (compare_dates(clearing, today) < 0) clearing = add_days(clearing, CLEARING_CYCLE_DAYS);
    return clearing;
}

// Planets must be 1 to 255, as the count is stored in a byte and divides the percentage. Citadels
// stay below the planets: 5 citadels with a new count of 4 planets become 3, or 75 percent.
GameInfoChange planets_change(const DatabaseHeader& h, uint16_t planets) {
    GameInfoChange change;
    change.item = 'P';
    change.planets = uint8_t(planets);
    change.citadels = h.citadels < planets ? h.citadels : uint8_t(planets - 1);
    change.citadel_pct = uint8_t(pct_of(change.citadels, planets));
    return change;
}

void store_game_change(Universe& u, const GameInfoChange& change, GameDate today) {
    // This kind marks the universe modified but moves no count, so derived data stays valid.
    DatabaseHeader& h = u.edit_header(CHANGE_OTHER);
    switch (change.item) {
    case 'V': h.game_version = change.version; break;
    case 'R':
        h.game_flags = change.registered ? uint16_t(h.game_flags | GF_REGISTERED)
                                         : uint16_t(h.game_flags & ~GF_REGISTERED);
        break;
    case 'P':
        h.planets = change.planets;
        h.citadel_pct = change.citadel_pct;
        h.citadels = change.citadels;
        break;
    case 'C':
        h.citadel_pct = change.citadel_pct;
        h.citadels = change.citadels;
        break;
    case 'D':
        h.game_days = change.days;
        h.next_clear = change.next_clear;
        // A last clearing already on record is kept.
        if (!date_is_set(h.last_clear)) {
            // The clearing before the next one, as the status screen derives it: today's when
            // the game started on a clearing day that is today, else one cycle earlier (a
            // start more than a cycle ago has had clearings since).
            const bool cleared_today =
                change.days == 0 && compare_dates(change.next_clear, today) <= 0;
            h.last_clear = cleared_today ? change.next_clear
                                         : add_days(change.next_clear, -CLEARING_CYCLE_DAYS);
        }
        break;
    }
    const std::string stamp =
        format_text("Manually modified %02d/%02d", int(today.month), int(today.day));
    // Zeroing the field first, and copying at most one byte less than its size, keeps the text
    // terminated and leaves nothing of a longer old stamp.
    std::memset(h.stats_date, 0, sizeof h.stats_date);
    std::memcpy(h.stats_date, stamp.data(), std::min(stamp.size(), sizeof h.stats_date - 1));
}

void toggle_ship_flag(Universe& u, uint16_t bit) {
    // Ship settings count as a fighter change, so transwarp plans based on them are seen to be out
    // of date.
    DatabaseHeader& h = u.edit_header(CHANGE_FIGHTERS);
    const uint16_t flags = h.ship_flags;
    h.ship_flags = (flags & bit) ? uint16_t(flags & ~bit) : uint16_t(flags | bit);
}
