#include "support/scripted_console.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <vector>

namespace {

struct Cell {
    std::string ch = " ";
    int fg = LIGHTGRAY;
    int bg = BLACK;
};

struct Screen {
    int columns = 80;
    int rows = 25;
    std::vector<std::vector<Cell>> cells;  // [row][column], 0-based
    int x = 1;                             // cursor, 1-based
    int y = 1;
    int fg = LIGHTGRAY;
    int bg = BLACK;
    bool cursor_visible = true;
    bool direct_writes = false;
    std::deque<int> keys;  // key codes, and the markers of breaks and resizes below
    std::deque<std::pair<int, int>> sizes;      // the sizes of the resizes waiting in keys
    std::deque<std::function<void()>> actions;  // the actions waiting in keys
    int break_signal = 0;
    unsigned resize_count = 0;
    std::string transcript;
    std::array<std::string, 16> written_by_color;
};

Screen& screen() {
    static Screen s;
    static bool ready = false;
    if (!ready) {
        // Set before the call because reset() itself calls screen(); with the flag still false the
        // two would recurse without end. The reset is needed since a default Screen has no cells
        // yet.
        ready = true;
        script::reset();
    }
    return s;
}

// In the key queue: the keys behind it are typed only once the program waits for a key.
constexpr int HOLD = -1;

// Blanks take the colours in force now, so rows scrolled in and areas cleared show the latest
// background.
Cell blank(const Screen& s) { return Cell{" ", s.fg, s.bg}; }

std::vector<Cell> blank_row(const Screen& s) {
    return std::vector<Cell>(size_t(s.columns), blank(s));
}

// Down one row, keeping the column; on the last row the text moves up instead.
void line_feed(Screen& s) {
    if (s.y < s.rows) {
        ++s.y;
        return;
    }
    s.cells.erase(s.cells.begin());
    s.cells.push_back(blank_row(s));
}

// The length of the UTF-8 sequence that starts at text[i]; 1 for a byte that starts none.
size_t sequence_length(const char* text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // A lead of 0xC2 gives 2. Bytes from 0xF8 up fall into the 3-byte case here, which the next
    // line corrects to 1.
    size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xF8) length = 1;
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        // The terminating zero is no continuation byte either, so a sequence cut short by the end
        // of the text stops here and nothing past the end is read.
        if ((next & 0xC0) != 0x80) return 1;
    }
    return length;
}

void put_cell(Screen& s, std::string ch) {
    s.cells[size_t(s.y - 1)][size_t(s.x - 1)] = Cell{std::move(ch), s.fg, s.bg};
    // The wrap happens at once, not at the next character: 80 characters on an 80-column row
    // already leave the cursor in column 1 below.
    if (s.x < s.columns) {
        ++s.x;
    } else {
        s.x = 1;
        line_feed(s);
    }
}

bool on_screen(const Screen& s, int x, int y) {
    return x >= 1 && x <= s.columns && y >= 1 && y <= s.rows;
}

// A row with every cell, trailing blanks included, and where each cell starts in it.
std::string full_row(const Screen& s, int row, std::vector<size_t>* starts = nullptr) {
    std::string text;
    for (const Cell& cell : s.cells[size_t(row - 1)]) {
        // Byte offsets and columns differ once a cell holds several bytes: the cells "3", " ",
        // "»", "4" start at 0, 1, 2 and 4.
        if (starts) starts->push_back(text.size());
        text += cell.ch;
    }
    return text;
}

std::string trim_right(std::string text) {
    // With nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Markers in the key queue: a break (SIGNAL_MARK - signal) and a resize.
constexpr int SIGNAL_MARK = -1000;
constexpr int RESIZE_MARK = -2000;
// In the key queue: something the world outside does while the user waits (script::action).
constexpr int ACTION_MARK = -3;

// Runs the action at the front of the queue.
void run_action(Screen& s) {
    s.keys.pop_front();
    std::function<void()> action = std::move(s.actions.front());
    s.actions.pop_front();
    action();
}

// Resizes the virtual screen as a terminal does: what fits stays, the rest is cut or blank.
void resize_screen(Screen& s, int columns, int rows) {
    s.columns = std::max(columns, 1);
    s.rows = std::max(rows, 1);
    // Added rows already have the new width, as columns was set above; the loop after this brings
    // the old rows to it. Lost rows go from the bottom.
    s.cells.resize(size_t(s.rows), blank_row(s));
    for (auto& row : s.cells) row.resize(size_t(s.columns), blank(s));
    s.x = std::min(s.x, s.columns);
    s.y = std::min(s.y, s.rows);
    ++s.resize_count;
}

}  // namespace

