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

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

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
    while (pos < line.size() && is_space(line[pos])) ++pos;
    uint64_t value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        value = value * 10 + uint64_t(line[pos] - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
        ++pos;
    }
    return uint32_t(value);
}

int32_t scan_signed(const std::string& line, size_t& pos) {
    size_t start = pos;
    while (pos < line.size() && is_space(line[pos])) ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) {
        negative = line[pos] == '-';
        if (pos + 1 >= line.size() || line[pos + 1] < '0' || line[pos + 1] > '9') {
            pos = start;  // a sign without digits is no number
            return 0;
        }
        ++pos;
    }
    int64_t value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        value = value * 10 + (line[pos] - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
        ++pos;
    }
    if (negative) return int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

bool only_chars(const std::string& line, const char* allowed) {
    for (char c : line)
        if (c == '\0' || !std::strchr(allowed, c)) return false;
    return true;
}
