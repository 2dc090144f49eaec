/*
 * Turns single keys from the console into answers that already fit the question: a letter, a
 * number, a date or a line of text. The prompts take their keys through wait_key, which throws
 * when the run is interrupted; wait_key_from drops keys that are not permitted, and read_choice
 * and read_typed build on it for the ask functions. edit_line calls wait_key directly, because it
 * accepts free text. The hot keys setting, the sector limit and the answer to "More?" are kept in
 * screen(), so results depend on the screen in use.
 */
#include "ui/prompts.h"

#include <cstdio>

#include "database/calendar.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "ui/pager.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

const char ENTER = char(KEY_CODE_ENTER);
const char BACKSPACE = char(KEY_CODE_BACKSPACE);

// Case is folded for ASCII letters only: a byte above 127 stays what it is, whatever the
// locale, and so matches no key of a prompt.
char upper(int key) {
    key &= 0xFF;
    return char(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
}
char lower(char key) { return key >= 'A' && key <= 'Z' ? char(key - 'A' + 'a') : key; }

void echo(char c) {
    char text[2] = {c, 0};
    con_text_color(YELLOW);
    con_write(text);
}

// The keys a date admits after the characters typed so far (MM/DD).
std::string date_keys(const std::string& typed, int year) {
    auto range = [](char from, char to) {
        std::string keys;
        for (char c = from; c <= to; ++c) keys += c;
        return keys;
    };
    int month = typed.size() >= 2 ? (typed[0] - '0') * 10 + (typed[1] - '0') : 0;
    switch (typed.size()) {
    // Enter is admitted only here and after all five characters, so the caller gets either nothing
    // or a complete date.
    case 0: return std::string("01") + ENTER;
    // A leading 0 must be followed by 1 to 9 and a leading 1 by 0 to 2, which leaves exactly the
    // months 01 to 12.
    case 1: return (typed[0] == '0' ? range('1', '9') : range('0', '2')) + BACKSPACE;
    case 2: return std::string("/") + BACKSPACE;
    case 3: return (month == 2 ? range('0', '2') : range('0', '3')) + BACKSPACE;
    // Month and tens digit together bound the last digit: 02/2 admits 9 only in a leap year, 04/3
    // admits only 0, and 12/3 admits 0 or 1. After a tens digit of 0 the keys start at 1, which
    // rules out day 00. February never gets a 3 here, so the fixed year 2000 has no effect on the
    // result.
    case 4: {
        char tens = typed[3];
        std::string keys;
        if (tens == '0') keys = range('1', '9');
        else if (tens == '1') keys = range('0', '9');
        else if (tens == '2')
            keys = (month == 2 && !is_leap_year(year)) ? range('0', '8') : range('0', '9');
        else keys = month_length(month, 2000) == 31 ? "01" : "0";
        return keys + BACKSPACE;
    }
    default: return std::string() + BACKSPACE + ENTER;
    }
}

// Reads keys until Enter, echoing each one in yellow: keys_for(typed) gives the keys admitted
// after what was typed so far (Enter and Backspace among them where they may be used), and
// Backspace takes back the last character. Returns what was typed.
template <class KeysFor>
std::string read_typed(KeysFor keys_for) {
    std::string typed;
    for (;;) {
        char key = wait_key_from(keys_for(typed));
        if (key == ENTER) return typed;
        if (key == BACKSPACE) {
            // keys_for must leave Backspace out while nothing is typed: pop_back on an empty
            // string is undefined.
            typed.pop_back();
            take_back_echo();
        } else {
            typed += key;
            echo(key);
        }
    }
}

void pause_with(const char* text) {
    con_text_color(LIGHTGREEN);
    con_write(text);
    con_cursor_hidden();
    wait_key_from(std::string(1, ENTER));
    con_write("\r\n");
    con_cursor_normal();
    con_text_color(LIGHTGRAY);
}

}  // namespace

bool hot_keys_on() { return (*screen().config).block.hot_keys != 0; }

void take_back_echo() {
    // When the echo wrapped the cursor to the first column, the character taken back is the
    // last one of the row above.
    if (con_where_x() > 1) con_goto(con_where_x() - 1, con_where_y());
    else if (con_where_y() > 1) con_goto(con_width(), con_where_y() - 1);
    con_clear_eol();
}

