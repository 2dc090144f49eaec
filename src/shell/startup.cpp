/*
 * Runs one whole session, from the banner to the exit code. run_program resets the state of the
 * modules, reads the configuration, allocates the Database, settles its path and loads the file or
 * starts a new one; then it alternates between the menu and the saves until no save fails. The
 * other paths are derived from DatabasePath, so they are set only once that is final.
 */
#include "shell/startup.h"

#include <strings.h>

#include "config/config.h"
#include "database/calendar.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/menu.h"
#include "shell/messages.h"
#include "shell/prompts.h"
#include "shell/report.h"

std::string DatabasePath;
std::string LogPath;
std::string CustomReportsPath;
std::string ConfigDirectory;
bool DesqviewPresent = false;
uint16_t ScreenRows = 25;

namespace {

// Releases the main Database at every way out of the run.
struct DatabaseRelease {
    ~DatabaseRelease() { release_database(); }
};

void reset_run_state() {
    DatabasePath.clear();
    LogPath.clear();
    CustomReportsPath.clear();
    ConfigDirectory.clear();
    DesqviewPresent = false;
    ScreenRows = 25;
    release_database();
    reset_database_state();
    reset_report_state();
    reset_config_state();
}

void print_banner() {
    con_text_background(BLACK);
    con_clear_screen();
    con_text_color(LIGHTRED);
    con_write("\r\n\n");
    con_write("                Welcome to\r\n");
    con_text_color(LIGHTGREEN);
    con_write("         ORBITEER\r\n");
    con_printf("               Version %.2f\r\n", double(PROGRAM_VERSION));
    con_text_color(LIGHTGRAY);
    con_write("\r\n");
}

// The database path from the command line or the name prompt: the final part upper-cased,
// always with the extension ".DAT".
std::string database_path_from(int argc, char** argv) {
    // An argument is taken as it stands, and only an empty answer at the prompt gives the default
    // name. For example, games/trade.txt becomes games/TRADE.DAT with a warning, while games/trade
    // becomes the same path without one.
    std::string name;
    if (argc > 1) {
        name = argv[1];
    } else {
        con_write("\nInput name of data file [ORBITEER]: ");
        edit_line(name, PATH_EDIT_LIMIT);
        if (name.empty()) name = "ORBITEER";
    }
    PathParts parts = split_path(upper_file_part(name));
    if (!parts.ext.empty() && ::strcasecmp(parts.ext.c_str(), ".DAT") != 0)
        show_message("WARNING: Incorrect extension for data file, using \".DAT\".\r\n");
    parts.ext = ".DAT";
    con_write("\r\n");
    return build_path(parts);
}

// The saves at the end of the run; false when one failed and the user should get back to
// the menu rather than lose the work.
bool save_at_exit() {
    // Only the result 3 counts as a failure; any other lets the exit go on. A failed database save
    // returns before the configuration is tried, which then waits for the next pass.
    if (save_database(DatabasePath, *MainDatabase, MainNotes) == 3) return false;
    if (save_config() == 3) return false;
    return true;
}

}  // namespace

int run_program(int argc, char** argv) {
    reset_run_state();
    print_banner();
    ScreenRows = uint16_t(con_bottom_row());
    ConfigDirectory = config_directory();
    load_config();
    apply_config();

    MainDatabase = allocate_database();
    if (!MainDatabase) return 3;
    // Declared after the null test, so from here on each return, including the early ones below,
    // releases the Database.
    DatabaseRelease release;
    DatabaseModified = false;
    notify_all_changed();

    DatabasePath = database_path_from(argc, argv);
    bool new_database = false;
    if (!file_exists(DatabasePath)) {
        con_printf("Data file does not exist: %s\r\n", DatabasePath.c_str());
        if (!ask_yes("Create new database?")) return 1;
        clear_notes(MainNotes);
        summary_record(*MainDatabase).flags |= SF_DEAD_END;
        con_write("\r\n");
        new_database = true;
    } else {
        int result = load_database(DatabasePath, *MainDatabase, MainNotes);
        // The nonzero result of a failed load becomes the exit code of the program.
        if (result != 0) return result;
    }

    CustomReportsPath = with_extension(DatabasePath, ".CUS");
    if (!file_exists(CustomReportsPath))
        con_printf("NOTE: Did not find custom reports file: %s\r\n\n", CustomReportsPath.c_str());
    LogPath = with_extension(DatabasePath, ".LOG");
    if (!new_database) check_busted_cycle();
    pause_to_continue();

    run_top_menu(new_database);
    // Each failed save leads back to the menu with the Database still in memory, so the work is
    // not lost. The menu gets false here because the greeting of a new database belongs to the
    // first pass only.
    while (!save_at_exit()) {
        pause_to_menu();
        run_top_menu(false);
    }
    return 0;
}
