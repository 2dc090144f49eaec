// The backup made at the first save of a run: the program's own file is renamed to its backup
// name (replacing an older backup) just before the new file is written. When that write then
// fails, the file is put back, so a failed save never leaves the program without its file.
// The steps are returned as values; the caller tells the user what happened.
#pragma once
#include <string>

struct BackupResult {
    bool old_backup_found = false;  // an older backup was there to be removed
    int remove_error = 0;           // errno when removing it failed, else 0
    bool renamed = false;           // the file is now the backup
    int rename_error = 0;           // errno when the rename failed
};

// Renames path to the path with backup_ext (".BAK"), removing an older backup first.
BackupResult make_first_save_backup(const std::string& path, const char* backup_ext);
// Renames the backup back to path after a failed save; true when done.
bool restore_from_backup(const std::string& path, const char* backup_ext);
