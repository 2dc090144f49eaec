/*
 * Moves a file aside under a backup extension just before its first rewrite, and moves it back
 * when that write fails. Both functions derive the backup name the same way, so they must be given
 * the same path and extension.
 */
#include "shell/backup.h"

#include <cerrno>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/messages.h"

bool make_first_save_backup(const std::string& path, const char* backup_ext,
                            const char* rename_text) {
    show_message("First save this session.  Making backup.\r\n");
    std::string backup = with_extension(path, backup_ext);
    if (file_exists(backup)) {
        show_message("Removing old backup file.\r\n");
        // A failed removal only warns: the rename below is still tried and alone decides the
        // result.
        if (!remove_file(backup)) {
            // Copied at once, because the calls behind the message may change errno.
            int error = errno;
            show_message(format_text("WARNING: Unable to remove old backup file (%s).\r\n", backup_ext));
            show_system_error(LABEL_SEVEN, error);
        }
    }
    show_message(format_text("%s (%s)\r\n", rename_text, backup_ext));
    if (!rename_file(path, backup)) {
        int error = errno;
        show_message(format_text("WARNING: Unable to rename file to backup (%s).\r\n", backup_ext));
        show_system_error(LABEL_SEVEN, error);
        show_message("         Backup file not made.\r\n");
        return false;
    }
    return true;
}

bool restore_from_backup(const std::string& path, const char* backup_ext) {
    return rename_file(with_extension(path, backup_ext), path);
}
