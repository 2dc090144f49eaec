// The screen page of the reports and listings: how many lines the window holds, how many have
// been written since the last page break, and the one test of whether the next entry still fits.
// Reports count the lines they write (the standard line pieces count their own) and ask the
// pager before each entry; "More?" answered with C lets the rest of the report run on.
#pragma once
#include <cstdint>

extern uint16_t ScreenRows;    // bottom row of the text window; 25 until measured
extern bool DesqviewPresent;   // never set on this platform
extern int LinesOnPage;        // screen lines since the last page break
extern bool ContinuousOutput;  // "More?" was answered with C

// What a page break before an entry came to.
enum class PageBreak : uint8_t {
    None,     // the entry fits: write it
    NewPage,  // the user asked for more: the page count starts again (repeat the heading)
    Stop,     // the user answered No: abandon the report
};

// True when an entry of `lines` screen lines does not fit the page: the output is not
// continuous and ScreenRows - lines is less than LinesOnPage. Signed, so a short terminal is
// full at every entry, never "never".
bool page_full(int lines);
// Before an entry of `lines` screen lines: asks "More?" when the page is full.
PageBreak page_break(int lines);
// Before a closing line of `lines` screen lines: "Paused.  Press 'Enter' to continue." when the
// page is full; true when it paused (the page count is left to the caller).
bool pause_when_full(int lines);
// Before a message of n lines of a status listing (the extraction, the merge): pauses with
// "Paused.  Press 'Enter' to continue." when the page cannot hold them, since a listing never
// runs on, then counts them.
void reserve_lines(int n);
// Adds written lines to the page count.
inline void count_lines(int n) { LinesOnPage += n; }
// Starts the page count again at n lines (the heading just written).
inline void restart_page(int n) { LinesOnPage = n; }
// Resets the page state for a new run (ScreenRows back to 25).
void reset_pager_state();