int wait_key() {
    int key = con_read_key();
    // Tested on the full key code, before the mask below cuts it to one byte.
    if (key == KEY_CODE_BREAK) throw RunInterrupted{con_break_signal()};
    notice_window_size();
    return key & 0xFF;
}

char wait_key_from(const std::string& keys) {
    for (;;) {
        int key = wait_key();
        if (key == 0) continue;
        char k = upper(key);
        // Case is ignored on both sides, so callers may list keys either way but must compare the
        // result with capitals: a typed q matches "aonq" and comes back as 'Q'.
        for (char c : keys)
            if (c != 0 && upper(c) == k) return k;
    }
}

char read_choice(const std::string& keys, char dflt) {
    std::string permitted = keys;
    if (dflt) permitted += ENTER;
    char key;
    for (;;) {
        key = wait_key_from(permitted);
        echo(key == ENTER ? upper(dflt) : key);
        // Enter has already chosen the default and needs no confirmation. With hot keys off, any
        // other key waits for a second Enter, while Backspace erases it and returns to the choice.
        if (key == ENTER || hot_keys_on()) break;
        if (wait_key_from(std::string() + ENTER + BACKSPACE) == ENTER) break;
        take_back_echo();
    }
    con_text_color(LIGHTGRAY);
    con_write("\r\n");
    return key == ENTER ? upper(dflt) : key;
}

char ask_choice(const std::string& message, const std::string& keys, char dflt) {
    con_printf("%s [", message.c_str());
    size_t at = std::string::npos;
    if (dflt)
        for (size_t i = 0; i < keys.size(); ++i)
            if (upper(keys[i]) == upper(dflt)) {
                at = i;
                break;
            }
    // The default stands out as a capital: "YNC" with 'Y' shows [Y/n/c], with 'N' [y/N/c]. Keys
    // before the default write their slash after themselves and keys behind it write theirs in
    // front, so the default itself needs none.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (at != std::string::npos && i == at) {
            con_text_color(LIGHTCYAN);
            con_printf("%c", upper(keys[i]));
            con_text_color(LIGHTGRAY);
        } else if (at != std::string::npos && i > at) {
            con_printf("/%c", lower(keys[i]));
        } else {
            con_printf("%c", lower(keys[i]));
            if (i + 1 < keys.size()) con_write("/");
        }
    }
    con_write("] ");
    return read_choice(keys, dflt);
}

bool ask_yes(const std::string& message) { return ask_choice(message, "YN", 'Y') == 'Y'; }
bool ask_no(const std::string& message) { return ask_choice(message, "YN", 'N') == 'Y'; }

bool ask_more() {
    char key = ask_choice("More?", "YNC", 'Y');
    // C also counts as a yes, so the caller goes on at once.
    if (key == 'C') screen().continuous = true;
    return key != 'N';
}

uint16_t ask_number(const std::string& message, uint16_t minimum, uint16_t maximum, uint16_t dflt) {
    const std::string digits = "0123456789";
    for (;;) {
        con_printf("%s [%d]: ", message.c_str(), int(dflt));
        con_text_color(YELLOW);
        const std::string typed = read_typed([&](const std::string& so_far) {
            if (so_far.empty()) return digits + ENTER;
            // Five digits are enough for 65535, the largest uint16_t, and keep the number well
            // within the range of stoul.
            if (so_far.size() < 5) return digits + BACKSPACE + ENTER;
            return std::string() + BACKSPACE + ENTER;
        });
        // The default is returned as given, without the range checks below.
        if (typed.empty()) {
            con_printf("%d\r\n", int(dflt));
            con_text_color(LIGHTGRAY);
            return dflt;
        }
        con_text_color(LIGHTGRAY);
        con_write("\r\n");
        // Five digits can exceed 16 bits: the value is compared in 32 bits, never wrapped.
        uint32_t value = uint32_t(std::stoul(typed));
        if (value < minimum) {
            con_printf("Minimum value is %d.  Reenter.\r\n", int(minimum));
        } else if (value > maximum) {
            con_printf("Maximum value is %d.  Reenter.\r\n", int(maximum));
        } else {
            return uint16_t(value);
        }
    }
}

uint16_t run_sector_count() {
    const Universe* u = screen().universe;
    return u ? u->sector_count() : CLASSIC_SECTORS;
}

uint16_t ask_sector() {
    return ask_number("Enter sector number or 0 to abort", 0, run_sector_count(), 0);
}
uint16_t ask_start_sector() {
    return ask_number("Enter starting sector or 0 to abort", 0, run_sector_count(), 0);
}
uint16_t ask_dest_sector() {
    return ask_number("Enter destination sector or 0 to abort", 0, run_sector_count(), 0);
}

