// The run of the program: the greeting, the database file name dialogue, creating or loading the
// one Database, the top-level menu, and the saves at the end. run_program returns the exit
// code and builds a new session for its run, so one process can run many; the tests build
// theirs the same way.
#pragma once
#include <memory>
#include <string>

#include "database/database.h"
#include "session/session.h"
#include "ui/screen.h"

// The exit codes of the program.
enum ExitCode : int {
    EXIT_DONE = 0,        // a normal end
    EXIT_DECLINED = 1,    // the user declined to create a missing database
    EXIT_USAGE = 2,       // a bad command line
    EXIT_FILE_ERROR = 3,  // a file could not be read at start-up, or the terminal cannot be used;
                          // in batch: a file could not be read or written
    EXIT_INTERRUPTED = 130,  // ended by Ctrl-C (a hang-up or SIGTERM: 128 + the signal)
};

int run_program(int argc, char** argv);
// The same run in a new session and screen the caller made (and may look at afterwards).
int run_program(Session& session, ScreenState& screen, int argc, char** argv);

// Makes a session and a screen (made for the session's configuration and paths) the run's for as
// long as it lives: the kit works on the screen, and whoever looks at the run from outside finds
// the session (active_session()).
class RunScope {
public:
    RunScope(Session& session, ScreenState& screen);
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    ActiveSession active_;
    ScreenInUse screen_in_use_;
};

// A run's new session and its screen, made the run's while this lives: what run_program and
// run_batch start from, and what the code that drives the program's parts without them (the
// tests, the fuzz targets, the benchmarks) makes for itself. Throws std::bad_alloc when there is
// no memory for the image (start_run says so instead).
class OwnRun {
public:
    OwnRun()
        : session_(new Session),
          screen_(new ScreenState(session_->config, session_->paths, session_->universe())),
          scope_(*session_, *screen_) {}
    Session& session() { return *session_; }
    ScreenState& screen() { return *screen_; }

private:
    std::unique_ptr<Session> session_;
    std::unique_ptr<ScreenState> screen_;
    RunScope scope_;
};

// A new run, or nullptr after the message that there is no memory for it.
std::unique_ptr<OwnRun> start_run();

// Loads a database file with its messages ("Loading database: ...", the refusal or the
// warnings, "Load complete."). EXIT_DONE, or EXIT_FILE_ERROR when the file was refused (image
// and notes are then as they were).
ExitCode load_database(const std::string& path, Database& image, NoteTable& notes);
// The same for the session's main Database: a file of an old format is converted, the first
// save is set to make a backup, and dead-end facts that do not fit the warps are determined
// again (which offers the database for saving).
ExitCode load_main_database(Session& session, const std::string& path);
// A new main Database, as when the user answers yes to "Create new database?".
void start_new_database(Session& session);
// The start of every run after the console: the configuration read and applied.
void prepare_run(Session& session);
// The path of the database file for a name typed or given on the command line: the final part
// upper-cased, always with the extension ".DAT" (with the warning when another one was given).
// Empty after the message when the name is a directory.
std::string database_path_for(const std::string& name);
// The same path, without a word on the screen; empty for a directory.
std::string database_file_path(const std::string& name);
// The start-up check of the game's clearing of busted names, with its messages.
void show_busted_cycle(Session& session);
