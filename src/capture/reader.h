// The capture reader shared by the extraction's section handlers: the current line (a piece of
// at most 128 characters; a complete line ends with "\n", and a NUL follows its text), its line
// number in the capture file, and the numbered status listing, which goes to the StatusSink
// handed in. Every status message is preceded by reserve_status with its count of screen
// lines, so a full screen pauses.
//
// Between the line source and the section handlers the reader passes over what the game's
// other players put on the screen: chat lines ("R name ...", "F name ...", and "Incoming
// transmission from NAME on channel N:" with the message line after it) are never handed out,
// wherever they stand, so they neither break a listing nor start a section; their lines are
// still counted.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "capture/source.h"
#include "capture/status_sink.h"

// What a read of a line gave.
enum class LineRead : uint8_t {
    Line,    // a line (or a piece of one) was read
    Ended,   // the end of the file, or the user stopped the extraction
    Failed,  // a read error of the file
};

class CaptureReader {
public:
    // The listing goes to sink; filter, when given, stands between the line source and the
    // reader.
    explicit CaptureReader(StatusSink& sink, PieceFilter* filter = nullptr);
    CaptureReader(const CaptureReader&) = delete;
    CaptureReader& operator=(const CaptureReader&) = delete;

    // Opens the capture file for a new reading (line number 0, the old layout); false with
    // errno set when it cannot be read.
    bool open(const std::string& path);
    // Opens a capture that is still being written, for following from the byte at offset,
    // the start of line lines_before + 1 (see LineSource::open_following). When the following
    // ends the input ends as if stopped, without a message.
    bool open_following(const std::string& path, uint64_t offset, uint32_t lines_before,
                        CaptureGrowth& growth);
    void close() {
        source_.close();
        text_unended_ = false;
    }

    // The current line, as a view of the line source's text: valid until the next read.
    std::string_view text() const {
        if (text_unended_) end_text();
        return text_;
    }
    // The current line as a string of its own (a copy of text, made when first asked for after
    // a read). A read does not bring a string asked for before it up to date: ask again.
    const std::string& line() {
        if (!line_copied_) line_.assign(text_);
        line_copied_ = true;
        return line_;
    }
    // The number of the capture-file line the current text belongs to, counted from 1.
    uint32_t line_number() const { return line_number_; }
    // Reads the next piece; each ending prints its own message and ends the input.
    LineRead read_next_line();
    // Reads the next line as read_next_line does, but at the end of the file (or a read error)
    // prints nothing and leaves the input open, so the next read reports it: for a section
    // that looks one line past its end.
    LineRead read_next_line_quietly();
    bool input_ended() const { return input_ended_; }
    // True when a read error of the capture file ended the input.
    bool read_failed() const { return read_failed_; }
    // True when the user stopped the extraction (the sink's stop_wanted).
    bool stopped() const { return stopped_; }
    // Hands the current line out once more at the next read, for the dispatcher: a section
    // that read one line past its end gives that line back.
    void keep_line() { keep_line_ = !input_ended_; }

    // For a listing's loop, which reads its common records without a call per line: the text
    // of the next line where the line source holds it, ended by a NUL (at the end of what the
    // source holds, which may be before the line's end or after further lines), or nullptr when
    // the next line must be read by read_next_line (the sink is due to be asked, the line kept,
    // the current line incomplete, a filter stands between, or the source cannot say). After a
    // look that gives text, the next line is read either by take_line_ahead or by
    // read_next_line, before any other call. The AHEAD_SLACK bytes after the NUL may be read.
    const char* text_ahead() {
        // The question to the sink and everything read_piece does beside handing out text stay
        // with read_next_line.
        if (keep_line_ || input_ended_ || pending_increment_ == 0 ||
            pieces_since_look_ + 1 >= LOOK_INTERVAL || filter_)
            return nullptr;
        return source_.text_ahead();
    }
    // Reads the next line as the first length bytes of that text: a complete line of at most
    // CAPTURE_PIECE bytes ending with its only "\n", which is no chat line. Counts it as
    // read_next_line would.
    void take_line_ahead(size_t length) {
        line_number_ += pending_increment_;  // 1: the current line was complete
        ++pieces_since_look_;
        text_ = source_.take_ahead(length);
        text_unended_ = true;
        line_copied_ = false;
    }

    // True once the capture showed it comes from today's game servers and terminal programs:
    // a line carried terminal control sequences, or today's computer prompt was read. Some
    // screens are read differently then (partial listings, scans in any order, later stats
    // years).
    bool todays_layout() const { return todays_layout_; }
    void note_todays_layout() { todays_layout_ = true; }

