/*
 * Writes the clearing dates, or a warning when the next one is not set, then goes through the
 * sectors in ascending order and writes a row for each with a busted date. A nonzero result from a
 * report write ends the command at once with 0. Lines are counted for the pager after they are
 * written.
 */
#include "ports/busted_ports.h"

#include "database/database.h"
#include "platform/console.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/report.h"

namespace {

const char* const HEADING =
    " SCTR   Port   Busted\r\n"
    " ----   ----   ------\r\n";

}  // namespace

uint16_t busted_ports_command() {
    if (begin_report("Busted ports", 0)) return 0;
    if (report_write("\nBusted names in the game's port records are\r\n") ||
        report_write("cleared during maintenance in 14 day cycles.\r\n\n"))
        return 0;
    restart_page(3);

    const DatabaseHeader& header = MainDatabase->header;
    const GameDate last = header.last_clear;
    const GameDate next = header.next_clear;
    if (date_is_set(next)) {
        if (report_printf("Last clear: %02d/%02d\r\n", last.month, last.day) ||
            report_printf("Next clear: %02d/%02d\r\n\n", next.month, next.day))
            return 0;
        // Two date lines and the blank one after them make 3; the warning below has three lines
        // and a blank, so 4.
        count_lines(3);
    } else {
        if (report_write(
                "WARNING: The game cycle is unknown.  ORBITEER can not determine when the\r\n") ||
            report_write(
                "         clearing takes place.  You need to have a View Game Status report\r\n") ||
            report_write(
                "         in a capture file for ORBITEER to extract information from.\r\n\n"))
            return 0;
        count_lines(4);
    }
    con_text_color(WHITE);
    int r = report_write(HEADING);
    // The colour is put back before r is tested, so that stopping here does not leave white text
    // behind.
    con_text_color(LIGHTGRAY);
    if (r) return 0;
    count_lines(2);

    int busted = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& record = MainDatabase->sectors[s];
        const GameDate date = record.busted_date;
        // Skipped before the pager is asked, so a sector without a bust cannot start a new page.
        if (!date_is_set(date)) continue;
        const PageBreak page = page_break(3);
        if (page == PageBreak::Stop) return 0;
        if (page == PageBreak::NewPage) {
            // The file holds the heading once; the screen shows it again on each page.
            con_text_color(WHITE);
            con_write("\r\n");
            con_write(HEADING);
            con_text_color(LIGHTGRAY);
            restart_page(2);
        }
        if (report_printf(" %4u   %s    %02d/%02d\r\n", unsigned(s),
                          port_type_text(record.port_class), date.month, date.day))
            return 0;
        count_lines(1);
        ++busted;
    }
    pause_when_full(4);
    // With no busted sector the heading still stands and the total reads 0.
    if (report_printf("\nFound %d busted ports.\r\n", busted)) return 0;
    end_report(false);
    return 1;
}
