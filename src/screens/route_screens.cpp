/*
 * Turns distance computations into paged route listings. The menu commands ask for two sectors, 0
 * going back to the menu, and hand them to a report, which computes from the start, reads the way
 * with extract_route, lets show_route_status decide whether there is something to list, and lists
 * it. The transwarp report falls back on the normal listing when the jump saves nothing. A Flow
 * that tests true means a stop, and the reports then return Menu.
 */
#include "screens/route_screens.h"

#include <cstdio>
#include <string>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// Screen lines a route entry takes: the sector line, its share of the page margin, and the
// note on one or two lines.
int entry_lines(uint16_t sector) { return 3 + note_lines(sector); }

std::string hop_text(uint16_t hops) {
    return hops == UNREACHABLE ? std::string("???") : std::to_string(hops);
}

// What the menus' commands add to a route report: the question of the way back. Without it the
// report is printed for the arguments alone and never waits.
struct RouteDialogue {
    // Called once the way out has been listed or reported unknown; the answer replaces the
    // way_back argument of the report.
    bool (*way_back)();
};

// The normal route report; with a dialogue the way back is asked for after the route.
AfterCommand normal_route_report(Session& session, uint16_t start, uint16_t dest, bool way_back,
                                 const RouteDialogue* dialogue) {
    if (start == dest) {
        con_write("\nYou shouldn't need a program to figure that one out.\r\n");
        return AfterCommand::Pause;
    }
    const Universe u = session.universe();
    DistanceEngine& engine = session.distances;
    Route route = extract_route(engine.compute(u, start, 0, true), dest);
    if (begin_report("Normal route to a sector", start)) return AfterCommand::Menu;
    char line[32];
    std::snprintf(line, sizeof line, "  DEST:  %u\r\n", unsigned(dest));
    if (report_file_write(line)) return AfterCommand::Menu;

    // An abandoned report ends the command; an unknown way still offers the way back, which
    // one-way warps may open.
    RouteShown shown = show_route_status(route, start, dest);
    if (shown == RouteShown::Ended) {
        end_report(false);
        return AfterCommand::Menu;
    }
    if (shown == RouteShown::List && print_route(start, dest, route)) return AfterCommand::Menu;

    // With a dialogue the argument is overwritten, so the false that normal_route_command passes
    // does not decide anything.
    if (dialogue) way_back = dialogue->way_back();
    if (!way_back) {
        if (report_file_write("\nReturn route not asked for.\r\n")) return AfterCommand::Menu;
        end_report(false);
        return AfterCommand::Menu;
    }
    restart_page(0);
    // Computed afresh from dest instead of reversing the first list: with one-way warps the way
    // back can pass other sectors, have another length or not exist.
    route = extract_route(engine.compute(u, dest, 0, true), start);
    shown = show_route_status(route, dest, start);
    if (shown == RouteShown::Ended) {
        end_report(false);
        return AfterCommand::Menu;
    }
    if (shown == RouteShown::List && print_route(dest, start, route)) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand transwarp_route_report(Session& session, uint16_t start, uint16_t dest) {
    if (start == dest) {
        con_write("\nTrying to go no where fast, eh?\r\n");
        return AfterCommand::Pause;
    }
    const Universe u = session.universe();
    DistanceEngine& engine = session.distances;
    // Kept as a plain number, because plan_transwarp works with the same engine and the figure is
    // needed after it.
    const uint16_t normal = engine.compute(u, start, dest, true)[dest].hops_from;
    const TranswarpPlan plan = plan_transwarp(engine, u, start, dest);

    if (begin_report("Transwarp route to a sector", start)) return AfterCommand::Menu;
    char line[32];
    std::snprintf(line, sizeof line, "  DEST:  %u\r\n", unsigned(dest));
    if (report_file_write(line)) return AfterCommand::Menu;
    // No return here: control goes on to the comparison, which can still lead to the normal path.
    if (plan.turns == UNREACHABLE) {
        con_printf("\nYou don't know how to get from a fighter to %u.\r\n", unsigned(dest));
        count_lines(1);
    }

    // A tie goes to the normal route: for a distance of 5, a plan of 5 turns lands here and one of
    // 4 is listed as a jump. Two UNREACHABLE values are equal too, and show_route_status then
    // writes the message.
    if (plan.turns >= normal) {
        if (report_write("\nThere is no benefit to transwarping.  Checking normal path.\r\n"))
            return AfterCommand::Menu;
        count_lines(2);
        const Route route = extract_route(engine.compute(u, start, 0, true), dest);
        const RouteShown shown = show_route_status(route, start, dest);
        // Unknown has left a message to read, so it pauses; Ended was the user's own stop and does
        // not.
        if (shown != RouteShown::List) {
            end_report(false);
            return shown == RouteShown::Unknown ? AfterCommand::Pause : AfterCommand::Menu;
        }
        if (print_route(start, dest, route)) return AfterCommand::Menu;
        end_report(false);
        return AfterCommand::Pause;
    }

    const std::string hops = hop_text(plan.jump_hops);
    con_text_color(LIGHTRED);
    int r = report_printf("\nRoute from %u, transwarping to %u (%s hops), to %u:", unsigned(start),
                          unsigned(plan.lock_sector), hops.c_str(), unsigned(dest));
    // The colour is reset before r is tested, so that a stop does not leave the console in light
    // red.
    con_text_color(LIGHTGRAY);
    if (r) return AfterCommand::Menu;
    count_lines(1);

    // The way on from the lock is read like any route, behind the start in the first entry.
    // When the lock turns out to have no known way on, the message has been written and nothing
    // of the route is shown, as for a normal route.
    const Route on = extract_route(engine.compute(u, plan.lock_sector, 0, true), dest, 1);
    const RouteShown shown = show_route_status(on, plan.lock_sector, dest);
    if (shown != RouteShown::List) {
        end_report(false);
        return shown == RouteShown::Unknown ? AfterCommand::Pause : AfterCommand::Menu;
    }

    if (write_column_header(false, false)) {
        end_report(false);
        return AfterCommand::Menu;
    }
    // For start 10 and a way on of 50, 51, 60 the list is 10, 50, 51, 60: the lock stands at index
    // 1, which is the jump_index passed on.
    std::vector<uint16_t> entries{start};
    entries.insert(entries.end(), on.sectors.begin(), on.sectors.end());
    if (print_route_entries(entries, 1)) return AfterCommand::Menu;
    pause_when_full(3);
    con_text_color(LIGHTRED);
    r = report_printf("Distance is %d and %s hops.\r\n", on.length, hops.c_str());
    con_text_color(LIGHTGRAY);
    if (r) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

bool ask_way_back() {
    con_write("\r\n");
    return ask_yes("Do you want the return path?");
}

const RouteDialogue MENU_DIALOGUE = {ask_way_back};

}  // namespace

// A found route writes nothing here. Otherwise the message is written and its own result decides
// between Ended and Unknown, so that callers can tell a stop by the user from a missing way.
RouteShown show_route_status(const Route& route, uint16_t from, uint16_t to) {
    if (route.status == RouteStatus::Found) return RouteShown::List;
    if (report_printf("\nYou don't know how to get from %u to %u.\r\n", unsigned(from),
                      unsigned(to)))
        return RouteShown::Ended;
    return RouteShown::Unknown;
}

Flow print_route_entries(const std::vector<uint16_t>& entries, int jump_index) {
    const int last = int(entries.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const uint16_t s = entries[size_t(i)];
        // Room for the whole entry is asked for before its first line, so that a sector line is
        // not parted from its note.
        if (page_break(entry_lines(s)) == PageBreak::Stop) return FLOW_STOP;
        // The ends win over the jump: when the lock is itself the destination, index 1 is also the
        // last entry and is shown in light cyan, not yellow.
        con_text_color(i == 0 || i == last ? LIGHTCYAN : i == jump_index ? YELLOW : LIGHTGRAY);
        const Flow r = write_sector_line(s);
        con_text_color(LIGHTGRAY);
        if (r) return FLOW_STOP;
    }
    return FLOW_GO_ON;
}

// Expects a route for which show_route_status returned List, as it does not look at the status
// itself. Ending the report is left to the caller.
Flow print_route(uint16_t from, uint16_t to, const Route& route) {
    count_lines(1);
    con_text_color(LIGHTRED);
    Flow r = report_printf("\nRoute from %u to %u:", unsigned(from), unsigned(to));
    con_text_color(LIGHTGRAY);
    if (r || write_column_header(false, false)) return FLOW_STOP;
    if (print_route_entries(route.sectors, -1)) return FLOW_STOP;
    con_text_color(LIGHTRED);
    r = report_printf("Distance is %d.\r\n", route.length);
    con_text_color(LIGHTGRAY);
    return r;
}

AfterCommand print_normal_route_report(Session& session, uint16_t from, uint16_t to,
                                       bool way_back) {
    return normal_route_report(session, from, to, way_back, nullptr);
}

AfterCommand print_transwarp_route_report(Session& session, uint16_t from, uint16_t to) {
    return transwarp_route_report(session, from, to);
}

bool say_when_no_fighters(Session& session) {
    if (fighters_known(session.universe().image()) != 0) return false;
    con_write("You have no deployed fighters for locking the transwarp.\r\n");
    return true;
}

AfterCommand normal_route_command(Session& session) {
    const uint16_t start = ask_start_sector();
    if (start == 0) return AfterCommand::Menu;
    const uint16_t dest = ask_dest_sector();
    if (dest == 0) return AfterCommand::Menu;
    return normal_route_report(session, start, dest, false, &MENU_DIALOGUE);
}

AfterCommand transwarp_route_command(Session& session) {
    // Tested before any sector is asked for, since there is nothing to lock on without a fighter.
    // print_transwarp_route_report does not make this test itself.
    if (say_when_no_fighters(session)) return AfterCommand::Pause;
    const uint16_t start = ask_start_sector();
    if (start == 0) return AfterCommand::Menu;
    const uint16_t dest = ask_dest_sector();
    if (dest == 0) return AfterCommand::Menu;
    return transwarp_route_report(session, start, dest);
}
