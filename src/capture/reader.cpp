#include "capture/reader.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capture/source.h"
#include "database/database.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

std::string Line;
uint32_t LineNumber = 0;
uint32_t PendingIncrement = 1;
bool InputEnded = false;
unsigned PiecesSinceLook = 0;

bool is_space(char c) { return c == ' ' || unsigned(c - '\t') <= 4; }  // blank, \t \n \v \f \r

}  // namespace

const std::string& capture_line() { return Line; }
uint32_t capture_line_number() { return LineNumber; }
bool capture_input_ended() { return InputEnded; }

void reader_reset() {
    Line.clear();
    Line.reserve(CAPTURE_PIECE + 1);
    LineNumber = 0;
    PendingIncrement = 1;
    InputEnded = false;
    PiecesSinceLook = 0;
    restart_page(0);
}

int read_next_line() {
    LineNumber += PendingIncrement;
    PendingIncrement = 0;
    // ESC stops a long extraction between two pieces, as the end of the file would; what was
    // read so far is kept. The keyboard is looked at every few thousand pieces, which costs
    // nothing beside the reading.
    if (++PiecesSinceLook == 4096) {
        PiecesSinceLook = 0;
        if (escape_waiting()) {
            Line.clear();
            InputEnded = true;
            reserve_lines(1);
            status("(%4u)  Extraction stopped by ESC.\r\n", LineNumber);
            return -1;
        }
    }
    int result = CapturePieceReader(Line);
    if (result != 0) {
        Line.clear();
        InputEnded = true;
        reserve_lines(1);
        if (result < 0) {
            status("(%4u)  END OF FILE\r\n", LineNumber);
            return -1;
        }
        status("(%4u)  ** ERROR ** An error occurred while reading the file.\r\n", LineNumber);
        return 1;
    }
    if (!Line.empty() && Line.back() == '\n') PendingIncrement = 1;
    return 0;
}

void status(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    report_write(text);
}

bool next_sector_in_order(uint32_t sector, uint32_t previous) {
    if (sector < previous) {
        reserve_lines(1);
        status("(%4u)    ** ERROR ** Sector %u is less than previous sector %u.\r\n",
               capture_line_number(), sector, previous);
        return false;
    }
    if (sector == 0 || sector > SECTOR_COUNT) {
        reserve_lines(1);
        status("(%4u)    ** ERROR ** Invalid sector %u.\r\n", capture_line_number(), sector);
        return false;
    }
    return true;
}

// The number readers and the character test rely on the NUL that ends every std::string's
// text: it is neither a blank nor a digit nor in any character set, so the loops stop there
// without counting.

namespace {

// Reads the digits at p; saturates at the 32-bit limit (a value needing more never wraps).
uint64_t read_digits(const char*& p) {
    const char* first = p;
    uint64_t value = 0;
    while (unsigned(*p - '0') <= 9 && p - first < 19) value = value * 10 + unsigned(*p++ - '0');
    while (unsigned(*p - '0') <= 9) ++p;
    return p - first > 10 ? uint64_t(UINT32_MAX) + 1 : value;
}

}  // namespace

uint32_t scan_unsigned(const std::string& line, size_t& pos) {
    if (pos > line.size()) pos = line.size();
    const char* p = line.c_str() + pos;
    while (is_space(*p)) ++p;
    uint64_t value = read_digits(p);
    pos = size_t(p - line.c_str());
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

int32_t scan_signed(const std::string& line, size_t& pos) {
    if (pos > line.size()) pos = line.size();
    const char* p = line.c_str() + pos;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        if (unsigned(p[1] - '0') > 9) return 0;  // a sign without digits is no number
        negative = *p++ == '-';
    }
    uint64_t value = read_digits(p);
    pos = size_t(p - line.c_str());
    if (negative) return value > uint64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-int64_t(value));
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

CharSet::CharSet(const char* chars) {
    for (const char* c = chars; *c; ++c) allowed[static_cast<unsigned char>(*c)] = true;
}

bool only_chars(const std::string& line, const CharSet& set) {
    const char* p = line.c_str();
    while (set.allowed[static_cast<unsigned char>(*p)]) ++p;
    return p == line.c_str() + line.size();  // stopped at the end, not at a stray character
}
