#include "app/startup.h"

#include <csignal>
#include <new>

#include "app/database_lock.h"
#include "app/menus.h"
#include "database/calendar.h"
#include "database/dbfile.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "screens/config_screens.h"
#include "screens/custom_definition_screens.h"
#include "screens/dead_end_screens.h"
#include "screens/follow_screens.h"
#include "screens/map_graphics.h"
#include "screens/port_screens.h"
#include "screens/sector_edit_screens.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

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

// The database path from the command line or the name prompt.
std::string database_path_from(int argc, char** argv) {
    std::string name;
    if (argc > 1) {
        name = argv[1];
    } else {
        con_write("\nInput name of data file [ORBITEER]: ");
        edit_line(name, PATH_EDIT_LIMIT);
        if (name.empty()) name = "ORBITEER";
    }
    return database_path_for(name);
}

}  // namespace

std::string database_file_path(const std::string& name) {
    PathParts parts = split_path(upper_file_part(name));
    if (parts.name.empty() || is_directory(name)) return std::string();
    parts.ext = ".DAT";
    const std::string path = build_path(parts);
    return is_directory(path) ? std::string() : path;
}

std::string database_path_for(const std::string& name) {
    PathParts parts = split_path(upper_file_part(name));
    // A directory is no data file, whatever extension it would get.
    if (parts.name.empty() || is_directory(name)) {
        show_message("** ERROR ** The name of the data file is a directory: " + name + "\r\n");
        return std::string();
    }
    if (!parts.ext.empty() && !same_text_ignoring_case(parts.ext, ".DAT"))
        show_message("WARNING: Incorrect extension for data file, using \".DAT\".\r\n");
    parts.ext = ".DAT";
    con_write("\r\n");
    const std::string path = build_path(parts);
    if (is_directory(path)) {
        show_message("** ERROR ** The name of the data file is a directory: " + path + "\r\n");
        return std::string();
    }
    return path;
}

namespace {

// The saves at the end of the run; false when one failed and the user should get back to
// the menu rather than lose the work.
bool save_at_exit(Session& session) {
    const SaveOutcome saved =
        save_main_database(session.universe(), session.paths.database, session.backup);
    if (saved == SAVE_FAILED) return false;
    if (saved == SAVE_DONE) note_follow_saved(session);
    if (save_config(session.config) == SAVE_FAILED) return false;
    if (save_custom_reports(session, session.custom) == SAVE_FAILED) return false;
    return true;
}

}  // namespace

RunScope::RunScope(Session& session, ScreenState& screen)
    : active_(session), screen_in_use_(screen) {
    // The drawing surface of the maps starts afresh with the run.
    reset_graphics_state();
}

ExitCode load_database(const std::string& path, Database& image, NoteTable& notes) {
    return load_database_file(path, image, notes) ? EXIT_DONE : EXIT_FILE_ERROR;
}

ExitCode load_main_database(Session& session, const std::string& path) {
    // What a loaded main Database needs before it is used: its first save backs the file up,
    // the derived data forgets the old image, and a file of an old format or with dead-end
    // facts that do not fit its warps gets them determined again (which offers the database
    // for saving).
    const auto prepare = [&](const LoadResult& result) {
        Universe& u = session.universe();
        session.backup = BACKUP_DUE;
        u.replaced();
        // Repaired warps are offered for saving.
        if (result.warps_packed) u.changed(CHANGE_OTHER);
        if (result.file_version < CONVERSION_THRESHOLD) {
            // Files older than this kept no dead-end facts; they are determined again below.
            show_message("Database in old format.  Converting ...\r\n");
            u.invalidate_dead_ends();
        }
        if (!dead_ends_valid(u.image())) show_dead_end_determination(session);
    };
    return load_database_file(path, session.image(), session.notes(), prepare, true)
               ? EXIT_DONE
               : EXIT_FILE_ERROR;
}

void start_new_database(Session& session) {
    clear_notes(session.notes());
    // A new database knows no warps, so it has no dead ends to find.
    session.image().sectors[0].flags |= SF_DEAD_END;
}

