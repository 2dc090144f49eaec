/*
 * Edits what the database holds about one sector, in a dialogue on the console. Each command asks
 * for the sector (0 goes back to the menu), turns away edits that are not allowed, reads the new
 * value and hands it to a setter of the database. Avoids and the deletion of a busted date are
 * stored at once; the other changes are shown as Old and New and stored only after CONFIRM. Menu
 * means that nothing was changed, Pause that a result or a refusal is on the screen to be read.
 * Only the busted date command keeps something between calls, the date it offers next time.
 */
#include "screens/sector_edit_screens.h"

#include "database/calendar.h"
#include "database/universe.h"
#include "platform/console.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace {

// Put to the user through ask_no, whose true result means go ahead; the commands return Menu
// without storing on false.
const char* const CONFIRM = "\nModify database as shown?";

// Refuses fighters or mines (what) in Federation space; true when it did.
bool refused_in_federation_space(const Universe& u, uint16_t sector, const char* what) {
    // This test alone decides the refusal. The Stardock flag merely adds a line that says which
    // sector it is.
    if (!in_federation_space(u, sector)) return false;
    if (u.sector(sector).flags & SF_STARDOCK)
        con_printf("Sector %u is the Federation Stardock.\r\n", unsigned(sector));
    con_printf("You can not put %s in Federation space.\r\n", what);
    return true;
}

void list_avoids(const Universe& u) {
    con_write("\nCurrent avoids:\r\n");
    int count = 0;
    for (uint16_t s : avoided_sectors(u)) {
        // Starts a new row before numbers 0, 12, 24 and so on, giving rows of 12 times 6 = 72
        // characters. The break at 0 leaves a blank line under the title; with no avoids just the
        // total is written.
        if (count % 12 == 0) con_write("\r\n");
        con_printf("%6u", unsigned(s));
        ++count;
    }
    con_printf("\r\n\nThere are %d avoids.\r\n", count);
}

// The format must hold exactly two int conversions, the month before the day, because nothing
// checks it against the arguments.
void print_month_day(const char* format, GameDate d) {
    con_printf(format, int(d.month), int(d.day));
}

// Prints the earliest busted date the game can still hold and what it rests on.
void print_bust_window(const BustWindow& w, GameDate today) {
    if (!w.cycle_known) {
        con_write("The game cycle for clearing port names in unknown, but since\r\n");
        con_write("the cycle has a period of 14 days you will not be able to\r\n");
        con_write("enter a date more than 14 days old.  The earliest date you\r\n");
        print_month_day("enter is %02d/%02d.\r\n", w.earliest);
        return;
    }
    con_write("The last time busted names were cleared was during maintenance\r\n");
    print_month_day("on %02d/%02d.  You can not enter busted dates prior to this.\r\n", w.earliest);
    if (w.none_possible) {
        print_month_day("That is later than today's date, %02d/%02d, so no busted date can be\r\n",
                        today);
        con_write("entered.  Check the system date and the game information.\r\n");
    }
}

// Knows the modes in upper case only. Callers ask for a word just when the count is not 0, so the
// default stands for fighters stored with some other mode, such as 0.
const char* fighter_mode_word(char mode) {
    switch (mode) {
    case 'D': return "defensive";
    case 'O': return "offensive";
    case 'T': return "toll";
    default: return "(mode unknown)";
    }
}

void print_fighters(const char* label, uint16_t count, char mode) {
    con_printf("    %s: %u ", label, unsigned(count));
    if (count != 0) con_write(fighter_mode_word(mode));
    con_write("\r\n");
}

// The port of a choice ('0' to '9', or 'N' for none) as the Old and New lines show it.
void print_port_choice(const char* label, char choice) {
    con_printf("    %s:  ", label);
    if (choice == 'N') {
        con_write("NONE");
    } else {
        // The class is the distance of the character from '0', so '3' gives 3; a choice other than
        // 'N' must therefore be a digit.
        con_printf("Class %c, type %s", choice, port_type_text(uint8_t(choice - '0')));
        if (choice == '9') con_write("  Stardock");
    }
    con_write("\r\n");
}

// A count of 0 is written as unknown instead of leaving the line empty, for the stored warps and
// the typed ones alike.
void print_warps(const uint16_t* warps, int count) {
    if (count == 0) con_write(" <unknown>");
    for (int k = 0; k < count; ++k) con_printf("%6u", unsigned(warps[k]));
}

// Asks for warp lines until one names warps of the universe.
WarpLine read_warp_line(const Universe& u) {
    // A line parsed as WARPS is the only way out of this loop. A user who has changed his mind can
    // still type the old warps again or refuse at CONFIRM.
    for (;;) {
        con_write("\nNew Warps: ");
        // Made anew in each pass, so a rejected line is not put up for editing again.
        std::string line;
        edit_line(line, WARP_LINE_LIMIT);
        WarpLine parsed = parse_warp_line(line, u.sector_count());
        switch (parsed.status) {
        case WarpLine::WARPS: return parsed;
        case WarpLine::INVALID_CHARACTERS:
            con_write("** Invalid characters in input. **\r\n");
            break;
        case WarpLine::OUT_OF_RANGE:
            con_printf("** Invalid warps: %s\r\n", parsed.bad_number.c_str());
            con_printf("Warps must be in the range of 1 to %u.  Try again.\r\n",
                       unsigned(u.sector_count()));
            break;
        }
    }
}

}  // namespace

