// The capture reader shared by the extraction's section handlers: the current line (a piece of
// at most 128 characters; a complete line ends with "\n"), its line number in the capture file,
// and the numbered status listing that goes to the screen and into the log. Every status
// message is preceded by reserve_lines with its count of screen lines, so a full screen pauses.
#pragma once
#include <cstdint>
#include <string>

#include "ui/pager.h"

// The current line.
const std::string& capture_line();
// The number of the capture-file line the current text belongs to, counted from 1.
uint32_t capture_line_number();
// Reads the next piece: 0 when text was read, -1 at the end of the file or when the user pressed
// ESC, 1 on a read error; each prints its own message and ends the input.
int read_next_line();
bool capture_input_ended();
// Starts a new reading: line number 0, the page count 0.
void reader_reset();

// Writes a status text to the screen and the log.
void status(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// For the lists in ascending sector order (scans, avoids): true when sector may follow
// previous; otherwise prints why the list stops ("less than previous sector", or an invalid
// sector: 0 or above the universe) and returns false.
bool next_sector_in_order(uint32_t sector, uint32_t previous);

// Numbers as the game prints them: blanks (and other white space) skipped, then digits. A
// number too large for 32 bits reads as the largest 32-bit value, so it is never mistaken for
// a small one. No digits read as 0. pos moves past what was read.
uint32_t scan_unsigned(const std::string& line, size_t& pos);
// The same with an optional sign; the value saturates at the 32-bit limits.
int32_t scan_signed(const std::string& line, size_t& pos);
// True for the digits 0 to 9 (whatever the locale).
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A set of characters, for testing every character of a line at once.
struct CharSet {
    bool allowed[256] = {};
    explicit CharSet(const char* chars);
};
// True when every character of the line is in the set.
bool only_chars(const std::string& line, const CharSet& set);