void show_busted_cycle(Session& session) {
    const BustedCycleCheck check = check_busted_cycle(session.universe(), game_date_today());
    switch (check.kind) {
    case BustedCycleCheck::UPCOMING:
        con_printf("Busted port records will be cleared next on %02d/%02d.\r\n",
                   int(check.date.month), int(check.date.day));
        return;
    case BustedCycleCheck::TODAY:
        con_text_color(LIGHTCYAN);
        con_write("Port records will be cleared of busted names during maintenance today.\r\n");
        con_text_color(LIGHTGRAY);
        return;
    case BustedCycleCheck::UNKNOWN:
        con_write("Next clear date for busted port records is unknown.\r\n");
        con_write("Looking for busted dates more than 14 days old.\r\n");
        break;
    case BustedCycleCheck::CLEARED:
        con_text_color(LIGHTCYAN);
        con_printf("On %02d/%02d game maintenance cleared the port records of busted names.\r\n",
                   int(check.date.month), int(check.date.day));
        break;
    }
    if (check.busts_cleared == 0) con_write("No busted flags were cleared in database.\r\n");
    else con_printf("Cleared %u busted flags in database.\r\n", check.busts_cleared);
    con_text_color(LIGHTGRAY);
}

namespace {

// The run from the start-up to the saves at the end; ends early with the exit code of a
// refused file or a declined database.
ExitCode run_session(Session& session, int argc, char** argv, FileLock& lock) {
    print_banner();
    screen().rows = uint16_t(con_bottom_row());
    const std::string size_warning = window_size_warning(con_width(), con_bottom_row());
    if (!size_warning.empty()) con_printf("%s\r\n", size_warning.c_str());
    prepare_run(session);

    RunPaths& paths = session.paths;
    paths.database = database_path_from(argc, argv);
    if (paths.database.empty()) return EXIT_FILE_ERROR;
    // The menus may save the database: no other program may change it while they run.
    if (ExitCode locked = lock_database(lock, paths.database); locked != EXIT_DONE) return locked;
    bool new_database = false;
    if (!file_exists(paths.database)) {
        con_printf("Data file does not exist: %s\r\n", paths.database.c_str());
        if (!ask_yes("Create new database?")) return EXIT_DECLINED;
        start_new_database(session);
        con_write("\r\n");
        new_database = true;
    } else if (ExitCode result = load_main_database(session, paths.database); result != EXIT_DONE) {
        return result;
    }

    if (start_custom_reports(session, session.custom) != 0) return EXIT_FILE_ERROR;
    paths.log = with_extension(paths.database, ".LOG");
    if (!new_database) show_busted_cycle(session);
    pause_to_continue();

    run_top_menu(session, new_database);
    while (!save_at_exit(session)) {
        pause_to_menu();
        run_top_menu(session, false);
    }
    return EXIT_DONE;
}

// The end of a run cut short by a signal. Open report and log files are closed whole first.
// Ctrl-C asks, as the end of the run does, whether to save what changed (a second Ctrl-C
// ends without saving). A hang-up or a request to end cannot ask: an unsaved database is
// written to NAME.SAV beside it, never over the user's own file.
int end_interrupted(Session& session, int signal) {
    end_report(true);
    const std::string& path = session.paths.database;
    if (signal == SIGINT) {
        con_text_color(LIGHTGRAY);
        con_write("\r\n");
        try {
            if (!path.empty()) save_at_exit(session);
        } catch (const RunInterrupted&) {
            end_report(true);
        }
        return EXIT_INTERRUPTED;
    }
    if (session.universe().modified() && !path.empty()) {
        const std::string side = with_extension(path, ".SAV");
        const WriteResult written = write_database(side, session.image(), session.notes());
        if (written.status == WriteStatus::Written)
            con_printf("\r\nThe unsaved database was written to %s.\r\n", side.c_str());
    }
    return 128 + signal;
}

}  // namespace

void prepare_run(Session& session) {
    Configuration& config = session.config;
    config.directory = config_directory();
    load_config(config);
    apply_config(config);
}

int run_program(Session& session, ScreenState& screen, int argc, char** argv) {
    RunScope scope(session, screen);
    FileLock lock;  // held to the end of the run, the saves of an interrupted run included
    try {
        return run_session(session, argc, argv, lock);
    } catch (const RunInterrupted& interrupted) {
        return end_interrupted(session, interrupted.signal);
    }
}

std::unique_ptr<OwnRun> start_run() {
    try {
        return std::make_unique<OwnRun>();
    } catch (const std::bad_alloc&) {
        show_message("** ERROR **  Unable to get memory.\r\n");
        return nullptr;
    }
}

int run_program(int argc, char** argv) {
    const std::unique_ptr<OwnRun> run = start_run();
    if (!run) return EXIT_FILE_ERROR;
    return run_program(run->session(), run->screen(), argc, argv);
}
