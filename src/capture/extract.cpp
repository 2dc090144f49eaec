/*
 * Reads a capture file line by line and starts a section handler at each line that opens a known
 * game screen. The handlers share the reader's current line with the loop in extract_file: each
 * reads on through its own section, and the loop goes on from where it stopped. The source must be
 * open and the reader reset before the first read.
 */
#include "capture/extract.h"

#include <cerrno>
#include <string_view>

#include "capture/reader.h"
#include "capture/sections.h"
#include "capture/source.h"
#include "platform/console.h"
#include "platform/files.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

struct Marker {
    std::string_view text;
    int (*handler)();
};

// Today's computer prompt, "Computer command [TL=00:00:00]:[1] (?=Help)? ", also opens the
// interrogation mode, and tells that the capture is of today's layout.
int todays_interrogation() {
    // Noted first, because interrogation_section looks at the layout on entry to decide when to
    // announce the mode and how a listing may end.
    note_todays_layout();
    return interrogation_section();
}

// In this order: a line holding two markers starts the first one's section.
const Marker MARKERS[] = {
    {"Deployed  Fighter  Scan", fighter_scan},
    {"Deployed  Mine  Scan", mine_scan},
    {"Game Configuration and Status", game_status},
    {"Sectors you have marked to Avoid>", avoid_list},
    {"<List Avoided Sectors>", avoid_list},
    {"Computer command (?=Help) ? :", interrogation_section},
    {"Computer command [TL=", todays_interrogation},
};

void dispatch(std::string_view line) {
    if (line_is(line, ": \n") || line_is(line, ":\n")) {
        interrogation_section();
        return;
    }
    std::string_view text(line);
    // A course plotted by the game: "3 > 45 > 7".
    if (!text.empty() && is_digit(text[0]) && text.find(" > ") != std::string_view::npos) return;
    for (const Marker& m : MARKERS) {
        if (text.find(m.text) != std::string_view::npos) {
            // The handler's result is dropped: extract_file learns of a failed read from the
            // reader itself.
            m.handler();
            return;
        }
    }
}

}  // namespace

ExtractOutcome extract_file(const std::string& path) {
    if (!source_open(path)) {
        // Kept at once, since showing the message may change errno.
        int error = errno;
        show_message("** ERROR ** Unable to open file.\r\n");
        show_system_error(LABEL_TEN, error);
        return ExtractOutcome::OpenFailed;
    }
    reader_reset();
    begin_log("Extract data from a capture file", path, "capture file being read");
    con_text_color(WHITE);
    report_write("\nLine #  Status message\r\n");
    report_write("------  ----------------------------------------------------\r\n");
    con_text_color(LIGHTGRAY);
    count_lines(2);
    while (!capture_input_ended()) {
        if (read_next_line() != 0) break;
        dispatch(capture_text());
    }
    source_close();
    end_report(false);
    return capture_read_failed() ? ExtractOutcome::ReadFailed : ExtractOutcome::Read;
}

uint16_t extract_command() {
    con_write("Enter the name of the capture file [CAPTURE.TXT].\r\n");
    con_write(": ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    // Only the final part of a typed path is upper-cased; its directories stay as typed.
    name = name.empty() ? std::string("CAPTURE.TXT") : upper_file_part(name);
    // The outcome is not needed here, as the menu pauses after a failure too.
    extract_file(name);
    return 1;
}
