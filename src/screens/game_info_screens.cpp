/*
 * Two forms that change one fact of the game or the ship at a time. For the game, the letter
 * chosen leads to a take_ function, which fills a GameInfoChange and tells whether it holds
 * anything new; show_change then prints old and new, and store_game_change writes only after the
 * user agreed. The header is read through a reference and stays as it was until then, so the old
 * values remain there for comparison. The ship form needs no such record, since it only flips a
 * flag.
 */
#include "screens/game_info_screens.h"

#include <string>

#include "database/calendar.h"
#include "database/universe.h"
#include "editing/game_info.h"
#include "platform/console.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace {

const char* yes_no(bool on) { return on ? "YES\r\n" : "NO\r\n"; }

bool same_date(GameDate a, GameDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void show_game_information(const DatabaseHeader& h) {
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

bool take_version(const DatabaseHeader& h, GameInfoChange& change) {
    const float stored = h.game_version;
    // Asks until the line is empty, repeats the stored version or holds a usable number. Only the
    // last fills change.
    for (;;) {
        con_write("\nEnter new version number: ");
        std::string line;
        edit_line(line, VERSION_LINE_LIMIT);
        if (line.empty()) return false;
        std::optional<float> version = read_version(line);
        if (version && *version == stored) return false;
        // A version that is too large gets this line and then the common message below; zero,
        // negative or unreadable input gets only the common one.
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

bool take_planets(const DatabaseHeader& h, GameInfoChange& change) {
    const uint16_t planets =
        ask_number("\nEnter the number of planets ", 1, MAX_PLANETS, h.planets);
    if (planets == h.planets) return false;
    // This replaces the whole record, including the item letter the caller had set; the caller
    // puts the letter back before show_change needs it.
    change = planets_change(h, planets);
    return true;
}

bool take_citadels(const DatabaseHeader& h, GameInfoChange& change) {
    const unsigned planets = h.planets;
    // The limit depends on the number of planets, which must not be zero here; the caller turns
    // that case away.
    const unsigned most = max_citadel_pct(planets);
    for (;;) {
        const uint16_t pct =
            ask_number("\nEnter the citadel percentage ", 0, uint16_t(most), h.citadel_pct);
        if (pct == h.citadel_pct) return false;
        const unsigned citadels = citadels_for(planets, pct);
        // Only a percentage that a whole number of citadels gives is accepted, tested by
        // converting it to a count and back. With 30 planets, one citadel is about 3% and two are
        // about 7%, so 5% matches no count and the user is asked again.
        if (pct_of(citadels, planets) == pct) {
            change.citadel_pct = uint8_t(pct);
            change.citadels = uint8_t(citadels);
            return true;
        }
        con_printf("\nThe percentage entered is not possible with %u planets\r\n", planets);
        con_write("in the game.  Try one of these percentages:\r\n");
        // The refused percentage lies between two counts, so the count found and the next one up
        // are offered, each with the percentage that will be accepted for it.
        con_printf("    %3u  (%u)\r\n", pct_of(citadels, planets), citadels);
        con_printf("    %3u  (%u)\r\n", pct_of(citadels + 1, planets), citadels + 1);
    }
}

bool take_days(const DatabaseHeader& h, GameInfoChange& change) {
    const GameDate today = game_date_today();
    // The number alone does not fix the calendar, so the date on which it held is asked too. A
    // user may know the count of an earlier day; next_clearing gets that date as well as today's.
    change.days =
        ask_number("\nEnter the days the game has been running", 0, MAX_GAME_DAYS, h.game_days);
    for (;;) {
        change.days_on = ask_date("\nWhat date does this correspond with?", today);
        // Today itself is accepted; a later date repeats only the date question and keeps the days
        // entered.
        if (compare_dates(change.days_on, today) <= 0) break;
        con_write("A date in the future is not allowed.\r\n");
    }
    change.next_clear = next_clearing(change.days, change.days_on, today);
    // Both the days and the clearing date must match for the entry to count as unchanged. The same
    // number given for another date can move the clearing cycle, and that still has to be shown
    // and confirmed.
    return !(change.days == h.game_days && same_date(change.next_clear, h.next_clear));
}

void show_citadels(unsigned old_pct, unsigned old_citadels, unsigned new_pct,
                   unsigned new_citadels) {
    con_printf("   Old citadels:  %u%%  (%u)\r\n", old_pct, old_citadels);
    con_printf("   New citadels:  %u%%  (%u)\r\n", new_pct, new_citadels);
}

void show_change(const DatabaseHeader& h, const GameInfoChange& change) {
    con_clear_screen();
    con_write("Game information:\r\n");
    // The item letter picks what is printed, so it must be set by now. The other fields of change
    // are meaningful only for their own item.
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
        // The change already holds the resulting citadels. An equal count means that only the
        // percentage moves; a different one is announced as a reduction.
        if (change.citadels == h.citadels) con_write("be recalculated:\r\n");
        else con_write("be recalculated and the number of citadels reduced to the maximum:\r\n");
        show_citadels(h.citadel_pct, h.citadels, change.citadel_pct, change.citadels);
        break;
    case 'C': show_citadels(h.citadel_pct, h.citadels, change.citadel_pct, change.citadels); break;
    case 'D':
        con_printf("   Old game days:  %u\r\n", unsigned(h.game_days));
        con_printf("   New game days:  %u  (on %d/%d)\r\n", unsigned(change.days),
                   int(change.days_on.month), int(change.days_on.day));
        // Three cases: with no clearing date stored the new one is simply announced, a different
        // one brings a warning with both dates, and an equal one prints nothing more.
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

}  // namespace

AfterCommand game_information_command(Session& session) {
    Universe u = session.universe();
    const DatabaseHeader& h = u.header();
    show_game_information(h);
    GameInfoChange change;
    change.item =
        ask_choice("\nEnter the letter for the item to be changed\r\n      or 'Q' to quit",
                   "vrpcdq", 'Q');
    // Kept apart from change, because take_planets overwrites the record as a whole.
    const char item = change.item;
    bool changed = false;
    switch (item) {
    case 'Q': return AfterCommand::Menu;
    case 'V': changed = take_version(h, change); break;
    case 'R':
        // With only two values there is nothing to ask: choosing the item proposes the opposite,
        // and the user can still decline it below.
        change.registered = !(h.game_flags & GF_REGISTERED);
        changed = true;
        break;
    case 'P': changed = take_planets(h, change); break;
    case 'C':
        // A database that counts no planets (no file this program writes) allows no
        // percentage: the planets come first.
        if (h.planets == 0) {
            con_write("\nThe citadel percentage needs the number of planets.\r\n");
            con_write("Enter the planets first.\r\n");
            return AfterCommand::Pause;
        }
        changed = take_citadels(h, change);
        break;
    case 'D': changed = take_days(h, change); break;
    }
    if (!changed) return AfterCommand::Menu;
    change.item = item;
    show_change(h, change);
    if (!ask_no("\nModify database as shown?")) return AfterCommand::Menu;
    store_game_change(u, change, game_date_today());
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand ship_information_command(Session& session) {
    Universe u = session.universe();
    // A copy of the flags, so the old value shown does not depend on the stored one.
    const uint16_t flags = u.header().ship_flags;
    con_text_color(LIGHTRED);
    con_write("\nModify ship information:\r\n\n");
    con_text_color(LIGHTGRAY);
    print_key_label(std::string("            Trans(w)arp:  ") + yes_no(flags & SHIP_TRANSWARP));
    print_key_label(std::string("Twarp to toll (f)ighter:  ") +
                    yes_no(flags & SHIP_TWARP_TO_TOLLS));
    const char item =
        ask_choice("\nEnter the letter for the item to be changed or 'Q' to quit", "wfq", 'Q');
    if (item == 'Q') return AfterCommand::Menu;
    // Q has already returned, so a letter other than W can only be F.
    const uint16_t bit = item == 'W' ? SHIP_TRANSWARP : SHIP_TWARP_TO_TOLLS;
    const bool now = flags & bit;

    con_clear_screen();
    con_write("Ship information:\r\n");
    const char* name = item == 'W' ? "transwarp" : "transwarp to toll fighters";
    con_printf("    Old %s:  %s", name, yes_no(now));
    con_printf("    New %s:  %s", name, yes_no(!now));
    if (!ask_no("\nModify database as shown?")) return AfterCommand::Menu;
    // The call gets the bit to flip and no value, which is why the form announces the new state as
    // the opposite of the current one.
    toggle_ship_flag(u, bit);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}
