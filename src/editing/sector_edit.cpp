/*
 * Six menu commands change one sector of the main Database in place. Each asks for a sector, where
 * 0 ends the command, and then reads the record through a live reference. The old and new values
 * stay in locals while the user is asked to agree, so declining leaves the record as it was. Only
 * after that are the record's fields written, followed by written(), which marks the database as
 * changed. Fighters and mines also update the summary record, while ports and avoids rebuild bits
 * of the flags word that other editors share.
 */
#include "editing/sector_edit.h"

#include <algorithm>

#include "database/calendar.h"
#include "platform/console.h"
#include "ui/lines.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace {

// The date offered at the busted-date prompt: today the first time the prompt is reached in a
// run, then the last date the user saved.
GameDate RememberedBust{};

// Asked through ask_no, whose true result means go ahead. Every caller returns 0 on false, before
// its first write to the record.
const char* const CONFIRM = "\nModify database as shown?";

// Gives a reference into the live database, so an assignment through it takes effect at once. The
// sector number is the index itself and is not range checked here.
SectorRecord& record(uint16_t sector) { return MainDatabase->sectors[sector]; }

// The Stardock is recognised by its flag alone, so its sector is refused even when no port is
// recorded there yet.
bool in_federation_space(uint16_t sector) {
    return sector <= FEDERATION_LAST || (record(sector).flags & SF_STARDOCK);
}

// Refuses fighters or mines (what) in Federation space; true when it did.
bool refused_in_federation_space(uint16_t sector, const char* what) {
    if (!in_federation_space(sector)) return false;
    // The extra line explains a refusal outside sectors 1 to FEDERATION_LAST, where the number
    // alone would not tell the user why.
    if (record(sector).flags & SF_STARDOCK)
        con_printf("Sector %u is the Federation Stardock.\r\n", unsigned(sector));
    con_printf("You can not put %s in Federation space.\r\n", what);
    return true;
}

// Called last by each editor, once the record holds its new value. Deleting a busted date passes
// its own text because no old and new lines precede it.
void written(const char* done = "Done.\r\n") {
    DatabaseModified = true;
    con_write(done);
}

// ---- Avoids --------------------------------------------------------------------------------

void list_avoids() {
    con_write("\nCurrent avoids:\r\n");
    int count = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        if (!(record(s).flags & SF_AVOID)) continue;
        // The break comes before the 1st, 13th and 25th avoid and so on, which gives rows of
        // twelve and no empty row when the list is empty.
        if (count % 12 == 0) con_write("\r\n");
        con_printf("%6u", unsigned(s));
        ++count;
    }
    con_printf("\r\n\nThere are %d avoids.\r\n", count);
}

// ---- Busted dates --------------------------------------------------------------------------

void print_month_day(const char* format, GameDate d) {
    con_printf(format, int(d.month), int(d.day));
}

// Prints the earliest busted date the game can still hold and returns it; an unset date when
// no date can be entered at all (the last clearing lies after today).
GameDate earliest_bust(GameDate today) {
    const GameDate last_clear = MainDatabase->header.last_clear;
    // Without a known clearing day the limit is counted back from today. The message spells out 14
    // days as fixed text, so it has to change together with CLEARING_CYCLE_DAYS.
    if (!date_is_set(last_clear)) {
        const GameDate earliest = add_days(today, -CLEARING_CYCLE_DAYS);
        con_write("The game cycle for clearing port names in unknown, but since\r\n");
        con_write("the cycle has a period of 14 days you will not be able to\r\n");
        con_write("enter a date more than 14 days old.  The earliest date you\r\n");
        print_month_day("enter is %02d/%02d.\r\n", earliest);
        return earliest;
    }
    con_write("The last time busted names were cleared was during maintenance\r\n");
    print_month_day("on %02d/%02d.  You can not enter busted dates prior to this.\r\n", last_clear);
    // Only a clearing strictly after today ends here. When both fall on the same day the function
    // goes on, and that one day is the only date the caller will accept.
    if (compare_dates(last_clear, today) > 0) {
        // Every date would be refused, one way or the other: there is nothing to ask for.
        print_month_day("That is later than today's date, %02d/%02d, so no busted date can be\r\n",
                        today);
        con_write("entered.  Check the system date and the game information.\r\n");
        return GameDate{};
    }
    return last_clear;
}

