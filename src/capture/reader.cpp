#include "capture/reader.h"
#include "platform/console.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capture/source.h"
#include "database/database.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

const char NO_TEXT[] = "";
std::string_view Text(NO_TEXT, 0);  // the current line
std::string Line;                   // its copy, when asked for
bool LineCopied = false;
uint32_t LineNumber = 0;
uint32_t PendingIncrement = 1;
bool InputEnded = false;
bool ReadFailed = false;
unsigned PiecesSinceLook = 0;
constexpr unsigned LOOK_INTERVAL = 4096;  // pieces between two looks at the keyboard
bool KeepLine = false;                    // the current line is handed out again at the next read
bool TodaysLayout = false;
bool RunOn = false;  // C at a pause: no more pauses in this extraction
bool Quiet = false;  // the end of the input is left for the next read to report

// The text after which a line of chat begins, at the start of a line: the game's radio and
// federation channels, then the name.
bool starts_chat(std::string_view line) {
    if (line.size() < 3 || (line[0] != 'R' && line[0] != 'F') || line[1] != ' ') return false;
    return line[2] != ' ' && line[2] != '\n';
}
const std::string_view INCOMING = "Incoming transmission from ";

// What a chat line asks of the reader: nothing, its own line passed over, or its own and the
// next one (the message after "Incoming transmission ...").
int chat_lines(std::string_view line) {
    if (line[0] == 'I' && line.compare(0, INCOMING.size(), INCOMING) == 0) return 2;
    return starts_chat(line) ? 1 : 0;
}

}  // namespace

std::string_view capture_text() { return Text; }

const std::string& capture_line() {
    if (!LineCopied) Line.assign(Text);
    LineCopied = true;
    return Line;
}
uint32_t capture_line_number() { return LineNumber; }
bool capture_input_ended() { return InputEnded; }
bool capture_read_failed() { return ReadFailed; }

void reader_reset() {
    Text = std::string_view(NO_TEXT, 0);
    Line.clear();
    Line.reserve(CAPTURE_PIECE + 1);
    LineCopied = false;
    LineNumber = 0;
    PendingIncrement = 1;
    InputEnded = false;
    ReadFailed = false;
    PiecesSinceLook = 0;
    KeepLine = false;
    TodaysLayout = false;
    RunOn = false;
    restart_page(0);
}

void reader_keep_line() { KeepLine = !InputEnded; }
bool todays_layout() { return TodaysLayout; }
void note_todays_layout() { TodaysLayout = true; }

void reserve_status(int n) {
    if (LinesOnPage + n > int(ScreenRows) - 2) {
        if (!RunOn) {
            con_text_color(LIGHTGREEN);
            con_write("\r\nPaused.  Press 'Enter' to continue.");
            con_cursor_hidden();
            RunOn = wait_key_from(std::string(1, char(KEY_CODE_ENTER)) + 'C') == 'C';
            con_write("\r\n");
            con_cursor_normal();
            con_text_color(LIGHTGRAY);
        }
        LinesOnPage = 0;
    }
    LinesOnPage += n;
}

namespace {

// The next piece from the line source, with its line number; 0 when text was read.
int read_piece() {
    LineNumber += PendingIncrement;
    PendingIncrement = 0;
    // ESC stops a long extraction between two pieces, as the end of the file would; what was
    // read so far is kept. The keyboard is looked at every few thousand pieces, which costs
    // nothing beside the reading.
    if (++PiecesSinceLook == LOOK_INTERVAL) {
        PiecesSinceLook = 0;
        if (escape_waiting()) {
            Text = std::string_view(NO_TEXT, 0);
            LineCopied = false;
            InputEnded = true;
            reserve_status(1);
            status("(%4u)  Extraction stopped by ESC.\r\n", LineNumber);
            return -1;
        }
    }
    int result = CapturePieceReader(Text);
    LineCopied = false;
    if (result == 0) {
        if (PieceHadCodes) TodaysLayout = true;
        if (Text.back() == '\n') PendingIncrement = 1;
        return 0;
    }
    Text = std::string_view(NO_TEXT, 0);
    if (Quiet) return result;  // the source says so again at the next read
    InputEnded = true;
    reserve_status(1);
    if (result < 0) {
        status("(%4u)  END OF FILE\r\n", LineNumber);
        return -1;
    }
    ReadFailed = true;
    status("(%4u)  ** ERROR ** An error occurred while reading the file.\r\n", LineNumber);
    return 1;
}

// Passes over the rest of a line whose first piece was just read.
int skip_rest_of_line() {
    while (PendingIncrement == 0) {
        int result = read_piece();
        if (result != 0) return result;
    }
    return 0;
}

}  // namespace

