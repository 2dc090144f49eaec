// The changes the custom reports menu makes to one stored definition: the tri-state tests of
// the sector attributes and products, the options, the product limits, the title, a slot made
// ready for a new report, and a report's port criteria cleared when it is no single-port
// report. The questions that lead to them are the screens'.
#pragma once
#include <cstdint>
#include <string>

#include "custom/report_set.h"

// The letter of a tested attribute bit: 'X' untested, 'Y' required, 'N' required absent.
char attribute_letter(const CustomReport& report, uint16_t bit);
// Sets the bit's test from a letter: 'Y' or 'S' required, 'N' or 'B' required absent, 'X' none.
void set_attribute_letter(CustomReport& report, uint16_t bit, char letter);
// A product's letter as the dialogue shows it: 'S' sells, 'B' buys, 'X' don't care.
char product_letter(const CustomReport& report, uint16_t bit);

// True when the CR_ option bit is set.
bool has_option(const CustomReport& report, uint16_t bit);
// Sets or clears the CR_ option bit.
void set_option(CustomReport& report, uint16_t bit, bool on);

// The quantity and percentage limits of product 0 (fuel ore), 1 (organics) or 2 (equipment).
uint16_t qty_limit(const CustomReport& report, int product);
uint8_t pct_limit(const CustomReport& report, int product);
void set_qty_limit(CustomReport& report, int product, uint16_t value);
void set_pct_limit(CustomReport& report, int product, uint8_t value);
// Sets the limits of the three products.
void set_all_limits(CustomReport& report, uint16_t qty, uint8_t pct);

// The title a new report of the type gets.
const char* default_title(uint8_t type);
// Stores the title, cut to CUSTOM_TITLE_MAX characters, the rest of its bytes 0.
void set_report_title(CustomReport& report, const std::string& title);

// A slot made ready for a new report: every byte 0, transwarp considered when the ship has a
// transwarp drive.
CustomReport new_custom_report(bool ship_transwarp);
// Takes the port tests, the limits and the busted-date test out of a report that is no
// single-port report.
void clear_port_criteria(CustomReport& report);
