#include "custom/execute.h"

#include <algorithm>
#include <array>
#include <string>

#include "custom/filter.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ports/pairs.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// The result table of a sector run: the row of sector i is Results[i - 1] until it is sorted,
// so every sector of the universe, the last one included, has a row of its own.
std::array<CustomResultRow, SECTOR_COUNT> Results;

bool ship_has_transwarp() { return MainDatabase->header.ship_flags & SHIP_TRANSWARP; }

// The turns that count for the order by turns: the distance, or the transwarp turns when a
// jump is shorter.
uint8_t effective_turns(const CustomResultRow& row) { return std::min(row.distance, row.turns); }
bool by_jump(const CustomResultRow& row) { return row.turns < row.distance; }

// Fills the result table for the start sector: every sector that passes the report's criteria
// and is within its distances. With transwarp considered each candidate gets its transwarp plan
// and the progress bar follows the sectors; false when the user typed ESC.
bool fill_results(DistanceEngine& engine, const CustomReport& report, uint16_t start,
                  bool transwarp) {
    int column = 0, row = 0, drawn = -1;
    if (transwarp) {
        con_printf("%32s Press ESC to abort\r\n", "");
        con_write("Computing transwarp information ");
        column = con_where_x();
        row = con_where_y();
        draw_progress(column, row, 0);
        drawn = 0;
    }
    Results.fill(CustomResultRow{});
    const Universe u = main_universe();
    // The distances are copied: the transwarp plans compute the engine's columns anew.
    const DistanceColumns& columns = engine.compute(u, start, 0, true);
    uint8_t hops[SECTOR_SLOTS];
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) hops[i] = columns[i].hops_from;
    const uint8_t min_distance = report.min_distance;
    const uint8_t max_turns = report.max_turns;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        if (!sector_passes(report, i)) continue;
        const uint8_t d = hops[i];
        if (d < min_distance) continue;
        CustomResultRow& out = Results[i - 1];
        if (!transwarp) {
            if (d <= max_turns) out = {i, 0, d, 0, 0};
            continue;
        }
        // The bar moves by whole percents: drawing it again at the same percentage shows
        // nothing new.
        const int percentage = i * 100 / SECTOR_COUNT;
        if (percentage != drawn) {
            draw_progress(column, row, percentage);
            drawn = percentage;
        }
        const TranswarpPlan plan = plan_transwarp(engine, u, start, i);
        if (d <= max_turns || plan.turns <= max_turns)
            out = {i, plan.lock_sector, d, plan.turns, plan.jump_hops};
        if (escape_typed()) {
            con_write("\r\nDetected ESC, aborting.");
            return false;
        }
    }
    if (transwarp) {
        draw_progress(column, row, 100);
        con_write("\r\n");
    }
    return true;
}

// The line under a sector that says what a transwarp jump would bring.
std::string transwarp_line(const CustomResultRow& row) {
    std::string line = "          Twarp:  ";
    if (fighters_known(*MainDatabase) == 0) return line + "No deployed fighters.\r\n";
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
int write_result(const CustomResultRow& row, bool transwarp) {
    std::string number = format_text(" %4u ", unsigned(row.sector));
    number += row.distance == UNREACHABLE ? std::string("??? ")
                                          : format_text("%3u ", unsigned(row.distance));
    if (int r = report_write(number)) return r;
    if (int r = write_sector_flags(row.sector)) return r;
    if (int r = write_port_info(row.sector)) return r;
    if (transwarp) {
        if (int r = report_write(transwarp_line(row))) return r;
        count_lines(1);
    }
    const auto& note = MainNotes->slot[row.sector];
    if (int r = write_note(note ? &*note : nullptr, 10, nullptr)) return r;
    if (transwarp) {
        if (int r = report_write("\n")) return r;
        count_lines(1);
    }
    return 0;
}

}  // namespace

bool result_row_before(const CustomResultRow& a, const CustomResultRow& b, uint8_t sector_sort,
                       bool transwarp) {
    if ((a.sector == 0) != (b.sector == 0)) return b.sector == 0;
    if (sector_sort == SORT_BY_DISTANCE || (sector_sort == SORT_BY_TURNS && !transwarp)) {
        if (a.distance != b.distance) return a.distance < b.distance;
    } else if (sector_sort == SORT_BY_TURNS) {
        const uint8_t ta = effective_turns(a), tb = effective_turns(b);
        if (ta != tb) return ta < tb;
        // At equal turns a sector reached by warps comes before one that needs a jump, and of
        // two that need one the shorter jump first.
        const bool ja = by_jump(a), jb = by_jump(b);
        if (ja != jb) return jb;
        if (ja && a.jump_hops != b.jump_hops) return a.jump_hops < b.jump_hops;
    }
    return a.sector < b.sector;
}

int run_sector_report(DistanceEngine& engine, const CustomReport& report, uint16_t start) {
    const bool transwarp = ship_has_transwarp() && (report.options & CR_TWARP);
    if (!fill_results(engine, report, start, transwarp)) return 1;
    const uint8_t sort = report.sector_sort;
    std::sort(Results.begin(), Results.end(),
              [&](const CustomResultRow& a, const CustomResultRow& b) {
                  return result_row_before(a, b, sort, transwarp);
              });

    if (begin_report(report_title(report), start)) return 0;
    if (write_column_header(true, false)) return 0;
    int written = 0;
    for (const CustomResultRow& row : Results) {
        if (row.sector == 0) break;
        const int lines = 1 + (transwarp ? 2 : 0) + note_lines(row.sector);
        // The entry with 2 rows kept free; after "More?" the heading is repeated on the
        // screen only.
        const PageBreak page = page_break(lines + 2);
        if (page == PageBreak::Stop) return 0;
        if (page == PageBreak::NewPage && write_column_header(true, true)) return 0;
        if (write_result(row, transwarp)) return 0;
        ++written;
    }
    if (written == 0 && report_write("\nNone were found.\r\n")) return 0;
    end_report(false);
    return 1;
}

int run_paired_report(DistanceEngine& engine, const CustomReport& report, uint16_t start) {
    // A stored order the list does not know (a file from elsewhere) orders by sector number.
    const int stored = report.pair_sort;
    const int order =
        stored >= PAIRS_BY_PORT && stored <= PAIRS_BY_FACTOR ? stored : int(PAIRS_BY_PORT);
    if (prepare_pairs(engine, start, order) < 0) return 1;
    if (begin_report(report_title(report), start)) return 0;
    const bool transwarp = ship_has_transwarp();
    const PairList& list = PairedPorts;
    for (int i = 0; i < list.count; ++i)
        if (pair_passes(report, list.pairs[i], transwarp) && !print_pair_entry(i)) return 0;
    end_report(false);
    return 1;
}
