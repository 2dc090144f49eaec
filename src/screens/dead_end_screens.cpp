/*
 * Brings the dead-end facts and the space lane flags up to date and prints three paged listings:
 * tunnels by depth, clusters of dead ends, and the space lanes with their sectors. Text is built
 * line by line and sent through report_write, and the pager is told of the lines with count_lines
 * or restart_page. con_write serves what belongs on the screen alone, report_file_write what
 * belongs in the file alone. A failed write or a stop at a page break travels back through the
 * helpers and ends the command with Menu, except that a stopped tunnel listing leaves its report
 * open for the caller to go on with.
 */
#include "screens/dead_end_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/deadends.h"
#include "navigation/lanes.h"
#include "platform/console.h"
#include "platform/text.h"
#include "screens/progress_bar.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

bool is_sector(Session& session, uint16_t s) { return session.universe().is_sector(s); }

const SectorRecord& record(Session& session, uint16_t s) { return session.universe().sector(s); }

// The range test comes first, so a number outside the universe gives false and its record is not
// looked up.
bool has_flag(Session& session, uint16_t s, uint16_t flag) {
    return is_sector(session, s) && (record(session, s).flags & flag);
}

// ---- The dead end sector analysis -------------------------------------------------------

// A report stopped by the user at a file error ends its command at once.
enum ListingResult { LISTING_STOPPED = 0, LISTING_DONE = 1, LISTING_ABANDONED = 2 };

// The heading of the tunnel listing: one tunnel column for depth 2, two for depth 3, three
// from depth 4 on, none for depth 1.
std::string tunnel_heading(int depth) {
    // Counts the tunnel columns beyond the first: 0 for depth 2, 1 for depth 3 and 2 from depth 4
    // on. Each is 14 characters wide, the 10 of a tunnel_entry with a three-letter port type plus
    // the 4 of " -> ", so the heading stays above the entries.
    int more = 0;
    for (int n = 1; n < 3 && n < depth - 1; ++n) ++more;
    std::string text = "\r\n  DEAD END ";
    if (depth > 1) text += "    TUNNEL    " + std::string(size_t(14 * more), ' ');
    text += "     OPENING   FLAGS\r\n";
    text += " ----------";
    if (depth > 1) {
        text += "    ----------";
        for (int n = 0; n < more; ++n) text += "--------------";
    }
    text += "    ---------- -----\r\n";
    return text;
}

// Repeats the heading after a page break on the screen only; the first one goes through
// report_write and so reaches the file once.
void show_heading(const std::string& heading) {
    con_text_color(WHITE);
    con_write(heading.c_str());
    con_text_color(LIGHTGRAY);
}

// A sector of the listing: its number and its port type, or blanks without a port.
std::string tunnel_entry(Session& session, uint16_t s) {
    std::string text = format_text("%4u ", unsigned(s));
    if (has_flag(session, s, SF_PORT))
        text += format_text("(%s)", port_type_text(record(session, s).port_class));
    else text += "     ";
    return text;
}

// One tunnel: the dead end in light cyan, its tunnel sectors and the opening; the sectors from
// the fifth on continue on lines of their own.
Flow write_tunnel(Session& session, const Tunnel& t, int depth) {
    con_text_color(LIGHTCYAN);
    Flow r = report_write(" " + tunnel_entry(session, t.path[0]));
    // The colour is put back before the result is tested, so that an abandoned report does not
    // leave the screen in light cyan.
    con_text_color(LIGHTGRAY);
    if (r) return r;
    std::string line = " -> ";
    for (int k = 1; k <= t.depth(); ++k) {
        // path[0] is the dead end and path[depth] the opening. The line breaks before k = 4, 6 and
        // so on, but not before the opening itself: depth 4 fits on one line, depth 7 breaks
        // before path[4] and path[6].
        if (k > 2 && k < depth && k % 2 == 0) {
            line += "\r\n";
            count_lines(1);
            if (Flow w = report_write(line)) return w;
            // Keeps the opening in its column, which starts after 57 characters. The marker is 14
            // wide: with depth 6 and k = 4, 15 + 14 = 29 puts the two remaining tunnel sectors at
            // 29 and 43 and the opening at 57. With depth 5 a single tunnel sector remains, so 29
            // + 14 = 43 leads to the same 57.
            line = std::string(depth - k == 1 ? 29 : 15, ' ') + "  (continued) ";
        }
        line += tunnel_entry(session, t.path[size_t(k)]);
        if (k < t.depth()) line += " -> ";
    }
    if (t.opening_back_door) line += " BD";
    line += "\r\n";
    count_lines(1);
    return report_write(line);
}