AfterCommand avoids_command(Session& session) {
    Universe u = session.universe();
    list_avoids(u);
    con_write("\nWhich sector to add or remove from the list?\r\n");
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    const bool avoided = u.sector(sector).flags & SF_AVOID;
    if (avoided) {
        con_printf("\nSector %u is in the avoid list.\r\n", unsigned(sector));
        if (!ask_no("Remove it?")) return AfterCommand::Menu;
    } else {
        con_printf("\nSector %u is not in the avoid list.\r\n", unsigned(sector));
        if (!ask_no("Add it?")) return AfterCommand::Menu;
    }
    // The opposite of the state read above: a listed sector is removed, an unlisted one added. The
    // question has already named the change, so no Old and New screen follows.
    set_avoid(u, sector, !avoided);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand busted_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    // Busted dates are kept for ports only, so this comes before any question about a date.
    if (!(u.sector(sector).flags & SF_PORT)) {
        con_printf("There is no port in sector %u.  You must defined a port first.\r\n",
                   unsigned(sector));
        return AfterCommand::Pause;
    }
    const GameDate old = u.sector(sector).busted_date;
    if (date_is_set(old)) {
        con_printf("\nBusted date for sector %u is %02d/%02d.\r\n", unsigned(sector),
                   int(old.month), int(old.day));
        // The keys are given in lower case, but the answer is compared in upper case. 'C' has no
        // branch of its own: it goes on to the date entry below, as a sector without a date does.
        const char key =
            ask_choice("\nSelect  (d)elete the date, (c)hange the date, (q)uit", "dcq", 'Q');
        if (key == 'Q') return AfterCommand::Menu;
        if (key == 'D') {
            // A default GameDate stands for no date, the state that date_is_set tells apart.
            set_busted_date(u, sector, GameDate{});
            con_write("Done\r\n");
            return AfterCommand::Pause;
        }
    } else {
        con_printf("\nSector %u does not have a busted date.  Enter one.\r\n", unsigned(sector));
    }
    con_write("\r\n");
    SectorEditState& state = session.sector_edit;
    const GameDate today = game_date_today();
    // On first use today becomes the date to offer, and it stays so even if the command is then
    // left without storing. A confirmed date replaces it.
    if (!date_is_set(state.remembered_bust)) state.remembered_bust = today;
    const BustWindow window = bust_window(u.header(), today);
    print_bust_window(window, today);
    // Must come before the loop below: with the earliest date later than today no answer could
    // pass both checks, and the question would be repeated without end.
    if (window.none_possible) return AfterCommand::Pause;

    GameDate date;
    for (;;) {
        date = ask_date("\nDate busted?", state.remembered_bust);
        // Checks the date against both ends, today and the start of the window. A refused date is
        // not remembered, so the next question offers the same default.
        const BustDateCheck check = check_bust_date(date, today, window.earliest);
        if (check == BustDateCheck::InTheFuture) {
            con_write("The busted date is in the future.  Without a time machine\r\n");
            con_write("you could not have done this.  Reenter.\r\n");
        } else if (check == BustDateCheck::TooEarly) {
            con_write("The busted date preceeds the earliest allowed date.  Reenter.\r\n");
        } else {
            break;
        }
    }

    con_clear_screen();
    con_printf("Busted date for sector %u:\r\n", unsigned(sector));
    con_write("    Old:  ");
    if (date_is_set(old)) print_month_day("%02d/%02d\r\n", old);
    else con_write("<NONE>\r\n");
    print_month_day("    New:  %02d/%02d\r\n", date);
    if (!ask_no(CONFIRM)) return AfterCommand::Menu;
    // Set only after the confirmation, so that a date refused there does not become the next
    // default.
    state.remembered_bust = date;
    set_busted_date(u, sector, date);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand fighters_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    if (refused_in_federation_space(u, sector, "fighters")) return AfterCommand::Pause;
    const uint16_t old_count = u.sector(sector).fighters;
    const char old_mode = u.sector(sector).fighter_mode;
    con_printf("\nSector %u has %u ", unsigned(sector), unsigned(old_count));
    if (old_count != 0) con_write(fighter_mode_word(old_mode));
    con_write(" fighters.\r\n");
    const uint16_t new_count = ask_number("\nEnter new number of fighters", 0, 30000, old_count);
    // Stays 0 when the new count is 0, so that no mode is stored for fighters that are gone.
    char new_mode = 0;
    if (new_count != 0) {
        con_write("\nSelect the fighter mode:\r\n");
        print_key_label(" (D)efensive\r\n");
        print_key_label(" (O)ffensive\r\n");
        print_key_label(" (T)oll\r\n");
        // The stored mode is offered only if there are fighters and it is not 0. A sector with no
        // fighters gets 'D' even when an old mode letter is still stored.
        const char current = old_count != 0 && old_mode != 0 ? old_mode : 'D';
        new_mode = ask_choice("\nEnter mode", "dot", current);
    }
    // Both must match to count as no change: 100 fighters going from 'D' to 'T' are still
    // confirmed and stored. So is a count of 0 with a leftover mode, since new_mode is then 0.
    if (new_count == old_count && new_mode == old_mode) return AfterCommand::Menu;

    con_clear_screen();
    con_printf("Fighters in sector %u:\r\n", unsigned(sector));
    print_fighters("Old", old_count, old_mode);
    print_fighters("New", new_count, new_mode);
    if (!ask_no(CONFIRM)) return AfterCommand::Menu;
    set_fighters(u, sector, new_count, new_mode);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand mines_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    if (refused_in_federation_space(u, sector, "mines")) return AfterCommand::Pause;
    const uint8_t old_count = u.sector(sector).mines;
    con_printf("\nSector %u has %u mines.\r\n", unsigned(sector), unsigned(old_count));
    // The upper limit of 99 lets the answer fit the uint8_t it is cast to when stored; a limit
    // above 255 would lose high bits there.
    const uint16_t new_count = ask_number("\nEnter new number of mines", 0, 99, old_count);
    if (new_count == old_count) return AfterCommand::Menu;

    con_clear_screen();
    con_printf("Mines in sector %u:\r\n", unsigned(sector));
    con_printf("    Old: %u\r\n", unsigned(old_count));
    con_printf("    New: %u\r\n", unsigned(new_count));
    if (!ask_no(CONFIRM)) return AfterCommand::Menu;
    set_mines(u, sector, uint8_t(new_count));
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand ports_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    const SectorRecord& r = u.sector(sector);
    const PortChoices choices = port_choices(u, sector);
    const char current = choices.current;
    if (current != 'N') {
        con_printf("\nSector %u has a port:  Class %c, type %s", unsigned(sector), current,
                   port_type_text(r.port_class));
        if (r.flags & SF_STARDOCK) con_write("  Stardock");
        con_write("\r\n\n");
    } else {
        con_printf("\nThere is no port in sector %u.\r\n\n", unsigned(sector));
    }

    con_write("Class   Type\r\n");
    con_write("-----   ----\r\n");
    // Collects the keys ask_choice will accept while the table is printed. With class 0 used up
    // and class 9 still free it ends as "123456789N".
    std::string keys;
    for (int c = 0; c <= 9; ++c) {
        con_printf("%3d     %s", c, port_type_text(uint8_t(c)));
        if (c == 9) con_write("  Stardock");
        bool offered = true;
        // A class that is used up keeps its row, with the reason beside it, but its key is left
        // out. Only classes 0 and 9 have such a limit.
        if (c == 0 && !choices.class0_offered) {
            con_printf("   (Maximum of %d all ready defined.)", CLASS0_PORT_LIMIT);
            offered = false;
        }
        if (c == 9 && !choices.class9_offered) {
            con_write("   (Already defined.)");
            offered = false;
        }
        con_write("\r\n");
        if (offered) keys += char('0' + c);
    }
    con_write("  N     No Port\r\n\n");
    keys += 'N';
    const char choice = ask_choice("Enter new port class", keys, current);
    // Choosing the port that is already there ends the command before anything is shown or stored.
    if (choice == current) return AfterCommand::Menu;

    con_clear_screen();
    con_printf("Port for sector %u:\r\n", unsigned(sector));
    print_port_choice("Old", current);
    print_port_choice("New", choice);
    if (!ask_no(CONFIRM)) return AfterCommand::Menu;
    set_port_choice(u, sector, choice);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand warps_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    // Taken before the dialogue and used three times: for the current warps, for the comparison
    // with the typed line and for the Old line.
    const StoredWarps old = stored_warps(u.sector(sector));
    con_write("\r\n");
    con_printf("Current warps for sector %u:", unsigned(sector));
    print_warps(old.warps, old.count);
    con_write("\r\n");
    if (!ask_no("\nDo you want to change them?")) return AfterCommand::Menu;

    con_write("\nEnter the new warps separating each warp with a space.\r\n");
    con_write("A blank line removes the warps and sector will be marked unexplored.\r\n");
    con_write("Example:  12 345 88\r\n");
    const WarpLine line = read_warp_line(u);
    // Leaving here when nothing differs also spares an explored sector the loss of its mark, which
    // the note below announces for saved changes.
    if (same_warps(old, line)) return AfterCommand::Menu;

    con_clear_screen();
    con_printf("Warps for sector %u:", unsigned(sector));
    con_write("\r\n    Old:");
    print_warps(old.warps, old.count);
    con_write("\r\n    New:");
    print_warps(line.warps, line.count);
    con_write("\r\n");
    // The warning stands before CONFIRM, while the user can still refuse and keep the sector
    // explored.
    if (u.sector(sector).flags & SF_EXPLORED) {
        con_write("\nNOTE:  Sector is explored.  If you save the warp changes\r\n");
        con_write("       the sector will be marked unexplored.\r\n");
    }
    if (!ask_no(CONFIRM)) return AfterCommand::Menu;
    change_warps(u, sector, line);
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}
