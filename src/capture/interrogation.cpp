// The computer's interrogation mode: its prompt lines, the sector listing (warps) and the port
// listing (trading data), each a block of one record per sector in ascending order.
//
// Today's game servers list only the sectors and ports the player knows: in today's layout a
// listing may start anywhere and skip sectors without a message, and it ends at the blank
// line or the mode's prompt after it (with the count of records read) instead of at the last
// sector. The old layout keeps its messages for every sector skipped.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "capture/reader.h"
#include "capture/sections.h"
#include "capture/source.h"
#include "database/database.h"
#include "database/universe.h"
#include "platform/bytes.h"

namespace {

const char* const END_COMMAND = ": ENDINTERROG\n";

bool is_mode_line(std::string_view line) {
    return line_is(line, "\n") || line_is(line, ": \n") || line_is(line, ":\n") ||
           line_is(line, ": Invalid interrogation mode\n");
}

bool skipped_in_mode(std::string_view line) {
    return is_mode_line(line) || line.find(" > ") != std::string_view::npos;
}

// In today's layout, the lines that end a listing of the known sectors: the blank line and
// the prompt after it, or the end command right after the last record.
bool ends_partial_listing(std::string_view line) {
    // A record starts with its number: most lines are told apart by a glance.
    size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos || is_digit(line[first])) return false;
    return is_mode_line(line) || line_is(line, END_COMMAND);
}

// A record of another sector than the one expected (see take_sector).
bool take_other_sector(CaptureReader& r, const Database& db, uint32_t found, uint32_t& expected,
                       bool port) {
    if (r.todays_layout() && found > expected && found <= db.sector_count()) {
        expected = found;  // a sector the player does not know yet is not listed
        return true;
    }
    r.reserve_status(2);
    r.status(port ? "(%4u)      ** ERROR ** Sector mismatch. Expected sector %u, found %u\r\n"
                  : "(%4u)      ** ERROR ** Sector mismatch. Expected sector %u, found %u.\r\n",
             r.line_number(), expected, found);
    if (found < expected || found > db.sector_count()) return false;
    r.status("            Continuing with sector %u.\r\n", found);
    expected = found;
    return true;
}

// Checks the sector number of a record against the expected one. Returns false when the
// block must stop; expected becomes the record's sector when the listing skipped ahead. The
// port listing's message has no full stop.
inline bool take_sector(CaptureReader& r, const Database& db, uint32_t found, uint32_t& expected,
                        bool port) {
    if (found == expected) [[likely]]
        return true;
    return take_other_sector(r, db, found, expected, port);
}

// Reads the next record line of a block; false when the input ended, after the block's
// read-failure message unless the user stopped the extraction (the reader said so).
bool next_record(CaptureReader& r, uint32_t sector) {
    if (r.read_next_line() == LineRead::Line) return true;
    if (r.stopped()) return false;
    r.reserve_status(2);
    r.status("** ERROR **  Unexpected file error while processing data.\r\n");
    r.status("             Last sector processed was %u.\r\n", sector);
    return false;
}

// A sector's six warp slots, packed from slot 0 as they are stored, kept in two words with the
// slots' bytes in the record's order (the low bytes of low are slot 0): put together in
// registers, compared and stored whole.
struct PackedWarps {
    uint64_t low = 0;   // slots 0 to 3
    uint32_t high = 0;  // slots 4 and 5
    unsigned count = 0;
    // The warp goes into the next free slot; an empty one (0) takes none.
    void add(uint32_t warp) {
        const unsigned shift = 16 * count;
        low |= count < 4 ? uint64_t(warp) << (shift & 63) : 0;
        high |= count >= 4 ? warp << (shift & 31) : 0;
        count += warp != 0;
    }
};