// ---- Fighters ------------------------------------------------------------------------------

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
    // A count of 0 has no meaningful mode, so the word is left out rather than shown as unknown.
    if (count != 0) con_write(fighter_mode_word(mode));
    con_write("\r\n");
}

// True when a sector other than except still holds fighters (mines: the mines).
bool others_hold(uint16_t except, bool mines) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        // The edited sector is skipped because its record may hold either value at this point. The
        // caller judges the new count itself and asks here only about the rest.
        if (s == except) continue;
        if (mines ? record(s).mines != 0 : record(s).fighters != 0) return true;
    }
    return false;
}

// ---- Ports ---------------------------------------------------------------------------------

// The sells bits of each port class, as port_type_text spells them (fuel ore, organics,
// equipment; S sells).
uint16_t sells_bits(int port_class) {
    // Indexed by class 0 to 9 without a check, so the caller must pass a valid class. Classes 0, 8
    // and 9 sell none of the three products and get no bits.
    static const uint16_t BITS[10] = {
        0,
        SF_SELLS_EQUIPMENT,
        SF_SELLS_ORGANICS,
        SF_SELLS_FUEL,
        SF_SELLS_FUEL | SF_SELLS_ORGANICS,
        SF_SELLS_FUEL | SF_SELLS_EQUIPMENT,
        SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT,
        SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT,
        0,
        0,
    };
    return BITS[port_class];
}

// The flags that describe a port. ports_command clears them all and sets anew those the chosen
// class needs, while bits outside this set, such as SF_AVOID and SF_EXPLORED, survive a port
// change.
const uint16_t PORT_BITS =
    SF_STARDOCK | SF_PORT_KNOWN | SF_PORT | SF_SELLS_EQUIPMENT | SF_SELLS_ORGANICS | SF_SELLS_FUEL;

// The port of a choice ('0' to '9', or 'N' for none) as the Old and New lines show it.
void print_port_choice(const char* label, char choice) {
    con_printf("    %s:  ", label);
    if (choice == 'N') {
        con_write("NONE");
    } else {
        // The choice must be a digit here: '7' minus '0' gives class 7 for the type text.
        con_printf("Class %c, type %s", choice, port_type_text(uint8_t(choice - '0')));
        if (choice == '9') con_write("  Stardock");
    }
    con_write("\r\n");
}

// ---- Warps ---------------------------------------------------------------------------------

void print_warps(const uint16_t* warps, int count) {
    if (count == 0) con_write(" <unknown>");
    for (int k = 0; k < count; ++k) con_printf("%6u", unsigned(warps[k]));
}

// A working copy with room for every slot, so the old warps can be printed and compared without
// touching the record.
struct StoredWarps {
    uint16_t warps[WARP_SLOTS];
    int count;
};

// The warps of a record, copied out of the packed image.
StoredWarps stored_warps(const SectorRecord& r) {
    StoredWarps w{};
    for (size_t k = 0; k < WARP_SLOTS; ++k) w.warps[k] = r.warps[k];
    // The stored count is capped at the number of slots, so a record claiming more cannot send
    // print_warps past the end of the array.
    w.count = std::min<int>(r.warp_count, int(WARP_SLOTS));
    return w;
}

