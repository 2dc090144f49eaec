// The text console on ncursesw. stdscr is the whole text window; the program's "\r" and "\n" are
// interpreted here (ncurses would clear the rest of the row on "\n"), and the terminal's keys are
// turned into the single codes of console.h. The terminal is given back at every way out:
// con_end, exit() through the atexit hook, and the fatal and terminating signals.
// The operations are those of console.h in terminal_console; the program's console switch
// (console_select.h) calls them through TerminalConsole unless the run is a batch run.
#include "platform/console.h"
#include "platform/console_select.h"
#include "platform/text.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <curses.h>
#include <term.h>

namespace {

bool Started = false;
SCREEN* Screen = nullptr;
bool AtexitRegistered = false;

// Colour state. Mode: the terminal's 16 colours direct, or 8 colours with bold for the bright
// ones, or no colours at all (bright as bold, a non-black background as reverse video).
enum class ColorMode { None, Eight, Sixteen };
ColorMode Mode = ColorMode::None;
int Foreground = LIGHTGRAY;
int Background = BLACK;
short PairOf[16][8];  // curses pair for a DOS foreground/background; 0 = not yet made
short NextPair = 1;

// DOS colour number -> curses colour number of the same hue (the low three bits).
constexpr short CursesHue[8] = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// A key read ahead by con_key_waiting, already translated; -1 = none.
int PendingKey = -1;

// Ctrl-C, a hang-up or a request to end, not yet read as KEY_CODE_BREAK; and the one read.
volatile std::sig_atomic_t PendingBreak = 0;
int BreakSignal = 0;
unsigned ResizeCount = 0;

// The signals after which the terminal must be restored before the program dies. The first
// three end the run through the dialogue instead (KEY_CODE_BREAK); a second one before the
// first was read ends the program at once.
constexpr int CleanupSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
bool is_break_signal(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP; }
constexpr int SignalCount = int(sizeof CleanupSignals / sizeof CleanupSignals[0]);
struct sigaction PreviousAction[SignalCount];
bool HandlerInstalled[SignalCount];

short pair_for(int fg, int bg) {
    short& pair = PairOf[fg][bg];
    if (pair == 0) {
        if (NextPair >= COLOR_PAIRS || NextPair > 255) return 0;  // out of pairs: terminal default
        short curses_fg = CursesHue[fg & 7];
        if (Mode == ColorMode::Sixteen && fg >= 8) curses_fg = short(curses_fg + 8);
        init_pair(NextPair, curses_fg, CursesHue[bg]);
        pair = NextPair++;
    }
    return pair;
}

// Applies Foreground and Background to what is written from now on and to what is cleared
// (erase, clear to end of row, the row that scrolling brings in).
void apply_colors() {
    attr_t text = A_NORMAL;
    attr_t blank = A_NORMAL;
    if (Mode == ColorMode::None) {
        if (Foreground >= 8) text |= A_BOLD;
        if (Background != BLACK) {
            text |= A_REVERSE;
            blank |= A_REVERSE;
        }
    } else {
        // In 8-colour mode the pair holds the hue and bold makes it bright.
        int fg = Mode == ColorMode::Sixteen ? Foreground : Foreground & 7;
        attr_t pair = COLOR_PAIR(pair_for(fg, Background));
        text = pair;
        if (Mode == ColorMode::Eight && Foreground >= 8) text |= A_BOLD;
        // The blank keeps the pair only: the background attribute is or-ed into everything written.
        blank = pair;
    }
    attrset(text);
    bkgdset(blank | ' ');
}

void restore_signal_handlers() {
    for (int i = 0; i < SignalCount; ++i) {
        if (!HandlerInstalled[i]) continue;
        sigaction(CleanupSignals[i], &PreviousAction[i], nullptr);
        HandlerInstalled[i] = false;
    }
}

// Restores the terminal, puts back the action the signal had before us (the default, or a
// sanitizer's handler) and lets it take its course: raised again now, delivered when this
// handler returns. A real fault is not raised again: returning re-executes the faulting
// instruction, which meets the previous action with the fault's own details.
void on_fatal_signal(int sig, siginfo_t* info, void*) {
    if (is_break_signal(sig) && PendingBreak == 0) {
        PendingBreak = sig;  // read as KEY_CODE_BREAK by the next key read
        return;
    }
    if (Started) {
        endwin();
        Started = false;
    }
    for (int i = 0; i < SignalCount; ++i) {
        if (CleanupSignals[i] != sig) continue;
        sigaction(sig, &PreviousAction[i], nullptr);
        HandlerInstalled[i] = false;
    }
    bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (!fault || info == nullptr || info->si_code <= 0)
        raise(sig);  // si_code <= 0: sent, not a fault
}

void install_signal_handlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < SignalCount; ++i) {
        if (HandlerInstalled[i]) continue;
        struct sigaction old;
        if (sigaction(CleanupSignals[i], nullptr, &old) != 0) continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;  // stays ignored
        PreviousAction[i] = old;
        if (sigaction(CleanupSignals[i], &action, nullptr) == 0) HandlerInstalled[i] = true;
    }
}