// Stores a sector's warps, packed from slot 0 (the navigation reads the first warp_count
// slots), with a warning when they differ from the warps stored before.
inline void store_packed_warps(CaptureReader& r, Database& db, uint32_t sector,
                               const PackedWarps& packed) {
    SectorRecord& s = db.sectors[sector];
    uint64_t low;
    uint32_t high;
    std::memcpy(&low, s.warps, 8);
    std::memcpy(&high, s.warps + 4, 4);
    if (s.warp_count != 0 && !(s.flags & SF_NO_WARP_CHECK) &&
        ((low ^ packed.low) | (high ^ packed.high)) != 0) {
        r.reserve_status(1);
        r.status("(%4u)      WARNING: Sector %u warps do not match previous %s data.\r\n",
                 r.line_number(), sector, (s.flags & SF_EXPLORED) ? "explored" : "unexplored");
    }
    std::memcpy(s.warps, &packed.low, 8);
    std::memcpy(s.warps + 4, &packed.high, 4);
    s.warp_count = uint8_t(packed.count);
    s.flags |= SF_EXPLORED;
}

void store_warps(CaptureReader& r, Database& db, uint32_t sector, const uint16_t (&read)[6]) {
    PackedWarps packed;
    for (int k = 0; k < 6; ++k) packed.add(read[k]);
    store_packed_warps(r, db, sector, packed);
}

// A sector whose record's first slot is empty: an explored one becomes unexplored.
void take_no_warps(CaptureReader& r, Database& db, uint32_t sector) {
    SectorRecord& s = db.sectors[sector];
    if (s.flags & SF_EXPLORED) {
        r.reserve_status(1);
        r.status("(%4u)      WARNING: No warps for explored sector %u. Setting unexplored.\r\n",
                 r.line_number(), sector);
        s.flags &= uint16_t(~SF_EXPLORED);
    }
}

// What became of a record.
enum class Record : uint8_t { Taken, Invalid, Stopped };

// The warps read for a sector, in its record's slots: stored, or none at all.
void take_warps(CaptureReader& r, Database& db, uint32_t sector, const uint16_t (&warps)[6]) {
    if (warps[0] != 0) store_warps(r, db, sector, warps);
    else take_no_warps(r, db, sector);
}

// The numbers of a sector record in one pass over it, which also tests its characters: false
// at any character other than a digit, a blank or the line end. A number too large for 32
// bits reads as the largest 32-bit value.
bool record_numbers(std::string_view line, uint32_t* numbers, int& count, int room) {
    const char* p = line.data();  // the NUL after the text stops every loop below
    const char* end = p + line.size();
    count = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (is_digit(*p)) {
            const char* first = p;
            uint32_t value = unsigned(*p++ - '0');
            while (is_digit(*p)) value = value * 10 + unsigned(*p++ - '0');
            if (p - first > 9) {  // may have wrapped: read again, saturating
                const char* again = first;
                uint64_t wide = read_digits(again);
                value = wide > UINT32_MAX ? UINT32_MAX : uint32_t(wide);
            }
            if (count < room) numbers[count++] = value;
        } else if (*p == '\n') {
            ++p;
        } else {
            return p == end;  // the end, or a character a record may not hold
        }
    }
}

// The number at p of up to most digits, moved past; false without digits or with more, which
// the general reading takes (the value of a longer number may have wrapped). Works on copies,
// so the loop keeps them in registers.
bool plain_number(const char*& p, uint32_t& value, int most) {
    const char* q = p;
    uint32_t v = 0;
    for (unsigned d; (d = unsigned(*q - '0')) <= 9; ++q) v = v * 10 + d;
    if (q == p || q - p > most) return false;
    p = q;
    value = v;
    return true;
}

// What a record of the port listing gives for its three products.
struct PortData {
    uint16_t quantity[3];
    uint8_t percent[3];
    uint16_t sells = 0;  // SF_SELLS_ bits: the mark before the product was a blank
};

// What a plain record gives, read in one pass: the sector listing's numbers (the sector, then
// its warps), or the port listing's sector (numbers[0]) and, when has_data, its products.
struct PlainRecord {
    uint32_t numbers[7];
    int count = 0;
    bool has_data = false;
    PortData data;
};

