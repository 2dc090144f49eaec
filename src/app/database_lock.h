// The lock of a run that may save its database: the menus for their whole run, a batch
// extraction or import for theirs. Reports and exports only read the saved file, which a save
// replaces whole, and take no lock.
#pragma once
#include <string>

#include "app/startup.h"
#include "platform/file_lock.h"

// The lock file of the database at database_path: NAME.LCK beside NAME.DAT.
std::string lock_path_for(const std::string& database_path);
// Takes the lock of the database at database_path into lock. EXIT_DONE when it is held, or when
// no lock file can be made there (a directory the program cannot write, where no save could
// succeed either); EXIT_FILE_ERROR after the message naming the file and the process holding it
// when another program holds it.
ExitCode lock_database(FileLock& lock, const std::string& database_path);
