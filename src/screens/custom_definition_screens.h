// The custom reports' definitions as the user meets them: the loading of the run's file at
// start-up and of other files with their messages, the question before a save with the
// first-save backup's messages, the slot list and the report choice, the heading of the custom
// reports menu, and its commands that keep the definitions: show a stored definition, create or
// change one through a question-and-answer dialogue, copy one to another slot, and copy reports
// out of another custom reports file. Every change is made at once in the run's book and marks
// it modified; leaving the menu offers it for saving.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "custom/report_set.h"
#include "database/outcome.h"
#include "ui/file_dialogue.h"

class Session;

// The start-up of the custom reports: the path beside the database file, an empty set, and
// the file loaded when it exists ("NOTE: Did not find ..." otherwise). 0, or 3 when the file
// was refused.
int start_custom_reports(Session& session, CustomReportBook& book);
// Reads a whole set from the file at path into destination with the messages of loading
// ("Loading custom report file: ...", a refusal, warnings about values no report can hold,
// "Load complete."). 0 on success, 3 on failure; a refused file leaves destination as it was.
// warnings, when given, receives the number of warnings shown.
int load_custom_reports(const std::string& path, CustomReportSet& destination,
                        size_t* warnings = nullptr);
// The text of a warning of the load, as the user reads it (ends in "\r\n").
std::string custom_warning_text(const CustomWarning& warning);
// Offers the modified set for saving, makes the first-save backup when due and writes the
// file.
SaveOutcome save_custom_reports(Session& session, CustomReportBook& book);

// Prints the six slots of a set, "  (k)  title" or "<UNUSED>" with the digit highlighted, and
// a blank line after them.
void list_custom_reports(const CustomReportSet& set);
// Asks the question with the report choice of the book: the default is the current report
// when it is defined, else the first defined slot. The chosen slot (1..6) becomes the current
// report; 0 means abort.
int choose_custom_report(CustomReportBook& book, const std::string& question);

// What stands above the custom reports menu's entries: the program's title line, the six
// slots of the run's book with their titles, and the menu's title.
void draw_custom_menu_heading(Session& session, const char* title);
// Writes one definition as a report ("Display custom report"), slot number k.
void show_custom_report(const CustomReport& report, int k);

// The commands of the custom reports menu on the run's book; Display and Read return Pause when
// the menu should pause, the others 0.
AfterCommand display_custom_report_command(Session& session);
AfterCommand modify_custom_report_command(Session& session);
AfterCommand copy_custom_report_command(Session& session);
AfterCommand read_custom_reports_command(Session& session);