// The numbers of a sector record as most are: a complete line of blanks and at most seven
// numbers of up to five digits, none above the universe's sectors. Returns the end of the line (after
// its "\n"), or nullptr for any other line, which the general reading takes (with its
// messages). The text ends with a NUL.
inline const char* plain_sector_record(const char* p, uint32_t sectors, PlainRecord& record) {
    int n = 0;  // the NUL after the text stops every loop below
    for (;;) {
        while (*p == ' ') ++p;
        if (!is_digit(*p)) break;
        uint32_t value;
        if (n == 7 || !plain_number(p, value, 5) || value > sectors) return nullptr;
        record.numbers[n++] = value;
    }
    record.count = n;
    return n > 0 && *p == '\n' ? p + 1 : nullptr;
}

// The game writes its listings in fixed columns: a sector record as "%4u" and "%5u" for each
// warp, a port record as "%4u" and " %c%6u %3u%%" for each product. The readers below tell a
// record laid out so by the masks of its bytes (digits, blanks, marks), compared with the
// columns' masks at once, and take its numbers a column at a time, a word each; they leave any
// other record to the plain readers, and where they take one, they read what those would.
// They read up to 48 bytes from the record's start, past the NUL after the text (AHEAD_SLACK).

// A column of a record in a word, its first character in the lowest byte.
template <typename Word>
Word load_column(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The value of a column of blanks and digits, the blanks counting as 0.
inline uint32_t column_value(uint32_t w) {
    w &= 0x0F0F0F0F;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF;  // two digits in each half
    return (w * 100 + (w >> 16)) & 0xFFFF;
}
inline uint32_t column_value(uint64_t w) {
    w &= 0x0F0F0F0F0F0F0F0F;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFF;
    return uint32_t((w * 10000 + (w >> 32)) & 0xFFFFFFFF);
}

constexpr uint64_t bit(unsigned at) { return uint64_t(1) << at; }
constexpr uint64_t below(unsigned at) { return bit(at) - 1; }

// The last digits of the numbers whose columns end where their mask has a digit and the next
// byte is none: a number written to its width (blanks, then digits) has its only one in its
// last column.
inline uint64_t last_digits(uint64_t digits) { return digits & ~(digits >> 1); }

// For a sector record in the game's columns with its line end at column i, SECTOR_ENDS[i] has
// the last columns of its numbers (3, 8, ... i - 1); 0 for a line end where no such record has
// it.
constexpr std::array<uint64_t, 48> SECTOR_ENDS = [] {
    std::array<uint64_t, 48> ends{};
    for (unsigned end = 4; end <= 34; end += 5)
        for (unsigned at = 3; at < end; at += 5) ends[end] |= bit(at);
    return ends;
}();

// A sector record in the game's columns, read as plain_sector_record reads it: the sector and
// up to six warps of up to four digits each, none above the universe's sectors. Returns the
// end of the line, or nullptr for any other line.
inline const char* fixed_sector_record(const char* p, uint32_t sectors, PlainRecord& record) {
    auto m = byte_masks<2, '\n'>(p);
    if (m.marks[0] == 0) {  // a record of six warps is longer than 32 bytes
        const auto more = byte_masks<1, '\n'>(p + 32);
        m.digits |= more.digits << 32;
        m.blanks |= more.blanks << 32;
        m.marks[0] = more.marks[0] << 32;
        if (m.marks[0] == 0) return nullptr;
    }
    const unsigned end = unsigned(std::countr_zero(m.marks[0]));
    const uint64_t columns = below(end);
    if (SECTOR_ENDS[end] == 0 || ((m.digits | m.blanks) & columns) != columns ||
        (last_digits(m.digits) & columns) != SECTOR_ENDS[end])
        return nullptr;
    const int n = int(end + 1) / 5;
    uint32_t highest = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t value = column_value(load_column<uint32_t>(p + 5 * k));
        record.numbers[k] = value;
        highest = std::max(highest, value);
    }
    if (highest > sectors) return nullptr;
    record.count = n;
    return p + end + 1;
}

