/*
 * Runs an extraction for the menu and shows its progress. The command asks for a file name,
 * extract_capture reads that file into the session's Universe, and a ScreenStatus takes the status
 * lines to the screen and the log. A caller with a StatusSink of its own replaces that listing,
 * while a failed open is still reported on the screen.
 */
#include "screens/extract_screens.h"

#include "capture/extract.h"
#include "database/universe.h"
#include "platform/console.h"
#include "platform/files.h"
#include "session/session.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

void ScreenStatus::begin(const std::string& path) {
    restart_page(0);
    begin_log("Extract data from a capture file", path, "capture file being read");
    con_text_color(WHITE);
    report_write("\nLine #  Status message\r\n");
    report_write("------  ----------------------------------------------------\r\n");
    con_text_color(LIGHTGRAY);
    count_lines(2);
}

void ScreenStatus::reserve(int n) { pages_.reserve(n); }

void ScreenStatus::text(std::string_view text) {
    line_.assign(text);  // the string keeps its room from line to line
    report_write(line_);
}

bool ScreenStatus::stop_wanted() { return pages_.stop_wanted(); }

void ScreenStatus::end() { end_report(false); }

ExtractResult extract_capture(Session& session, const std::string& path, PieceFilter* filter) {
    ScreenStatus listing;
    return extract_capture(session, path, listing, filter);
}

ExtractResult extract_capture(Session& session, const std::string& path, StatusSink& listing,
                              PieceFilter* filter) {
    Universe u = session.universe();
    ExtractResult result = extract_file(path, u, listing, filter);
    if (!result.opened()) {
        show_message("** ERROR ** Unable to open file.\r\n");
        // The error code travels in the result, so the message written just before cannot disturb
        // it as it could errno.
        show_system_error(LABEL_TEN, result.open_error);
    }
    return result;
}

AfterCommand extract_command(Session& session) {
    con_write("Enter the name of the capture file [CAPTURE.TXT].\r\n");
    con_write(": ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    // Only a typed name goes through upper_file_part; the default is already in capitals.
    name = name.empty() ? std::string("CAPTURE.TXT") : upper_file_part(name);
    extract_capture(session, name);
    return AfterCommand::Pause;
}
