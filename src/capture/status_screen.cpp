// The game's status screen, "Game Configuration and Status": where the Stardock is, the game's
// version and registration, how long the game has run, the date of its statistics and the
// planets and citadels. The running days and the statistics date together fix the game's
// cycle of clearing busted names, which is kept as the next and the last clearing day.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "capture/outlook.h"
#include "capture/reader.h"
#include "capture/sections.h"
#include "database/calendar.h"
#include "database/database.h"
#include "database/universe.h"
#include "database/universe_size.h"
#include "platform/text.h"

namespace {

const float NEWEST_KNOWN_VERSION = 1.03f;
const int MAX_SCREEN_LINES = 24;  // lines after the title before "Command [TL"
const uint32_t MAX_PLANETS = 150;
const size_t STATS_TEXT = 28;  // characters of the "Stats for" date
const int YEAR_OFFSET = 12;    // the game's calendar runs this many years ahead of the PC's
const uint32_t FIRST_YEAR = 2002;
const uint32_t LAST_OLD_YEAR = 2020;  // the last stats year of the old games

const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// True when the line holds text. The texts looked for start with a blank, which most words of
// a line follow: the search goes by the text's first character after its blanks instead.
bool contains(std::string_view line, std::string_view text) {
    const size_t lead = text.find_first_not_of(' ');
    if (lead == std::string_view::npos) return line.find(text) != std::string_view::npos;
    for (size_t at = line.find(text[lead], lead); at != std::string_view::npos;
         at = line.find(text[lead], at + 1))
        if (line.compare(at - lead, text.size(), text) == 0) return true;
    return false;
}

struct Findings {
    bool days_found = false;
    uint16_t days = 0;
    bool date_found = false;
    GameDate date{0, 0, 0};
};

// The number in the last word of the line: "The StarDock is located in sector 472.", with
// any blanks before the line end (terminal programs pad lines with them) passed over.
void take_stardock(CaptureReader& r, Universe& u, const std::string& line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\n')) --end;
    size_t blank = end == 0 ? std::string::npos : line.rfind(' ', end - 1);
    size_t pos = blank + 1;
    uint32_t sector = scan_unsigned(line, pos);
    if (!u.is_sector(sector)) return;
    r.reserve_status(1);
    r.status("(%4u)    Stardock is in sector %u.\r\n", r.line_number(), sector);
    // The paired-port results rest on the port classes and on where the Stardock is: each
    // change of them counts as one of the ports.
    if (!(u.sector(uint16_t(sector)).flags & SF_STARDOCK)) {
        for (uint16_t i = 1; i <= u.sector_count(); ++i) {
            if (u.sector(i).flags & SF_STARDOCK) {
                r.reserve_status(1);
                r.status("          WARNING: Database had stardock at sector %u.\r\n", unsigned(i));
                u.edit(i, CHANGE_PORTS).flags &= uint16_t(~SF_STARDOCK);
                break;
            }
        }
        u.edit(uint16_t(sector), CHANGE_PORTS).flags |= SF_STARDOCK;
    }
    const SectorRecord& dock = u.sector(uint16_t(sector));
    if ((dock.flags & SF_PORT) && dock.port_class == 8)
        u.edit(uint16_t(sector), CHANGE_PORTS).port_class = 9;
}

// The decimal number with its fraction right after the marker; 0 without digits.
float read_version(const std::string& line, size_t pos) {
    std::string number;
    while (pos < line.size() && is_digit(line[pos])) number += line[pos++];
    if (pos < line.size() && line[pos] == '.') {
        number += line[pos++];
        while (pos < line.size() && is_digit(line[pos])) number += line[pos++];
    }
    float value = std::strtof(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 3.4e38f;
}

void take_version(CaptureReader& r, Universe& u, const std::string& line) {
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    float version = read_version(line, line.find(" Ver# ") + 6);
    r.reserve_status(1);
    r.status("(%4u)    Version is %.2f.\r\n", r.line_number(), double(version));
    if (version > NEWEST_KNOWN_VERSION) {
        r.reserve_status(1);
        r.status("            WARNING:  Compatiblity with versions greater 1.03 is unknown.\r\n");
    }
    float stored = header.game_version;
    if (stored > 0 && stored != version) {
        r.reserve_status(1);
        if (version > stored)
            r.status("            NOTE:  Version changed.  Previous version was %.2f.\r\n",
                     double(stored));
        else
            r.status(
                "            ** ERROR ** New version is less than the old version of %.2f.\r\n",
                double(stored));
    }
    header.game_version = version;
}

void take_registration(CaptureReader& r, Universe& u, const std::string& line) {
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    if (contains(line, " registered ")) {
        r.reserve_status(1);
        r.status("(%4u)    Game is registered.\r\n", r.line_number());
        header.game_flags |= GF_REGISTERED;
    } else if (contains(line, " unregistered ")) {
        r.reserve_status(2);
        r.status("(%4u)    Game is UNREGISTERED.\r\n", r.line_number());
        r.status("          >> Consider making a contribution so the sysop can register. <<\r\n");
        r.status("          >> it.  The additional features make the game much more fun. <<\r\n");
        if (header.game_flags & GF_REGISTERED) {
            r.reserve_status(1);
            r.status("            WARNING: Database had game as registered.\r\n");
        }
        header.game_flags &= uint16_t(~GF_REGISTERED);
    } else {
        r.reserve_status(1);
        r.status("(%4u)    ** ERROR ** Unable to determine game registration status.\r\n",
                 r.line_number());
    }
}

// The running days follow " for " on the line: "This game has been running for 30 days."
// Without " for " and a number of at most 65535 after it the line tells no running days.
void take_days(CaptureReader& r, Universe& u, const std::string& line, Findings& found) {
    size_t at = line.find(" for ", line.find(" This game ") + 10);
    if (at == std::string::npos) return;
    size_t pos = at + 5;
    if (pos >= line.size() || !is_digit(line[pos])) return;
    uint32_t days = scan_unsigned(line, pos);
    if (days > UINT16_MAX) return;
    found.days_found = true;
    found.days = uint16_t(days);
    r.reserve_status(1);
    r.status("(%4u)    Game has been running for %u days.\r\n", r.line_number(), days);
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    if (header.game_days > days) {
        r.reserve_status(1);
        r.status("          ** ERROR ** Game days %u preceeds previous value of %u.\r\n", days,
                 unsigned(header.game_days));
    }
    header.game_days = uint16_t(days);
}

// The last stats year a screen can show: 2020 in the old layout; in today's layout the
// game's calendar runs YEAR_OFFSET years ahead of today, and one more year is allowed for a
// capture read near the turn of the year.
uint32_t last_stats_year(const CaptureReader& r) {
    if (!r.todays_layout()) return LAST_OLD_YEAR;
    uint32_t year = game_date_today().year + YEAR_OFFSET + 1;
    return year < LAST_OLD_YEAR ? LAST_OLD_YEAR : year;
}

// "Stats for 10:00:00 PM Fri Nov 25, 2017": month at 16, day from 20, year from 24.
GameDate decode_stats_date(const CaptureReader& r, const std::string& text) {
    GameDate date{0, 0, 0};
    if (text.size() >= 19)
        for (int m = 0; m < 12; ++m)
            if (text.compare(16, 3, MONTHS[m]) == 0) date.month = uint8_t(m + 1);
    size_t pos = 20;
    uint32_t day = pos < text.size() ? scan_unsigned(text, pos) : 0;
    pos = 24;
    uint32_t year = pos < text.size() ? scan_unsigned(text, pos) : 0;
    bool valid = year >= FIRST_YEAR && year <= last_stats_year(r) && date.month >= 1 && day >= 1 &&
                 day <= 31;
    if (!valid) return GameDate{0, 0, 0};
    date.day = uint8_t(day);
    date.year = uint16_t(year);
    return date;
}

void take_stats_date(CaptureReader& r, Universe& u, const std::string& line, Findings& found) {
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    std::string text = line.substr(line.find("Stats for ") + 10, STATS_TEXT);
    std::memset(header.stats_date, 0, sizeof header.stats_date);
    std::memcpy(header.stats_date, text.data(), text.size());
    r.reserve_status(1);
    r.status("(%4u)    Stats date %s\r\n", r.line_number(), header.stats_date);
    GameDate date = decode_stats_date(r, text);
    if (!date_is_set(date)) {
        r.reserve_status(2);
        r.status("          ** ERROR ** Stats date appears to be invalid.\r\n");
        r.status("                      Unable to determine/verify maintenance cycle.\r\n");
        found.date_found = false;
        found.date = date;
        return;
    }
    found.date_found = true;
    found.date = date;
}

// The number of planets at the start of the line; today's screens write 1000 and more with a
// thousands comma ("1,234 planets exist"), read whole.
uint32_t read_planets(const std::string& line) {
    size_t pos = 0;
    uint64_t planets = scan_unsigned(line, pos);
    while (pos + 3 < line.size() && line[pos] == ',' && is_digit(line[pos + 1]) &&
           is_digit(line[pos + 2]) && is_digit(line[pos + 3]) &&
           (pos + 4 >= line.size() || !is_digit(line[pos + 4]))) {
        planets = planets * 1000 + uint64_t(line[pos + 1] - '0') * 100 +
                  uint64_t(line[pos + 2] - '0') * 10 + uint64_t(line[pos + 3] - '0');
        if (planets > UINT32_MAX) planets = UINT32_MAX;
        pos += 4;
    }
    return uint32_t(planets);
}

void take_planets(CaptureReader& r, Universe& u, const std::string& line) {
    uint32_t planets = read_planets(line);
    if (planets > MAX_PLANETS) {
        r.reserve_status(1);
        r.status("(%4u)    ** ERROR ** Number of planets, %u, exceeds maximum of %d.  Ignored.\r\n",
                 r.line_number(), planets, int(MAX_PLANETS));
        return;
    }
    // 0 is no count of planets the game allows (or the line does not start with the number);
    // the highest citadel percentage cannot be worked out from it.
    if (planets == 0) {
        r.reserve_status(1);
        r.status("(%4u)    ** ERROR ** Number of planets, 0, is below minimum of 1.  Ignored.\r\n",
                 r.line_number());
        return;
    }
    uint32_t most = ((planets - 1) * 100) / planets;
    size_t sign = line.find('%');
    if (sign == std::string::npos) {
        r.reserve_status(1);
        r.status("(%4u)    ** ERROR ** Unable to find citadel percentage.\r\n", r.line_number());
        return;
    }
    size_t blank = sign == 0 ? std::string::npos : line.rfind(' ', sign - 1);
    size_t pos = blank == std::string::npos ? 0 : blank + 1;
    uint32_t percent = scan_unsigned(line, pos);
    if (percent > most) {
        r.reserve_status(1);
        r.status(
            "(%4u)    ** ERROR ** Citadel percentage, %u%%, exceeds maximum %u%%.  Ignored.\r\n",
            r.line_number(), percent, most);
        return;
    }
    uint32_t citadels = (planets * percent) / 100;
    for (int i = 0; i < 2; ++i)
        if ((citadels * 100) / planets < percent) ++citadels;
    r.reserve_status(1);
    r.status("(%4u)    Number of planets is %u, citadel percentage is %u%% (%u citadels).\r\n",
             r.line_number(), planets, percent, citadels);
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    if (planets != header.planets || citadels != header.citadels) {
        r.reserve_status(1);
        r.status("            Planets changed by %d, citadels changed by %d.\r\n",
                 int(planets) - int(header.planets), int(citadels) - int(header.citadels));
    }
    header.planets = uint8_t(planets);
    header.citadel_pct = uint8_t(percent);
    header.citadels = uint8_t(citadels);
}

void derive_cycle(CaptureReader& r, Universe& u, const Findings& found) {
    DatabaseHeader& header = u.edit_header(CHANGE_OTHER);
    GameDate today = game_date_today();
    GameDate clearing = found.date;
    clearing.year = uint16_t(clearing.year - YEAR_OFFSET);
    clearing = add_days(clearing, 0);  // a day beyond its month (31 April) moves into the next
    if (found.days % CLEARING_CYCLE_DAYS != 0)
        clearing = add_days(clearing, CLEARING_CYCLE_DAYS - found.days % CLEARING_CYCLE_DAYS);
    // In steps of 64 cycles first (a stats date of today's games lies years back on the PC's
    // calendar), then cycle by cycle: the same day as going cycle by cycle all the way.
    const int LEAP = 64 * CLEARING_CYCLE_DAYS;
    while (compare_dates(add_days(clearing, LEAP), today) < 0) clearing = add_days(clearing, LEAP);
    while (compare_dates(clearing, today) < 0) clearing = add_days(clearing, CLEARING_CYCLE_DAYS);
    GameDate stored = header.next_clear;
    if (date_is_set(stored) && compare_dates(stored, clearing) != 0) {
        r.reserve_status(2);
        r.status("          WARNING: The cycle for clearing the busted names are ports\r\n");
        r.status("                   has changed.  Next clearing was %02d/%02d, now %02d/%02d\r\n",
                 int(stored.month), int(stored.day), int(clearing.month), int(clearing.day));
    }
    header.next_clear = clearing;
    if (!date_is_set(header.last_clear)) {
        bool cleared_today = found.days == 0 && compare_dates(clearing, today) <= 0;
        header.last_clear = cleared_today ? clearing : add_days(clearing, -CLEARING_CYCLE_DAYS);
    }
}

}  // namespace

void take_universe_size(CaptureReader& r, Universe& u, uint32_t sectors, uint32_t line) {
    const unsigned had = u.sector_count();
    const SizeResult result = set_universe_size(u, sectors);
    const std::string at = line ? format_text("(%4u)", line) : std::string("      ");
    switch (result.change) {
    case SizeChange::Same: return;
    case SizeChange::Changed:
        r.reserve_status(1);
        r.status("%s    Universe of %u sectors (the database had %u).\r\n", at.c_str(), sectors,
                 had);
        return;
    case SizeChange::OutOfRange:
        r.reserve_status(1);
        r.status(
            "%s    ** ERROR ** A universe of %u sectors is no size the game allows.  Ignored.\r\n",
            at.c_str(), sectors);
        return;
    case SizeChange::WouldLose:
        r.reserve_status(2);
        r.status("%s    ** ERROR ** The game's universe has %u sectors, but the database knows\r\n",
                 at.c_str(), sectors);
        r.status("                      sector %u.  The database keeps its %u sectors.\r\n",
                 unsigned(result.highest_known), had);
        return;
    }
}

Ended game_status(CaptureReader& r, Universe& u) {
    r.reserve_status(1);
    r.status("(%4u)  Found game configuration and status.\r\n", r.line_number());
    u.changed(CHANGE_OTHER);
    Findings found;
    int lines = 0;
    for (;;) {
        if (r.read_next_line() != LineRead::Line) {
            r.reserve_status(1);
            r.status("** ERROR **  Unexpected file error during game status.\r\n");
            return Ended::Failed;
        }
        const std::string& line = r.line();
        if (line.compare(0, 11, "Command [TL") == 0) {
            r.reserve_status(1);
            r.status("(%4u)    End of game status.\r\n", r.line_number());
            break;
        }
        if (++lines > MAX_SCREEN_LINES) {
            r.reserve_status(2);
            r.status("(%4u)    ** ERROR ** Exceeded expected number of lines for game status.\r\n",
                     r.line_number());
            r.status("                      Terminating game status processing.\r\n");
            break;
        }
        if (contains(line, " The StarDock ")) take_stardock(r, u, line);
        if (contains(line, " Ver# ")) take_version(r, u, line);
        // Today's screens say "This is an unregistered copy".
        if (contains(line, " This is a ") || contains(line, " This is an "))
            take_registration(r, u, line);
        if (contains(line, " This game ")) take_days(r, u, line, found);
        if (contains(line, "Stats for ")) take_stats_date(r, u, line, found);
        if (contains(line, " planets exist ")) take_planets(r, u, line);
        if (const uint32_t sectors = said_sector_count(line))
            take_universe_size(r, u, sectors, r.line_number());
    }
    if (found.days_found != found.date_found) {
        r.reserve_status(1);
        r.status("          ** ERROR ** Missing %s.  Maintenance cycle %s\r\n",
                 found.days_found ? "stats date" : "running days",
                 date_is_set(u.header().next_clear) ? "unverified." : "undetermined.");
    }
    if (found.days_found && found.date_found) derive_cycle(r, u, found);
    return Ended::Done;
}
