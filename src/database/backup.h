// The backup made at the first save of a run: a copy of the program's own file under its
// backup name (replacing an older backup) just before the new file is written. The file itself
// is never moved or missing, so a save stopped at any moment leaves the old file or the new
// one. The steps are returned as values; the caller tells the user what happened.
#pragma once
#include <string>

struct BackupResult {
    bool old_backup_found = false;  // an older backup was there and is replaced
    bool made = false;              // the backup now holds the file as it was
    int error = 0;                  // errno when it could not be made
};

// Makes the path with backup_ext (".BAK") beside the file a link or copy of the file; a symbolic
// link is followed, and the backup is made beside the file it names.
BackupResult make_first_save_backup(const std::string& path, const char* backup_ext);