// The columns of a port record with its products: the sector, then for each product a blank,
// its mark, the quantity in six columns, a blank, the percentage in three and its "%".
struct PortColumns {
    uint64_t numbers = 0xF;  // blanks or digits
    uint64_t last = bit(3);  // the numbers' last columns
    uint64_t blanks = 0;
    uint64_t marks = 0;
    uint64_t percents = 0;
};
constexpr unsigned PORT_LINE = 43;  // the columns before the line end
constexpr PortColumns PORT_COLUMNS = [] {
    PortColumns c;
    for (unsigned at = 4; at < PORT_LINE; at += 13) {
        c.blanks |= bit(at) | bit(at + 8);
        c.marks |= bit(at + 1);
        c.numbers |= (below(at + 8) & ~below(at + 2)) | (below(at + 12) & ~below(at + 9));
        c.last |= bit(at + 7) | bit(at + 11);
        c.percents |= bit(at + 12);
    }
    return c;
}();

// A port record in the game's columns, read as plain_port_record reads it: the sector alone,
// or with three products, each a blank, its mark (a blank when the port sells it, "-" when it
// buys), the quantity in six columns, a blank and the percentage in three with its "%".
// Returns the end of the line, or nullptr for any other line.
inline const char* fixed_port_record(const char* p, uint32_t /*sectors*/, PlainRecord& record) {
    auto m = byte_masks<1, '\n', '-', '%'>(p);
    uint64_t& ends = m.marks[0];
    uint64_t& minus = m.marks[1];
    uint64_t& percents = m.marks[2];
    if (ends & 0xFFFF) {  // the sector alone
        if ((ends & below(5)) != bit(4) || ((m.digits | m.blanks) & 0xF) != 0xF ||
            (last_digits(m.digits) & 0xF) != bit(3))
            return nullptr;
        record.numbers[0] = column_value(load_column<uint32_t>(p));
        record.has_data = false;
        return p + 5;
    }
    const auto more = byte_masks<2, '\n', '-', '%'>(p + 16);
    m.digits |= more.digits << 16;
    m.blanks |= more.blanks << 16;
    ends |= more.marks[0] << 16;
    minus |= more.marks[1] << 16;
    percents |= more.marks[2] << 16;
    const PortColumns& c = PORT_COLUMNS;
    const uint64_t columns = below(PORT_LINE);
    if ((ends & below(PORT_LINE + 1)) != bit(PORT_LINE) || (percents & columns) != c.percents ||
        (m.blanks & c.blanks) != c.blanks || ((m.blanks | minus) & c.marks) != c.marks ||
        ((m.digits | m.blanks) & c.numbers) != c.numbers ||
        (last_digits(m.digits) & columns) != c.last)
        return nullptr;
    record.numbers[0] = column_value(load_column<uint32_t>(p));
    record.has_data = true;
    PortData& data = record.data;
    unsigned sells = 0;
    for (unsigned product = 0, at = 4; product < 3; ++product, at += 13) {
        sells |= unsigned(m.blanks >> (at + 1) & 1) << product;
        const uint64_t quantity = load_column<uint64_t>(p + at) & ~uint64_t(0xFFFF);
        data.quantity[product] = uint16_t(std::min<uint32_t>(column_value(quantity), 65535));
        const uint32_t percent = column_value(load_column<uint32_t>(p + at + 8));
        data.percent[product] = uint8_t(std::min<uint32_t>(percent, 255));
    }
    data.sells = uint16_t(sells);
    return p + PORT_LINE + 1;
}

// A plain record of the sector listing, taken (expected is the sector it should be). No number
// is above the universe's sectors: the warps go into their slots as read, packed as they are stored.
inline Record take_plain_sector(CaptureReader& r, Database& db, const PlainRecord& record,
                                uint32_t& expected) {
    if (!take_sector(r, db, record.numbers[0], expected, false)) return Record::Stopped;
    if (record.count < 2 || record.numbers[1] == 0) {  // the first slot empty: no warps
        take_no_warps(r, db, expected);
        return Record::Taken;
    }
    PackedWarps packed;
    for (int k = 1; k < record.count; ++k) packed.add(record.numbers[k]);
    store_packed_warps(r, db, expected, packed);
    return Record::Taken;
}

