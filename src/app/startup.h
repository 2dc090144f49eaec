// The run of the program: the greeting, the database file name dialogue, creating or loading the
// one Database, the top-level menu, and the saves at the end. run_program returns the exit
// code and resets the whole run state first, so one process can run many sessions; the tests
// start from the same reset.
#pragma once
#include <string>

#include "database/database.h"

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
// Puts every module's state back to the start of a run: no Database, no files open, the
// default configuration, the page and caches empty, ScreenRows 25.
void reset_run_state();
// Loads a database file with its messages ("Loading database: ...", the refusal or the
// warnings, "Load complete."). For the main Database a file of an old format is converted, the
// first save is set to make a backup, and dead-end facts that do not fit the warps are
// determined again (which offers the database for saving). EXIT_DONE, or EXIT_FILE_ERROR when
// the file was refused (image and notes are then as they were).
ExitCode load_database(const std::string& path, Database& image, NoteTable& notes);
// The start of every run after the console: the configuration read and applied, and a fresh
// main Database in memory. EXIT_DONE, or EXIT_FILE_ERROR after its message when there is no
// memory.
ExitCode prepare_run();
// The path of the database file for a name typed or given on the command line: the final part
// upper-cased, always with the extension ".DAT" (with the warning when another one was given).
// Empty after the message when the name is a directory.
std::string database_path_for(const std::string& name);
// The start-up check of the game's clearing of busted names, with its messages.
void show_busted_cycle();
