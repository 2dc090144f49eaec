/*
 * Prints three reports: paired ports, the closest place to buy class 0 items, and busted ports.
 * The searching is done by the ports modules; the code here asks for a sector where one is needed,
 * lays the results out in columns and pages them. A write or page break that reports a stop ends
 * the report at once with Menu and without end_report, while a report that reaches its end calls
 * end_report and returns Pause. For pairs the order of calls matters: prepare_run_pairs brings the
 * session's PairCache up to date, and the choices and the report then read from it.
 */
#include "screens/port_screens.h"

#include <optional>
#include <string>

#include "database/database.h"
#include "database/universe.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ports/busted_ports.h"
#include "ports/class0_supply.h"
#include "ports/pairs.h"
#include "screens/progress_bar.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

bool ship_has_transwarp(Session& session) {
    return session.universe().header().ship_flags & SHIP_TRANSWARP;
}

void too_many_pairs() {
    show_message("** ERROR ** Number of pairs exceeds program limit.\r\n");
    show_message("            Notify author to compile with larger MAX_PAIRS value.\r\n");
    show_message(format_text("            Using only %d pairs.\r\n", MAX_PAIRS));
}

// Indexed by the trade level, 1 to 3. The empty entry 0 lets the level serve as the index without
// an offset.
const char* const PAIR_TITLES[4] = {
    "",
    "Paired Ports, Match all trades",
    "Paired Ports, Match Equipment and Organics or Fuel",
    "Paired Ports, Match Equipment with Organics only",
};

// ---- The closest place to buy class 0 items ------------------------------------------------

std::string hops_column(uint16_t hops, const char* unknown, const char* format) {
    return hops == UNREACHABLE ? std::string(unknown) : format_text(format, int(hops));
}

Flow write_supply_heading(bool transwarp) {
    std::string heading = "\r\n                       Distance";
    if (transwarp) heading += "    ----  Transwarp  ----";
    heading += "\r\n   Port     Sector     To  From";
    if (transwarp) heading += "    Fighter   Turns  Hops";
    heading += "\r\n --------   ------     --  ----";
    if (transwarp) heading += "    -------   -----  ----";
    heading += "\r\n";
    con_text_color(WHITE);
    // The result is held until the colour is back to grey; returning at once on a stop would leave
    // later text white.
    Flow r = report_write(heading);
    con_text_color(LIGHTGRAY);
    return r;
}

Flow write_supply_row(const SupplyPlace& row, bool transwarp) {
    if (Flow r = report_write(row.stardock ? " Stardock" : " Class 0 ")) return r;
    std::string line = format_text("    %4u      ", unsigned(row.sector));
    line += hops_column(row.to, "??  ", "%2d  ");
    line += hops_column(row.from, " ?? ", " %2d ");
    line += "    ";
    if (transwarp) {
        // Without a known number of turns the fighter, turns and hops columns give way to a single
        // mark.
        if (row.turns == UNREACHABLE) {
            line += " ????";
        } else {
            line += format_text("%4u      ", unsigned(row.lock));
            line += format_text("%2d     ", int(row.turns));
            if (row.jump_hops == 1) line += "Adjacent";
            else line += hops_column(row.jump_hops, "??", "%2d");
        }
    }
    return report_write(line + "\r\n");
}