// One record of the sector listing (expected is the sector it should be).
Record sector_record(CaptureReader& r, Database& db, std::string_view line, uint32_t& expected) {
    PlainRecord plain;
    if (plain_sector_record(line.data(), db.sector_count(), plain) == line.data() + line.size())
        return take_plain_sector(r, db, plain, expected);
    int count = 0;
    uint32_t numbers[CAPTURE_PIECE / 2 + 1];
    if (!record_numbers(line, numbers, count, int(std::size(numbers)))) return Record::Invalid;
    if (!take_sector(r, db, count > 0 ? numbers[0] : 0, expected, false)) return Record::Stopped;
    const uint32_t n = expected;
    uint16_t warps[6] = {0, 0, 0, 0, 0, 0};
    int next = 1;
    for (int slot = 0; slot < 6;) {
        uint32_t value = next < count ? numbers[next++] : 0;  // a missing number reads as 0
        if (value > db.sector_count()) {
            r.reserve_status(1);
            r.status("(%4u)      ** ERROR ** Sector %u has invalid warp %u.  Warp ignored.\r\n",
                     r.line_number(), n, value);
            continue;  // the slot takes the next number
        }
        warps[slot++] = uint16_t(value);
    }
    take_warps(r, db, n, warps);
    return Record::Taken;
}

// A number of the port listing: blanks skipped, an optional minus, digits; the line end is
// never passed, so pos stays where the number was expected.
int32_t port_number(std::string_view line, size_t& pos) {
    const char* text = line.data();            // ends with its NUL, which no test below takes
    if (pos > line.size()) pos = line.size();  // never past the NUL
    size_t p = pos;
    while (text[p] == ' ') ++p;
    bool negative = text[p] == '-' && is_digit(text[p + 1]);
    size_t digits = p + (negative ? 1 : 0);
    if (!is_digit(text[digits])) {
        pos = p;  // no number: where it was expected
        return 0;
    }
    const char* q = text + digits;
    uint64_t value = read_digits(q);
    pos = size_t(q - text);
    if (value > uint64_t(INT32_MAX) + (negative ? 1 : 0)) return negative ? INT32_MIN : INT32_MAX;
    return negative ? int32_t(-int64_t(value)) : int32_t(value);
}

