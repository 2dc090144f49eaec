// The batch run: one command of the command line (an extraction, a report, an import or an
// export) on the named database, without the menus and without a terminal, on the batch
// console. Reports and the extraction's status listing go to standard output as plain text,
// every other message to standard error. Nothing is asked: the reports are printed for the
// values of the options, the database is saved without the question, and a question no option
// answers ends the run with a message. An extraction or an import holds the database's lock;
// a stop signal stops the command at its next line and the run exits with 128 + the signal.
#pragma once
#include "app/options.h"

// Runs options.command and returns the exit code: EXIT_DONE, EXIT_FILE_ERROR when the database
// is missing (without --create), refused or in use by another program that may change it, or a
// file could not be read or written, or 128 + the signal after a stop signal.
// Resets the run state first, as run_program does.
int run_batch(const Options& options);
