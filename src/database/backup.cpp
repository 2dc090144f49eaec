#include "database/backup.h"

#include <cerrno>

#include "platform/files.h"

BackupResult make_first_save_backup(const std::string& path, const char* backup_ext) {
    BackupResult result;
    std::string backup = with_extension(path, backup_ext);
    if (file_exists(backup)) {
        result.old_backup_found = true;
        if (!remove_file(backup)) result.remove_error = errno;
    }
    if (rename_file(path, backup)) result.renamed = true;
    else result.rename_error = errno;
    return result;
}

bool restore_from_backup(const std::string& path, const char* backup_ext) {
    return rename_file(with_extension(path, backup_ext), path);
}