void end_at_exit() { con_end(); }

// Moves down one row in the same column, scrolling the window up at the bottom row.
void line_feed() {
    int y, x;
    getyx(stdscr, y, x);
    if (y >= LINES - 1) {
        scroll(stdscr);
        move(y, x);
    } else {
        move(y + 1, x);
    }
}

// The code of console.h for what get_wch gave.
int translate_key(int status, wint_t ch) {
    if (status == KEY_CODE_YES) {
        switch (ch) {
        case KEY_ENTER: return KEY_CODE_ENTER;
        case KEY_BACKSPACE: return KEY_CODE_BACKSPACE;
        default: return 0;  // arrows, function keys, resize, mouse: no character
        }
    }
    switch (ch) {
    case '\n':
    case '\r': return KEY_CODE_ENTER;
    case 127:
    case '\b': return KEY_CODE_BACKSPACE;
    default: break;
    }
    // Control codes come as themselves, as from a PC keyboard; anything beyond ASCII is refused.
    return ch < 128 ? int(ch) : 0;
}

}  // namespace

namespace terminal_console {

ConsoleStart con_start() {
    if (Started) return ConsoleStart::Started;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return ConsoleStart::NotATerminal;
    setlocale(LC_ALL, "");
    // The terminal type is looked at first, so that an unknown or unsuitable one gets its own
    // message rather than a screen of garbage.
    int setup_error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK) return ConsoleStart::UnknownTerminal;
    const char* cup = tigetstr("cup");
    bool can_place = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!can_place) return ConsoleStart::CannotPlaceCursor;
    // Our handlers first: ncurses then leaves SIGINT and SIGTERM to them instead of its own
    // handler, which would exit instead of letting the signal end the program.
    install_signal_handlers();
    Screen = newterm(nullptr, stdout, stdin);
    if (Screen == nullptr) {
        restore_signal_handlers();
        return ConsoleStart::UnknownTerminal;
    }
    set_term(Screen);
    Started = true;
    if (!AtexitRegistered) {
        std::atexit(end_at_exit);
        AtexitRegistered = true;
    }
    cbreak();  // keeps Ctrl-C and Ctrl-\ as signals
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    scrollok(stdscr, TRUE);
    idlok(stdscr, TRUE);

    Mode = ColorMode::None;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16) Mode = ColorMode::Sixteen;
        else if (COLORS >= 8) Mode = ColorMode::Eight;
    }
    std::memset(PairOf, 0, sizeof PairOf);
    NextPair = 1;
    Foreground = LIGHTGRAY;
    Background = BLACK;
    PendingKey = -1;
    PendingBreak = 0;
    BreakSignal = 0;
    apply_colors();
    move(0, 0);
    refresh();
    return ConsoleStart::Started;
}

namespace {

// The rows of the screen as text, without trailing blanks and trailing empty rows.
std::string screen_text() {
    std::string text;
    std::vector<std::string> rows;
    std::vector<wchar_t> cells(size_t(COLS) + 1);
    for (int y = 0; y < LINES; ++y) {
        std::string row;
        if (mvinnwstr(y, 0, cells.data(), COLS) != ERR) {
            std::mbstate_t state{};
            char bytes[MB_LEN_MAX];
            for (const wchar_t* c = cells.data(); *c; ++c) {
                size_t n = std::wcrtomb(bytes, *c, &state);
                if (n != size_t(-1)) row.append(bytes, n);
            }
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

}  // namespace

void con_end() {
    if (!Started) return;
    // The last screen is kept: the terminal's alternate screen is erased when it is left, so
    // its rows are written again on the normal screen, as a DOS program's screen stayed.
    const std::string last = screen_text();
    Started = false;
    endwin();
    delscreen(Screen);
    Screen = nullptr;
    restore_signal_handlers();
    std::fputs(last.c_str(), stdout);
    std::fflush(stdout);
}

int con_break_signal() { return BreakSignal; }

unsigned con_resize_count() { return ResizeCount; }

void con_write(const char* text) {
    if (!Started) {
        std::fputs(text, stdout);
        return;
    }
    const char* run = text;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c != '\0' && c != '\r' && c != '\n' && c != '\a' && c != '\b') continue;
        if (p > run) addnstr(run, int(p - run));  // wraps at the last column, scrolls at the bottom
        if (c == '\0') break;
        int y, x;
        getyx(stdscr, y, x);
        if (c == '\r') {
            move(y, 0);
        } else if (c == '\n') {
            line_feed();
        } else if (c == '\b') {
            if (x > 0) move(y, x - 1);
        } else {
            beep();
        }
        run = p + 1;
    }
    refresh();
}

int con_get_text_color() { return Foreground; }

void con_text_color(int color) {
    Foreground = color & 15;
    if (Started) apply_colors();
}

void con_text_background(int color) {
    Background = color & 7;
    if (Started) apply_colors();
}

void con_clear_screen() {
    if (!Started) return;
    erase();
    move(0, 0);
    refresh();
}

void con_clear_eol() {
    if (!Started) return;
    clrtoeol();
    refresh();
}

int con_where_x() {
    if (!Started) return 1;
    return getcurx(stdscr) + 1;
}

int con_where_y() {
    if (!Started) return 1;
    return getcury(stdscr) + 1;
}

// Like the DOS console, a position outside the window is ignored.
void con_goto(int x, int y) {
    if (!Started) return;
    if (x < 1 || y < 1 || x > COLS || y > LINES) return;
    move(y - 1, x - 1);
    refresh();
}

void con_cursor_hidden() {
    if (!Started) return;
    curs_set(0);
    refresh();
}

void con_cursor_normal() {
    if (!Started) return;
    curs_set(1);
    refresh();
}

int con_bottom_row() { return Started ? LINES : 25; }

int con_width() { return Started ? COLS : 80; }

// A peek: the key is read ahead and kept for con_read_key. A resize is no key and is dropped.
namespace {

// A change of the window's size: ncurses has resized the screen; everything is painted again.
void note_resize() {
    ++ResizeCount;
    clearok(curscr, TRUE);
    refresh();
}

// A break that came in, as the key that reports it.
bool take_break() {
    if (PendingBreak == 0) return false;
    BreakSignal = PendingBreak;
    PendingBreak = 0;
    return true;
}

}  // namespace

// A peek: the key is read ahead and kept for con_read_key. A resize is no key and is dropped.
bool con_key_waiting() {
    if (!Started) return false;
    if (PendingKey >= 0) return true;
    if (take_break()) {
        PendingKey = KEY_CODE_BREAK;
        return true;
    }
    nodelay(stdscr, TRUE);
    for (;;) {
        wint_t ch;
        int status = get_wch(&ch);
        if (status == ERR) break;
        if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
            note_resize();
            continue;
        }
        PendingKey = translate_key(status, ch);
        break;
    }
    nodelay(stdscr, FALSE);
    if (PendingKey < 0 && take_break()) PendingKey = KEY_CODE_BREAK;
    return PendingKey >= 0;
}