// Two early ends count as complete reports, with end_report and Pause: no place is known at all,
// or places are known but none can be reached.
AfterCommand class0_supply_report(Session& session, DistanceEngine& engine, uint16_t start) {
    if (begin_report("Closest place to buy class 0 items", start)) return AfterCommand::Menu;
    if (report_file_write("\r\n")) return AfterCommand::Menu;

    const Class0Supply supply = compare_class0_supply(session.universe(), engine, start);
    const auto& rows = supply.places;
    // The registered flag is tested first, so when it is false the text is "can NOT be used" even
    // if the sector of Stardock is known. Sector 0 stands for an unknown location.
    const char* stardock_text = !supply.registered            ? "Stardock can NOT be used.\r\n"
                                : rows[STARDOCK_PLACE].sector ? "Stardock can be used.\r\n"
                                                              : "Stardock location is unknown.\r\n";
    if (report_write(stardock_text)) return AfterCommand::Menu;
    if (report_printf("Locations for %d of %d class 0 ports are known.\r\n", supply.class0_known,
                      CLASS0_PORTS))
        return AfterCommand::Menu;
    if (supply.none_known()) {
        if (report_write("\nYou don't know where to buy holds/fighters/shields.\r\n"))
            return AfterCommand::Menu;
        end_report(false);
        return AfterCommand::Pause;
    }
    if (supply.no_fighters &&
        report_write("You don't have any deployed fighters to use for transwarp.\r\n"))
        return AfterCommand::Menu;

    if (write_supply_heading(supply.transwarp)) return AfterCommand::Menu;
    // A place with sector 0 is skipped here but keeps its slot in the array, so STARDOCK_PLACE and
    // supply.answer remain valid indexes into rows.
    for (const SupplyPlace& row : supply.places)
        if (row.sector != 0 && write_supply_row(row, supply.transwarp)) return AfterCommand::Menu;

    // This test must stay ahead of the closing sentence, which uses supply.answer as an index;
    // with no place in reach there is no answer to name.
    if (supply.turns == UNREACHABLE) {
        if (report_write(
                "\nYou don't know how to get to any place to buy holds/fighters/shields.\r\n"))
            return AfterCommand::Menu;
        end_report(false);
        return AfterCommand::Pause;
    }
    if (report_write("\nThe closest place to buy holds/fighters/shields is the\r\n"))
        return AfterCommand::Menu;
    std::string text = supply.answer == STARDOCK_PLACE ? "Stardock" : "Class 0 port";
    text += format_text(" at sector %u", unsigned(rows[supply.answer].sector));
    // The means of travel is named only when there was a choice. With by_jump set, Stardock at
    // sector 500 and lock 1234, the line reads "Stardock at sector 500 by transwarping to 1234."
    if (supply.transwarp) {
        if (supply.by_jump)
            text += format_text(" by transwarping to %u", unsigned(rows[supply.answer].lock));
        else text += " using normal movement";
    }
    if (report_write(text + ".\r\n")) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

// Two rows high, the number given to count_lines after it is written; a heading of another height
// needs that count changed.
const char* const BUSTED_HEADING =
    " SCTR   Port   Busted\r\n"
    " ----   ----   ------\r\n";

}  // namespace

// ---- Paired ports ----------------------------------------------------------------------------

Ended prepare_run_pairs(Session& session, DistanceEngine& engine, uint16_t start, int order) {
    const Universe u = session.universe();
    PairCache& cache = session.pairs;
    const PairCache::Refresh refreshed = cache.refresh(u);
    // The warning is tied to a list built in this call, so a list kept from before does not bring
    // it up again.
    if (refreshed.built && refreshed.over_limit) too_many_pairs();
    // Stays empty for a ship without transwarp and when the plans for this start are kept. It is
    // filled only after the caption is written, and prepare_pairs reports to QuietProgress when it
    // is empty.
    std::optional<ProgressBar> bar;
    if (ship_has_transwarp(session)) {
        if (cache.plans_kept(start)) {
            con_write("Transwarp information is OK.\r\n");
        } else {
            con_printf("%32s Press ESC to abort\r\n", "");
            con_write("Computing transwarp information ");
            bar.emplace();
        }
    }
    QuietProgress quiet;
    // The cast gives both arms of the conditional the common type Progress, so that a reference
    // can be bound to either. Both objects are locals that outlive the call of prepare_pairs.
    Progress& progress = bar ? static_cast<Progress&>(*bar) : quiet;
    const PreparedPairs prepared = prepare_pairs(u, engine, cache, start, order, progress);
    // The text ends the row of the bar, so without a bar nothing is written.
    if (bar) con_write(prepared.ended == Ended::Stopped ? "\r\nDetected ESC, aborting." : "\r\n");
    return prepared.ended;
}

