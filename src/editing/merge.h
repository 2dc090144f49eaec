// The merge of another trader's database. Their file is read into a second image and note table
// with the checks and messages of any load, and what the user does not know yet is copied into
// the main Database: the warps of sectors the user has not seen (or has seen only unexplored
// where theirs are explored), the ports the user has not found, within the limits of one
// Stardock and three class 0 ports, and, one by one with the user's consent, their notes. What
// the user explored himself is kept, and nothing that is the user's own (fighters, mines,
// busted dates, avoids, port trading status, game and ship facts) is ever taken from theirs.
// Every warning goes to the screen and into the log file; the closing lines count what was
// copied.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "database/database.h"

// The menu command: asks for the other trader's file and merges it. 0 when no name was given,
// otherwise 1 (the menu pauses).
uint16_t merge_command();
// The work of the command after its question: the existence check, the load of their file, the
// log and the merge itself. The file name is used as given.
void merge_file(const std::string& path);
// What a merge did, for its closing lines.
struct MergeCounts {
    int errors = 0;
    int warnings = 0;
    int sectors = 0;  // sectors whose warps were copied
    int ports = 0;
    int notes = 0;
};
// Merges their image and notes into the main Database: warps and ports sector by sector, then
// the notes that differ, each asked for; writes every message through the report output (so
// into the log when one is open) and the closing lines. Sets DatabaseModified and calls the
// change notifications when something was copied.
MergeCounts merge_into_main(const Database& theirs, const NoteTable& their_notes);

// Puts a copy of text into a note slot: false when there is no memory for it, and the slot is
// then as it was. The merge stores every note it copies through MergeNoteStore, which is
// store_note_copy unless a test puts one in its place that runs out of memory.
bool store_note_copy(std::optional<std::string>& slot, const std::string& text);
using NoteStore = bool (*)(std::optional<std::string>& slot, const std::string& text);
extern NoteStore MergeNoteStore;