// Lists every tunnel of the given depth.
ListingResult list_tunnels(Session& session, int depth) {
    const std::string heading = tunnel_heading(depth);
    con_clear_screen();
    if (report_printf("\nExamining tunnels of depth %d:\r\n", depth)) return LISTING_ABANDONED;
    if (report_write("FLAGS:  BD = Back Door.\r\n")) return LISTING_ABANDONED;
    con_text_color(WHITE);
    Flow r = report_write(heading);
    con_text_color(LIGHTGRAY);
    if (r) return LISTING_ABANDONED;
    restart_page(5);
    // The page margin of an entry: 2 for depth 2, 3 for odd depths, 4 for even depths from 4.
    const int margin = 3 + (depth - 3) % 2;
    for (const Tunnel& t : tunnels_of_depth(session.universe(), depth)) {
        PageBreak page = page_break(margin);
        if (page == PageBreak::Stop) {
            // The file must show that the listing is incomplete; the screen needs no such line. If
            // this write fails too, the whole report is abandoned instead of merely stopped.
            if (report_file_write(format_text("\nPartial report for depth %d.\n", depth)))
                return LISTING_ABANDONED;
            return LISTING_STOPPED;
        }
        if (page == PageBreak::NewPage) {
            show_heading(heading);
            restart_page(2);
        }
        if (write_tunnel(session, t, depth)) return LISTING_ABANDONED;
    }
    return LISTING_DONE;
}

// The counts by depth on a cleared screen; into the report file too with into_file (the file
// holds them once, the screen shows them before every choice of the menu command).
Flow write_dead_end_counts(Session& session, bool into_file) {
    const Database& db = session.universe().image();
    const int deepest = max_dead_end_depth(db);
    // Indexed by the depth itself, so the loop below starts at 1 and ends with the deepest.
    const std::vector<int> per_depth = dead_ends_by_depth(session.universe());
    con_clear_screen();
    std::string text = format_text("\nThere are %u dead end sectors.  Maximum depth is %u.\r\n",
                                   unsigned(dead_end_count(db)), unsigned(deepest));
    con_write(text.c_str());
    if (into_file && report_file_write(text)) return FLOW_STOP;
    for (int d = 1; d <= deepest; ++d) {
        text = format_text("    %3d dead end sectors with depth of %u.\r\n", per_depth[size_t(d)],
                           unsigned(d));
        con_write(text.c_str());
        if (into_file && report_file_write(text)) return FLOW_STOP;
    }
    return FLOW_GO_ON;
}

// ---- The cluster dead end analysis ------------------------------------------------------

const char* const CLUSTER_HEADING =
    "\n  Cluster      Tunnel        Dead      Dead      Dead      Dead      Dead\r\n"
    " SCTR  DIS   SCTR  Depth    End #1    End #2    End #3    End #4    End #5\r\n"
    " ----  ---   ----  -----   --------  --------  --------  --------  --------\r\n";

// Middle sectors shown on the first line of a lane; shorter lanes are padded to line up.
constexpr int FIRST_LINE_MIDDLES = 7;

// The line being put together.
struct LaneReport {
    std::string buffer;
};

// A lane's end is a sector of the universe, or 0 when it is not known.
bool known(uint16_t sector) { return sector != 0; }

// Restores light gray before returning, also when the write failed, so callers can leave at once
// on a nonzero result.
int write(const std::string& text, int color = LIGHTGRAY) {
    con_text_color(color);
    Flow r = report_write(text);
    con_text_color(LIGHTGRAY);
    return r;
}

// The paging check before a piece of `lines` screen lines.
int page(int lines) { return page_break(lines) == PageBreak::Stop; }

// Counts the line in the buffer and writes it, after the paging check.
int flush_line(LaneReport& Run, int color = LIGHTGRAY) {
    // The check comes before the count and the write, so a pause falls ahead of the line. On a
    // stop the buffer keeps its text, and the callers give up the report.
    if (page(3)) return 1;
    count_lines(1);
    int r = write(Run.buffer, color);
    Run.buffer.clear();
    return r;
}

// The longest text made here, a five-digit sector with " > " after it, takes 8 characters and fits
// the buffer with its terminator; snprintf would cut anything longer.
std::string sector_text(const char* format, uint16_t sector) {
    char text[16];
    std::snprintf(text, sizeof text, format, unsigned(sector));
    return text;
}

