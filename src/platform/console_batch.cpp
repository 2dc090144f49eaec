#include "platform/console_batch.h"

#include <csignal>
#include <vector>

#include "platform/text.h"

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;

std::FILE* ReportFile = nullptr;   // nullptr: standard output
std::FILE* MessageFile = nullptr;  // nullptr: standard error
BatchStream Stream = BatchStream::Messages;
bool ReportAtClear = false;

// The line being written, one UTF-8 character per cell, and the cursor's column in it (0 is
// the first column). Row counts the lines ended, so that the cursor's row can be read back.
std::vector<std::string> Cells;
size_t Column = 0;
int Row = 1;
bool LineIsDialogue = false;  // a key was wanted on this line
int HeldBlanks = 0;           // empty lines not yet written: dropped when dialogue follows

int BreakSignal = 0;
std::string Unanswered;

bool CursorHidden = false;
int Foreground = LIGHTGRAY;

// The stop signals: the handler notes the first, and the command looks at it between lines.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t StopSignal = 0;
struct sigaction OldActions[3];
bool HandlersInstalled = false;

extern "C" void note_stop_signal(int sig) {
    if (StopSignal == 0) StopSignal = sig;
}

void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after the handler; the second signal of a kind has its usual
    // effect, for a user who wants the program gone at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < 3; ++i) {
        sigaction(STOP_SIGNALS[i], nullptr, &OldActions[i]);
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (OldActions[i].sa_handler != SIG_IGN) sigaction(STOP_SIGNALS[i], &action, nullptr);
    }
    HandlersInstalled = true;
}

void restore_stop_handlers() {
    if (!HandlersInstalled) return;
    for (size_t i = 0; i < 3; ++i) sigaction(STOP_SIGNALS[i], &OldActions[i], nullptr);
    HandlersInstalled = false;
}

std::FILE* file_of(BatchStream stream) {
    if (stream == BatchStream::Report) return ReportFile ? ReportFile : stdout;
    return MessageFile ? MessageFile : stderr;
}

std::string line_text() {
    std::string text;
    for (const std::string& cell : Cells) text += cell;
    return text;
}

void write_line(const std::string& text) {
    std::FILE* f = file_of(Stream);
    std::fputs(text.c_str(), f);
    std::fputc('\n', f);
}

void write_held_blanks() {
    for (; HeldBlanks > 0; --HeldBlanks) write_line("");
}

// Ends the line being written: a dialogue line is dropped with the blank lines before it, an
// empty one is held back, any other is written after the blank lines held.
void end_line() {
    if (LineIsDialogue) {
        HeldBlanks = 0;
    } else if (Cells.empty()) {
        ++HeldBlanks;
    } else {
        write_held_blanks();
        write_line(line_text());
    }
    Cells.clear();
    LineIsDialogue = false;
    ++Row;
}

// Finishes a line begun (without starting a new row) and writes the blank lines held, for a
// change of stream or the end of the output.
void finish_pending() {
    if (LineIsDialogue) {
        HeldBlanks = 0;
    } else if (!Cells.empty()) {
        write_held_blanks();
        write_line(line_text());
    }
    Cells.clear();
    LineIsDialogue = false;
    Column = 0;
    write_held_blanks();
}

void put_cell(const std::string& cell) {
    if (Column >= Cells.size()) Cells.resize(Column, " ");
    if (Column < Cells.size()) Cells[Column] = cell;
    else Cells.push_back(cell);
    ++Column;
}

void switch_stream(BatchStream stream) {
    if (stream == Stream) return;
    finish_pending();
    std::fflush(file_of(Stream));
    Stream = stream;
}

}  // namespace

void batch_stream(BatchStream stream) {
    ReportAtClear = false;
    switch_stream(stream);
}

BatchStream batch_current_stream() { return Stream; }

void batch_report_from_next_clear() { ReportAtClear = true; }

void batch_forget_blank_lines() { HeldBlanks = 0; }

int batch_stop_signal() { return StopSignal; }

const std::string& batch_unanswered_question() { return Unanswered; }

void batch_write_document(const std::string& text) {
    finish_pending();
    std::fflush(file_of(Stream));
    std::fwrite(text.data(), 1, text.size(), file_of(BatchStream::Report));
}

void batch_flush() {
    finish_pending();
    std::fflush(file_of(BatchStream::Report));
    std::fflush(file_of(BatchStream::Messages));
}

void batch_files(std::FILE* report, std::FILE* messages) {
    ReportFile = report;
    MessageFile = messages;
}

void batch_reset() {
    ReportFile = MessageFile = nullptr;
    Stream = BatchStream::Messages;
    ReportAtClear = false;
    Cells.clear();
    Column = 0;
    Row = 1;
    LineIsDialogue = false;
    HeldBlanks = 0;
    BreakSignal = 0;
    Unanswered.clear();
    StopSignal = 0;
    CursorHidden = false;
    Foreground = LIGHTGRAY;
}

namespace batch_console {

ConsoleStart start() {
    StopSignal = 0;
    install_stop_handlers();
    return ConsoleStart::Started;
}

void end() {
    batch_flush();
    restore_stop_handlers();
}
int break_signal() { return BreakSignal; }
unsigned resize_count() { return 0; }

void write(const char* text) {
    if (!text) return;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r') {
            Column = 0;
        } else if (c == '\n') {
            // Down one row in the same column, as on the screen.
            const size_t column = Column;
            end_line();
            Column = column;
        } else if (c == '\b') {
            if (Column > 0) --Column;
        } else if (c == '\a') {
            // A beep has nobody to hear it.
        } else if (is_control(c) && c != '\t') {
            // A control character from a capture or a note is shown, never sent to whatever
            // reads the output (a terminal would obey an escape sequence).
            put_cell(visible_control(c));
        } else {
            // One cell per character: a UTF-8 sequence stays whole.
            std::string cell(1, char(c));
            while ((static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) cell += *++p;
            put_cell(cell);
        }
    }
}

void text_color(int color) { Foreground = color & 15; }
int get_text_color() { return Foreground; }
void text_background(int) {}

void clear_screen() {
    finish_pending();
    if (ReportAtClear) {
        ReportAtClear = false;
        switch_stream(BatchStream::Report);
    }
}

void clear_eol() {
    if (Column < Cells.size()) Cells.resize(Column);
}

int where_x() { return int(Column) + 1; }
int where_y() { return Row; }

// Only the current line can be written over: a position on another row keeps the row.
void go_to(int x, int) { Column = size_t(x < 1 ? 0 : x - 1); }

void cursor_hidden() { CursorHidden = true; }
void cursor_normal() { CursorHidden = false; }
int bottom_row() { return ROWS; }
int width() { return COLUMNS; }
bool key_waiting() { return false; }  // nothing is ever typed ahead: ESC never stops a run
int peek_key() { return -1; }

int read_key() {
    LineIsDialogue = true;
    if (CursorHidden) return KEY_CODE_ENTER;  // a pause: nothing to answer
    // A question: nobody is there to answer it.
    BreakSignal = BATCH_UNANSWERED;
    Unanswered = line_text();
    return KEY_CODE_BREAK;
}

void set_direct_writes(bool) {}
bool lend_terminal(int&, int&) { return false; }
void take_back_terminal() {}
bool wait_key_or(int, int) { return true; }

}  // namespace batch_console
