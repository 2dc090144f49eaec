// Report output. Reports are written line by line to the screen and, when the user typed "*"
// before the menu key, also into a report file; the extraction and the merge write their
// running commentary into the log file instead. At most one output file (a report file or the
// log file) is open at a time. Texts carry "\r\n" line ends for the screen; the files receive
// the same texts without their carriage returns, and with any other control character written
// visibly ("^[" for ESC).
//
// Every write returns FLOW_GO_ON, or FLOW_STOP when the user chose to abandon the report after a
// file error; the report then stops at once and goes back to its menu, which
// closes the file.
// Reports longer than a screen ask the pager (ui/pager.h) before each entry.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/outcome.h"
#include "ui/pager.h"
#include "ui/screen.h"

// Starts a report: asks for the report file when "*" was typed and writes its header; clears
// the screen. FLOW_GO_ON (with or without a file), or FLOW_STOP.
// sector 0: the report names no sector.
Flow begin_report(const std::string& title, uint16_t sector);
// Writes text to the screen in the current colour, then to the open file.
Flow report_write(const std::string& text);
// Writes text to the open file only (FLOW_GO_ON at once when none is open).
Flow report_file_write(const std::string& text);
// printf-style report_write.
Flow report_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Closes the open file; with partial set and a report file, marks it "Partial report." first.
void end_report(bool partial);
// Opens the log file with its header; says so when it cannot, and the caller goes on
// without a log. A log that would be the file being read (file) is not opened: the message
// names it as file_kind, e.g. "capture file being read". Always 0.
int begin_log(const std::string& function, const std::string& file,
              const char* file_kind = "file being read");
// Opens the log file to go on with what was written into it, without a header (a capture
// followed writes its lines a few at a time); false, without a word, when it cannot be opened
// or another file is open.
bool reopen_log();
// Puts what the open log file holds so far in its place and goes on appending to it, so that
// a listing that runs for hours keeps the log on the disk whole at every step.
void keep_log_so_far();
// The local time as report headers show it, e.g. "Mon Mar 15 1993 02:05 PM".
std::string report_time_text();
// Closes the open file as it stands (a test's way to end a report it left open).
void close_report_file();