// One lane in the report: its ends and the sectors between them; a lane with an unknown end or
// way shows as UNKNOWN.
int lane(LaneReport& Run, const SpaceLane& route) {
    const uint16_t from = route.from;
    const uint16_t to = route.to;
    std::string head = route.from_stardock ? "Stardock " : "Class 0  ";
    head += known(from) ? sector_text("%4u", from) : std::string(" ???");
    if (write(head, LIGHTCYAN)) return 1;
    Run.buffer = " > ";
    if (!route.path.empty()) {
        // The path includes both ends, so its middle sectors are 1 to hops - 1; the ends are
        // printed separately in light cyan.
        const int hops = int(route.path.size()) - 1;
        int i = 1;
        for (; i <= hops - 1; ++i) {
            Run.buffer += sector_text("%4u > ", route.path[size_t(i)]);
            // Breaks after middle sectors 7, 12, 17 and so on, which gives seven on the first line
            // and up to five on the others. The test against hops - 1 prevents a break after the
            // last middle sector, which would leave a continuation line with no sectors.
            if (i < hops - 1 && i > 5 && (i - 2) % 5 == 0) {
                Run.buffer += "\r\n";
                if (flush_line(Run)) return 1;
                // Shifts a short last line to the right so that the far end lines up. A middle
                // sector takes 7 characters: with hops = 9 and i = 7 one is left, so four empty
                // places are added, 7 * 4 + 16 = 44. The marker's 14 and the sector's 7 bring it
                // to 65, just as 16 + 7 * 7 does on a first line.
                int indent = 7 * std::max(0, i - hops + 6) + 16;
                Run.buffer = std::string(size_t(indent), ' ') + " (continued)  ";
            }
        }
        // Continues with the i the loop above left, so used and filler places add up to seven.
        // With hops = 3 two sectors are printed and five fillers follow; after a wrapped lane i is
        // already past 7 and nothing is added.
        for (; i <= FIRST_LINE_MIDDLES; ++i) Run.buffer += " ...   ";
    } else {
        char unknown[64];
        // 49 characters wide, the same as seven middle places, so the far end keeps its column for
        // a lane without a path.
        std::snprintf(unknown, sizeof unknown, "%19s UNKNOWN %18s > ", "", "");
        Run.buffer += unknown;
    }
    if (write(Run.buffer)) return 1;
    Run.buffer = known(to) ? sector_text("%4u ", to) : std::string(" ??? ");
    Run.buffer += route.to_stardock ? "Stardock" : "Class 0 ";
    Run.buffer += "\r\n";
    return flush_line(Run, LIGHTCYAN);
}

// Writes the title and then the sectors, 13 to a line of 6 characters each, 78 in all. It returns
// nonzero when the user stops at a page break or a write fails.
int list_lane_sectors(LaneReport& Run, const std::vector<uint16_t>& sectors) {
    if (page(6)) return 1;
    char title[64];
    std::snprintf(title, sizeof title, "\n%28s SECTORS IN SPACE LANES\r\n", "");
    if (write(title, LIGHTRED)) return 1;
    count_lines(2);
    Run.buffer.clear();
    int listed = 0;
    for (uint16_t s : sectors) {
        // True before the 1st, 14th and 27th sector. The first time the buffer holds just the line
        // end, which makes the blank line under the title; later it completes a full row.
        if (listed++ % 13 == 0) {
            Run.buffer += "\r\n";
            if (flush_line(Run)) return 1;
        }
        Run.buffer += sector_text("%5u ", s);
    }
    // The last row goes out without a paging check or a count, since no further paged line follows
    // it in this report. With no sectors this is just an empty line.
    Run.buffer += "\r\n";
    return write(Run.buffer);
}

}  // namespace

void show_dead_end_determination(Session& session) {
    if (dead_ends_valid(session.universe().image())) {
        con_write("Deadend information is OK.\r\n");
        return;
    }
    con_write("Determining dead end sectors ");
    ProgressBar bar;
    Universe u = session.universe();
    determine_dead_ends(u, bar);
    con_write("\r\n");
}

void show_space_lane_check(Session& session) {
    con_write("Checking space lanes ...");
    Universe u = session.universe();
    // The lanes are computed afresh from the distance engine and compared with the stored flags;
    // the result says whether a flag had to be changed, which picks the message.
    if (correct_space_lane_flags(u, find_space_lanes(session.distances, u))) {
        con_text_color(YELLOW);
        con_write(" CHANGES MADE.\r\n");
        con_text_color(LIGHTGRAY);
    } else {
        con_write(" no changes were made.\r\n");
    }
}

void show_derived_facts_update(Session& session) {
    show_dead_end_determination(session);
    show_space_lane_check(session);
}

