/*
 * Decides when a report page is full and keeps the page in step with the window. The test compares
 * rows and lines_on_page in screen(), and notice_window_size renews rows after a resize, so later
 * tests use the new height.
 */
#include "ui/pager.h"

#include "platform/console.h"
#include "platform/text.h"
#include "ui/prompts.h"
#include "ui/screen.h"

std::string window_size_warning(int columns, int rows) {
    if (columns >= MIN_COLUMNS && rows >= MIN_ROWS) return std::string();
    return format_text("Window %dx%d: ORBITEER needs at least %dx%d.", columns, rows, MIN_COLUMNS,
                       MIN_ROWS);
}

void notice_window_size() {
    if (con_resize_count() == screen().seen_resizes) return;
    screen().seen_resizes = con_resize_count();
    screen().rows = uint16_t(con_bottom_row());
    // The redraw comes before the warning, since a menu's redraw clears the screen and would wipe
    // the warning out.
    if (screen().redraw) screen().redraw();
    const std::string warning = window_size_warning(con_width(), con_bottom_row());
    if (warning.empty()) return;
    // On the bottom row, out of the way of what is being typed; the cursor goes back.
    const int x = con_where_x(), y = con_where_y();
    const int color = con_get_text_color();
    con_goto(1, con_bottom_row());
    con_text_color(LIGHTRED);
    con_write(warning.substr(0, size_t(con_width() > 1 ? con_width() - 1 : 1)).c_str());
    con_clear_eol();
    con_text_color(color);
    con_goto(x, y);
}

bool page_full(int lines) {
    // With 24 rows and an entry of 2 lines, a page holding 22 lines still has room and one holding
    // 23 is full.
    return !screen().continuous && int(screen().rows) - lines < screen().lines_on_page;
}

PageBreak page_break(int lines) {
    if (!page_full(lines)) return PageBreak::None;
    if (!ask_more()) return PageBreak::Stop;
    screen().lines_on_page = 0;
    return PageBreak::NewPage;
}

bool pause_when_full(int lines) {
    if (!page_full(lines)) return false;
    pause_to_continue();
    return true;
}
