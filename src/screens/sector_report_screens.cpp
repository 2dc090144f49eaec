/*
 * Prints the reports on sectors, to the screen and, through the report_ functions, to a report
 * file as well. The nearest reports share one table of titles and one printing loop; unexplored
 * clusters, unknown sectors and the full report have loops or sections of their own. A command
 * that needs a sector asks for it and hands it to a print function that asks for none, so the
 * reports can also be called with a known sector. Lists are worked out before their first row is
 * printed, from the session's universe and, where hops matter, its distance engine. A writer's
 * Flow that tests as true means the user abandoned the report, and is passed up until the command
 * returns Menu.
 */
#include "screens/sector_report_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/sector_reports.h"
#include "platform/console.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

// The nearest reports hand hops_from on unconverted, so a different value of UNREACHABLE would be
// printed there as a number of hops.
static_assert(UNREACHABLE == UINT16_MAX, "the sector lines write UINT16_MAX hops as \"???\"");

namespace {

// The one-way marker: character 175 of the DOS code page, a right-pointing double angle.
const char* const ONE_WAY_MARKER = "\xC2\xBB";

const SectorRecord& record(Session& session, uint16_t sector) {
    return session.universe().sector(sector);
}

// How many slots of the warp list hold the sector's warps. A record that claims more than the
// six slots has only six.
int listed_warps(const SectorRecord& r) { return std::min<int>(r.warp_count, 6); }

// ---- Nearest sectors of a kind ---------------------------------------------------------------

struct NearestReport {
    // Selects the sectors to search for, and is the key by which nearest_kind finds the row.
    SectorKind kind;
    const char* title;
    const char* first_line;  // with the sector, on the screen only
};

// Each first_line is a printf format with exactly one %u, which nearest_report fills with the
// origin.
const NearestReport NEAREST_REPORTS[] = {
    {SectorKind::Sectors, "Nearest Sectors", "Reporting sectors nearest to %u.\r\n"},
    {SectorKind::Unexplored, "Unexplored Sectors",
     "Reporting unexplored sectors nearest to %u.\r\n"},
    {SectorKind::Ports, "Nearest Ports", "Reporting ports nearest to %u.\r\n"},
    {SectorKind::UnknownStatusPorts, "Unknown Status Ports",
     "Reporting ports with unknown status nearest to %u.\r\n"},
    {SectorKind::WithoutWarps, "Sectors Without Warps",
     "Reporting sectors without warp information nearest to %u.\r\n"},
};

// A kind without a row falls back to the first row. As nearest_report searches by the row's own
// kind, title and contents then still agree: both are those of Nearest Sectors.
const NearestReport& nearest_kind(SectorKind kind) {
    for (const NearestReport& report : NEAREST_REPORTS)
        if (report.kind == kind) return report;
    return NEAREST_REPORTS[0];
}

// Prints one line per row in the order nearest_of_kind returned them, with the column heading
// before the first row and again on every new page.
AfterCommand nearest_report(Session& session, const NearestReport& kind, uint16_t origin) {
    const std::vector<DistanceEntry> rows =
        nearest_of_kind(session.distances, session.universe(), origin, kind.kind);
    if (begin_report(kind.title, origin)) return AfterCommand::Menu;
    con_printf(kind.first_line, unsigned(origin));
    count_lines(1);

    bool heading_due = true;
    bool first_heading = true;
    for (const DistanceEntry& entry : rows) {
        // The sector line and its note, with 2 rows kept free.
        PageBreak page = page_break(1 + note_lines(entry.sector) + 2);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        if (page == PageBreak::NewPage) heading_due = true;
        // The heading is due before the first row even when that row did not start a new page. If
        // the first row does start one, first_heading is still true, so the heading goes into the
        // file as well.
        if (heading_due) {
            // The file holds the heading once; after "More?" it is repeated on the screen.
            if (write_column_header(true, !first_heading)) return AfterCommand::Menu;
            heading_due = false;
            first_heading = false;
        }
        if (write_sector_line_dist(entry.sector, entry.hops_from)) return AfterCommand::Menu;
    }
    if (rows.empty()) con_write("\nNone were found.\r\n");
    end_report(false);
    return AfterCommand::Pause;
}

// ---- Unexplored clusters -----------------------------------------------------------------

const char* const CLUSTER_HEADING =
    "                Adjacent Unexplored\r\n"
    " Sector  Port    Number  W/O Warps    Dist\r\n"
    " ------  ----    ------  ---------    ----\r\n";

// The three heading lines in white: into the report, or on the screen alone when repeated
// after "More?".
Flow write_cluster_heading(bool screen_only) {
    con_text_color(WHITE);
    Flow r = FLOW_GO_ON;
    if (screen_only) con_write(CLUSTER_HEADING);
    else r = report_write(CLUSTER_HEADING);
    con_text_color(LIGHTGRAY);
    return r;
}

// ---- Full sector report ------------------------------------------------------------------

std::string warps_line(const SectorRecord& r) {
    std::string line = "    Warps out: ";
    int count = listed_warps(r);
    if (count == 0) return line + " UNKNOWN\r\n";
    uint8_t mask = r.one_way_mask;
    bool marked = false;
    for (int k = 0; k < count; ++k) {
        // Bit k of the mask belongs to slot k of warps.
        bool one_way = mask & (1u << k);
        marked = marked || one_way;
        line += "  ";
        line += one_way ? ONE_WAY_MARKER : " ";
        line += format_text("%4u", unsigned(r.warps[k]));
    }
    if (marked) line += format_text("  (%s = one way)", ONE_WAY_MARKER);
    return line + "\r\n";
}

// The search runs only when SF_BACK_DOOR is set on the sector, so the flag has to be kept in step
// with the warps: with the flag clear, the line says NONE whatever the warps hold.
std::string back_doors_line(Session& session, uint16_t sector) {
    std::string line = "Back doors in: ";
    if (!(record(session, sector).flags & SF_BACK_DOOR)) return line + " NONE\r\n\n";
    // One entry per one-way slot that leads here.
    for (uint16_t from : back_doors_into(session.universe(), sector))
        line += format_text("   %4u", unsigned(from));
    return line + "\r\n\n";
}

// The mode is looked at only when there are fighters. 250 fighters with mode 'T' give "250 Toll";
// a mode other than D, O or T is shown as "?mode?" rather than left out.
std::string fighters_text(const SectorRecord& r) {
    uint16_t fighters = r.fighters;
    if (fighters == 0) return "NONE\r\n";
    std::string text = format_text("%u ", unsigned(fighters));
    switch (r.fighter_mode) {
    case 'D': return text + "Defensive\r\n";
    case 'O': return text + "Offensive\r\n";
    case 'T': return text + "Toll\r\n";
    default: return text + "?mode?\r\n";
    }
}

// Writes one line when there is no port. Otherwise class, busted date and products follow, and the
// first write that reports a stop ends the section.
Flow write_port_section(const SectorRecord& r) {
    uint16_t flags = r.flags;
    if (!(flags & SF_PORT)) return report_write("There is no port in the sector.\r\n");
    std::string text = format_text("   Port class: %u", unsigned(r.port_class));
    if (flags & SF_STARDOCK) text += "  STARDOCK";
    text += "\r\n  Date busted: ";
    GameDate busted = r.busted_date;
    if (date_is_set(busted)) text += format_text("%02d/%02d\r\n", busted.month, busted.day);
    else text += "NONE\r\n";
    text += "Port products:";
    // Class 0 has a fixed product text and returns here, so its fuel, organics and equipment
    // fields are never printed.
    if (r.port_class == 0) return report_write(text + " Holds/Fighters/Shields\r\n");
    if (Flow rc = report_write(text)) return rc;

    struct Product {
        const char* label;
        uint16_t sells;
        unsigned quantity;
        unsigned percent;
    };
    // The first label continues the "Port products:" already written: 14 + 10 characters make 24,
    // the width of the other two labels, so the three product lines align.
    const Product products[3] = {
        {" Fuel Ore ", SF_SELLS_FUEL, r.fuel_qty, r.fuel_pct},
        {"               Organics ", SF_SELLS_ORGANICS, r.organics_qty, r.organics_pct},
        {"               Equipment", SF_SELLS_EQUIPMENT, r.equipment_qty, r.equipment_pct},
    };
    for (const Product& p : products) {
        std::string line = p.label;
        // A clear sells bit means the port buys the product. Both texts are 11 characters wide, to
        // keep the columns.
        line += (flags & p.sells) ? "  Selling  " : "  Buying   ";
        // The direction of trade is printed in either case; quantity and percent only when
        // SF_PORT_KNOWN is set.
        if (flags & SF_PORT_KNOWN) line += format_text("%4u  %3u%%\r\n", p.quantity, p.percent);
        else line += "** STATUS UNKNOWN **\r\n";
        if (Flow rc = report_write(line)) return rc;
    }
    return FLOW_GO_ON;
}

// Every line of the full report after its screen title; FLOW_STOP when the user abandoned it.
Flow write_full_report(Session& session, uint16_t sector) {
    const SectorRecord& r = record(session, sector);
    uint16_t flags = r.flags;
    // The first part, down to the dead end lines, is collected in one string and written by a
    // single call, so a stop is noticed only after the whole part.
    std::string lines =
        (flags & SF_EXPLORED) ? "\nExplored sector.\r\n" : "\nUnexplored sector.\r\n";
    lines += warps_line(r);
    lines += back_doors_line(session, sector);
    lines += "        Avoid: ";
    lines += (flags & SF_AVOID) ? "YES" : "NO ";
    // A blank printed with %14c gives 14 columns of space. YES and "NO " are both three
    // characters, so the right-hand column starts at the same place in both rows.
    lines += format_text("%14c Deployed fighters: ", ' ') + fighters_text(r);
    lines += "   Space lane: ";
    lines += (flags & SF_SPACE_LANE) ? "YES" : "NO ";
    lines += format_text("%14c Deployed mines   : ", ' ');
    lines += r.mines ? format_text("%u\r\n", unsigned(r.mines)) : std::string("NONE\r\n");
    lines += "     Dead end: ";
    // The depth line exists only for dead ends, so the report is one line longer for them.
    if (flags & SF_DEAD_END)
        lines += format_text("YES\r\n     DE depth: %u\r\n", unsigned(r.dead_end_depth));
    else lines += "NO\r\n";
    lines += "\r\n";
    if (Flow rc = report_write(lines)) return rc;

    if (Flow rc = write_port_section(r)) return rc;
    if (Flow rc = report_write("\r\n")) return rc;

    const auto& note = session.universe().note(sector);
    if (!note) return report_write("There is no note for this sector.\r\n");
    if (Flow rc = report_write("NOTE:")) return rc;
    return write_note(&*note, 8, nullptr);
}

}  // namespace