// Asks for warp lines until one names warps of the universe.
WarpLine read_warp_line() {
    for (;;) {
        con_write("\nNew Warps: ");
        // Declared inside the loop, so each retry starts from an empty line instead of the
        // rejected text.
        std::string line;
        edit_line(line, WARP_LINE_LIMIT);
        WarpLine parsed = parse_warp_line(line);
        switch (parsed.status) {
        // A blank line also arrives here, with a count of 0, and is how the user removes the
        // warps.
        case WarpLine::WARPS: return parsed;
        case WarpLine::INVALID_CHARACTERS:
            con_write("** Invalid characters in input. **\r\n");
            break;
        case WarpLine::OUT_OF_RANGE:
            con_printf("** Invalid warps: %s\r\n", parsed.bad_number.c_str());
            con_printf("Warps must be in the range of 1 to %u.  Try again.\r\n",
                       unsigned(SECTOR_COUNT));
            break;
        }
    }
}

}  // namespace

// An unset date makes the next busted_command fall back to today.
void reset_sector_edit_state() { RememberedBust = GameDate{}; }

WarpLine parse_warp_line(const std::string& line) {
    // The work goes in three passes: check every character, read up to six numbers, then keep
    // those before the first 0. The status starts as WARPS, so only the two refusals have to set
    // it.
    WarpLine result;
    // The whole line is checked before any number is read, so a letter is refused even after the
    // sixth number. It also guarantees that std::stoul below sees digits only and has no reason to
    // throw.
    for (char c : line)
        if (c != ' ' && (c < '0' || c > '9')) {
            result.status = WarpLine::INVALID_CHARACTERS;
            return result;
        }
    uint16_t numbers[WARP_SLOTS] = {};
    size_t pos = 0;
    for (size_t n = 0; n < WARP_SLOTS; ++n) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        // Only blanks were left. The remaining entries of numbers keep their 0, which ends the
        // warps in the last pass.
        if (pos == line.size()) break;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ') ++end;
        // The digits without their leading zeros, compared as text first so that no length of
        // number can wrap around.
        size_t first = pos;
        while (first + 1 < end && line[first] == '0') ++first;
        // Leading zeros are dropped but the last digit stays: "00012" becomes "12" and "000"
        // becomes "0", so the text is never empty.
        const std::string digits = line.substr(first, end - first);
        pos = end;
        // The length test comes first and stops evaluation for longer numbers, so the conversion
        // handles at most 99999. The comparison is made before narrowing to 16 bits, where 65537
        // would turn into 1.
        if (digits.size() > 5 || std::stoul(digits) > SECTOR_COUNT) {
            result.status = WarpLine::OUT_OF_RANGE;
            result.bad_number = digits;
            return result;
        }
        numbers[n] = uint16_t(std::stoul(digits));
    }
    // With "12 0 345" the loop stops at the 0 and leaves one warp, 12. The range check has already
    // covered the numbers behind the 0, so one beyond the last sector there still refuses the
    // line.
    while (result.count < WARP_SLOTS && numbers[result.count] != 0) {
        result.warps[result.count] = numbers[result.count];
        ++result.count;
    }
    return result;
}

// This command toggles: the present state of the flag decides whether removal or addition is
// offered, and the single question doubles as the confirmation.
uint16_t avoids_command() {
    list_avoids();
    con_write("\nWhich sector to add or remove from the list?\r\n");
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    SectorRecord& r = record(sector);
    if (r.flags & SF_AVOID) {
        con_printf("\nSector %u is in the avoid list.\r\n", unsigned(sector));
        if (!ask_no("Remove it?")) return 0;
        // The complement is computed as an int, so the cast brings the mask back to the 16 bits of
        // the flags.
        r.flags &= uint16_t(~SF_AVOID);
    } else {
        con_printf("\nSector %u is not in the avoid list.\r\n", unsigned(sector));
        if (!ask_no("Add it?")) return 0;
        r.flags |= SF_AVOID;
    }
    // Comes after the flag has changed, so whatever reacts to the notification finds the new state
    // in the record.
    notify_avoids_changed();
    written();
    return 1;
}