// Clamps a number of the port listing to what its field can hold.
uint16_t as_quantity(int32_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }
uint8_t as_percent(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// A record without port data: the sector number alone, or followed by a single 0.
bool no_port_data(std::string_view line, size_t pos) {
    if (pos >= line.size() || line.compare(pos, std::string_view::npos, "\n") == 0) return true;
    size_t p = pos;
    while (p < line.size() && line[p] == ' ') ++p;
    if (p >= line.size() || !is_digit(line[p])) return false;
    size_t q = p;
    int32_t value = scan_signed(line, q);
    return value == 0 && line.compare(q, std::string_view::npos, "\n") == 0;
}

const uint8_t CLASS_OF_MASK[8] = {8, 3, 2, 4, 1, 5, 6, 7};

// The allowed characters of a port record.
constexpr CharSet PORT_CHARS("-0123456789% \n");

// A port record as most are, read in one pass that also tests its characters: a complete
// line of the sector number alone or followed by a single 0 (has_data false), or of the sector and three products, each
// a filler, its mark, the quantity and the percentage with its "%", with no minus sign, no
// number missing and none of ten or more digits. Returns the end of the line (after its "\n"),
// or nullptr for any other line, which the general reading takes (with its messages). The
// text ends with a NUL.
inline const char* plain_port_record(const char* p, uint32_t /*sectors*/, PlainRecord& record) {
    while (*p == ' ') ++p;  // the NUL after the text stops every loop below
    if (!plain_number(p, record.numbers[0], 9)) return nullptr;
    record.has_data = *p != '\n';
    if (!record.has_data) return p + 1;  // the line ends after the number
    // The number followed by a single 0 (of at most ten digits, which reads as 0): no port
    // data either.
    const char* zero = p;
    while (*zero == ' ') ++zero;
    const char* digits = zero;
    while (*zero == '0') ++zero;
    if (zero > digits && zero - digits <= 10 && *zero == '\n') {
        record.has_data = false;
        return zero + 1;
    }
    PortData& data = record.data;
    data.sells = 0;
    for (int product = 0; product < 3; ++product) {
        char filler = *p++;
        if (filler == '\n' || !PORT_CHARS.allowed[static_cast<unsigned char>(filler)])
            return nullptr;
        char mark = *p++;
        if (mark == '\n' || !PORT_CHARS.allowed[static_cast<unsigned char>(mark)]) return nullptr;
        if (mark == ' ') data.sells |= uint16_t(1 << product);
        uint32_t quantity, percent;
        while (*p == ' ') ++p;
        if (!plain_number(p, quantity, 9)) return nullptr;
        while (*p == ' ') ++p;
        if (!plain_number(p, percent, 9) || *p++ != '%') return nullptr;
        data.quantity[product] = uint16_t(std::min<uint32_t>(quantity, 65535));
        data.percent[product] = uint8_t(std::min<uint32_t>(percent, 255));
    }
    while (PORT_CHARS.allowed[static_cast<unsigned char>(*p)] && *p != '\n') ++p;
    return *p == '\n' ? p + 1 : nullptr;
}

// A record without port data: a known port becomes unknown.
void take_no_port(CaptureReader& r, SectorRecord& s, uint32_t sector) {
    if ((s.flags & SF_PORT_KNOWN) && s.port_class != 0) {
        r.reserve_status(1);
        r.status("(%4u)      WARNING: No info for known port in sector %u. Setting unknown.\r\n",
                 r.line_number(), sector);
        s.flags &= uint16_t(~SF_PORT_KNOWN);
    }
}

// A record's complete port data: the port's class from what it sells, its quantities and
// percentages.
inline void take_port(CaptureReader& r, SectorRecord& s, uint32_t sector, const PortData& data) {
    uint16_t flags = s.flags;
    uint8_t port_class = CLASS_OF_MASK[data.sells];
    if (port_class == 8 && (flags & SF_STARDOCK)) port_class = 9;
    if ((flags & SF_PORT) && s.port_class != port_class) {
        r.reserve_status(1);
        r.status(
            "(%4u)      WARNING: Sector %u port class %d does not match previous class %d.\r\n",
            r.line_number(), sector, int(port_class), int(s.port_class));
    }
    s.port_class = port_class;
    s.fuel_qty = data.quantity[0];
    s.organics_qty = data.quantity[1];
    s.equipment_qty = data.quantity[2];
    s.fuel_pct = data.percent[0];
    s.organics_pct = data.percent[1];
    s.equipment_pct = data.percent[2];
    uint16_t sell_bits = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
    s.flags = uint16_t((flags & ~sell_bits) | data.sells | SF_PORT_KNOWN | SF_PORT);
}

// A plain record of the port listing, taken (expected is the sector it should be).
inline Record take_plain_port(CaptureReader& r, Database& db, const PlainRecord& record,
                              uint32_t& expected) {
    if (!take_sector(r, db, record.numbers[0], expected, true)) return Record::Stopped;
    SectorRecord& s = db.sectors[expected];
    if (record.has_data) take_port(r, s, expected, record.data);
    else take_no_port(r, s, expected);
    return Record::Taken;
}

// One record of the port listing (expected is the sector it should be).
Record port_record(CaptureReader& r, Database& db, std::string_view line, uint32_t& expected) {
    PlainRecord plain;
    if (plain_port_record(line.data(), db.sector_count(), plain) == line.data() + line.size())
        return take_plain_port(r, db, plain, expected);
    PortData data;
    if (!only_chars(line, PORT_CHARS)) return Record::Invalid;
    size_t pos = 0;
    if (!take_sector(r, db, scan_unsigned(line, pos), expected, true)) return Record::Stopped;
    const uint32_t n = expected;
    SectorRecord& s = db.sectors[n];
    if (no_port_data(line, pos)) {
        take_no_port(r, s, n);
        return Record::Taken;
    }
    data = PortData{};  // nothing of what the reading above took
    for (int product = 0; product < 3; ++product) {
        // The filler and the mark; a line that ends before them leaves pos at its end.
        if (pos < line.size()) ++pos;
        char mark = pos < line.size() ? line[pos] : '\0';
        if (pos < line.size()) ++pos;
        if (mark == ' ') data.sells |= uint16_t(1 << product);
        data.quantity[product] = as_quantity(port_number(line, pos));
        data.percent[product] = as_percent(port_number(line, pos));
        if (pos < line.size() && line[pos] == '%') {
            ++pos;
            continue;
        }
        r.reserve_status(2);
        if (pos < line.size() && line[pos] != '\n')
            r.status(
                "(%4u)      ** ERROR ** Expected '%%' at character position %d but found '%c'.\r\n",
                r.line_number(), int(pos), line[pos]);
        else
            r.status(
                "(%4u)      ** ERROR ** Expected '%%' at character position %d but found the end of the line.\r\n",
                r.line_number(), int(std::min(pos, line.size())));
        r.status("                        Ignoring port data for sector %u.\r\n", n);
        return Record::Taken;
    }
    take_port(r, s, n, data);
    return Record::Taken;
}

// What tells the two listings apart; the framing of a block is the same for both.
struct BlockKind {
    const char* processing;  // the block's first status line
    const char* invalid;     // the message for a record with a character it may not hold
    unsigned kinds;          // what its records change
    Record (*record)(CaptureReader& r, Database& db, std::string_view line, uint32_t& expected);
    // The quick readings of a plain record (see read_plain_ahead): in the game's columns, and
    // any other; and its taking.
    const char* (*fixed)(const char* text, uint32_t sectors, PlainRecord& record);
    const char* (*plain)(const char* text, uint32_t sectors, PlainRecord& record);
    Record (*take_plain)(CaptureReader& r, Database& db, const PlainRecord& record,
                         uint32_t& expected);
    const char* complete;
    const char* listed;  // the end of a listing of the known sectors, with its count
    const char* terminating;
};

constexpr BlockKind SECTOR_BLOCK{
    "(%4u)    Processing sector data.\r\n",
    "(%4u)      ** ERROR ** Invalid characters in sector record.\r\n",
    CHANGE_WARPS,
    sector_record,
    fixed_sector_record,
    plain_sector_record,
    take_plain_sector,
    "(%4u)      Sector processing complete.\r\n",
    "(%4u)      Sector processing complete.  %u sectors listed.\r\n",
    "            Terminating processing of sector data due to error.\r\n",
};

constexpr BlockKind PORT_BLOCK{
    "(%4u)    Processing port data.\r\n",
    "(%4u)      ** ERROR ** Invalid characters in port record.\r\n",
    CHANGE_PORTS,
    port_record,
    fixed_port_record,
    plain_port_record,
    take_plain_port,
    "(%4u)      Port processing complete.\r\n",
    "(%4u)      Port processing complete.  %u ports listed.\r\n",
    "            Terminating processing of port data due to errors.\r\n",
};

// Reads the next record when it is plain and the reader can hand it out where the line source
// holds it, without a reader call per line: most records of a long listing. False when
// read_next_line must read the next line (a chat line, anything not plain, a line that goes on
// over the end of the source's read block, or when the keyboard is due to be looked at).
template <const BlockKind& kind>
bool read_plain_ahead(CaptureReader& r, uint32_t sectors, PlainRecord& record) {
    const char* text = r.text_ahead();
    if (!text) return false;
    const char* end = kind.fixed(text, sectors, record);  // no longer than a piece
    if (!end) {
        end = kind.plain(text, sectors, record);
        if (!end || size_t(end - text) > CAPTURE_PIECE) return false;
    }
    r.take_line_ahead(size_t(end - text));
    return true;
}

// A block of one record per sector in ascending order, from its first record (the current
// line) to the universe's last sector or the first record it rejects. One for each kind, so
// the readers and takers of its plain records are part of its loop.
template <const BlockKind& kind>
Ended run_block(CaptureReader& r, Universe& u) {
    r.reserve_status(1);
    r.status(kind.processing, r.line_number());
    // The block writes its records straight into the image: its kind of data is counted once.
    Database& db = u.edit_image(kind.kinds);
    uint32_t n = 1;
    uint32_t listed = 0;
    bool stopped = false;
    bool partial = r.todays_layout();
    PlainRecord ahead;  // the current record, when read_plain_ahead read it
    bool read_ahead = false;
    const uint32_t sectors = db.sector_count();
    for (; n <= sectors; ++n) {
        Record taken;
        if (read_ahead) {
            taken = kind.take_plain(r, db, ahead, n);  // a plain record ends no listing
        } else {
            std::string_view line = r.text();
            if (partial && ends_partial_listing(line)) {
                r.keep_line();  // the mode reads it: a prompt, or the end command
                break;
            }
            taken = kind.record(r, db, line, n);
        }
        if (taken == Record::Invalid) {
            r.reserve_status(1);
            r.status(kind.invalid, r.line_number());
        }
        if (taken != Record::Taken) {
            stopped = true;
            break;
        }
        ++listed;
        if (n < sectors) {
            read_ahead = read_plain_ahead<kind>(r, sectors, ahead);
            if (!read_ahead && !next_record(r, n))
                return r.stopped() ? Ended::Stopped : Ended::Failed;
        }
    }
    if (!stopped && partial) {
        r.reserve_status(1);
        r.status(kind.listed, r.line_number(), listed);
    } else if (!stopped) {
        r.reserve_status(1);
        r.status(kind.complete, r.line_number());
    } else {
        r.reserve_status(2);
        r.status("%s", kind.terminating);
        r.status("              Last sector processed was %u.\r\n", n - 1);
    }
    return Ended::Done;
}

// True when the record reads as a port that buys fuel ore: after the sector, blanks, a "-"
// and a blank, then the quantity and the percentage with its "%".
bool buys_fuel_ore(std::string_view line) {
    size_t pos = 0;
    scan_unsigned(line, pos);
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos + 1 >= line.size() || line[pos] != '-' || line[pos + 1] != ' ') return false;
    pos += 1;
    port_number(line, pos);
    size_t before = pos;
    port_number(line, pos);
    return pos > before && pos < line.size() && line[pos] == '%';
}

}  // namespace

