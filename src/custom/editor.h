// The custom reports menu's screen and its commands that keep the definitions: show a stored
// definition, create or change one through a question-and-answer dialogue, copy one to another
// slot, and copy reports out of another custom reports file. Every change is made at once in
// the program's set and marks it modified; leaving the menu offers it for saving.
#pragma once
#include <cstdint>

#include "custom/report_set.h"

// The letter of a tested attribute bit: 'X' untested, 'Y' required, 'N' required absent.
char attribute_letter(const CustomReport& report, uint16_t bit);
// Sets the bit's test from a letter: 'Y' or 'S' required, 'N' or 'B' required absent, 'X' none.
void set_attribute_letter(CustomReport& report, uint16_t bit, char letter);

// True when at least one slot of the program's set holds a report.
bool custom_reports_defined();
// What stands above the custom reports menu's entries: the program's title line, the six
// slots with their titles, and the menu's title.
void draw_custom_menu_heading(const char* title);

// Writes one definition as a report ("Display custom report"), slot number k.
void show_custom_report(const CustomReport& report, int k);

// The commands of the custom reports menu; Display and Read return 1 when the menu should
// pause, the others 0.
uint16_t display_custom_report_command();
uint16_t modify_custom_report_command();
uint16_t copy_custom_report_command();
uint16_t read_custom_reports_command();
