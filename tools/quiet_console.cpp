/*
 * Stands in for the terminal with a few process-wide variables: con_write() feeds the transcript
 * and moves a cursor, con_read_key() takes the script byte by byte. The quiet_console functions
 * set and read the same variables, so a tool gives keys, limit and rows first, runs the program,
 * then looks at pending() and transcript(). Colours, clearing and cursor jumps leave no mark in
 * the transcript.
 */
#include "quiet_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int COLUMNS = 80;

std::string Script;
// Index of the next unread byte of Script. It never passes the end, so the subtraction in
// pending() cannot wrap.
size_t NextKey = 0;
long OverrunLimit = -1;
long Overrun = 0;
int Rows = 25;
bool Keep = false;
std::string Transcript;
int X = 1, Y = 1;
int Foreground = LIGHTGRAY;

void advance(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') {
            X = 1;
        } else if (*p == '\n') {
            if (Y < Rows) ++Y;
        } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {  // one cell per character
            if (X < COLUMNS) {
                ++X;
            } else {
                // The 80th character wraps at once to column 1 of the next row, so a "\n" right
                // after it moves down once more. On the last row Y stays, as if the screen
                // scrolled.
                X = 1;
                if (Y < Rows) ++Y;
            }
        }
    }
}

}  // namespace

namespace quiet_console {

void keys(const std::string& script) { Script += script; }
size_t pending() { return Script.size() - NextKey; }
void forget_keys() {
    Script.clear();
    NextKey = 0;
    Overrun = 0;
}
void set_overrun_limit(long reads) { OverrunLimit = reads; }
void set_rows(int rows) { Rows = rows; }
void keep_transcript(bool on) { Keep = on; }
const std::string& transcript() { return Transcript; }

}  // namespace quiet_console

ConsoleStart con_start() { return ConsoleStart::Started; }
int con_break_signal() { return 0; }
unsigned con_resize_count() { return 0; }
void con_end() {}

void con_write(const char* text) {
    if (!text) return;
    if (Keep) Transcript += text;
    advance(text);
}

void con_printf(const char* fmt, ...) {
    // vsnprintf cuts longer text to 1023 bytes, in the transcript as well.
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    con_write(buffer);
}

void con_text_color(int color) { Foreground = color & 15; }
int con_get_text_color() { return Foreground; }
void con_text_background(int) {}
void con_clear_screen() { X = Y = 1; }
void con_clear_eol() {}
int con_where_x() { return X; }
int con_where_y() { return Y; }
void con_goto(int x, int y) {
    X = x < 1 ? 1 : x > COLUMNS ? COLUMNS : x;
    Y = y < 1 ? 1 : y > Rows ? Rows : y;
}
void con_cursor_hidden() {}
void con_cursor_normal() {}
int con_bottom_row() { return Rows; }
int con_width() { return COLUMNS; }
bool con_key_waiting() { return false; }  // nothing is typed ahead: polls for ESC find none
int con_peek_key() { return -1; }
void con_set_direct_writes(bool) {}
// No terminal to lend: pictures go to the capture instead.
bool con_lend_terminal(int&, int&) { return false; }
void con_take_back_terminal() {}
bool con_wait_key_or(int, int) { return true; }  // the script's next key is there

int con_read_key() {
    if (NextKey < Script.size()) return static_cast<unsigned char>(Script[NextKey++]);
    // With a limit of 10000, reads 1 to 10000 past the script answer Enter and read 10001 ends the
    // process. A negative limit skips the count.
    if (OverrunLimit >= 0 && ++Overrun > OverrunLimit) {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "\nThe program read %ld keys after the end of its key script: it is stuck "
                     "where the script expected something else.\n",
                     OverrunLimit);
        if (Keep) {
            size_t from = Transcript.size() > 3000 ? Transcript.size() - 3000 : 0;
            std::fprintf(stderr, "The last screen output was:\n%s\n", Transcript.c_str() + from);
        }
        std::exit(3);
    }
    return KEY_CODE_ENTER;
}
