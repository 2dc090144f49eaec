// The batch console: the program's screen as plain text for runs from scripts, without a
// terminal and without anyone at the keyboard. Text goes to standard output (the report) or to
// standard error (everything else), line by line, without colours, cursor movements or
// carriage returns: "\r" and a cursor placed on the current row write over the line as the
// screen would, and only the finished line is written, ended by "\n".
//
// Nobody can type here, and the batch commands ask nothing: they print their reports for the
// values of the command line. A key wanted while the cursor is hidden is a pause ("Press
// 'Enter'"), which is passed at once. A key wanted with the cursor shown would be a question,
// which nobody can answer: the run is ended (the key read reports KEY_CODE_BREAK with
// BATCH_UNANSWERED, so the dialogue ends the run through its usual way out, and the batch run
// names the question). The line of a question or a pause, with the blank lines just before it,
// is dialogue and is not written.
//
// SIGINT, SIGTERM and SIGHUP do not end the process while this console runs: the handler only
// notes the first of them (batch_stop_signal), and the batch command stops at its next line as
// ESC stops it in the menus, saves or writes nothing as it would then, and ends with 128 + the
// signal. A second signal of the same kind ends the process as usual.
//
// The operations of console.h for this console are in batch_console; con_start_batch() (the
// program's console switch) selects them for the run.
#pragma once
#include <cstdio>
#include <string>

#include "platform/console.h"

// The signal of KEY_CODE_BREAK in the batch console when a question found no answer (never
// that of a real signal).
inline constexpr int BATCH_UNANSWERED = -2;

// Where the text goes.
enum class BatchStream : unsigned char { Messages, Report };

// Sends the text from now on to the stream (a line begun is finished on the old one first).
void batch_stream(BatchStream stream);
// The stream the text goes to now (the messages stream when no batch run is writing).
BatchStream batch_current_stream();
// Sends the text to the report stream from the next cleared screen on: a report begins on a
// clean screen, and what the command shows before it (its questions, its messages) is not
// part of it.
void batch_report_from_next_clear();
// Drops the blank lines held back at the end of the text: a report that the menus begin with a
// question begins the same way here, where the blank lines before the question went with it.
void batch_forget_blank_lines();
// The first of SIGINT, SIGTERM and SIGHUP that came since the console started, or 0.
int batch_stop_signal();
// The line of the last question that came, as it stood (prompt and what was typed).
const std::string& batch_unanswered_question();
// Writes a whole document (a report as JSON) to the report stream byte for byte, none of its
// characters taken for the screen's: the line begun and the blank lines held go out first.
void batch_write_document(const std::string& text);
// Writes out the line begun and the blank lines held back, and flushes both streams.
void batch_flush();
// The files the streams go to; standard output and standard error unless a test sets others.
void batch_files(std::FILE* report, std::FILE* messages);
// Back to the start: no text held, no question, no signal noted, the messages stream, the
// standard files.
void batch_reset();

// The operations of console.h, for the batch console.
namespace batch_console {
// Starts the console and its handler of the stop signals; end() puts the old handlers back.
ConsoleStart start();
void end();
int break_signal();
unsigned resize_count();
void write(const char* text);
void text_color(int color);
int get_text_color();
void text_background(int color);
void clear_screen();
void clear_eol();
int where_x();
int where_y();
void go_to(int x, int y);
void cursor_hidden();
void cursor_normal();
int bottom_row();
int width();
bool key_waiting();
int peek_key();
int read_key();
void set_direct_writes(bool on);
// Scripts get no pictures on their output: there is no terminal to lend.
bool lend_terminal(int& in_fd, int& out_fd);
void take_back_terminal();
// Nobody types here: a key is always there to be read.
bool wait_key_or(int fd, int timeout_ms);
}  // namespace batch_console
