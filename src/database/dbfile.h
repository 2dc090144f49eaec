// The database file: the image byte for byte, then one record per note in ascending sector
// order, then a terminator record (sector 0, length 0). Loading checks every field that could
// lead the program astray, since traders exchange these files; saving writes the whole file
// beside the old one and renames it into place, after the first save of a run has kept the
// old file as the ".BAK" backup.
//
//   offset   size    content
//   0        40142   the image (header and 1001 sector records)
//   40142    n       note records: sector (16), length with NUL (8), reserved 0 (8), text
//   end-4    4       terminator: 0, 0, 0
#pragma once
#include <cstdio>
#include <string>

#include "database/database.h"

inline constexpr size_t FILE_BUFFER_SIZE = 512;

// 0: no backup due (new database); 1: loaded from its file, the first save backs it up;
// -1: the backup was made.
extern int BackupState;

// A fresh image with the values of a new database, or nullptr after printing the message.
Database* allocate_database();
// Frees the notes and the main image.
void release_database();
// Reads the file into image and notes: 0, or 3 after printing why the file was refused.
int load_database(const std::string& path, Database& image, NoteTable& notes);
// Writes image and notes: -1 when nothing was written, 0 when saved, 3 after an error.
// The question and the backup apply only to the main Database.
int save_database(const std::string& path, Database& image, NoteTable& notes);
// Opens a stream with the caller's buffer (full buffering, line buffering on a terminal).
std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size);
// Sets every note slot empty.
void clear_notes(NoteTable& notes);
// Resets the module's state for a new run.
void reset_database_state();