void edit_line(std::string& text, size_t maximum) {
    if (text.size() > maximum) text.resize(maximum);
    int start_x = con_where_x();
    int start_y = con_where_y();
    const int width = con_width();
    con_text_color(YELLOW);
    // Draws the whole text from its start; when the bottom row scrolled while it was drawn,
    // the start moves up with the text.
    auto draw = [&]() {
        con_goto(start_x, start_y);
        con_write(text.c_str());
        con_clear_eol();
        // With a width of 80, a start at column 30 of row 25 and 60 characters, this gives 25 + 89
        // / 80 = 26. If the cursor is on row 25 instead, the window scrolled by one row and the
        // text now starts on row 24.
        int expected_row = start_y + (start_x - 1 + int(text.size())) / width;
        int scrolled = expected_row - con_where_y();
        if (scrolled > 0) start_y -= scrolled;
    };
    draw();
    for (;;) {
        int key = wait_key();
        if (key == KEY_CODE_ENTER) {
            con_write("\r\n");
            con_text_color(LIGHTGRAY);
            return;
        }
        if (key == KEY_CODE_BACKSPACE) {
            if (text.empty()) continue;
            text.pop_back();
            // In the first column the removed character was the last one of the row above, so the
            // whole text is drawn again from its start.
            if (con_where_x() == 1) draw();
            else take_back_echo();
        } else if (key >= 32 && key <= 126 && text.size() < maximum) {
            // Looked up before the character is written, because writing moves the cursor. Filling
            // the last cell of the window scrolls the rows up, and the remembered start has to
            // follow or a later draw would begin one row too low.
            bool at_bottom_corner = con_where_y() == con_bottom_row() && con_where_x() == width;
            text += char(key);
            char one[2] = {char(key), 0};
            con_write(one);
            if (at_bottom_corner) --start_y;
        }
    }
}

GameDate ask_date(const std::string& message, GameDate date) {
    ClockDate today = clock_today();
    // An unset date becomes today's. Enter alone returns this date with its own year, not one
    // rebuilt from the keys.
    if (!date_is_set(date))
        date = GameDate{uint16_t(today.year), uint8_t(today.day), uint8_t(today.month)};
    con_printf("%s [%02d/%02d] ", message.c_str(), int(date.month), int(date.day));
    con_text_color(YELLOW);
    const std::string typed =
        read_typed([&](const std::string& so_far) { return date_keys(so_far, today.year); });
    con_write("\r\n");
    con_text_color(LIGHTGRAY);
    if (typed.empty()) return date;
    // The fixed positions hold because read_typed returns either nothing or all five characters of
    // MM/DD.
    int month = (typed[0] - '0') * 10 + (typed[1] - '0');
    int day = (typed[3] - '0') * 10 + (typed[4] - '0');
    int year = today.year;
    // No year is typed, so a December date entered in January is taken as last month's: 12/30
    // typed in January 1994 gives 1993. Other dates get the current year.
    if (month == 12 && today.month == 1) --year;
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}

bool escape_waiting() {
    int key = con_peek_key();
    if (key == KEY_CODE_BREAK) wait_key();  // ends the run as at a prompt
    if (key != KEY_CODE_ESC) return false;
    con_read_key();
    return true;
}

bool escape_typed() {
    while (con_key_waiting())
        if (wait_key() == KEY_CODE_ESC) return true;
    return false;
}

void pause_to_menu() { pause_with("\r\nPaused.  Press 'Enter' to return to the menu."); }
void pause_to_continue() { pause_with("\r\nPaused.  Press 'Enter' to continue."); }

void draw_progress(int column, int row, int percentage) {
    if (percentage < 0) percentage = 0;
    if (percentage > 100) percentage = 100;
    con_goto(column, row);
    // Rounded down to whole cells: 47 percent fills 47 * 20 / 100 = 9 of the 20 cells, and the
    // last one turns green only at 100.
    int filled = percentage * 20 / 100;
    con_text_background(GREEN);
    for (int i = 0; i < filled; ++i) con_write(" ");
    con_text_background(RED);
    for (int i = filled; i < 20; ++i) con_write(" ");
    con_text_background(BLACK);
    con_printf(" %3d%%", percentage);
}
