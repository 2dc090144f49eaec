/*
 * Turns the distance table into a printed route. A command computes the table from the starting
 * sector, sorts it by sector so that it can be indexed, has extract_route follow the prev links
 * back from the destination into RouteBuffer, and then prints that buffer. Only the buffer and a
 * length pass from extraction to printing, so a second extraction replaces the first route.
 */
#include "navigation/route.h"

#include <cstdio>

#include "database/database.h"
#include "navigation/distance.h"
#include "platform/console.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

// extract_route writes only entries start_index to length, so whatever lies beyond them is left
// from before; read no further than the returned length.
uint16_t RouteBuffer[ROUTE_BUFFER_SIZE];

namespace {

// Screen lines a route entry takes: the sector line, its share of the page margin, and the
// note on one or two lines.
int entry_lines(uint16_t sector) { return 3 + note_lines(sector); }

}  // namespace

int print_route_entries(int length, int jump_index) {
    for (int i = 0; i <= length && i < ROUTE_BUFFER_SIZE; ++i) {
        uint16_t s = RouteBuffer[i];
        if (page_break(entry_lines(s)) == PageBreak::Stop) return 0;
        // The ends are tested first, so a jump_index equal to 0 or length still shows in light
        // cyan.
        con_text_color(i == 0 || i == length ? LIGHTCYAN : i == jump_index ? YELLOW : LIGHTGRAY);
        int r = write_sector_line(s);
        con_text_color(LIGHTGRAY);
        if (r) return 0;
    }
    return 1;
}

uint8_t extract_route(uint16_t from, uint16_t to, int start_index) {
    uint8_t hops = (to >= 1 && to <= SECTOR_COUNT) ? DistanceTable[to].hops_from : UNREACHABLE;
    if (hops == UNREACHABLE) {
        if (report_printf("\nYou don't know how to get from %u to %u.\r\n", unsigned(from),
                          unsigned(to)))
            return ROUTE_STOPPED;
        return UNREACHABLE;
    }
    int length = start_index + hops;
    // The last index must stay below the buffer size: from start_index 0, 49 hops fill entries 0
    // to 49, while 50 hops are refused.
    if (length >= ROUTE_BUFFER_SIZE) {
        if (report_printf("** ERROR ** Route len of %d exceeds program limits.\r\n", length) ||
            report_write("            Notify author to compile with a larger value.\r\n\n"))
            return ROUTE_STOPPED;
        pause_to_continue();
        return ROUTE_STOPPED;
    }
    uint16_t p = to;
    // prev leads back towards the origin, so the buffer is filled from its end. With start_index 0
    // and 3 hops, entry 3 gets `to` and entry 0 gets `from`.
    for (int i = length; i >= start_index; --i) {
        RouteBuffer[i] = p;
        p = DistanceTable[p].prev;
    }
    return uint8_t(length);
}

int print_route(uint16_t from, uint16_t to, int length) {
    count_lines(1);
    con_text_color(LIGHTRED);
    int r = report_printf("\nRoute from %u to %u:", unsigned(from), unsigned(to));
    con_text_color(LIGHTGRAY);
    if (r || write_column_header(false, false)) return 0;
    if (!print_route_entries(length, -1)) return 0;
    con_text_color(LIGHTRED);
    r = report_printf("Distance is %d.\r\n", length);
    con_text_color(LIGHTGRAY);
    return r ? 0 : 1;
}

void reset_route_state() {
    for (uint16_t& entry : RouteBuffer) entry = 0;
}

uint16_t normal_route_command() {
    uint16_t start = ask_start_sector();
    if (start == 0) return 0;
    uint16_t dest = ask_dest_sector();
    if (dest == 0) return 0;
    // Equal ends must be settled here: their route has length 0, which could not be told from
    // ROUTE_STOPPED.
    if (start == dest) {
        con_write("\nYou shouldn't need a program to figure that one out.\r\n");
        return 1;
    }
    compute_distances(start, 0, true);
    sort_distances(BY_SECTOR);
    if (begin_report("Normal route to a sector", start)) return 0;
    char line[32];
    std::snprintf(line, sizeof line, "  DEST:  %u\r\n", unsigned(dest));
    if (report_file_write(line)) return 0;

    // 0 stands for an abandoned report as well as for a route too long to hold, so either
    // ends the command; an unknown way still offers the way back, which one-way warps may open.
    uint8_t length = extract_route(start, dest, 0);
    if (length == ROUTE_STOPPED) {
        end_report(false);
        return 0;
    }
    if (length != UNREACHABLE && !print_route(start, dest, length)) return 0;

    con_write("\r\n");
    if (!ask_yes("Do you want the return path?")) {
        if (report_file_write("\nReturn route not asked for.\r\n")) return 0;
        end_report(false);
        return 0;
    }
    restart_page(0);
    // One-way warps can make the way back differ, so the table is computed afresh from dest
    // instead of the first route being reversed.
    compute_distances(dest, 0, true);
    sort_distances(BY_SECTOR);
    length = extract_route(dest, start, 0);
    if (length == ROUTE_STOPPED) {
        end_report(false);
        return 0;
    }
    if (length != UNREACHABLE && !print_route(dest, start, length)) return 0;
    end_report(false);
    return 1;
}