// Asks for the room of a whole entry before writing its first line, so that it is not split
// between pages. Every kind of stop is returned as FLOW_STOP, the one value the caller compares
// with.
Flow print_pair_entry(Session& session, const PortPair& pair) {
    PageBreak page = page_break(7);
    if (page == PageBreak::Stop) return FLOW_STOP;
    if (page == PageBreak::NewPage) con_write("\r\n");
    if (report_write("\r\n")) return FLOW_STOP;

    std::string line =
        format_text("%4u and %4u    Distance: ", unsigned(pair.port_a), unsigned(pair.port_b));
    line += pair.distance == UNREACHABLE ? std::string("???")
                                         : format_text("%-3u", unsigned(pair.distance));
    if (ship_has_transwarp(session)) {
        line += "   Twarp: ";
        // The lack of fighters is tested first because a jump needs them as its target. After that
        // a jump is shown only if it saves turns: 3 turns against a distance of 8 are printed, 8
        // against 8 give "No benefit."
        if (fighters_known(session.universe().image()) == 0) {
            line += " No deployed fighters.";
        } else if (pair.turns < pair.distance) {
            // A jump onto fighters the start cannot reach by warps has no known length.
            const std::string hops = pair.jump_hops == UNREACHABLE
                                         ? std::string("??")
                                         : format_text("%2u", unsigned(pair.jump_hops));
            line += format_text("%2u turns, %s hops to sector %u", unsigned(pair.turns),
                                hops.c_str(), unsigned(pair.lock_sector));
        } else {
            line += " No benefit.";
        }
    }
    line += "\r\n";
    con_text_color(LIGHTCYAN);
    Flow r = report_write(line);
    con_text_color(LIGHTGRAY);
    if (r) return FLOW_STOP;

    if (report_write(format_text(" Factor: %4u    Trading:  %s\r\n                 %4u  ",
                                 unsigned(pair.factor), pair_trade_name(pair.trades),
                                 unsigned(pair.port_a))))
        return FLOW_STOP;
    if (write_port_info(pair.port_a)) return FLOW_STOP;
    if (report_write(format_text("                 %4u  ", unsigned(pair.port_b))))
        return FLOW_STOP;
    if (write_port_info(pair.port_b)) return FLOW_STOP;
    count_lines(3);
    return FLOW_GO_ON;
}

// Only shows the menu; the caller reads the key. The figure beside choice n is at_least[n], to go
// with the report's test of trade_class >= level.
void show_pair_trade_choices(std::span<const PortPair> pairs) {
    const TradeClassCounts counts = count_trade_classes(pairs);
    con_write("\r\n");
    con_write("Select the types of trades to display:\r\n");
    con_printf("  1 = Match all trades  (%d pairs).\r\n", counts.at_least[1]);
    con_printf("  2 = Match Equipment with Organics or Fuel  (%d pairs).\r\n", counts.at_least[2]);
    con_printf("  3 = Match Equipment with Organics only  (%d pairs).\r\n", counts.at_least[3]);
    con_write("  Q = Abort\r\n");
    con_write("\r\n");
}

const char* paired_ports_title(int level) {
    // A level outside 1 to 3 gives an empty text instead of an access beyond the table.
    return level >= 1 && level <= 3 ? PAIR_TITLES[level] : "";
}