    // Before a status message of n screen lines (the sink pauses a full page).
    void reserve_status(int n) { sink_.reserve(n); }
    // Writes a status text to the listing.
    void status(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // For the lists in ascending sector order (scans, avoids): true when sector may follow
    // previous in a universe of sectors sectors; otherwise says why the list stops ("less than
    // previous sector", or an invalid sector: 0 or above the universe) and returns false.
    bool next_sector_in_order(uint32_t sector, uint32_t previous, uint16_t sectors);

private:
    static constexpr unsigned LOOK_INTERVAL = 4096;  // pieces between two questions to the sink

    LineRead read_piece();
    // The NUL after a line take_line_ahead read, put there when its text is asked for.
    void end_text() const {
        text_unended_ = false;
        source_.end_piece();
    }
    LineRead skip_rest_of_line();
    LineRead end_input(LineRead how, const char* message, bool quiet);

    StatusSink& sink_;
    PieceFilter* filter_;
    mutable LineSource source_;          // mutable: asking for the text may end it with its NUL
    std::string_view text_;              // the current line
    mutable bool text_unended_ = false;  // the line read ahead has no NUL after it yet
    std::string line_;                   // its copy, when asked for
    bool line_copied_ = false;
    uint32_t line_number_ = 0;
    uint32_t pending_increment_ = 1;
    bool input_ended_ = false;
    bool read_failed_ = false;
    bool stopped_ = false;
    unsigned pieces_since_look_ = 0;
    bool keep_line_ = false;  // the current line is handed out again at the next read
    bool todays_layout_ = false;
    bool quiet_ = false;  // the end of the input is left for the next read to report
};

// The line arguments below are lines of the reader or strings: their text is followed by a NUL,
// at which the loops over it stop.

// True when the line is text, allowing blanks before its line end (terminal programs pad
// lines with them); text ends with "\n".
bool line_is(std::string_view line, std::string_view text);
// True when the line ends with text ("... Total\n"), allowing blanks before its line end.
bool line_ends_with(std::string_view line, std::string_view text);

// True for the digits 0 to 9 (whatever the locale).
inline bool is_digit(char c) { return unsigned(c - '0') <= 9; }
// White space as the number readers skip it: blank, \t \n \v \f \r.
inline bool is_space(char c) { return c == ' ' || unsigned(c - '\t') <= 4; }

// The digits at p, moved past; a value needing more than 32 bits reads as UINT32_MAX + 1 (the
// caller saturates it), so it is never mistaken for a small one. The NUL after the line's text
// stops the loop.
inline uint64_t read_digits(const char*& p) {
    uint32_t value = 0;
    const char* first = p;
    // Nine digits always fit in 32 bits.
    while (is_digit(*p) && p - first < 9) value = value * 10 + unsigned(*p++ - '0');
    if (!is_digit(*p)) return value;
    uint64_t wide = value;
    while (is_digit(*p) && p - first < 19) wide = wide * 10 + unsigned(*p++ - '0');
    while (is_digit(*p)) ++p;
    return p - first > 10 ? uint64_t(UINT32_MAX) + 1 : wide;
}

// Numbers as the game prints them: blanks (and other white space) skipped, then digits. A
// number too large for 32 bits reads as the largest 32-bit value, so it is never mistaken for
// a small one. No digits read as 0. pos moves past what was read.
inline uint32_t scan_unsigned(std::string_view line, size_t& pos) {
    if (pos > line.size()) pos = line.size();
    const char* p = line.data() + pos;
    while (is_space(*p)) ++p;
    uint64_t value = read_digits(p);
    pos = size_t(p - line.data());
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}
// The same with an optional sign; the value saturates at the 32-bit limits.
int32_t scan_signed(std::string_view line, size_t& pos);
// A set of characters, for testing every character of a line at once.
struct CharSet {
    bool allowed[256] = {};
    constexpr explicit CharSet(const char* chars) {
        for (const char* c = chars; *c; ++c) allowed[static_cast<unsigned char>(*c)] = true;
    }
};
// True when every character of the line is in the set.
inline bool only_chars(std::string_view line, const CharSet& set) {
    const char* p = line.data();
    const char* end = p + line.size();
    // Four at a time, then the rest; the NUL after the text is in no set.
    while (end - p >= 4 && set.allowed[static_cast<unsigned char>(p[0])] &&
           set.allowed[static_cast<unsigned char>(p[1])] &&
           set.allowed[static_cast<unsigned char>(p[2])] &&
           set.allowed[static_cast<unsigned char>(p[3])])
        p += 4;
    while (set.allowed[static_cast<unsigned char>(*p)]) ++p;
    return p == end;  // stopped at the end, not at a stray character
}