Ended interrogation_section(CaptureReader& r, Universe& u) {
    if (line_ends_with(r.text(), END_COMMAND)) return Ended::Done;
    // Today's computer prompt shows for every use of the computer: in today's layout the mode
    // is reported only once a line of it follows, and a line that is not of the mode is left
    // for the extraction (it may be the title of the next screen).
    const bool todays = r.todays_layout();
    const uint32_t marker_line = r.line_number();
    bool announced = false;
    auto announce = [&] {
        if (announced) return;
        announced = true;
        r.reserve_status(1);
        r.status("(%4u)  Found computer interrogation mode.\r\n", marker_line);
    };
    if (!todays) announce();
    for (;;) {
        if (r.read_next_line() != LineRead::Line) {
            if (!announced) return Ended::Failed;
            r.reserve_status(1);
            r.status("** ERROR **  Unexpected file error during interrogation mode data.\r\n");
            return Ended::Failed;
        }
        std::string_view line = r.text();
        if (skipped_in_mode(line)) {
            if (!line_is(line, "\n")) announce();
            continue;
        }
        size_t pos = 0;
        uint32_t a = scan_unsigned(line, pos);
        int32_t b = scan_signed(line, pos);
        if (a == 0 || a > u.sector_count()) {
            if (line_is(line, END_COMMAND)) {
                announce();
                r.reserve_status(1);
                r.status("(%4u)    End of computer interrogation mode.\r\n", r.line_number());
                return Ended::Done;
            }
            if (announced) {
                r.reserve_status(2);
                r.status("(%4u)    ** ERROR ** Unrecognized line while in interrogation mode.\r\n",
                         r.line_number());
                r.status("                      Terminating interrogation mode processing.\r\n");
            }
            if (todays) r.keep_line();
            return Ended::Done;
        }
        bool port;
        if (a == 1) {
            port = b == 0;
        } else if (b == 0) {
            // A port that buys fuel ore: "   2 - 2520 100% ...", whose "-" reads as no number.
            if (!buys_fuel_ore(line)) continue;
            port = true;
        } else {
            scan_signed(line, pos);
            port = pos < line.size() && line[pos] == '%';
        }
        announce();
        if (const Ended ended = port ? run_block<PORT_BLOCK>(r, u) : run_block<SECTOR_BLOCK>(r, u);
            ended != Ended::Done)
            return ended;
    }
}