const char* nearest_report_title(SectorKind kind) { return nearest_kind(kind).title; }

AfterCommand print_nearest_report(Session& session, SectorKind kind, uint16_t origin) {
    return nearest_report(session, nearest_kind(kind), origin);
}

namespace {

// Common body of the five nearest commands, which differ only in the kind they pass. Sector 0 from
// the prompt is the abort, so it never reaches the report as an origin.
AfterCommand nearest_command(Session& session, SectorKind kind) {
    const uint16_t origin = ask_sector();
    if (origin == 0) return AfterCommand::Menu;
    return print_nearest_report(session, kind, origin);
}

}  // namespace

AfterCommand nearest_sectors_command(Session& session) {
    return nearest_command(session, SectorKind::Sectors);
}
AfterCommand unexplored_sectors_command(Session& session) {
    return nearest_command(session, SectorKind::Unexplored);
}
AfterCommand nearest_ports_command(Session& session) {
    return nearest_command(session, SectorKind::Ports);
}
AfterCommand unknown_status_ports_command(Session& session) {
    return nearest_command(session, SectorKind::UnknownStatusPorts);
}
AfterCommand without_warps_command(Session& session) {
    return nearest_command(session, SectorKind::WithoutWarps);
}

// Lists the numbers twelve to a line, then their total. No origin is involved, hence the 0 given
// to begin_report and no question for a sector.
AfterCommand unknown_sectors_command(Session& session) {
    if (begin_report("Unknown sectors", 0)) return AfterCommand::Menu;
    con_write("Listing sectors whose location is unknown.\r\n");
    count_lines(1);

    const std::vector<uint16_t> unknown = unknown_sectors(session.universe());
    // The empty line above the numbers waits in line and is written together with the first full
    // or last partial row. It is counted now, before it is written.
    std::string line = "\r\n";
    count_lines(1);
    int on_line = 0;
    for (uint16_t sector : unknown) {
        PageBreak page = page_break(3);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        // Pages break between lines of numbers: at most the leading empty line is waiting.
        if (page == PageBreak::NewPage) line.clear();
        line += format_text("%6u", unsigned(sector));
        // Twelve numbers of six columns fill 72 columns. With 30 sectors, two full lines are
        // written here and the last 6 numbers after the loop; with 24, nothing is left over.
        if (++on_line == 12) {
            count_lines(1);
            line += "\r\n";
            if (report_write(line)) return AfterCommand::Menu;
            line.clear();
            on_line = 0;
        }
    }
    count_lines(1);
    if (on_line > 0 && report_write(line + "\r\n")) return AfterCommand::Menu;
    pause_when_full(4);
    if (report_printf("\nFound %d sectors with unknown location.\r\n", int(unknown.size())))
        return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand unexplored_clusters_command(Session& session) {
    const uint16_t origin = ask_sector();
    if (origin == 0) return AfterCommand::Menu;
    return print_unexplored_clusters_report(session, origin);
}

AfterCommand print_unexplored_clusters_report(Session& session, uint16_t origin) {
    const std::vector<UnexploredCluster> rows =
        unexplored_clusters(session.distances, session.universe(), origin);
    // Tested before begin_report, so the user is not taken through the start of a report that
    // would have no rows.
    if (rows.empty()) {
        con_write("No sectors were found that have adjacent unexplored sectors.\r\n");
        return AfterCommand::Pause;
    }
    if (begin_report("Unexplored clusters", origin)) return AfterCommand::Menu;
    // This empty line goes into the file alone; the screen gets its own below when the heading is
    // repeated.
    if (report_file_write("\r\n")) return AfterCommand::Menu;
    if (write_cluster_heading(false)) return AfterCommand::Menu;
    // The heading is three lines long, and they are counted here because write_cluster_heading
    // does no counting of its own.
    restart_page(3);
    for (const UnexploredCluster& row : rows) {
        PageBreak page = page_break(3);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        if (page == PageBreak::NewPage) {
            con_write("\r\n");
            // The result can be ignored: with screen_only set nothing goes through report_write,
            // and the function returns FLOW_GO_ON.
            write_cluster_heading(true);
            restart_page(3);
        }
        const SectorRecord& r = record(session, row.sector);
        // Three blanks stand in for the port type, so that the numbers after it keep their
        // columns.
        const char* port = (r.flags & SF_PORT) ? port_type_text(r.port_class) : "   ";
        std::string line = format_text("  %4u    %s %7d %8d        ", unsigned(row.sector), port,
                                       row.unexplored, row.without_warps);
        // UNREACHABLE is a marker and not a distance, so it is written as question marks of the
        // same width as %3u.
        line += row.hops == UNREACHABLE ? std::string("???\r\n")
                                        : format_text("%3u\r\n", unsigned(row.hops));
        if (report_write(line)) return AfterCommand::Menu;
        count_lines(1);
    }
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand full_sector_report_command(Session& session) {
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    return print_full_sector_report(session, sector);
}

AfterCommand print_full_sector_report(Session& session, uint16_t sector) {
    if (begin_report("Full report on a sector", sector)) return AfterCommand::Menu;
    con_text_color(LIGHTRED);
    con_printf("Full Report for Sector %4u:\r\n", unsigned(sector));
    con_write("============================\r\n");
    con_text_color(LIGHTGRAY);
    if (write_full_report(session, sector)) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}