// A bust needs a port to belong to, so that is checked first. Deleting a date takes effect on the
// key press, while a new date passes the range check and the old and new display before it is
// stored.
uint16_t busted_command() {
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    SectorRecord& r = record(sector);
    if (!(r.flags & SF_PORT)) {
        con_printf("There is no port in sector %u.  You must defined a port first.\r\n",
                   unsigned(sector));
        // Returns 1 although nothing was written, so that the menu pauses on the message.
        return 1;
    }
    const GameDate old = r.busted_date;
    if (date_is_set(old)) {
        con_printf("\nBusted date for sector %u is %02d/%02d.\r\n", unsigned(sector),
                   int(old.month), int(old.day));
        const char key =
            ask_choice("\nSelect  (d)elete the date, (c)hange the date, (q)uit", "dcq", 'Q');
        if (key == 'Q') return 0;
        if (key == 'D') {
            r.busted_date = GameDate{};
            notify_ports_changed();
            written("Done\r\n");
            return 1;
        }
    } else {
        con_printf("\nSector %u does not have a busted date.  Enter one.\r\n", unsigned(sector));
    }
    con_write("\r\n");
    const GameDate today = game_date_today();
    // The remembered date is only an offer. When the user accepts it, it goes through the same
    // range check as a typed one, since a clearing may have happened in the meantime.
    if (!date_is_set(RememberedBust)) RememberedBust = today;
    const GameDate earliest = earliest_bust(today);
    // An unset date means that no entry could pass. Asking anyway would trap the user in the loop
    // below.
    if (!date_is_set(earliest)) return 1;

    GameDate date;
    // Both limits are themselves allowed: with 03/05 as the earliest and 03/10 as today, every
    // date from 03/05 to 03/10 leaves the loop.
    for (;;) {
        date = ask_date("\nDate busted?", RememberedBust);
        if (compare_dates(date, today) > 0) {
            con_write("The busted date is in the future.  Without a time machine\r\n");
            con_write("you could not have done this.  Reenter.\r\n");
        } else if (compare_dates(date, earliest) < 0) {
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
    if (!ask_no(CONFIRM)) return 0;
    // Stored only after the user agreed, so a declined date is not offered at the next prompt.
    RememberedBust = date;
    r.busted_date = date;
    notify_ports_changed();
    written();
    return 1;
}

// Count and mode are edited as a pair and written together. Federation space is refused before any
// number is asked for.
uint16_t fighters_command() {
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    if (refused_in_federation_space(sector, "fighters")) return 1;
    SectorRecord& r = record(sector);
    const uint16_t old_count = r.fighters;
    const char old_mode = r.fighter_mode;
    con_printf("\nSector %u has %u ", unsigned(sector), unsigned(old_count));
    if (old_count != 0) con_write(fighter_mode_word(old_mode));
    con_write(" fighters.\r\n");
    const uint16_t new_count = ask_number("\nEnter new number of fighters", 0, 30000, old_count);
    // Stays 0 when no fighters are left, so removing them also clears the stored mode.
    char new_mode = 0;
    if (new_count != 0) {
        con_write("\nSelect the fighter mode:\r\n");
        print_key_label(" (D)efensive\r\n");
        print_key_label(" (O)ffensive\r\n");
        print_key_label(" (T)oll\r\n");
        // The stored mode is offered only when it belongs to fighters actually there; otherwise
        // defensive is the default.
        const char current = old_count != 0 && old_mode != 0 ? old_mode : 'D';
        new_mode = ask_choice("\nEnter mode", "dot", current);
    }
    // Both must match to count as no change, so switching 500 fighters from toll to offensive
    // still goes on to the confirmation.
    if (new_count == old_count && new_mode == old_mode) return 0;

    con_clear_screen();
    con_printf("Fighters in sector %u:\r\n", unsigned(sector));
    print_fighters("Old", old_count, old_mode);
    print_fighters("New", new_count, new_mode);
    if (!ask_no(CONFIRM)) return 0;
    r.fighters = new_count;
    r.fighter_mode = new_mode;
    // The summary stays 1 while any sector holds fighters. The scan of the others runs only when
    // this sector drops to 0, and clearing the last one sets the summary to 0.
    summary_record(*MainDatabase).fighters = new_count != 0 || others_hold(sector, false) ? 1 : 0;
    notify_fighters_changed();
    written();
    return 1;
}

uint16_t mines_command() {
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    if (refused_in_federation_space(sector, "mines")) return 1;
    SectorRecord& r = record(sector);
    const uint8_t old_count = r.mines;
    con_printf("\nSector %u has %u mines.\r\n", unsigned(sector), unsigned(old_count));
    // The upper limit of 99 keeps the answer within the 8 bits of the record's mines field, which
    // the narrowing below depends on.
    const uint16_t new_count = ask_number("\nEnter new number of mines", 0, 99, old_count);
    if (new_count == old_count) return 0;

    con_clear_screen();
    con_printf("Mines in sector %u:\r\n", unsigned(sector));
    con_printf("    Old: %u\r\n", unsigned(old_count));
    con_printf("    New: %u\r\n", unsigned(new_count));
    if (!ask_no(CONFIRM)) return 0;
    r.mines = uint8_t(new_count);
    // Follows the same rule as the summary of the fighters, with the scan looking at mines
    // instead.
    summary_record(*MainDatabase).mines = new_count != 0 || others_hold(sector, true) ? 1 : 0;
    written();
    return 1;
}

// Current state and choice are both reduced to one character, '0' to '9' or 'N', so comparing,
// offering and printing all work on the same form. The limits are enforced by leaving keys out of
// the accepted set.
uint16_t ports_command() {
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    SectorRecord& r = record(sector);
    // A class above 9 is treated as no port, since it would have neither a digit to show nor an
    // entry in the class table.
    const bool has_port = (r.flags & SF_PORT) && r.port_class <= 9;
    const char current = has_port ? char('0' + r.port_class) : 'N';
    if (has_port) {
        con_printf("\nSector %u has a port:  Class %c, type %s", unsigned(sector), current,
                   port_type_text(r.port_class));
        if (r.flags & SF_STARDOCK) con_write("  Stardock");
        con_write("\r\n\n");
    } else {
        con_printf("\nThere is no port in sector %u.\r\n\n", unsigned(sector));
    }

    // The Stardock is counted wherever its flag stands: the game's status screen names its
    // sector before the port there is known.
    int class0_ports = 0;
    // Leaves out the sector being edited, because its own Stardock flag must not block choosing
    // class 9 here.
    bool stardock_elsewhere = false;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& other = record(s);
        // The port flag is tested as well because a sector without a port also has class 0 once
        // its port has been removed.
        if ((other.flags & SF_PORT) && other.port_class == 0) ++class0_ports;
        if (s != sector && (other.flags & SF_STARDOCK)) stardock_elsewhere = true;
    }
    // The count includes this sector. With three class 0 ports, one of them here, the choice stays
    // open in this sector and is closed in the others.
    const bool class0_offered = class0_ports < CLASS0_PORT_LIMIT || current == '0';
    const bool class9_offered = !stardock_elsewhere || current == '9';

    con_write("Class   Type\r\n");
    con_write("-----   ----\r\n");
    std::string keys;
    for (int c = 0; c <= 9; ++c) {
        con_printf("%3d     %s", c, port_type_text(uint8_t(c)));
        if (c == 9) con_write("  Stardock");
        bool offered = true;
        if (c == 0 && !class0_offered) {
            con_printf("   (Maximum of %d all ready defined.)", CLASS0_PORT_LIMIT);
            offered = false;
        }
        if (c == 9 && !class9_offered) {
            con_write("   (Already defined.)");
            offered = false;
        }
        con_write("\r\n");
        // A class that is not offered is still listed with its reason, but its key is missing from
        // the set handed to ask_choice.
        if (offered) keys += char('0' + c);
    }
    con_write("  N     No Port\r\n\n");
    keys += 'N';
    const char choice = ask_choice("Enter new port class", keys, current);
    // Covers 'N' for a sector without a port as well, so nothing below runs without a real change.
    if (choice == current) return 0;

    con_clear_screen();
    con_printf("Port for sector %u:\r\n", unsigned(sector));
    print_port_choice("Old", current);
    print_port_choice("New", choice);
    if (!ask_no(CONFIRM)) return 0;

    // Read before the flags are rebuilt, since SF_PORT_KNOWN is among the bits cleared next.
    const bool was_known = (r.flags & SF_PORT_KNOWN) != 0;
    uint16_t flags = uint16_t(r.flags & ~PORT_BITS);
    if (choice == 'N') {
        r.port_class = 0;
        // A bust belongs to its port: without the port there is nothing to be busted at.
        r.busted_date = GameDate{};
    } else {
        const int port_class = choice - '0';
        r.port_class = uint8_t(port_class);
        // The busted date is not touched in this branch, so it survives a change from one class to
        // another.
        flags |= SF_PORT | sells_bits(port_class);
        if (port_class == 9) flags |= SF_STARDOCK;
        // The Stardock buys what a class 8 port buys: a known status stays known between them.
        const bool swap_8_9 =
            (port_class == 8 && current == '9') || (port_class == 9 && current == '8');
        // From class 8 to 9 or back a known port stays known. Any other change, such as 3 to 5,
        // leaves the bit cleared.
        if (swap_8_9 && was_known) flags |= SF_PORT_KNOWN;
    }
    // The flags are assembled in a local and stored in one go, so the record never shows a
    // half-built port.
    r.flags = flags;
    notify_ports_changed();
    written();
    return 1;
}

// Replaces the whole list of warps at once. Since the typed list is no longer what exploring the
// sector gave, saving it also takes away the explored mark.
uint16_t warps_command() {
    const uint16_t sector = ask_sector();
    if (sector == 0) return 0;
    SectorRecord& r = record(sector);
    const StoredWarps old = stored_warps(r);
    con_write("\r\n");
    con_printf("Current warps for sector %u:", unsigned(sector));
    print_warps(old.warps, old.count);
    con_write("\r\n");
    if (!ask_no("\nDo you want to change them?")) return 0;

    con_write("\nEnter the new warps separating each warp with a space.\r\n");
    con_write("A blank line removes the warps and sector will be marked unexplored.\r\n");
    con_write("Example:  12 345 88\r\n");
    const WarpLine line = read_warp_line();

    // Unchanged when every slot up to and including the first empty one is the same.
    bool same = old.count == line.count;
    // Equal counts are required first. With two warps, slots 0 to 2 are compared, the last being
    // the empty one; with six the slot limit ends the loop.
    for (size_t k = 0; same && k < WARP_SLOTS && k <= line.count; ++k)
        same = old.warps[k] == line.warps[k];
    if (same) return 0;

    con_clear_screen();
    con_printf("Warps for sector %u:", unsigned(sector));
    con_write("\r\n    Old:");
    print_warps(old.warps, old.count);
    con_write("\r\n    New:");
    print_warps(line.warps, line.count);
    con_write("\r\n");
    if (r.flags & SF_EXPLORED) {
        con_write("\nNOTE:  Sector is explored.  If you save the warp changes\r\n");
        con_write("       the sector will be marked unexplored.\r\n");
    }
    if (!ask_no(CONFIRM)) return 0;
    // All six slots are written, so warps left from a longer old list are overwritten with 0.
    for (size_t k = 0; k < WARP_SLOTS; ++k) r.warps[k] = line.warps[k];
    r.warp_count = line.count;
    r.flags &= uint16_t(~SF_EXPLORED);
    notify_warps_changed();
    written();
    return 1;
}