// Reads the pairs as the cache holds them, so prepare_run_pairs must have run before, and the
// order of the listing is the one settled there. The level is checked first because it indexes
// PAIR_TITLES.
AfterCommand print_paired_ports_report(Session& session, uint16_t start, int level) {
    if (level < 1 || level > 3) return AfterCommand::Menu;
    if (begin_report(PAIR_TITLES[level], start)) return AfterCommand::Menu;
    for (const PortPair& pair : session.pairs.pairs())
        if (pair.trade_class >= level && print_pair_entry(session, pair) == FLOW_STOP)
            return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand paired_ports_command(Session& session) {
    DistanceEngine& engine = session.distances;
    const uint16_t start = ask_sector();
    if (start == 0) return AfterCommand::Menu;
    // ESC during the computation ends in Pause rather than Menu, so that the notice of the abort
    // can be read.
    if (prepare_run_pairs(session, engine, start, PAIRS_BY_DISTANCE) == Ended::Stopped)
        return AfterCommand::Pause;
    show_pair_trade_choices(session.pairs.pairs());
    con_write("Enter selection [3]: ");
    const char choice = read_choice("123Q", '3');
    if (choice == 'Q') return AfterCommand::Menu;
    // Q has returned already, so the key is a digit and the subtraction gives the level: '2' - '0'
    // is 2.
    return print_paired_ports_report(session, start, choice - '0');
}

// ---- The closest place to buy class 0 items ------------------------------------------------

AfterCommand print_class0_supply_report(Session& session, uint16_t start) {
    // For a caller that already has the start sector; the command below asks for it first.
    return class0_supply_report(session, session.distances, start);
}

AfterCommand class0_supply_command(Session& session) {
    DistanceEngine& engine = session.distances;
    const uint16_t start = ask_sector();
    if (start == 0) return AfterCommand::Menu;
    return class0_supply_report(session, engine, start);
}

// ---- Busted ports ----------------------------------------------------------------------------

AfterCommand print_busted_ports_report(Session& session) {
    if (begin_report("Busted ports", 0)) return AfterCommand::Menu;
    if (report_write("\nBusted names in the game's port records are\r\n") ||
        report_write("cleared during maintenance in 14 day cycles.\r\n\n"))
        return AfterCommand::Menu;
    restart_page(3);

    const BustedPorts busted = find_busted_ports(session.universe());
    // The two dates are read only when the cycle is known. An unknown cycle costs the report its
    // dates but not its list, which follows in both cases.
    if (busted.cycle_known) {
        const GameDate last = busted.last_clear, next = busted.next_clear;
        if (report_printf("Last clear: %02d/%02d\r\n", last.month, last.day) ||
            report_printf("Next clear: %02d/%02d\r\n\n", next.month, next.day))
            return AfterCommand::Menu;
        // Two dates and the blank line after them.
        count_lines(3);
    } else {
        if (report_write(
                "WARNING: The game cycle is unknown.  ORBITEER can not determine when the\r\n") ||
            report_write(
                "         clearing takes place.  You need to have a View Game Status report\r\n") ||
            report_write(
                "         in a capture file for ORBITEER to extract information from.\r\n\n"))
            return AfterCommand::Menu;
        // Three lines of warning and the blank line after them.
        count_lines(4);
    }
    con_text_color(WHITE);
    Flow r = report_write(BUSTED_HEADING);
    con_text_color(LIGHTGRAY);
    if (r) return AfterCommand::Menu;
    count_lines(2);

    for (const BustedPort& port : busted.ports) {
        const PageBreak page = page_break(3);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        if (page == PageBreak::NewPage) {
            // The file holds the heading once; the screen shows it again on each page.
            con_text_color(WHITE);
            con_write("\r\n");
            con_write(BUSTED_HEADING);
            con_text_color(LIGHTGRAY);
            restart_page(2);
        }
        if (report_printf(" %4u   %s    %02d/%02d\r\n", unsigned(port.sector),
                          port_type_text(port.port_class), port.busted.month, port.busted.day))
            return AfterCommand::Menu;
        count_lines(1);
    }
    // Gives the user time to read the last ports before the closing count moves them up. With no
    // busted ports the loop writes nothing and the count says 0.
    pause_when_full(4);
    if (report_printf("\nFound %d busted ports.\r\n", int(busted.ports.size())))
        return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

// Needs no question first, since the report covers the whole universe; begin_report gets 0 where
// the other reports pass a start sector.
AfterCommand busted_ports_command(Session& session) { return print_busted_ports_report(session); }
