// The deployed fighter and mine scans: complete lists, in ascending sector order, of the
// sectors where the player has fighters (or mines), ended by a total line. A sector the
// Database had but the scan leaves out has lost its deployment.
#include <cstring>

#include "capture/reader.h"
#include "capture/sections.h"
#include "database/database.h"

namespace {

struct ScanTexts {
    const char* found;
    const char* read_error;
    const char* none_line;  // the game's answer when nothing is deployed
    const char* none;
    const char* lost;
    const char* added;
    const char* invalid_count;
    const char* using_one;
    const char* end;
    const char* terminating;
};

const ScanTexts FIGHTER_TEXTS = {
    "(%4u)  Found deployed fighter scan.\r\n",
    "** ERROR **  Unexpected file error during deployed fighter scan.\r\n",
    "No fighters deployed\n",
    "(%4u)    No fighters deployed.\r\n",
    "          Lost fighters in sector %4u.\r\n",
    "          New fighters in sector %4u.\r\n",
    "(%4u)    WARNING: Sector %u has an invalid number (%u) of fighters.\r\n",
    "                   Using 1 fighter.\r\n",
    "(%4u)    End of deployed fighter scan.\r\n",
    "                       Terminating deployed fighter scan processing.\r\n",
};

const ScanTexts MINE_TEXTS = {
    "(%4u)  Found deployed mine scan.\r\n",
    "** ERROR **  Unexpected file error during deployed mine scan.\r\n",
    "No mines deployed\n",
    "(%4u)    No mines deployed.\r\n",
    "          Lost mines in sector %4u.\r\n",
    "          New mines in sector %4u.\r\n",
    "(%4u)    WARNING: Sector %u has an invalid number (%u) of mines.\r\n",
    "                   Using 1 mine.\r\n",
    "(%4u)    End of deployed mine scan.\r\n",
    "                       Terminating deployed mine scan processing.\r\n",
};

const uint16_t MAX_FIGHTERS = 30000;
const uint8_t MAX_MINES = 99;
// Column titles, rules and blank lines read as sector 0; this many are passed over.
const int SKIPPABLE_LINES = 3;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
uint16_t deployed(const SectorRecord& s, bool fighters) { return fighters ? s.fighters : s.mines; }

void clear_deployment(SectorRecord& s, bool fighters) {
    if (fighters) {
        s.fighters = 0;
        s.fighter_mode = 0;
    } else {
        s.mines = 0;
    }
}

// The fighter count: digits, and with a thousands separator a second group of digits.
uint32_t read_fighter_count(const std::string& line, size_t& pos) {
    uint64_t count = scan_unsigned(line, pos);
    if (pos < line.size() && line[pos] == ',') {
        ++pos;
        uint64_t thousands = count * 1000;
        uint64_t rest = (pos < line.size() && is_digit(line[pos])) ? scan_unsigned(line, pos) : 0;
        count = thousands + rest;
        if (count > UINT32_MAX) count = UINT32_MAX;
    }
    return uint32_t(count);
}

// The first letter of the mode word, after the owner word.
char read_fighter_mode(const std::string& line, size_t pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    while (pos < line.size() && !is_blank(line[pos]) && line[pos] != '\n') ++pos;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    char letter = pos < line.size() ? line[pos] : '\0';
    switch (letter) {
    case 'C': return 'T';  // toll
    case 'D': return 'D';
    case 'O': return 'O';
    default: return '?';
    }
}

int deployment_scan(const ScanTexts& texts, bool fighters) {
    reserve_lines(1);
    status(texts.found, capture_line_number());
    DatabaseModified = true;
    SectorRecord& summary = summary_record(*MainDatabase);
    if (fighters) {
        summary.fighters = 1;
        notify_fighters_changed();
    } else {
        summary.mines = 1;
    }
    // previous is what later lines are checked against; a repeated sector line raises it by
    // one. swept is the last sector whose record the scan settled, so a sector left out after
    // a repeat still loses its deployment.
    uint32_t previous = 0;
    uint32_t swept = 0;
    int skipped = 0;
    bool stopped = false;
    while (previous <= SECTOR_COUNT) {
        if (read_next_line() != 0) {
            reserve_lines(1);
            status("%s", texts.read_error);
            return -1;
        }
        const std::string& line = capture_line();
        bool end = false;
        uint32_t sector = 0;
        size_t pos = 0;
        if (line == texts.none_line) {
            reserve_lines(1);
            status(texts.none, capture_line_number());
            if (fighters) summary.fighters = 0;
            else summary.mines = 0;
            end = true;
        } else if (line.ends_with(" Total\n")) {
            end = true;
        } else {
            sector = scan_unsigned(line, pos);
            if (sector == 0 && skipped < SKIPPABLE_LINES) {
                ++skipped;
                continue;
            }
            // Sector 0 here is a fourth title line before any sector: it names no record.
            if (!next_sector_in_order(sector, previous)) {
                stopped = true;
                break;
            }
        }
        uint32_t last = end ? uint32_t(SECTOR_COUNT) + 1 : sector;
        for (uint32_t k = swept + 1; k < last; ++k) {
            SectorRecord& s = MainDatabase->sectors[k];
            if (deployed(s, fighters) != 0) {
                reserve_lines(1);
                status(texts.lost, k);
                clear_deployment(s, fighters);
            }
        }
        if (end) break;

        SectorRecord& s = MainDatabase->sectors[sector];
        if (deployed(s, fighters) == 0) {
            reserve_lines(1);
            status(texts.added, sector);
        }
        uint32_t count = fighters ? read_fighter_count(line, pos) : scan_unsigned(line, pos);
        uint32_t most = fighters ? MAX_FIGHTERS : MAX_MINES;
        if (count == 0 || count > most) {
            reserve_lines(2);
            status(texts.invalid_count, capture_line_number(), sector, count);
            status("%s", texts.using_one);
            count = 1;
        }
        if (fighters) {
            s.fighters = uint16_t(count);
            s.fighter_mode = read_fighter_mode(line, pos);
        } else {
            s.mines = uint8_t(count);
        }
        previous = sector == previous ? sector + 1 : sector;
        swept = sector;
    }
    reserve_lines(1);
    if (stopped) status("%s", texts.terminating);
    else status(texts.end, capture_line_number());
    return 0;
}

}  // namespace

int fighter_scan() { return deployment_scan(FIGHTER_TEXTS, true); }
int mine_scan() { return deployment_scan(MINE_TEXTS, false); }