int con_peek_key() { return con_key_waiting() ? PendingKey : -1; }

int con_read_key() {
    if (!Started) return 0;
    if (PendingKey >= 0) {
        int key = PendingKey;
        PendingKey = -1;
        return key;
    }
    int failures = 0;
    for (;;) {
        if (take_break()) return KEY_CODE_BREAK;
        wint_t ch;
        errno = 0;
        int status = get_wch(&ch);
        if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
            note_resize();
            return 0;  // no character: the prompt waits on
        }
        if (status != ERR) return translate_key(status, ch);
        if (errno == EINTR) continue;  // a signal that was handled
        // The keyboard is gone (the terminal closed while hang-ups are ignored): rather than
        // spin here for ever, end the run as a hang-up would.
        if (++failures >= 100) {
            BreakSignal = SIGHUP;
            return KEY_CODE_BREAK;
        }
    }
}

// The keyboard and the descriptor in one wait. A key (or a break) read ahead is kept for
// con_read_key, as con_key_waiting keeps it.
bool con_wait_key_or(int fd, int timeout_ms) {
    if (!Started) return true;
    for (;;) {
        if (con_key_waiting()) return true;
        struct pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
        const int count = ::poll(ready, fd >= 0 ? 2 : 1, timeout_ms);
        if (count < 0 && errno == EINTR) continue;  // a break or a resize: looked at above
        if (count < 0) return true;                 // con_read_key finds out what is wrong
        if (count == 0) return false;
        if (fd >= 0 && ready[1].revents != 0) return false;
        if (ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    }
}

// A terminal has one way of being written to: the setting is kept in the configuration only.
void con_set_direct_writes(bool) {}

// The screen stays as the program drew it while the terminal is lent; taking it back clears
// what the borrower wrote and draws every row again.
bool con_lend_terminal(int& in_fd, int& out_fd) {
    if (!Started) return false;
    refresh();
    std::fflush(stdout);
    in_fd = STDIN_FILENO;
    out_fd = STDOUT_FILENO;
    return true;
}

void con_take_back_terminal() {
    if (!Started) return;
    clearok(curscr, TRUE);
    refresh();
}

}  // namespace terminal_console

const ConsoleOperations TerminalConsole = {
    terminal_console::con_start,
    terminal_console::con_end,
    terminal_console::con_break_signal,
    terminal_console::con_resize_count,
    terminal_console::con_write,
    terminal_console::con_text_color,
    terminal_console::con_get_text_color,
    terminal_console::con_text_background,
    terminal_console::con_clear_screen,
    terminal_console::con_clear_eol,
    terminal_console::con_where_x,
    terminal_console::con_where_y,
    terminal_console::con_goto,
    terminal_console::con_cursor_hidden,
    terminal_console::con_cursor_normal,
    terminal_console::con_bottom_row,
    terminal_console::con_width,
    terminal_console::con_key_waiting,
    terminal_console::con_peek_key,
    terminal_console::con_read_key,
    terminal_console::con_set_direct_writes,
    terminal_console::con_lend_terminal,
    terminal_console::con_take_back_terminal,
    terminal_console::con_wait_key_or,
};
