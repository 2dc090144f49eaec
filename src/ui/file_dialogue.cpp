/*
 * Carries out loads and saves of the database with the messages the user sees. Loading passes
 * through load_database_file, which has the file read and the result put into words. The two
 * database saves meet in save_image, which prepares the texts, and in save_with_backup, which
 * makes the backup if one is due, writes, and reports the outcome. The caller's BackupStatus
 * carries the state of the backup from one save to the next.
 */
#include "ui/file_dialogue.h"

#include "platform/text.h"
#include "ui/messages.h"
#include "ui/prompts.h"

// Returns true for Loaded alone; every other status shows its message and falls out of the switch
// to the false at the end.
bool show_load_result(const LoadResult& r) {
    switch (r.status) {
    case LoadStatus::Loaded:
        // Packed warps are a warning only, and the load still counts as good.
        if (r.warps_packed)
            show_message(format_text("WARNING: Packed and recounted the warps of %u sectors.\r\n",
                                     r.warps_packed));
        return true;
    case LoadStatus::OpenFailed:
        show_message("** ERROR ** Unable to open the file for reading.\r\n");
        // The system's own error text follows only here, where opening the file failed; the other
        // failures concern memory or contents.
        show_system_error(LABEL_TEN, r.error_number);
        break;
    case LoadStatus::NoMemory: show_message("** ERROR **  Unable to get memory.\r\n"); break;
    case LoadStatus::ShortVersion:
        show_message("** ERROR ** Ran out of data while reading the file version.\r\n");
        break;
    case LoadStatus::NotDataFile:
        show_message("** ERROR ** The file is not a ORBITEER data file.\r\n");
        break;
    case LoadStatus::BadVersion:
        show_message("** ERROR ** Unrecognized version number in the file.\r\n");
        break;
    case LoadStatus::ShortImage:
        show_message("** ERROR ** Ran out of data while reading the file.\r\n");
        show_message(format_text("            Expected %u bytes, read %u bytes.\r\n",
                                 unsigned(r.bytes_expected), unsigned(r.bytes_read)));
        break;
    case LoadStatus::BadImage:
        show_message("** ERROR ** The file holds data that no database can hold.\r\n");
        show_message("            " + r.why + "\r\n");
        break;
    case LoadStatus::ShortNoteHeader:
        show_message("** ERROR ** Ran out of data while checking for notes in the file.\r\n");
        break;
    case LoadStatus::BadNoteRecord:
        show_message("** ERROR ** A note record in the file is not valid.\r\n");
        show_message(format_text("            Sector %u, length %u.\r\n", unsigned(r.note_sector),
                                 r.note_length));
        break;
    case LoadStatus::ShortNote:
        show_message("** ERROR ** Ran out of data while reading notes from the file.\r\n");
        break;
    case LoadStatus::NoteWithoutEnd:
        show_message("** ERROR ** A note record in the file is not valid.\r\n");
        show_message(format_text("            Sector %u: the text has no end.\r\n",
                                 unsigned(r.note_sector)));
        break;
    }
    return false;
}

// after_load may be empty. It runs only after a successful read, and before "Load complete." is
// shown, so its own messages appear between the two load messages.
bool load_database_file(const std::string& path, Database& image, NoteTable& notes,
                        const std::function<void(const LoadResult&)>& after_load, bool saved_here) {
    show_message(format_text("Loading database: %s\r\n", path.c_str()));
    const LoadResult result = read_database(path, image, notes);
    if (!show_load_result(result)) return false;
    if (after_load) after_load(result);
    show_message("Load complete.\r\n");
    // The main Database's file is the one saved to: that it cannot be is said now rather than
    // found out at the save, after the work.
    if (saved_here) {
        // A blocked save does not fail the load: the function still returns true, and the database
        // can be used without being saved.
        if (const SaveBlock block = database_save_blocker(path); block.error)
            show_message(system_error_text(block.directory
                                               ? "WARNING: Changes cannot be saved in this "
                                                 "file's directory"
                                               : "WARNING: Changes cannot be saved to this file",
                                           block.error) +
                         ".\r\n");
    }
    show_message("\n");
    return true;
}

