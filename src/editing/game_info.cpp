#include "editing/game_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "database/calendar.h"
#include "database/database.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace {

const float TOO_LARGE_VERSION = 2.1f;  // versions from here on are not the game's
const float KNOWN_VERSION = 1.03f;     // the version known to work
const size_t VERSION_LINE_LIMIT = 79;
const uint16_t MAX_PLANETS = 150;
const uint16_t MAX_GAME_DAYS = 5000;

DatabaseHeader& header() { return MainDatabase->header; }

const char* yes_no(bool on) { return on ? "YES\r\n" : "NO\r\n"; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The version typed: a decimal number with its fraction (blanks before it, a sign and an
// exponent admitted as a C number reader admits them) and nothing after it. Anything else,
// words that such a reader would take for a number ("nan", "inf") among them, is no version.
std::optional<float> read_version(const std::string& line) {
    size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const size_t start = pos;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) ++pos;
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
        if (exponent == 0) return std::nullopt;
    }
    if (pos != line.size()) return std::nullopt;
    // A number too large for a float reads as infinity, which the range check refuses.
    return std::strtof(line.c_str() + start, nullptr);
}

// The highest citadel percentage the planets allow: all planets but one with a citadel.
unsigned max_citadel_pct(unsigned planets) { return ((planets - 1) * 100) / planets; }

unsigned pct_of(unsigned citadels, unsigned planets) { return (citadels * 100) / planets; }

// The most citadels whose percentage does not exceed pct.
unsigned citadels_for(unsigned planets, unsigned pct) {
    unsigned citadels = (planets * pct) / 100;
    for (int i = 0; i < 2; ++i)
        if (pct_of(citadels + 1, planets) <= pct) ++citadels;
    return citadels;
}

// The first clearing day of the game's cycle from the day the game had run `days` days:
// clearings fall on every multiple of the cycle, and the day returned is today or later.
GameDate next_clearing(uint16_t days, GameDate on, GameDate today) {
    GameDate clearing = on;
    if (days % CLEARING_CYCLE_DAYS != 0)
        clearing = add_days(clearing, CLEARING_CYCLE_DAYS - days % CLEARING_CYCLE_DAYS);
    while (compare_dates(clearing, today) < 0) clearing = add_days(clearing, CLEARING_CYCLE_DAYS);
    return clearing;
}

