// The deployed fighter and mine scans: complete lists, in ascending sector order, of the
// sectors where the player has fighters (or mines), ended by a total line. A sector the
// Database had but the scan leaves out has lost its deployment.
//
// Today's game servers list the sectors in any order and abbreviate large counts ("12T" for
// thousands, "M" for millions): in today's layout a scan is taken whole, in the order given,
// and the sectors it leaves out lose their deployment at its total line.
#include <cstring>
#include <vector>

#include "capture/reader.h"
#include "capture/sections.h"
#include "database/database.h"
#include "database/universe.h"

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
    const char* capped;  // a count above what the database holds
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
    "(%4u)    NOTE: Sector %u has %u fighters, more than the database holds.  Using %u.\r\n",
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
    "(%4u)    NOTE: Sector %u has %u mines, more than the database holds.  Using %u.\r\n",
};

const uint16_t MAX_FIGHTERS = 30000;
// Today's games allow more than the 99 mines of old; the record holds up to 255.
const uint8_t MAX_MINES = 255;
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

// A count: digits, for fighters with a thousands separator and a second group of digits;
// then "T" (thousands) or "M" (millions) right after the digits, as today's scans abbreviate.
// abbreviated tells which; the value saturates at 32 bits.
uint32_t read_count(std::string_view line, size_t& pos, bool fighters, bool& abbreviated) {
    uint64_t count = scan_unsigned(line, pos);
    if (fighters && pos < line.size() && line[pos] == ',') {
        ++pos;
        uint64_t thousands = count * 1000;
        uint64_t rest = (pos < line.size() && is_digit(line[pos])) ? scan_unsigned(line, pos) : 0;
        count = thousands + rest;
    }
    abbreviated = pos > 0 && pos < line.size() && is_digit(line[pos - 1]) &&
                  (line[pos] == 'T' || line[pos] == 'M');
    if (abbreviated) count *= line[pos++] == 'T' ? 1000 : 1000000;
    return count > UINT32_MAX ? UINT32_MAX : uint32_t(count);
}

// The first letter of the mode word, after the owner word.
char read_fighter_mode(std::string_view line, size_t pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    while (pos < line.size() && !is_blank(line[pos]) && line[pos] != '\n') ++pos;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    char letter = pos < line.size() ? line[pos] : '\0';
    switch (letter) {
    case 'C': return 'T';  // toll
    case 'T': return 'T';  // today's word for it
    case 'D': return 'D';
    case 'O': return 'O';
    default: return '?';
    }
}

// One for each kind, so the sweep over the sectors between two listed ones tests the one count
// it is about.
template <bool fighters>
Ended deployment_scan(CaptureReader& r, Universe& u, const ScanTexts& texts) {
    r.reserve_status(1);
    r.status(texts.found, r.line_number());
    // The scan settles the deployment of every sector up to its end.
    Database& db = u.edit_image(fighters ? CHANGE_FIGHTERS : CHANGE_MINES);
    SectorRecord& summary = summary_record(db);
    if (fighters) summary.fighters = 1;
    else summary.mines = 1;
    // previous is what later lines are checked against; a repeated sector line raises it by
    // one. swept is the last sector whose record the scan settled, so a sector left out after
    // a repeat still loses its deployment.
    uint32_t previous = 0;
    uint32_t swept = 0;
    int skipped = 0;
    bool stopped = false;
    // In today's layout the sectors come in any order: those listed are remembered, and the
    // rest are swept at the end. In ascending order every sector swept lies beyond those
    // listed, so nothing needs remembering.
    const bool any_order = r.todays_layout();
    const uint16_t sectors = db.sector_count();
    std::vector<bool> listed(any_order ? sectors + size_t(1) : 0);
    while (any_order || previous <= sectors) {
        if (r.read_next_line() != LineRead::Line) {
            r.reserve_status(1);
            r.status("%s", texts.read_error);
            return Ended::Failed;
        }
        std::string_view line = r.text();
        bool end = false;
        uint32_t sector = 0;
        size_t pos = 0;
        if (line_is(line, texts.none_line)) {
            r.reserve_status(1);
            r.status(texts.none, r.line_number());
            if (fighters) summary.fighters = 0;
            else summary.mines = 0;
            end = true;
        } else if (line_ends_with(line, " Total\n")) {
            end = true;
        } else {
            sector = scan_unsigned(line, pos);
            if (sector == 0 && skipped < SKIPPABLE_LINES) {
                ++skipped;
                continue;
            }
            // Sector 0 here is a fourth title line before any sector: it names no record.
            if (!r.next_sector_in_order(sector, any_order ? 0 : previous, sectors)) {
                stopped = true;
                break;
            }
        }
        uint32_t last = end ? uint32_t(sectors) + 1 : sector;
        uint32_t first = swept + 1;
        if (any_order) first = end ? 1 : last;  // only at the end, over what was not listed
        for (uint32_t k = first; k < last; ++k) {
            SectorRecord& s = db.sectors[k];
            if (deployed(s, fighters) != 0 && !(any_order && listed[k])) {
                r.reserve_status(1);
                r.status(texts.lost, k);
                clear_deployment(s, fighters);
            }
        }
        if (end) break;

        SectorRecord& s = db.sectors[sector];
        if (deployed(s, fighters) == 0) {
            r.reserve_status(1);
            r.status(texts.added, sector);
        }
        bool abbreviated = false;
        uint32_t count = read_count(line, pos, fighters, abbreviated);
        uint32_t most = fighters ? MAX_FIGHTERS : MAX_MINES;
        // A count beyond the record's limit from a scan of today's games (more fighters than
        // the old games allowed, or any mine count) is real: the limit is kept, not 1.
        bool capped = count > most && (!fighters || abbreviated || any_order);
        if (capped) {
            r.reserve_status(1);
            r.status(texts.capped, r.line_number(), sector, count, most);
            count = most;
        } else if (count == 0 || count > most) {
            r.reserve_status(2);
            r.status(texts.invalid_count, r.line_number(), sector, count);
            r.status("%s", texts.using_one);
            count = 1;
        }
        if (fighters) {
            s.fighters = uint16_t(count);
            s.fighter_mode = read_fighter_mode(line, pos);
        } else {
            s.mines = uint8_t(count);
        }
        if (any_order) listed[sector] = true;
        previous = sector == previous ? sector + 1 : sector;
        swept = sector;
    }
    r.reserve_status(1);
    if (stopped) r.status("%s", texts.terminating);
    else r.status(texts.end, r.line_number());
    return Ended::Done;
}

}  // namespace

Ended fighter_scan(CaptureReader& r, Universe& u) {
    return deployment_scan<true>(r, u, FIGHTER_TEXTS);
}
Ended mine_scan(CaptureReader& r, Universe& u) { return deployment_scan<false>(r, u, MINE_TEXTS); }
