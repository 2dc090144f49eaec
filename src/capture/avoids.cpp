// The game's list of avoided sectors: after a few blank lines, either the answer that nothing
// is avoided or all avoided sectors in ascending order on one line, which may be far longer
// than a piece of the reader. The list makes the SF_AVOID flags equal to it.
//
// Today's terminal programs pad lines with blanks and wrap a long list over several lines:
// blanks before a line end end the line, and a line after it that holds only numbers, the
// first above the last one read, goes on with the list.
#include "capture/reader.h"
#include "capture/sections.h"
#include "database/database.h"
#include "database/universe.h"

namespace {

const char* const NONE_AVOIDED = "No Sectors are currently being avoided.\n";
const int BLANK_LINES = 3;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

Ended read_failed(CaptureReader& r) {
    r.reserve_status(1);
    r.status("** ERROR **  Unexpected file error while reading avoids.\r\n");
    return Ended::Failed;
}

// A cursor over the list line that reads on into the next piece when the current one is
// used up, so a number cut at a piece boundary is read whole, however many blanks precede it.
struct ListCursor {
    CaptureReader& r;
    size_t pos = 0;

    // The character at the cursor; false after a failed read.
    bool peek(char& c) {
        while (pos >= r.text().size()) {
            if (r.read_next_line() != LineRead::Line) return false;
            pos = 0;
        }
        c = r.text()[pos];
        return true;
    }

    // Skips blanks; false after a failed read. c is the character after them.
    bool skip_blanks(char& c) {
        if (!peek(c)) return false;
        while (is_blank(c)) {
            ++pos;
            if (!peek(c)) return false;
        }
        return true;
    }

    // The next number, blanks skipped; no digits read as 0. The value saturates, so a number
    // too large for any sector is never taken for a small one.
    bool number(uint32_t& value) {
        char c;
        if (!peek(c)) return false;
        while (is_blank(c)) {
            ++pos;
            if (!peek(c)) return false;
        }
        uint64_t n = 0;
        while (is_digit(c)) {
            n = n * 10 + uint64_t(c - '0');
            if (n > UINT32_MAX) n = UINT32_MAX;
            ++pos;
            if (!peek(c)) return false;
        }
        value = uint32_t(n);
        return true;
    }
};

void set_avoid(Database& db, uint32_t sector, bool avoided) {
    SectorRecord& s = db.sectors[sector];
    s.flags = avoided ? uint16_t(s.flags | SF_AVOID) : uint16_t(s.flags & ~SF_AVOID);
}

// After a list line: true when the next line goes on with the list (only digits and blanks,
// its first number above previous); otherwise that line is left for the extraction.
bool list_goes_on(CaptureReader& r, uint32_t previous) {
    if (r.read_next_line_quietly() != LineRead::Line) return false;
    std::string_view line = r.text();
    static constexpr CharSet LIST_CHARS("0123456789 \t\n");
    size_t pos = 0;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    bool goes_on = only_chars(line, LIST_CHARS) && pos < line.size() && is_digit(line[pos]) &&
                   scan_unsigned(line, pos) > previous;
    if (!goes_on) r.keep_line();
    return goes_on;
}

}  // namespace

Ended avoid_list(CaptureReader& r, Universe& u) {
    r.reserve_status(1);
    r.status("(%4u)  Found avoid sectors.\r\n", r.line_number());
    // The list sets or clears the avoid flag of every sector up to its end.
    Database& db = u.edit_image(CHANGE_AVOIDS);
    for (int reads = 0; reads < BLANK_LINES; ++reads) {
        if (r.read_next_line() != LineRead::Line) return read_failed(r);
        std::string_view line = r.text();
        if (!line.empty() && line[0] != '\n') break;
    }
    ListCursor cursor{r};
    uint32_t previous = 0;
    int found = 0;
    bool stopped = false;
    uint32_t list_line = r.line_number();  // where the list ended, for its summary
    for (;;) {
        bool end = false;
        uint32_t sector = 0;
        char c;
        if (line_is(r.text(), NONE_AVOIDED)) {
            r.reserve_status(1);
            r.status("(%4u)    No sectors being avoided.\r\n", r.line_number());
            end = true;
        } else if (!cursor.skip_blanks(c)) {
            return read_failed(r);
        } else if (c == '\n') {
            list_line = r.line_number();
            if (found > 0 && list_goes_on(r, previous)) {
                cursor.pos = 0;
                continue;
            }
            end = true;
        } else {
            if (!cursor.number(sector)) return read_failed(r);
            // A 0 with nothing before it (the list does not start with a number) names no
            // sector, and the cursor would not move past it.
            if (!r.next_sector_in_order(sector, previous, db.sector_count())) {
                stopped = true;
                break;
            }
        }
        uint32_t last = end ? uint32_t(db.sector_count()) + 1 : sector;
        for (uint32_t k = previous + 1; k < last; ++k) set_avoid(db, k, false);
        if (end) break;
        set_avoid(db, sector, true);
        ++found;
        previous = sector;
    }
    r.reserve_status(1);
    if (stopped) r.status("                       Terminating avoid processing.\r\n");
    else if (found > 0) r.status("(%4u)    Avoid list.  Found %d avoids.\r\n", list_line, found);
    return Ended::Done;
}