// ---- platform/console.h ----

ConsoleStart con_start() { return ConsoleStart::Started; }

int con_break_signal() { return screen().break_signal; }

unsigned con_resize_count() { return screen().resize_count; }

void con_end() {}

void con_write(const char* text) {
    if (!text) return;
    Screen& s = screen();
    s.transcript += text;
    // The whole text is filed under the colour at the time of the call, control characters
    // included, before any of it moves the cursor.
    s.written_by_color[size_t(s.fg)] += text;
    for (size_t i = 0; text[i] != '\0';) {
        char c = text[i];
        if (c == '\r') {
            s.x = 1;
            ++i;
        } else if (c == '\n') {
            line_feed(s);
            ++i;
        } else if (c == '\b') {
            if (s.x > 1) --s.x;
            ++i;
        } else if (c == '\a') {
            ++i;  // the bell shows nothing
        } else {
            size_t length = sequence_length(text, i);
            put_cell(s, std::string(text + i, length));
            i += length;
        }
    }
}

void con_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    con_write(text.c_str());
}

// The mask also keeps the colour a valid index into written_by_color: 17 becomes 1.
void con_text_color(int color) { screen().fg = color & 15; }
int con_get_text_color() { return screen().fg; }

void con_text_background(int color) { screen().bg = color & 7; }

void con_clear_screen() {
    Screen& s = screen();
    for (auto& row : s.cells) row = blank_row(s);
    s.x = 1;
    s.y = 1;
}

void con_clear_eol() {
    Screen& s = screen();
    auto& row = s.cells[size_t(s.y - 1)];
    std::fill(row.begin() + (s.x - 1), row.end(), blank(s));
}

int con_where_x() { return screen().x; }

int con_where_y() { return screen().y; }

void con_goto(int x, int y) {
    Screen& s = screen();
    s.x = std::clamp(x, 1, s.columns);
    s.y = std::clamp(y, 1, s.rows);
}

void con_cursor_hidden() { screen().cursor_visible = false; }

void con_cursor_normal() { screen().cursor_visible = true; }

int con_bottom_row() { return screen().rows; }

int con_width() { return screen().columns; }

bool con_key_waiting() {
    return !screen().keys.empty() && screen().keys.front() != HOLD &&
           screen().keys.front() != ACTION_MARK;
}

// The program waits: what was held back is typed, and an action at the front of the queue
// happens while it waits, ending the wait as the watched file's change would.
bool con_wait_key_or(int, int) {
    Screen& s = screen();
    while (!s.keys.empty() && s.keys.front() == HOLD) s.keys.pop_front();
    if (!s.keys.empty() && s.keys.front() == ACTION_MARK) {
        run_action(s);
        return false;
    }
    return true;
}

// Shows what con_read_key would return, without taking it: a resize is not carried out and
// break_signal stays as it was. A hold in front counts as no key, giving -1.
int con_peek_key() {
    if (!con_key_waiting()) return -1;
    int code = screen().keys.front();
    if (code == RESIZE_MARK) return 0;
    return code <= SIGNAL_MARK ? KEY_CODE_BREAK : code;
}

int con_read_key() {
    Screen& s = screen();
    // The program waits for a key: the user types what was held back.
    for (;;) {
        while (!s.keys.empty() && s.keys.front() == HOLD) s.keys.pop_front();
        if (s.keys.empty() || s.keys.front() != ACTION_MARK) break;
        run_action(s);
    }
    if (s.keys.empty()) {
        throw ScriptExhausted(
            "the key script is exhausted: the program waited for a key after the last one\n" +
            script::dump());
    }
    int code = s.keys.front();
    s.keys.pop_front();
    if (code == RESIZE_MARK) {
        auto [columns, rows] = s.sizes.front();
        s.sizes.pop_front();
        resize_screen(s, columns, rows);
        return 0;
    }
    if (code <= SIGNAL_MARK) {
        s.break_signal = SIGNAL_MARK - code;
        return KEY_CODE_BREAK;
    }
    return code;
}

void con_set_direct_writes(bool on) { screen().direct_writes = on; }
// No terminal to lend: pictures go to the capture instead.
bool con_lend_terminal(int&, int&) { return false; }
void con_take_back_terminal() {}

