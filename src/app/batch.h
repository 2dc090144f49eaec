// The batch run: one command of the command line (an extraction, a report, an import or an
// export) on the named database, without the menus and without a terminal, on the batch
// console. Reports and the extraction's status listing go to standard output as plain text,
// every other message to standard error. Nothing is asked: the command's questions are
// answered from the options, the database is saved without the question, and a question no
// option answers ends the run with a message.
#pragma once
#include "app/options.h"

// Runs options.command and returns the exit code: EXIT_DONE, or EXIT_FILE_ERROR when the
// database is missing (without --create) or refused, or a file could not be read or written.
// Resets the run state first, as run_program does.
int run_batch(const Options& options);