AfterCommand print_dead_end_report(Session& session, int tunnel_depth) {
    if (begin_report("Dead end sector analysis", 0)) return AfterCommand::Menu;
    if (write_dead_end_counts(session, true)) return AfterCommand::Menu;
    // A depth of 0 skips the listing. A listing stopped at a page break still counts as a finished
    // report here: it gets its end_report and Pause, and only an abandoned one returns early.
    if (tunnel_depth > 0 && list_tunnels(session, tunnel_depth) == LISTING_ABANDONED)
        return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

// Opens one report and keeps it open over all the depths chosen, so a report file collects the
// listings one after another until 0 is entered.
AfterCommand dead_end_command(Session& session) {
    const int deepest = max_dead_end_depth(session.universe().image());
    if (begin_report("Dead end sector analysis", 0)) return AfterCommand::Menu;
    for (bool first = true;; first = false) {
        // True on the first round only, which keeps the counts from being repeated in the file
        // when they are shown again before the next question.
        if (write_dead_end_counts(session, first)) return AfterCommand::Menu;
        con_write("\r\n");
        // The upper bound is the deepest depth found, so the listing is not asked for a depth that
        // has no dead ends beyond it; 0 is both the lowest answer and the default.
        uint16_t depth =
            ask_number("Enter the depth to examine or 0 to quit", 0, uint16_t(deepest), 0);
        if (depth == 0) break;
        const ListingResult listed = list_tunnels(session, depth);
        if (listed == LISTING_ABANDONED) return AfterCommand::Menu;
        // The next round clears the screen for the counts, so without this pause the end of a
        // complete listing would vanish unread. A stopped listing has already been halted by the
        // user and goes straight on.
        if (listed == LISTING_DONE) pause_to_continue();
    }
    end_report(false);
    return AfterCommand::Menu;
}

AfterCommand print_dead_end_cluster_report(Session& session, uint16_t origin) {
    // Computed before the report is begun; the same list later supplies the number in the closing
    // line.
    const std::vector<DeadEndCluster> clusters =
        dead_end_clusters(session.distances, session.universe(), origin);
    if (begin_report("Cluster dead end analysis", origin)) return AfterCommand::Menu;
    con_text_color(WHITE);
    Flow r = report_write(CLUSTER_HEADING);
    con_text_color(LIGHTGRAY);
    if (r) return AfterCommand::Menu;
    count_lines(3);

    for (const DeadEndCluster& c : clusters) {
        PageBreak page = page_break(2);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        // The pager has moved to a fresh page, so the heading is shown again on the screen and the
        // line count starts from it; the file keeps its single heading.
        if (page == PageBreak::NewPage) {
            con_text_color(WHITE);
            con_write(CLUSTER_HEADING);
            con_text_color(LIGHTGRAY);
            restart_page(3);
        }
        count_lines(1);
        std::string dead_ends;
        // Strings all dead ends of the cluster together, 10 characters for a single-digit depth,
        // matching the heading's columns: sector 123 at depth 2 becomes "   123 DE2".
        for (const auto& [sector, depth] : c.dead_ends)
            dead_ends += format_text("  %4u DE%d", unsigned(sector), depth);
        std::string line = format_text("%5u  ", unsigned(c.sector));
        line += c.hops == UNREACHABLE ? std::string("???") : format_text("%3u", unsigned(c.hops));
        line += format_text("   %4u  %3u   %s\r\n", unsigned(c.mouth), unsigned(c.steps),
                            dead_ends.c_str());
        if (report_write(line)) return AfterCommand::Menu;
    }
    // Makes room for the blank line and the total, so the closing lines do not scroll the last
    // clusters away.
    pause_when_full(4);
    if (report_printf("\nFound %d dead end clusters.\r\n", int(clusters.size())))
        return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand cluster_dead_end_command(Session& session) {
    const uint16_t chosen = ask_sector();
    if (chosen == 0) return AfterCommand::Menu;
    return print_dead_end_cluster_report(session, chosen);
}

AfterCommand space_lanes_command(Session& session) {
    if (begin_report("Space lanes", 0)) return AfterCommand::Menu;
    // Goes to the file alone; the screen title below brings its own spacing.
    if (report_file_write("\r\n")) return AfterCommand::Menu;
    char title[64];
    std::snprintf(title, sizeof title, "%30s SPACE LANE ROUTES\r\n\n", "");
    if (write(title, LIGHTRED)) return AfterCommand::Menu;
    restart_page(2);
    const SpaceLanes lanes = find_space_lanes(session.distances, session.universe());
    // One buffer serves the lanes and the sector list in turn. Both set or clear it before use, so
    // no text is carried from one to the other.
    LaneReport report;
    for (const SpaceLane& route : lanes.lanes)
        if (lane(report, route)) return AfterCommand::Menu;
    if (list_lane_sectors(report, lanes.sectors)) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}
