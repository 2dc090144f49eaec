#include "screens/custom_execute_screens.h"

#include "custom/execute.h"
#include "custom/report_set.h"
#include "platform/console.h"
#include "screens/custom_definition_screens.h"
#include "ui/prompts.h"
#include "session/session.h"

uint16_t execute_custom_report(DistanceEngine& engine) {
    CustomReportBook& book = active_session().custom;
    con_clear_screen();
    con_text_color(LIGHTRED);
    con_write("Custom reports:\r\n\n");
    con_text_color(LIGHTGRAY);
    list_custom_reports(book.set);
    if (choose_custom_report(book, "Select report number to execute or 0 to abort") == 0) return 0;
    con_clear_screen();
    const uint16_t start = ask_sector();
    if (start == 0) return 0;
    // The run works on a copy: nothing it does can change the stored report.
    const CustomReport report = current_custom_report(book);
    switch (report.type) {
    case CR_PAIRED_PORTS: return uint16_t(run_paired_report(engine, report, start));
    case CR_SINGLE_PORT:
    case CR_SECTOR: return uint16_t(run_sector_report(engine, report, start));
    default: return 0;
    }
}
