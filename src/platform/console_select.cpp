/*
 * Routes each console call through one pointer to a table of functions, so callers need not know
 * which console is running. Both start functions set that pointer before calling the table's own
 * start, and the calls after that follow it. Ending a console leaves the pointer where it is, and
 * starting the other one does not end the first.
 */
#include "platform/console_select.h"

#include <cstdarg>
#include <string>

#include "platform/console_batch.h"
#include "platform/text.h"

// Filled by position, so the order must match ConsoleOperations exactly. Neighbours of the same
// type, such as where_x and where_y, would compile when swapped and answer for each other.
const ConsoleOperations BatchConsole = {
    batch_console::start,
    batch_console::end,
    batch_console::break_signal,
    batch_console::resize_count,
    batch_console::write,
    batch_console::text_color,
    batch_console::get_text_color,
    batch_console::text_background,
    batch_console::clear_screen,
    batch_console::clear_eol,
    batch_console::where_x,
    batch_console::where_y,
    batch_console::go_to,
    batch_console::cursor_hidden,
    batch_console::cursor_normal,
    batch_console::bottom_row,
    batch_console::width,
    batch_console::key_waiting,
    batch_console::peek_key,
    batch_console::read_key,
    batch_console::set_direct_writes,
    batch_console::lend_terminal,
    batch_console::take_back_terminal,
    batch_console::wait_key_or,
};

namespace {

// Set from a constant address before any code runs, so a call made ahead of either start still
// finds a table.
const ConsoleOperations* Active = &TerminalConsole;

}  // namespace

ConsoleStart con_start() {
    Active = &TerminalConsole;
    return Active->start();
}

ConsoleStart con_start_batch() {
    Active = &BatchConsole;
    return Active->start();
}

void con_end() { Active->end(); }
int con_break_signal() { return Active->break_signal(); }
unsigned con_resize_count() { return Active->resize_count(); }
void con_write(const char* text) { Active->write(text); }

// The arguments are formatted into one string first, so the console needs no formatting of its own
// and gets the whole text in a single write.
void con_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    Active->write(text.c_str());
}

void con_text_color(int color) { Active->text_color(color); }
int con_get_text_color() { return Active->get_text_color(); }
void con_text_background(int color) { Active->text_background(color); }
void con_clear_screen() { Active->clear_screen(); }
void con_clear_eol() { Active->clear_eol(); }
int con_where_x() { return Active->where_x(); }
int con_where_y() { return Active->where_y(); }
void con_goto(int x, int y) { Active->go_to(x, y); }
void con_cursor_hidden() { Active->cursor_hidden(); }
void con_cursor_normal() { Active->cursor_normal(); }
int con_bottom_row() { return Active->bottom_row(); }
int con_width() { return Active->width(); }
bool con_key_waiting() { return Active->key_waiting(); }
int con_peek_key() { return Active->peek_key(); }
int con_read_key() { return Active->read_key(); }
bool con_wait_key_or(int fd, int timeout_ms) { return Active->wait_key_or(fd, timeout_ms); }
void con_set_direct_writes(bool on) { Active->set_direct_writes(on); }
bool con_lend_terminal(int& in_fd, int& out_fd) { return Active->lend_terminal(in_fd, out_fd); }
void con_take_back_terminal() { Active->take_back_terminal(); }
