/*
 * Copies the file, links followed, to its backup name and returns the outcome, checking for an
 * older backup before the copy replaces it.
 */
#include "database/backup.h"

#include <cerrno>

#include "platform/files.h"

BackupResult make_first_save_backup(const std::string& path, const char* backup_ext) {
    BackupResult result;
    const std::string file = link_target(resolve_existing(path));
    const std::string backup = resolve_existing(with_extension(file, backup_ext));
    result.old_backup_found = file_exists(backup);
    if (backup_copy(file, backup)) result.made = true;
    else result.error = errno;
    return result;
}