bool same_date(GameDate a, GameDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The item being changed and its new value.
struct Change {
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

void show_game_information() {
    const DatabaseHeader& h = header();
    con_text_color(LIGHTRED);
    con_write("\nModify game information:\r\n\n");
    con_text_color(LIGHTGRAY);
    print_key_label(format_text("     (V)ersion:  %.2f\r\n", double(h.game_version)));
    print_key_label(std::string("  (R)egistered:  ") + yes_no(h.game_flags & GF_REGISTERED));
    print_key_label(format_text("     (P)lanets:  %u\r\n", unsigned(h.planets)));
    print_key_label(format_text("    (C)itadels:  %u%%  (%u)\r\n", unsigned(h.citadel_pct),
                                unsigned(h.citadels)));
    print_key_label(format_text("        (D)ays:  %u\r\n", unsigned(h.game_days)));
}

// Each take_ function asks for the new value of its item into change: true when there is one
// to show, false when the user entered nothing new.

bool take_version(Change& change) {
    const float stored = header().game_version;
    for (;;) {
        con_write("\nEnter new version number: ");
        std::string line;
        edit_line(line, VERSION_LINE_LIMIT);
        if (line.empty()) return false;
        std::optional<float> version = read_version(line);
        if (version && *version == stored) return false;
        if (version && *version >= TOO_LARGE_VERSION)
            con_write("This version of ORBITEER does not recognize a version that large.\r\n");
        if (!version || *version >= TOO_LARGE_VERSION || *version <= 0) {
            con_write("** Invalid input **\r\n");
            continue;
        }
        change.version = *version;
        return true;
    }
}

bool take_planets(Change& change) {
    const DatabaseHeader& h = header();
    const uint16_t planets =
        ask_number("\nEnter the number of planets ", 1, MAX_PLANETS, h.planets);
    if (planets == h.planets) return false;
    change.planets = uint8_t(planets);
    // Fewer planets than citadels cannot be: all planets but one keep theirs.
    change.citadels = h.citadels < planets ? h.citadels : uint8_t(planets - 1);
    change.citadel_pct = uint8_t(pct_of(change.citadels, planets));
    return true;
}

bool take_citadels(Change& change) {
    const DatabaseHeader& h = header();
    const unsigned planets = h.planets;
    const unsigned most = max_citadel_pct(planets);
    for (;;) {
        const uint16_t pct =
            ask_number("\nEnter the citadel percentage ", 0, uint16_t(most), h.citadel_pct);
        if (pct == h.citadel_pct) return false;
        const unsigned citadels = citadels_for(planets, pct);
        if (pct_of(citadels, planets) == pct) {
            change.citadel_pct = uint8_t(pct);
            change.citadels = uint8_t(citadels);
            return true;
        }
        con_printf("\nThe percentage entered is not possible with %u planets\r\n", planets);
        con_write("in the game.  Try one of these percentages:\r\n");
        con_printf("    %3u  (%u)\r\n", pct_of(citadels, planets), citadels);
        con_printf("    %3u  (%u)\r\n", pct_of(citadels + 1, planets), citadels + 1);
    }
}

bool take_days(Change& change) {
    const DatabaseHeader& h = header();
    const GameDate today = game_date_today();
    change.days =
        ask_number("\nEnter the days the game has been running", 0, MAX_GAME_DAYS, h.game_days);
    for (;;) {
        change.days_on = ask_date("\nWhat date does this correspond with?", today);
        if (compare_dates(change.days_on, today) <= 0) break;
        con_write("A date in the future is not allowed.\r\n");
    }
    change.next_clear = next_clearing(change.days, change.days_on, today);
    return !(change.days == h.game_days && same_date(change.next_clear, h.next_clear));
}

void show_citadels(unsigned old_pct, unsigned old_citadels, unsigned new_pct,
                   unsigned new_citadels) {
    con_printf("   Old citadels:  %u%%  (%u)\r\n", old_pct, old_citadels);
    con_printf("   New citadels:  %u%%  (%u)\r\n", new_pct, new_citadels);
}

void show_change(const Change& change) {
    const DatabaseHeader& h = header();
    con_clear_screen();
    con_write("Game information:\r\n");
    switch (change.item) {
    case 'V':
        con_printf("    Old version:  %.2f\r\n", double(h.game_version));
        con_printf("    New version:  %.2f\r\n", double(change.version));
        if (change.version != KNOWN_VERSION)
            con_write("\nWARNING:  Compatibility with versions other than 1.03 is unknown.\r\n");
        break;
    case 'R':
        con_printf("    Old Registered:  %s", yes_no(h.game_flags & GF_REGISTERED));
        con_printf("    New Registered:  %s", yes_no(change.registered));
        break;
    case 'P':
        con_printf("    Old planets:  %u\r\n", unsigned(h.planets));
        con_printf("    New planets:  %u\r\n\n", unsigned(change.planets));
        con_write("If you save the new planets the citadel percentage will\r\n");
        if (change.citadels == h.citadels) con_write("be recalculated:\r\n");
        else con_write("be recalculated and the number of citadels reduced to the maximum:\r\n");
        show_citadels(h.citadel_pct, h.citadels, change.citadel_pct, change.citadels);
        break;
    case 'C': show_citadels(h.citadel_pct, h.citadels, change.citadel_pct, change.citadels); break;
    case 'D':
        con_printf("   Old game days:  %u\r\n", unsigned(h.game_days));
        con_printf("   New game days:  %u  (on %d/%d)\r\n", unsigned(change.days),
                   int(change.days_on.month), int(change.days_on.day));
        if (!date_is_set(h.next_clear)) {
            con_write("\nWith the above setting of game days the next clearing\r\n");
            con_printf("of port busts will occur on %d/%d.\r\n", int(change.next_clear.month),
                       int(change.next_clear.day));
        } else if (!same_date(h.next_clear, change.next_clear)) {
            con_write("\nWarning:  Changing the game days as shown will change\r\n");
            con_write("            the cycle of clearing port busts.\r\n\n");
            con_printf("  Old next clear date:  %d/%d\r\n", int(h.next_clear.month),
                       int(h.next_clear.day));
            con_printf("  New next clear date:  %d/%d\r\n", int(change.next_clear.month),
                       int(change.next_clear.day));
        }
        break;
    }
}

void store_change(const Change& change) {
    DatabaseHeader& h = header();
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
        if (!date_is_set(h.last_clear)) {
            // The clearing before the next one, as the status screen derives it: today's when
            // the game started on a clearing day that is today, else one cycle earlier (a
            // start more than a cycle ago has had clearings since).
            const bool cleared_today =
                change.days == 0 && compare_dates(change.next_clear, game_date_today()) <= 0;
            h.last_clear = cleared_today ? change.next_clear
                                         : add_days(change.next_clear, -CLEARING_CYCLE_DAYS);
        }
        break;
    }
    DatabaseModified = true;
    const GameDate today = game_date_today();
    const std::string stamp =
        format_text("Manually modified %02d/%02d", int(today.month), int(today.day));
    std::memset(h.stats_date, 0, sizeof h.stats_date);
    std::memcpy(h.stats_date, stamp.data(), std::min(stamp.size(), sizeof h.stats_date - 1));
}

}  // namespace

