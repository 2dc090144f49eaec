// The console the tests link instead of the terminal: a virtual screen with a cursor, colours
// per cell and scrolling, a transcript of everything written, and a queue of keys the test
// supplies. It implements every function of platform/console.h the way a DOS text console
// behaves: "\r" goes to column 1, "\n" goes down one row keeping the column (scrolling on the
// last row), neither clears anything; "\b" steps back one column (not past the first) and "\a"
// shows nothing; a character written in the last column wraps the cursor to the next row.
// Each cell holds one character; a UTF-8 sequence such as "»" takes one cell.
//
// A program that reads a key when the queue is empty ends with ScriptExhausted, whose message
// carries the screen as it was, so a short key script fails clearly instead of hanging.
#pragma once
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/console.h"

class ScriptExhausted : public std::exception {
public:
    explicit ScriptExhausted(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

namespace script {

struct Position {
    int x = 0;  // column, 1-based; 0 when not found
    int y = 0;  // row, 1-based; 0 when not found
    bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

// A blank screen of the given size, light grey on black, cursor at 1,1 and visible, no keys,
// an empty transcript, direct writes off.
void reset(int columns = 80, int rows = 25);

// Appends keys, one per byte: '\n' and '\r' are Enter (13), '\b' Backspace (8), '\x1b' ESC (27);
// every other byte is its own code (0..255).
void keys(const std::string& text);
// Appends one raw key code, e.g. 0 for an arrow or a function key.
void key(int code);
// Marks the place where the user waits for the program: the keys appended after it are typed
// only when the program next waits for a key, and until then none is waiting (con_key_waiting
// is false), unlike keys typed ahead.
void hold();
// Appends something that happens while the user waits (another program writes a file): it is
// done when the program next waits for a key there, and a wait that also watches a file
// (con_wait_key_or) ends after it as after a change of that file.
void action(std::function<void()> what);
// Appends a break: the key read there reports Ctrl-C (SIGINT), a hang-up (SIGHUP) or a request
// to end (SIGTERM), as the terminal console does.
void signal_break(int signal);
// Appends a change of the window's size, taking effect when the program reads it as a key.
void resize(int columns, int rows);
// Keys not read yet.
int pending();

// The whole screen: rows joined by '\n', each without trailing blanks, trailing empty rows
// dropped.
std::string screen_text();
// One row (1-based) without trailing blanks; "" outside the screen.
std::string row_text(int row);
// The character of one cell (1-based); "" outside the screen.
std::string char_at(int x, int y);
// Colours of one cell (1-based); -1 outside the screen.
int color_at(int x, int y);
int background_at(int x, int y);
// The first place (row by row) where text appears within one row; {0,0} when it does not.
Position find(const std::string& text);
// The screen framed with row numbers and the cursor position, for failure messages.
std::string dump();

// Every byte written through con_write and con_printf since reset, "\r\n" and all.
std::string transcript();
// The transcript without its "\r" characters.
std::string transcript_plain();
// Everything written while the foreground colour was color, in order.
std::string written_in(int color);

bool cursor_visible();
bool direct_writes();

}  // namespace script
