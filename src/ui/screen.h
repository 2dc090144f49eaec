// What the kit keeps for the run it serves from one prompt to the next: what it reads of the run
// (the configuration, the paths of the main Database's files, and the universe whose sectors
// its report lines show), the page of the reports and
// listings, the report or log file being written, and the menu waiting for its selection. Each
// run has its own, made the kit's for as long as the run lasts (ScreenInUse); without one the
// kit works on a screen of the defaults.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "database/config_file.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "platform/files.h"

struct MenuEntry;
// Draws what stands above a menu's entries (draw_menu_heading, or a screen with more on it).
using MenuHeading = std::function<void(const char* title)>;

// Something the menus watch while they wait for a selection (a capture being followed): looked
// at when a menu's prompt appears and whenever its descriptor wakes the wait for a key, never
// in the middle of a command; its news stands in the blank line above the prompt.
class MenuWatcher {
public:
    virtual ~MenuWatcher() = default;
    // Takes in what came since the last look.
    virtual void look() = 0;
    // The line of news above the prompt: what came in since the last menu's selection.
    virtual std::string news() = 0;
    // A descriptor that becomes readable when there may be news (-1: none), and the longest
    // wait before the next look without it (-1: no limit).
    virtual int descriptor() = 0;
    virtual int wait_limit_ms() = 0;
    // The menu's selection was made: the news begins again for the next menu.
    virtual void selected() = 0;
};

struct ScreenState {
    ScreenState();
    ScreenState(const Configuration& config, const RunPaths& paths, const Universe& universe);
    // A report or log file still open is closed with what was written.
    ~ScreenState();
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    // The run's configuration (hot keys, the log file's mode) and paths (report and log
    // headers, the log itself).
    const Configuration* config;
    const RunPaths* paths;
    const Universe* universe;  // none without a run

    // The page.
    uint16_t rows = 25;          // bottom row of the text window; 25 until measured
    int lines_on_page = 0;       // screen lines since the last page break
    bool continuous = false;     // "More?" was answered with C
    unsigned seen_resizes;       // the console's count of window changes last looked at
    void (*redraw)() = nullptr;  // draws the screen again after a change of the window's size

    // The report output: the open report or log file, written as a new file beside the old
    // one and put in its place when the report ends, so that neither a kill nor a full disk
    // leaves the old file torn.
    std::FILE* report_file = nullptr;
    bool file_is_log = false;
    bool to_file = false;     // "*" was typed before the menu key
    bool log_opened = false;  // the log was opened in this run (later openings append)
    AtomicFile output;
    char buffer[FILE_BUFFER_SIZE];

    // The menu waiting for its selection, for drawing it again: its title, its table, its
    // heading and what has been typed at its prompt.
    const char* menu_title = nullptr;
    const MenuEntry* menu_table = nullptr;
    MenuHeading menu_heading;
    std::string typed;
    // What the menus watch while they wait (none unless a capture is followed), the row of its
    // news on the screen and the news shown there.
    std::unique_ptr<MenuWatcher> watcher;
    int news_row = 0;
    std::string news_shown;
};

// The screen of the run in progress.
ScreenState& screen();

class ScreenInUse {
public:
    explicit ScreenInUse(ScreenState& state);
    ~ScreenInUse();
    ScreenInUse(const ScreenInUse&) = delete;
    ScreenInUse& operator=(const ScreenInUse&) = delete;

private:
    ScreenState* previous_;
};
