/*
 * Lets the user pick a stored custom report and a start sector, then computes the report and lists
 * it page by page. execute_custom_report asks the questions while print_custom_report takes the
 * answers as arguments; both branch on the report's type to the sector listing or the pairs
 * listing. Both listings compute their result before begin_report, so a stopped run has written
 * nothing of the report. The distance engine and the pair list live in the session. A nonzero
 * result from a write goes up through the helpers and ends the command with Menu.
 */
#include "screens/custom_execute_screens.h"

#include <optional>
#include <string>

#include "custom/execute.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "database/universe.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ports/pairs.h"
#include "screens/custom_definition_screens.h"
#include "screens/port_screens.h"
#include "screens/progress_bar.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// The line under a sector that says what a transwarp jump would bring.
std::string transwarp_line(Session& session, const CustomResultRow& row) {
    std::string line = "          Twarp:  ";
    // Tested before the row's own values, so that a database without known fighters is not
    // described as one where no fighter has a route.
    if (fighters_known(session.universe().image()) == 0) return line + "No deployed fighters.\r\n";
    if (row.lock_sector == 0) return line + "No route from a fighter.\r\n";
    if (row.turns >= row.distance) line += "No benefit ";
    line += row.turns == UNREACHABLE ? std::string(" ??? turns,")
                                     : format_text(" %u turns,", unsigned(row.turns));
    line += row.jump_hops == UNREACHABLE ? std::string(" ??? hops,")
                                         : format_text(" %u hops,", unsigned(row.jump_hops));
    return line + format_text(" fighter at %u\r\n", unsigned(row.lock_sector));
}

// Writes one sector of the result: its line with the distance, the transwarp line when
// transwarp is considered, its note, and an empty line after a transwarp entry. Nonzero when
// the user abandoned the report.
Flow write_result(Session& session, const CustomResultRow& row, bool transwarp) {
    std::string number = format_text(" %4u ", unsigned(row.sector));
    number += row.distance == UNREACHABLE ? std::string("??? ")
                                          : format_text("%3u ", unsigned(row.distance));
    if (Flow r = report_write(number)) return r;
    if (Flow r = write_sector_flags(row.sector)) return r;
    if (Flow r = write_port_info(row.sector)) return r;
    if (transwarp) {
        if (Flow r = report_write(transwarp_line(session, row))) return r;
        // The text just written ends its own line, and the pager learns of that only through this
        // count. The two counts here match the 2 lines the caller reserves for a transwarp entry.
        count_lines(1);
    }
    const auto& note = session.universe().note(row.sector);
    if (Flow r = write_note(note ? &*note : nullptr, 10, nullptr)) return r;
    if (transwarp) {
        if (Flow r = report_write("\n")) return r;
        count_lines(1);
    }
    return FLOW_GO_ON;
}

}  // namespace

AfterCommand print_custom_sector_report(Session& session, DistanceEngine& engine,
                                        const CustomReport& report, uint16_t start) {
    const Universe u = session.universe();
    std::optional<ProgressBar> bar;
    if (report_considers_transwarp(u, report)) {
        con_printf("%32s Press ESC to abort\r\n", "");
        con_write("Computing transwarp information ");
        bar.emplace();
    }
    QuietProgress quiet;
    // The cast is needed because the two branches are unrelated types to the conditional operator;
    // both end up as the common base. The bar and the quiet object are locals that outlive the run
    // using the reference.
    Progress& progress = bar ? static_cast<Progress&>(*bar) : quiet;
    const SectorRun run = find_report_sectors(u, engine, report, start, progress);
    // No report has been begun yet, so there is nothing to end. Pause keeps the message on the
    // screen before the menu returns.
    if (run.ended == Ended::Stopped) {
        con_write("\r\nDetected ESC, aborting.");
        return AfterCommand::Pause;
    }
    if (bar) con_write("\r\n");

    if (begin_report(report_title(report), start)) return AfterCommand::Menu;
    if (write_column_header(true, false)) return AfterCommand::Menu;
    for (const CustomResultRow& row : run.rows) {
        // The size must be known before the entry is written, so that it is not split over two
        // pages. With transwarp and a note of two lines it is 1 + 2 + 2 = 5, and 7 rows are asked
        // for.
        const int lines = 1 + (run.transwarp ? 2 : 0) + note_lines(row.sector);
        // The entry with 2 rows kept free; after "More?" the heading is repeated on the
        // screen only.
        const PageBreak page = page_break(lines + 2);
        if (page == PageBreak::Stop) return AfterCommand::Menu;
        if (page == PageBreak::NewPage && write_column_header(true, true))
            return AfterCommand::Menu;
        if (write_result(session, row, run.transwarp)) return AfterCommand::Menu;
    }
    // An empty result still gets its heading and this sentence, then ends as a normal report with
    // Pause.
    if (run.rows.empty() && report_write("\nNone were found.\r\n")) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand print_custom_paired_report(Session& session, DistanceEngine& engine,
                                        const CustomReport& report, uint16_t start) {
    // Must come before the pairs are read below: it brings the session's list to the start sector
    // and order this report needs. A stop here returns before any report is begun.
    if (prepare_run_pairs(session, engine, start, report_pair_order(report)) == Ended::Stopped)
        return AfterCommand::Pause;
    const std::vector<PortPair> pairs =
        report_pairs(session.universe(), report, session.pairs.pairs());
    if (begin_report(report_title(report), start)) return AfterCommand::Menu;
    for (const PortPair& pair : pairs)
        if (print_pair_entry(session, pair) == FLOW_STOP) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand print_custom_report(Session& session, const CustomReport& report, uint16_t start) {
    switch (report.type) {
    case CR_PAIRED_PORTS:
        return print_custom_paired_report(session, session.distances, report, start);
    case CR_SINGLE_PORT:
    case CR_SECTOR: return print_custom_sector_report(session, session.distances, report, start);
    default: return AfterCommand::Menu;
    }
}

AfterCommand execute_custom_report(Session& session) {
    DistanceEngine& engine = session.distances;
    CustomReportBook& book = session.custom;
    con_clear_screen();
    con_text_color(LIGHTRED);
    con_write("Custom reports:\r\n\n");
    con_text_color(LIGHTGRAY);
    list_custom_reports(book.set);
    if (choose_custom_report(book, "Select report number to execute or 0 to abort") == 0)
        return AfterCommand::Menu;
    con_clear_screen();
    const uint16_t start = ask_sector();
    if (start == 0) return AfterCommand::Menu;
    // The run works on a copy: nothing it does can change the stored report.
    const CustomReport report = current_custom_report(book);
    // An unknown type falls through to Menu without any message, as in print_custom_report.
    switch (report.type) {
    case CR_PAIRED_PORTS: return print_custom_paired_report(session, engine, report, start);
    case CR_SINGLE_PORT:
    case CR_SECTOR: return print_custom_sector_report(session, engine, report, start);
    default: return AfterCommand::Menu;
    }
}
