// The pages of a status listing on the screen (the extraction, an import, a merge): before a
// message of n screen lines, "Paused.  Press 'Enter' to continue." when the page cannot hold
// them; C at that pause lets the rest of the listing run on without pauses. ESC typed while the
// listing is written asks it to stop between two messages. One pager for each listing.
#pragma once

class ListingPager {
public:
    // Before a message of n screen lines: pauses when the page cannot hold them (unless C was
    // pressed at a pause before), then counts them.
    void reserve(int n);
    // Before a closing group of n lines that must stand on one page: pauses as reserve does,
    // and then true (the page count is left to the caller).
    bool pause_when_full(int n);
    // True when ESC was typed (it is then read); other keys are left for the next question.
    bool stop_wanted();

private:
    void pause();
    bool run_on_ = false;  // C at a pause: no more pauses in this listing
};
