// The backup made at the first save of a run: the program's own file is renamed to its backup
// name (replacing an older backup) just before the new file is written. When that write then
// fails, the file is put back, so a failed save never leaves the program without its file.
#pragma once
#include <string>

// Renames path to the path with backup_ext, with the usual messages; rename_text is the start
// of the renaming line (e.g. "Renaming original data file for backup"). True when renamed.
bool make_first_save_backup(const std::string& path, const char* backup_ext,
                            const char* rename_text);
// Renames the backup back to path after a failed save; true when done.
bool restore_from_backup(const std::string& path, const char* backup_ext);