int read_next_line_quietly() {
    Quiet = true;
    int result = read_next_line();
    Quiet = false;
    return result;
}

int read_next_line() {
    if (KeepLine) {
        KeepLine = false;
        return 0;
    }
    for (;;) {
        bool line_start = PendingIncrement != 0;
        int result = read_piece();
        if (result != 0 || !line_start) return result;
        int chat = chat_lines(Text);
        if (chat == 0) return 0;
        // Chat: its line and, after an incoming transmission, the message line.
        for (int k = 0; k < chat; ++k) {
            if (k > 0 && (result = read_piece()) != 0) return result;
            if ((result = skip_rest_of_line()) != 0) return result;
        }
    }
}

const char* capture_text_ahead() {
    // The look at the keyboard and everything read_piece does beside handing out text stay
    // with read_next_line.
    if (KeepLine || InputEnded || PendingIncrement == 0 || PiecesSinceLook + 1 >= LOOK_INTERVAL ||
        CapturePieceReader != source_read_piece)
        return nullptr;
    return source_text_ahead();
}

void take_line_ahead(size_t length) {
    LineNumber += PendingIncrement;  // 1: the current line was complete
    ++PiecesSinceLook;
    Text = source_take_ahead(length);
    LineCopied = false;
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
        reserve_status(1);
        status("(%4u)    ** ERROR ** Sector %u is less than previous sector %u.\r\n",
               capture_line_number(), sector, previous);
        return false;
    }
    if (sector == 0 || sector > SECTOR_COUNT) {
        reserve_status(1);
        status("(%4u)    ** ERROR ** Invalid sector %u.\r\n", capture_line_number(), sector);
        return false;
    }
    return true;
}

// The number readers and the character test rely on the NUL after the line's text: it is
// neither a blank nor a digit nor in any character set, so the loops stop there without
// counting.

bool line_is(std::string_view line, std::string_view text) {
    if (line.size() < text.size()) return false;
    if (line.compare(0, text.size() - 1, text.substr(0, text.size() - 1)) != 0) return false;
    if (line.back() != '\n') return false;
    for (size_t i = text.size() - 1; i + 1 < line.size(); ++i)
        if (line[i] != ' ') return false;
    return true;
}

bool line_ends_with(std::string_view line, std::string_view text) {
    if (line.empty() || line.back() != '\n') return false;
    size_t end = line.size() - 1;
    while (end > 0 && line[end - 1] == ' ') --end;
    std::string_view body = text.substr(0, text.size() - 1);
    return end >= body.size() && line.compare(end - body.size(), body.size(), body) == 0;
}

int32_t scan_signed(std::string_view line, size_t& pos) {
    if (pos > line.size()) pos = line.size();
    const char* p = line.data() + pos;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        if (unsigned(p[1] - '0') > 9) return 0;  // a sign without digits is no number
        negative = *p++ == '-';
    }
    uint64_t value = read_digits(p);
    pos = size_t(p - line.data());
    if (negative) return value > uint64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-int64_t(value));
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

CharSet::CharSet(const char* chars) {
    for (const char* c = chars; *c; ++c) allowed[static_cast<unsigned char>(*c)] = true;
}