// ---- the test's side ----

namespace script {

std::ostream& operator<<(std::ostream& out, const Position& position) {
    return out << "{" << position.x << "," << position.y << "}";
}

void reset(int columns, int rows) {
    Screen& s = screen();
    // Replaces everything at once: queue, transcript, colours, break signal and resize count. Keys
    // must therefore be queued after a reset, not before it.
    s = Screen{};
    // At least one column and one row must exist, or the cell indexing and the clamping in
    // con_goto would have no valid range.
    s.columns = std::max(columns, 1);
    s.rows = std::max(rows, 1);
    s.cells.assign(size_t(s.rows), blank_row(s));
}

void keys(const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\n':
        case '\r': key(KEY_CODE_ENTER); break;
        case '\b': key(KEY_CODE_BACKSPACE); break;
        case '\x1b': key(KEY_CODE_ESC); break;
        // Without the cast a byte above 127 would turn negative where char is signed, and 0xFF
        // would become -1, the value of HOLD.
        default: key(static_cast<unsigned char>(c)); break;
        }
    }
}

void key(int code) { screen().keys.push_back(code); }

void hold() { screen().keys.push_back(HOLD); }

void action(std::function<void()> what) {
    screen().keys.push_back(ACTION_MARK);
    screen().actions.push_back(std::move(what));
}

void signal_break(int signal) { screen().keys.push_back(SIGNAL_MARK - signal); }

void resize(int columns, int rows) {
    screen().keys.push_back(RESIZE_MARK);
    screen().sizes.push_back({columns, rows});
}

int pending() {
    return int(std::count_if(screen().keys.begin(), screen().keys.end(),
                             [](int code) { return code != HOLD && code != ACTION_MARK; }));
}

std::string screen_text() {
    const Screen& s = screen();
    std::string text;
    size_t kept = 0;  // length of text up to its last non-empty row
    for (int row = 1; row <= s.rows; ++row) {
        if (row > 1) text += '\n';
        std::string line = trim_right(full_row(s, row));
        text += line;
        // Empty rows between filled ones stay, those after the last filled one are cut: "a", "",
        // "b", "" gives "a\n\nb".
        if (!line.empty()) kept = text.size();
    }
    text.resize(kept);
    return text;
}

std::string row_text(int row) {
    const Screen& s = screen();
    if (row < 1 || row > s.rows) return "";
    return trim_right(full_row(s, row));
}

std::string char_at(int x, int y) {
    const Screen& s = screen();
    return on_screen(s, x, y) ? s.cells[size_t(y - 1)][size_t(x - 1)].ch : "";
}

int color_at(int x, int y) {
    const Screen& s = screen();
    return on_screen(s, x, y) ? s.cells[size_t(y - 1)][size_t(x - 1)].fg : -1;
}

int background_at(int x, int y) {
    const Screen& s = screen();
    return on_screen(s, x, y) ? s.cells[size_t(y - 1)][size_t(x - 1)].bg : -1;
}

Position find(const std::string& text) {
    const Screen& s = screen();
    if (text.empty()) return {};
    for (int row = 1; row <= s.rows; ++row) {
        std::vector<size_t> starts;
        std::string line = full_row(s, row, &starts);
        // Only matches that begin at the start of a cell count.
        for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
            // Turns the byte offset into a column. In "3 »4" a match at byte 2 is the third start,
            // so column 3; a match at byte 3 lies inside "»" and is passed over.
            auto cell = std::lower_bound(starts.begin(), starts.end(), at);
            if (cell != starts.end() && *cell == at) return {int(cell - starts.begin()) + 1, row};
        }
    }
    return {};
}

std::string dump() {
    const Screen& s = screen();
    std::ostringstream out;
    out << "--- screen " << s.columns << "x" << s.rows << ", cursor at " << s.x << "," << s.y
        << " ---\n";
    for (int row = 1; row <= s.rows; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        out << number << trim_right(full_row(s, row)) << '\n';
    }
    out << "---";
    return out.str();
}

std::string transcript() { return screen().transcript; }

std::string transcript_plain() {
    std::string text = screen().transcript;
    std::erase(text, '\r');
    return text;
}

std::string written_in(int color) {
    const Screen& s = screen();
    return color >= 0 && color < 16 ? s.written_by_color[size_t(color)] : "";
}

bool cursor_visible() { return screen().cursor_visible; }

bool direct_writes() { return screen().direct_writes; }

}  // namespace script
