// The program's console switch: the program links both consoles, the terminal (ncurses) and the
// batch console (plain text for scripts), and every operation of console.h goes to the one
// chosen at start-up. con_start() takes the terminal, con_start_batch() the batch console; the
// terminal is the one until either is called. The tests and the developer tools link a console
// of their own instead, without this switch.
#pragma once
#include "platform/console.h"

// The operations of console.h, as one console implements them.
struct ConsoleOperations {
    ConsoleStart (*start)();
    void (*end)();
    int (*break_signal)();
    unsigned (*resize_count)();
    void (*write)(const char* text);
    void (*text_color)(int color);
    int (*get_text_color)();
    void (*text_background)(int color);
    void (*clear_screen)();
    void (*clear_eol)();
    int (*where_x)();
    int (*where_y)();
    void (*go_to)(int x, int y);
    void (*cursor_hidden)();
    void (*cursor_normal)();
    int (*bottom_row)();
    int (*width)();
    bool (*key_waiting)();
    int (*peek_key)();
    int (*read_key)();
    void (*set_direct_writes)(bool on);
    bool (*lend_terminal)(int& in_fd, int& out_fd);
    void (*take_back_terminal)();
    bool (*wait_key_or)(int fd, int timeout_ms);
};

extern const ConsoleOperations TerminalConsole;  // the ncurses console
extern const ConsoleOperations BatchConsole;     // the batch console (console_batch.h)

// Selects the batch console for the rest of the run and starts it.
ConsoleStart con_start_batch();