uint16_t game_information_command() {
    show_game_information();
    Change change;
    change.item =
        ask_choice("\nEnter the letter for the item to be changed\r\n      or 'Q' to quit",
                   "vrpcdq", 'Q');
    bool changed = false;
    switch (change.item) {
    case 'Q': return 0;
    case 'V': changed = take_version(change); break;
    case 'R':
        change.registered = !(header().game_flags & GF_REGISTERED);
        changed = true;
        break;
    case 'P': changed = take_planets(change); break;
    case 'C':
        // A database that counts no planets (no file this program writes) allows no
        // percentage: the planets come first.
        if (header().planets == 0) {
            con_write("\nThe citadel percentage needs the number of planets.\r\n");
            con_write("Enter the planets first.\r\n");
            return 1;
        }
        changed = take_citadels(change);
        break;
    case 'D': changed = take_days(change); break;
    }
    if (!changed) return 0;
    show_change(change);
    if (!ask_no("\nModify database as shown?")) return 0;
    store_change(change);
    con_write("Done.\r\n");
    return 1;
}

uint16_t ship_information_command() {
    const uint16_t flags = header().ship_flags;
    con_text_color(LIGHTRED);
    con_write("\nModify ship information:\r\n\n");
    con_text_color(LIGHTGRAY);
    print_key_label(std::string("            Trans(w)arp:  ") + yes_no(flags & SHIP_TRANSWARP));
    print_key_label(std::string("Twarp to toll (f)ighter:  ") +
                    yes_no(flags & SHIP_TWARP_TO_TOLLS));
    const char item =
        ask_choice("\nEnter the letter for the item to be changed or 'Q' to quit", "wfq", 'Q');
    if (item == 'Q') return 0;
    const uint16_t bit = item == 'W' ? SHIP_TRANSWARP : SHIP_TWARP_TO_TOLLS;
    const bool now = flags & bit;

    con_clear_screen();
    con_write("Ship information:\r\n");
    const char* name = item == 'W' ? "transwarp" : "transwarp to toll fighters";
    con_printf("    Old %s:  %s", name, yes_no(now));
    con_printf("    New %s:  %s", name, yes_no(!now));
    if (!ask_no("\nModify database as shown?")) return 0;
    header().ship_flags = now ? uint16_t(flags & ~bit) : uint16_t(flags | bit);
    DatabaseModified = true;
    // Which fighters lock a jump, and whether jumps count at all, rest on these flags: the
    // results built on the fighters (the paired ports' transwarp fields) are out of date.
    notify_fighters_changed();
    con_write("Done.\r\n");
    return 1;
}
