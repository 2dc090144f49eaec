/*
 * Edits one CustomReport in place. A tri-state test is spread over two words: attr_mask tells
 * whether a bit is tested and attr_values which state it must have. The filter compares a sector's
 * masked flags with attr_values as a whole, so a value bit may be set only where its mask bit is
 * set, and the setters here keep to that.
 */
#include "custom/editor.h"

#include <algorithm>
#include <cstring>

char attribute_letter(const CustomReport& report, uint16_t bit) {
    if (!(report.attr_mask & bit)) return 'X';
    return (report.attr_values & bit) ? 'Y' : 'N';
}

void set_attribute_letter(CustomReport& report, uint16_t bit, char letter) {
    uint16_t mask = report.attr_mask;
    uint16_t values = report.attr_values;
    switch (letter) {
    case 'Y':
    case 'S':
        mask |= bit;
        values |= bit;
        break;
    case 'N':
    case 'B':
        mask |= bit;
        values &= uint16_t(~bit);
        break;
    default:
        // Every other letter, lower case included, ends the test. The value bit must go too: with
        // mask 0 and a value bit of 4 left behind, masked flags of 0 would never equal 4 and no
        // sector would pass.
        mask &= uint16_t(~bit);
        values &= uint16_t(~bit);
        break;
    }
    report.attr_mask = mask;
    report.attr_values = values;
}

char product_letter(const CustomReport& report, uint16_t bit) {
    const char letter = attribute_letter(report, bit);
    return letter == 'Y' ? 'S' : letter == 'N' ? 'B' : 'X';
}

bool has_option(const CustomReport& report, uint16_t bit) { return (report.options & bit) != 0; }

void set_option(CustomReport& report, uint16_t bit, bool on) {
    const uint16_t options = report.options;
    report.options = on ? uint16_t(options | bit) : uint16_t(options & ~bit);
}

uint16_t qty_limit(const CustomReport& r, int product) {
    // Any product number other than 0 and 1 means equipment, here and in the three functions
    // below.
    return product == 0   ? r.fuel_qty_limit
           : product == 1 ? r.organics_qty_limit
                          : r.equipment_qty_limit;
}

uint8_t pct_limit(const CustomReport& r, int product) {
    return product == 0   ? r.fuel_pct_limit
           : product == 1 ? r.organics_pct_limit
                          : r.equipment_pct_limit;
}

void set_qty_limit(CustomReport& r, int product, uint16_t value) {
    if (product == 0) r.fuel_qty_limit = value;
    else if (product == 1) r.organics_qty_limit = value;
    else r.equipment_qty_limit = value;
}

void set_pct_limit(CustomReport& r, int product, uint8_t value) {
    if (product == 0) r.fuel_pct_limit = value;
    else if (product == 1) r.organics_pct_limit = value;
    else r.equipment_pct_limit = value;
}

void set_all_limits(CustomReport& r, uint16_t qty, uint8_t pct) {
    for (int p = 0; p < 3; ++p) {
        set_qty_limit(r, p, qty);
        set_pct_limit(r, p, pct);
    }
}

const char* default_title(uint8_t type) {
    switch (type) {
    case CR_PAIRED_PORTS: return "Custom Paired Ports";
    case CR_SINGLE_PORT: return "Custom Port";
    }
    return "Custom Sector";
}

void set_report_title(CustomReport& report, const std::string& title) {
    // Clearing the whole field first leaves no tail of a longer old title behind a shorter new
    // one.
    std::memset(report.title, 0, sizeof report.title);
    std::memcpy(report.title, title.data(), std::min(title.size(), CUSTOM_TITLE_MAX));
}

CustomReport new_custom_report(bool ship_transwarp) {
    CustomReport report;
    std::memset(&report, 0, sizeof report);
    if (ship_transwarp) set_option(report, CR_TWARP, true);
    return report;
}

void clear_port_criteria(CustomReport& report) {
    // sector_passes applies the attribute mask to every type of report, so a port test left here
    // would go on rejecting sectors.
    for (uint16_t bit : {uint16_t(SF_PORT), uint16_t(SF_PORT_KNOWN), uint16_t(SF_SELLS_FUEL),
                         uint16_t(SF_SELLS_ORGANICS), uint16_t(SF_SELLS_EQUIPMENT)})
        set_attribute_letter(report, bit, 'X');
    // The filter reads these four only for a single-port report; cleared, they cannot come back
    // into force if the type is changed again.
    for (uint16_t bit : {CR_LIMITS, CR_UPPER, CR_BUSTED_TEST, CR_BUSTED_REQUIRED})
        set_option(report, bit, false);
    set_all_limits(report, 0, 0);
}
