// The database file: the image byte for byte, then one record per note in ascending sector
// order, then a terminator record (sector 0, length 0). Reading checks every field that could
// lead the program astray, since traders exchange these files; writing puts the whole file
// beside the old one and renames it into place. Both return what happened as values and print
// nothing: the messages are the caller's.
//
//   offset   size    content
//   0        102     the header; version 1.1 for 1,000 sectors, else 2.0 with the sector
//                    count N at 64 and the record size R (40) at 66
//   102      40142   the summary record and the sector records: 1001 of 40 bytes in 1.1,
//                    N + 1 of R bytes in 2.0
//   ...      n       note records: sector (16), length with NUL (8), reserved 0 (8), text
//   end-4    4       terminator: 0, 0, 0
#pragma once
#include <cstdint>
#include <string>

#include "database/database.h"
#include "platform/files.h"

// The first-save backup of the main Database's file in this run.
enum BackupStatus : int {
    BACKUP_NOT_DUE = 0,  // a new database: there is no old file to keep
    BACKUP_DUE = 1,      // loaded from its file: the first save keeps the old file as ".BAK"
    BACKUP_DONE = -1,    // the backup of this run was made
};

// The files of the main Database: its own (upper-case final part, extension ".DAT") and those
// kept beside it.
struct RunPaths {
    std::string database;
    std::string log;             // the database's path with ".LOG"
    std::string custom_reports;  // the database's path with ".CUS"
};

// Why a database file was refused, or that it loaded.
enum class LoadStatus : uint8_t {
    Loaded,
    OpenFailed,  // error_number says why
    NoMemory,
    ShortVersion,     // ended before the version
    NotDataFile,      // the magic or the file type does not match
    BadVersion,       // a version this program does not read
    ShortImage,       // ended inside the image: bytes_read of bytes_expected
    BadImage,         // a value no record can hold: why names the first one
    ShortNoteHeader,  // ended where a note record or the terminator belongs
    BadNoteRecord,    // note_sector, note_length out of range
    ShortNote,        // ended inside a note's text
    NoteWithoutEnd,   // note_sector's text has no NUL
};

struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    int error_number = 0;
    size_t bytes_read = 0;
    size_t bytes_expected = 0;  // of the image, when it was short
    std::string why;
    uint16_t note_sector = 0;
    unsigned note_length = 0;
    float file_version = 0;     // the version the file was written as
    unsigned warps_packed = 0;  // sectors whose warps were packed and recounted
};

// How a write of a whole file went; error_number is the errno of the failure.
enum class WriteStatus : uint8_t { Written, OpenFailed, WriteFailed, NotesFailed };
struct WriteResult {
    WriteStatus status = WriteStatus::Written;
    int error_number = 0;
};

// A fresh image with the values of a new database of the size given, or nullptr when there is
// no memory.
Database* allocate_database(uint16_t sectors = CLASSIC_SECTORS);
// Reads the file into image and notes. A refused file leaves both as they were. A loaded image
// has its warps packed (warps_packed; its dead-end facts are then marked out of date) and the
// current format version; file_version tells whether it needs converting.
LoadResult read_database(const std::string& path, Database& image, NoteTable& notes);
// The sectors of the universe the database file at path holds, from its header alone: 1,000 for
// a file of version 1, the count a file of version 2 gives; 0 for no database file it can read.
uint16_t database_file_sectors(const std::string& path);
// Why changes to the database at path could not be saved there (see save_blocker): a file the
// user may not write, or a directory that takes no new file. error is 0 when they can be.
SaveBlock database_save_blocker(const std::string& path);
// Writes image and notes as a new file that replaces path only once it is complete.
WriteResult write_database(const std::string& path, const Database& image, const NoteTable& notes);
// Writes a file of one fixed-layout block (the configuration, the custom reports) as a new file
// that replaces path (or the file a link at path names) only once it is complete.
WriteResult write_block_file(const std::string& path, const void* block, size_t size);
// Sets every note slot empty.
void clear_notes(NoteTable& notes);