// A backup that failed is only a warning. The function returns nothing, and the save goes on
// without a backup.
void show_backup_result(const BackupResult& r, const char* backup_ext, const char* rename_text) {
    show_message("First save this session.  Making backup.\r\n");
    if (r.old_backup_found) show_message("Removing old backup file.\r\n");
    show_message(format_text("%s (%s)\r\n", rename_text, backup_ext));
    if (!r.made) {
        show_message(format_text("WARNING: Unable to rename file to backup (%s).\r\n", backup_ext));
        show_system_error(LABEL_SEVEN, r.error);
        show_message("         Backup file not made.\r\n");
    }
}

// Moves backup through its states. DUE becomes DONE once the backup is made. If making it failed,
// DUE becomes NOT_DUE after a write that got past opening the file, but stays DUE when opening
// failed, so the next save tries the backup again.
SaveOutcome save_with_backup(BackupStatus& backup, const SavedFile& texts,
                             const std::function<WriteResult()>& write) {
    if (backup == BACKUP_DUE) {
        BackupResult made = make_first_save_backup(texts.path, texts.backup_ext);
        show_backup_result(made, texts.backup_ext, texts.rename_text);
        if (made.made) backup = BACKUP_DONE;
    }
    const WriteResult written = write();
    // The saving text is held back until the write has returned, because it must not appear when
    // the file could not even be opened.
    if (written.status != WriteStatus::OpenFailed) {
        // A backup that could not be made is not tried again in this run.
        if (backup == BACKUP_DUE) backup = BACKUP_NOT_DUE;
        show_message(texts.saving_text);
    }
    // After a failure the file is the old one (it was never moved), and the backup a copy of it.
    switch (written.status) {
    case WriteStatus::Written: show_message("Save complete.\r\n"); return SAVE_DONE;
    case WriteStatus::OpenFailed:
        show_message("** ERROR ** Unable to open the file for writing.\r\n");
        show_system_error(LABEL_TEN, written.error_number);
        show_message(texts.not_saved_text);
        return SAVE_FAILED;
    case WriteStatus::WriteFailed:
        show_message("** ERROR ** An error occurred writing to the file.\r\n");
        // An error number of 0 means there is no system error to explain, so that line is left
        // out.
        if (written.error_number) show_system_error(LABEL_TEN, written.error_number);
        show_message(texts.not_saved_text);
        return SAVE_FAILED;
    case WriteStatus::NotesFailed:
        show_message("** ERROR ** An error occurred writing the notes to the file.\r\n");
        if (written.error_number) show_system_error(LABEL_TEN, written.error_number);
        return SAVE_FAILED;
    }
    // Reached only with a status outside the cases above, which counts as a failure.
    return SAVE_FAILED;
}

namespace {

SaveOutcome save_image(const std::string& path, const Database& image, const NoteTable& notes,
                       BackupStatus& backup, FileNamed named = FileNamed::No) {
    // With FileNamed::Yes the messages end in the path, as in "Saving data to disk: COPY.DAT";
    // otherwise they end in a full stop.
    const std::string end = named == FileNamed::Yes ? ": " + path + "\r\n" : ".\r\n";
    const std::string saving = "Saving data to disk" + end;
    const std::string not_saved = "DATA NOT SAVED" + end;
    // texts holds bare pointers into saving and not_saved, so both strings must live until
    // save_with_backup returns.
    const SavedFile texts = {path, ".BAK", "Renaming original data file for backup", saving.c_str(),
                             not_saved.c_str()};
    return save_with_backup(backup, texts, [&] { return write_database(path, image, notes); });
}

}  // namespace

SaveOutcome save_database(const std::string& path, const Database& image, const NoteTable& notes,
                          FileNamed named) {
    // Only the main Database's own file is backed up.
    BackupStatus no_backup = BACKUP_NOT_DUE;
    // With the status NOT_DUE, save_with_backup skips the backup; the local variable also keeps
    // this save from touching the status of the main Database.
    return save_image(path, image, notes, no_backup, named);
}

SaveOutcome save_main_database(Universe& u, const std::string& path, BackupStatus& backup,
                               AskFirst ask) {
    // An unchanged universe is neither asked about nor written, and a backup that is due stays
    // due.
    if (!u.modified()) return SAVE_NOT_DONE;
    if (ask == AskFirst::Yes) {
        show_message("\r\n");
        if (!ask_yes("The database has been modified.  Save to disk?")) return SAVE_NOT_DONE;
    }
    const SaveOutcome outcome = save_image(path, u.image(), u.notes(), backup);
    // saved() is called only after a complete save. After a failure the universe still counts as
    // modified, so a later call offers the save again.
    if (outcome == SAVE_DONE) u.saved();
    return outcome;
}
