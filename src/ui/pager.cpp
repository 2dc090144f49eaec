#include "ui/pager.h"

#include "ui/prompts.h"

uint16_t ScreenRows = 25;
bool DesqviewPresent = false;
int LinesOnPage = 0;
bool ContinuousOutput = false;

bool page_full(int lines) { return !ContinuousOutput && int(ScreenRows) - lines < LinesOnPage; }

PageBreak page_break(int lines) {
    if (!page_full(lines)) return PageBreak::None;
    if (!ask_more()) return PageBreak::Stop;
    LinesOnPage = 0;
    return PageBreak::NewPage;
}

bool pause_when_full(int lines) {
    if (!page_full(lines)) return false;
    pause_to_continue();
    return true;
}

void reserve_lines(int n) {
    if (LinesOnPage + n > int(ScreenRows) - 2) {
        pause_to_continue();
        LinesOnPage = 0;
    }
    LinesOnPage += n;
}

void reset_pager_state() {
    ScreenRows = 25;
    DesqviewPresent = false;
    LinesOnPage = 0;
    ContinuousOutput = false;
}
