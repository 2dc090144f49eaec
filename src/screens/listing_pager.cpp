/*
 * Keeps a listing within the screen by counting its lines in the shared screen().lines_on_page and
 * pausing before a message that would not fit, until C sets run_on_.
 */
#include "screens/listing_pager.h"

#include <string>

#include "platform/console.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/screen.h"

void ListingPager::pause() {
    con_text_color(LIGHTGREEN);
    con_write("\r\nPaused.  Press 'Enter' to continue.");
    con_cursor_hidden();
    run_on_ = wait_key_from(std::string(1, char(KEY_CODE_ENTER)) + 'C') == 'C';
    con_write("\r\n");
    con_cursor_normal();
    con_text_color(LIGHTGRAY);
}

void ListingPager::reserve(int n) {
    // With 25 rows a page holds 23 lines: after 21, a message of two still fits and one of three
    // starts a new page.
    if (screen().lines_on_page + n > int(screen().rows) - 2) {
        if (!run_on_) pause();
        screen().lines_on_page = 0;
    }
    screen().lines_on_page += n;
}

bool ListingPager::pause_when_full(int n) {
    if (run_on_ || !page_full(n)) return false;
    pause();
    return true;
}

bool ListingPager::stop_wanted() { return escape_waiting(); }
