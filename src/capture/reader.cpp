#include "capture/reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "database/database.h"
#include "platform/text.h"

namespace {

const char NO_TEXT[] = "";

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

CaptureReader::CaptureReader(StatusSink& sink, PieceFilter* filter)
    : sink_(sink), filter_(filter), text_(NO_TEXT, 0) {
    line_.reserve(CAPTURE_PIECE + 1);
}

bool CaptureReader::open(const std::string& path) {
    text_ = std::string_view(NO_TEXT, 0);
    text_unended_ = false;
    line_.clear();
    line_copied_ = false;
    line_number_ = 0;
    pending_increment_ = 1;
    input_ended_ = read_failed_ = stopped_ = false;
    pieces_since_look_ = 0;
    keep_line_ = false;
    todays_layout_ = false;
    return source_.open(path);
}

bool CaptureReader::open_following(const std::string& path, uint64_t offset, uint32_t lines_before,
                                   CaptureGrowth& growth) {
    if (!open(path)) return false;
    line_number_ = lines_before;
    return source_.open_following(path, offset, growth);
}

// Ends the input with its message; a quiet one leaves it open (the source says so again at the
// next read).
LineRead CaptureReader::end_input(LineRead how, const char* message, bool quiet) {
    text_ = std::string_view(NO_TEXT, 0);
    text_unended_ = false;
    line_copied_ = false;
    if (quiet) return how;
    input_ended_ = true;
    if (!message) return how;
    reserve_status(1);
    status(message, line_number_);
    return how;
}

// The next piece from the line source, with its line number.
LineRead CaptureReader::read_piece() {
    line_number_ += pending_increment_;
    pending_increment_ = 0;
    // The sink may stop a long extraction between two pieces, as the end of the file would;
    // what was read so far is kept. It is asked every few thousand pieces, which costs nothing
    // beside the reading.
    if (++pieces_since_look_ == LOOK_INTERVAL) {
        pieces_since_look_ = 0;
        if (sink_.stop_wanted()) {
            stopped_ = true;
            return end_input(LineRead::Ended, "(%4u)  Extraction stopped by ESC.\r\n", false);
        }
    }
    PieceRead result = filter_ ? filter_->read_piece(source_, text_) : source_.read_piece(text_);
    text_unended_ = false;
    line_copied_ = false;
    if (result == PieceRead::Text) {
        if (source_.piece_had_codes()) todays_layout_ = true;
        if (text_.back() == '\n') pending_increment_ = 1;
        return LineRead::Line;
    }
    if (result == PieceRead::End)
        return end_input(LineRead::Ended, "(%4u)  END OF FILE\r\n", quiet_);
    if (result == PieceRead::Stopped) {  // the follower of a growing capture ended it
        if (!quiet_) stopped_ = true;
        return end_input(LineRead::Ended, nullptr, quiet_);
    }
    if (!quiet_) read_failed_ = true;
    return end_input(LineRead::Failed,
                     "(%4u)  ** ERROR ** An error occurred while reading the file.\r\n", quiet_);
}

// Passes over the rest of a line whose first piece was just read.
LineRead CaptureReader::skip_rest_of_line() {
    while (pending_increment_ == 0) {
        LineRead result = read_piece();
        if (result != LineRead::Line) return result;
    }
    return LineRead::Line;
}

LineRead CaptureReader::read_next_line_quietly() {
    quiet_ = true;
    LineRead result = read_next_line();
    quiet_ = false;
    return result;
}

LineRead CaptureReader::read_next_line() {
    if (keep_line_) {
        keep_line_ = false;
        return LineRead::Line;
    }
    for (;;) {
        bool line_start = pending_increment_ != 0;
        LineRead result = read_piece();
        if (result != LineRead::Line || !line_start) return result;
        int chat = chat_lines(text_);
        if (chat == 0) return LineRead::Line;
        // Chat: its line and, after an incoming transmission, the message line.
        for (int k = 0; k < chat; ++k) {
            if (k > 0 && (result = read_piece()) != LineRead::Line) return result;
            if ((result = skip_rest_of_line()) != LineRead::Line) return result;
        }
    }
}

void CaptureReader::status(const char* fmt, ...) {
    // The listing's lines are short: formatted on the stack, once; a longer one again into a
    // string of its size.
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    int size = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (size < 0) size = 0;  // a format the library refuses writes nothing
    if (size_t(size) < sizeof buffer) {
        sink_.text(std::string_view(buffer, size_t(size)));
        return;
    }
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    sink_.text(text);
}

bool CaptureReader::next_sector_in_order(uint32_t sector, uint32_t previous, uint16_t sectors) {
    if (sector < previous) {
        reserve_status(1);
        status("(%4u)    ** ERROR ** Sector %u is less than previous sector %u.\r\n", line_number(),
               sector, previous);
        return false;
    }
    if (sector == 0 || sector > sectors) {
        reserve_status(1);
        status("(%4u)    ** ERROR ** Invalid sector %u.\r\n", line_number(), sector);
        return false;
    }
    return true;
}

// The number readers and the character test rely on the NUL after the line's text: it is
// neither a blank nor a digit nor in any character set, so the loops stop there without
// counting.

bool line_is(std::string_view line, std::string_view text) {
    // Most lines differ in their first character: told apart before the comparison (a text
    // of the line end alone may follow blanks).
    if (line.size() < text.size() || (text.size() > 1 && line[0] != text[0])) return false;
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
    // Most lines differ in their last character: told apart before the comparison.
    return end >= body.size() && (body.empty() || line[end - 1] == body.back()) &&
           line.compare(end - body.size(), body.size(), body) == 0;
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
