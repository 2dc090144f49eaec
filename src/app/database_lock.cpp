/*
 * Names a database's lock file and tries to take it, turning a lock held elsewhere into a message
 * and an error code.
 */
#include "app/database_lock.h"

#include "platform/files.h"
#include "platform/text.h"
#include "ui/messages.h"

std::string lock_path_for(const std::string& database_path) {
    return with_extension(database_path, ".LCK");
}

ExitCode lock_database(FileLock& lock, const std::string& database_path) {
    const std::string lock_path = lock_path_for(database_path);
    // The caller owns the lock object, so it must outlive the command's last save, as in
    // batch_session.
    const LockAttempt attempt = lock.take(lock_path);
    if (attempt.taken != LockTaken::InUse) return EXIT_DONE;
    // A holder of 0 adds nothing to the message; 4711 adds " (process 4711)".
    const std::string holder =
        attempt.holder ? format_text(" (process %ld)", attempt.holder) : std::string();
    show_message("** ERROR ** The database " + database_path + " is in use by another program" +
                 holder + ".\r\n");
    show_message("            Only one program at a time may change a database; its lock is " +
                 lock_path + ".\r\n");
    return EXIT_FILE_ERROR;
}
