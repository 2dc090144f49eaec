// The screen page of the reports and listings: how many lines the window holds, how many have
// been written since the last page break, and the one test of whether the next entry still fits.
// Reports count the lines they write (the standard line pieces count their own) and ask the
// pager before each entry; "More?" answered with C lets the rest of the report run on.
#pragma once
#include <cstdint>
#include <string>

#include "ui/screen.h"

// What a page break before an entry came to.
enum class PageBreak : uint8_t {
    None,     // the entry fits: write it
    NewPage,  // the user asked for more: the page count starts again (repeat the heading)
    Stop,     // the user answered No: abandon the report
};

// True when an entry of `lines` screen lines does not fit the page: the output is not
// continuous and the window's rows less `lines` are fewer than the lines on the page. Signed,
// so a short terminal is full at every entry, never "never".
bool page_full(int lines);
// Before an entry of `lines` screen lines: asks "More?" when the page is full.
PageBreak page_break(int lines);
// Before a closing line of `lines` screen lines: "Paused.  Press 'Enter' to continue." when the
// page is full; true when it paused (the page count is left to the caller).
bool pause_when_full(int lines);
// Adds written lines to the page count.
inline void count_lines(int n) { screen().lines_on_page += n; }
// Starts the page count again at n lines (the heading just written).
inline void restart_page(int n) { screen().lines_on_page = n; }
// The smallest window the menus fit in.
inline constexpr int MIN_COLUMNS = 80;
inline constexpr int MIN_ROWS = 23;
// After a change of the window's size (looked at with every key read): the screen's rows become
// the new bottom row, the screen is drawn again (screen().redraw, which a menu sets while it
// waits for its selection), and a window smaller than the menus need gets one line saying the
// size it needs.
void notice_window_size();
// The line for a window of that size that is too small, e.g. "Window 70x20: ...";
// empty when it is large enough.
std::string window_size_warning(int columns, int rows);