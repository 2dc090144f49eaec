// The text console: what a colour text screen and its keyboard offer, with 1-based coordinates.
// Text written here may hold "\r" (back to the first column) and "\n" (down one row, same
// column, scrolling at the bottom row); neither clears anything. Keys arrive as single codes:
// Enter 13, Backspace 8, ESC 27, printable characters as themselves, 0 for keys that carry no
// character (arrows, function keys). The program links the terminal implementation; the tests
// link a scripted one with a virtual screen.
#pragma once
#include <cstdint>

// The 16 text attributes.
enum ConsoleColor : uint8_t {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHTGRAY = 7,
    DARKGRAY = 8,
    LIGHTBLUE = 9,
    LIGHTGREEN = 10,
    LIGHTCYAN = 11,
    LIGHTRED = 12,
    LIGHTMAGENTA = 13,
    YELLOW = 14,
    WHITE = 15,
};

inline constexpr int KEY_CODE_ENTER = 13;
inline constexpr int KEY_CODE_BACKSPACE = 8;
inline constexpr int KEY_CODE_ESC = 27;
// Not a key: Ctrl-C was pressed, the terminal hung up or the program was told to end
// (con_break_signal says which). Read like a key so that the dialogue can end the run.
inline constexpr int KEY_CODE_BREAK = 0x100;

// How taking over the terminal went.
enum class ConsoleStart : unsigned char {
    Started,
    NotATerminal,       // standard input or output is no terminal
    UnknownTerminal,    // TERM names a type the terminal database does not know
    CannotPlaceCursor,  // the terminal type has no cursor addressing (e.g. TERM=dumb)
};

// Takes over the terminal.
ConsoleStart con_start();
// Gives the terminal back as it was found (also safe to call when not started); what the
// screen showed last is written to the terminal's normal screen, so it stays readable.
void con_end();
// The signal behind KEY_CODE_BREAK: SIGINT, SIGTERM or SIGHUP; 0 when none came.
int con_break_signal();
// Counts the changes of the window's size; the new size is con_width() x con_bottom_row().
unsigned con_resize_count();

void con_write(const char* text);  // writes text in the current colours
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void con_text_color(int color);       // foreground, 0..15
int con_get_text_color();             // the foreground now in use
void con_text_background(int color);  // background, 0..7
void con_clear_screen();              // clears in the current background, cursor to 1,1
void con_clear_eol();                 // clears from the cursor to the end of its row
int con_where_x();                    // cursor column, 1-based
int con_where_y();                    // cursor row, 1-based
void con_goto(int x, int y);
void con_cursor_hidden();
void con_cursor_normal();
int con_bottom_row();    // last row of the text window
int con_width();         // columns of the text window
bool con_key_waiting();  // true when a key can be read at once
int con_peek_key();      // the key waiting to be read (kept for it); -1: none
int con_read_key();      // next key's code, without echo; waits for it
// Waits until a key can be read at once (true), or until the descriptor fd becomes readable or
// timeout_ms passes (false; -1 waits without limit, fd -1 waits for keys alone): a prompt that
// also watches a file another program writes.
bool con_wait_key_or(int fd, int timeout_ms);
void con_set_direct_writes(bool on);  // kept as a setting; the terminal has one way to write
// DESQview, the DOS multitasker whose window height the configuration can set, does not exist
// on this platform: its settings are kept, shown and stored, and never take effect.
inline constexpr bool DESQVIEW_PRESENT = false;
// Lends the terminal to a caller that writes to it itself (a picture): all that was drawn is on
// the terminal, in_fd and out_fd are its keyboard and screen, and keys are still read with
// con_read_key. false when the console has no terminal (the tests, the developer tools).
bool con_lend_terminal(int& in_fd, int& out_fd);
// Takes the lent terminal back and draws the whole screen again.
void con_take_back_terminal();
