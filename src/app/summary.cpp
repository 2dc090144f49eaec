/*
 * Prints the database summary as a report of four headed sections on sectors, ports, the game and
 * the ship. Its figures are counts taken over the image and the notes before the report opens, and
 * facts read from the database header. A nonzero Flow from a write ends the output at once and
 * passes up to database_summary, which then returns Menu instead of Pause.
 */
#include "app/summary.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/database.h"
#include "database/summary.h"
#include "platform/console.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/report.h"

namespace {

Flow heading(const char* title) {
    con_text_color(BLUE);
    if (Flow r = report_write("\r\n===========================  ")) return r;
    con_text_color(LIGHTRED);
    if (Flow r = report_write(title)) return r;
    con_text_color(BLUE);
    // The result is held in r so that the colour is light gray again before it is returned.
    Flow r = report_write("  ============================\r\n");
    con_text_color(LIGHTGRAY);
    return r;
}

// Sector 0 stands for a place not yet known, so 0 gives "<unknown>" and 17 gives "17".
std::string sector_or_unknown(unsigned sector) {
    return sector ? std::to_string(sector) : std::string("<unknown>");
}

// The lines of the summary; stops at the first write the user abandoned.
Flow write_summary(Session& session, const SummaryCounts& c) {
    const DatabaseHeader& h = session.universe().header();
    con_text_color(LIGHTGREEN);
    if (Flow r = report_write("Database: " + session.paths.database + "\r\n")) return r;
    if (Flow r = heading("SECTOR INFORMATION")) return r;
    if (Flow r = report_write(
            format_text("         Explored:  %-22d   Avoids:  %d\r\n", c.explored, c.avoids)))
        return r;
    std::string line =
        format_text("       Unexplored:  %d", int(session.universe().sector_count()) - c.explored);
    if (c.unexplored_with_warps) line += format_text("  (%d with warps)", c.unexplored_with_warps);
    // "Fighters:" lines up with "Avoids:" above; a long line simply runs on.
    int width = 42 - int(line.size());
    // With 3800 unexplored sectors the line is 24 characters long and width is 18; "  (150 with
    // warps)" brings it to 42 and width to 0. Past that width would be negative, which printf
    // takes as left-justified padding of that size, so it is held at 0.
    if (width < 0) width = 0;
    line += format_text("%*s Fighters:  %lu in %d sectors\r\n", width, "",
                        static_cast<unsigned long>(c.fighters), c.fighter_sectors);
    if (Flow r = report_write(line)) return r;
    if (Flow r =
            report_write(format_text("            Notes:  %-22d    Mines:  %lu in %d sectors\r\n",
                                     c.notes, static_cast<unsigned long>(c.mines), c.mine_sectors)))
        return r;
    // The inner blanks make each title 18 characters long, which keeps the heading lines equally
    // wide.
    if (Flow r = heading("PORT   INFORMATION")) return r;
    if (Flow r = report_write(format_text("  Locations known:  %-22d Stardock:  ", c.ports) +
                              (c.stardock ? std::to_string(c.stardock) : "<unknown>") + "\r\n"))
        return r;
    if (Flow r =
            report_write(format_text("   Unknown status:  %-23d Class 0:  ", c.unknown_status) +
                         sector_or_unknown(c.class0[0]) + ", " + sector_or_unknown(c.class0[1]) +
                         ", " + sector_or_unknown(c.class0[2]) + "\r\n"))
        return r;
    if (Flow r = report_write(format_text("           Busted:  %d\r\n", c.busted))) return r;
    if (Flow r = heading("GAME   INFORMATION")) return r;
    if (Flow r = report_write(format_text("          Version:  %-23.2f Planets:  %u\r\n",
                                          double(h.game_version), unsigned(h.planets))))
        return r;
    // "NO " has a closing blank to match the three characters of "YES", so the 19 blanks of the
    // next write put "Citadels:" in the same column either way.
    if (Flow r = report_write(std::string("       Registered:  ") +
                              ((h.game_flags & GF_REGISTERED) ? "YES" : "NO ")))
        return r;
    if (Flow r = report_write(format_text("%19s Citadels:  %u%%  (%u)\r\n", "",
                                          unsigned(h.citadel_pct), unsigned(h.citadels))))
        return r;
    // strnlen stops at the field's size, so a date that fills it with no closing zero byte is not
    // read past its end.
    std::string stats(h.stats_date, strnlen(h.stats_date, sizeof h.stats_date));
    if (Flow r = report_write(
            "       Stats date:  " + (stats.empty() ? "<None available>" : stats) + "\r\n"))
        return r;
    if (Flow r = heading("SHIP   INFORMATION")) return r;
    if (Flow r = report_write(std::string("        Transwarp:  ") +
                              ((h.ship_flags & SHIP_TRANSWARP) ? "YES\r\n" : "NO\r\n")))
        return r;
    return report_write(std::string("Twarp to toll ftr:  ") +
                        ((h.ship_flags & SHIP_TWARP_TO_TOLLS) ? "YES\r\n" : "NO\r\n"));
}

}  // namespace

AfterCommand database_summary(Session& session) {
    const SummaryCounts counts =
        count_summary(session.universe().image(), session.universe().notes());
    if (begin_report("Database summary", 0)) return AfterCommand::Menu;
    if (report_write("\r\n")) return AfterCommand::Menu;
    if (write_summary(session, counts)) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}
