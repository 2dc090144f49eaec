// Loading and saving as the user meets them: the messages of a database file that was refused
// or repaired, the question before a save of the main Database, the first-save backup with its
// messages, and the messages of the save itself. The configuration and any other file saved by
// the program share the backup and write messages.
#pragma once
#include <functional>
#include <string>

#include "database/backup.h"
#include "database/dbfile.h"
#include "database/universe.h"

// How a save offered to the user ended.
enum SaveOutcome : int {
    SAVE_NOT_DONE = -1,  // nothing to save, or the user declined
    SAVE_DONE = 0,
    SAVE_FAILED = 3,  // the messages were shown; the old file is kept
};

// Prints why the file was refused ("** ERROR ** ..." with its continuation lines); for a loaded
// file, the warning about packed warps when there were any. True when the file loaded.
bool show_load_result(const LoadResult& result);
// Loads a database file with the messages of loading: "Loading database: <path>", the refusal
// or the warnings, then "Load complete.". after_load (may be null) runs on a loaded file just
// before "Load complete.", for what the caller does with it (the main Database's conversion).
// For a file the run will save to (saved_here: the main Database's), a line after "Load
// complete." says when it cannot be saved to. True when the file loaded; a refused file leaves
// image and notes as they were.
bool load_database_file(const std::string& path, Database& image, NoteTable& notes,
                        const std::function<void(const LoadResult&)>& after_load = {},
                        bool saved_here = false);
// Prints the messages of the first-save backup: the heading, the replacing of an older backup,
// the backup line (rename_text, e.g. "Renaming original data file for backup", then the
// extension) and its failure.
void show_backup_result(const BackupResult& result, const char* backup_ext,
                        const char* rename_text);
// What differs between the files saved with a first-save backup.
struct SavedFile {
    std::string path;            // the file (its backup is beside the file a link names)
    const char* backup_ext;      // ".BAK"
    const char* rename_text;     // "Renaming original data file for backup"
    const char* saving_text;     // "Saving data to disk.\r\n"
    const char* not_saved_text;  // "DATA NOT SAVED.\r\n"
};
// The save of a file kept by the program: the first-save backup when due (backup says whether
// it is, and is brought up to date), the write, and their messages.
SaveOutcome save_with_backup(BackupStatus& backup, const SavedFile& texts,
                             const std::function<WriteResult()>& write);
// Writes image and notes to path with the messages of the save ("Saving data to disk.", or
// with the file named: "Saving data to disk: PATH"); a failed save leaves the old file in place.
enum class FileNamed : bool { No, Yes };
SaveOutcome save_database(const std::string& path, const Database& image, const NoteTable& notes,
                          FileNamed named = FileNamed::No);
// The save of the main Database: asks first (unless told not to, as a batch command that may
// change it saves what it changed; nothing when it is unchanged), makes the first-save backup
// when it is due, and marks the universe saved when the file was written.
enum class AskFirst : bool { No, Yes };
SaveOutcome save_main_database(Universe& u, const std::string& path, BackupStatus& backup,
                               AskFirst ask = AskFirst::Yes);
