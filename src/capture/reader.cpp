#include "capture/reader.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capture/source.h"
#include "shell/prompts.h"
#include "shell/report.h"
#include "shell/startup.h"

namespace {

std::string Line;
uint32_t LineNumber = 0;
uint32_t PendingIncrement = 1;
bool InputEnded = false;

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
    LinesOnPage = 0;
}

int read_next_line() {
    LineNumber += PendingIncrement;
    PendingIncrement = 0;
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

void reserve_lines(int n) {
    if (LinesOnPage + n > int(ScreenRows) - 2) {
        pause_to_continue();
        LinesOnPage = 0;
    }
    LinesOnPage += n;
}

void status(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    report_write(text);
}

uint32_t scan_unsigned(const std::string& line, size_t& pos) {
    const char* p = line.data() + pos;
    const char* end = line.data() + line.size();
    while (p < end && is_space(*p)) ++p;
    uint64_t value = 0;
    while (p < end && unsigned(*p - '0') <= 9) {
        value = value * 10 + unsigned(*p - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
        ++p;
    }
    pos = size_t(p - line.data());
    return uint32_t(value);
}

int32_t scan_signed(const std::string& line, size_t& pos) {
    const char* start = line.data() + pos;
    const char* p = start;
    const char* end = line.data() + line.size();
    while (p < end && is_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        if (p + 1 >= end || unsigned(p[1] - '0') > 9) return 0;  // a sign without digits
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    while (p < end && unsigned(*p - '0') <= 9) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
        ++p;
    }
    pos = size_t(p - line.data());
    if (negative) return int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

CharSet::CharSet(const char* chars) {
    for (const char* c = chars; *c; ++c) allowed[static_cast<unsigned char>(*c)] = true;
}

bool only_chars(const std::string& line, const CharSet& set) {
    for (char c : line)
        if (!set.allowed[static_cast<unsigned char>(c)]) return false;
    return true;
}
