// The dialogue of the merge of another trader's database (editing/merge.h): the question for
// their file, its load, the log, every warning on the screen and into the log file, their notes
// offered one by one, and the closing lines that count what was copied.
#pragma once
#include <cstdint>
#include <string>

#include "database/database.h"
#include "database/outcome.h"
#include "database/universe.h"
#include "editing/merge.h"

class Session;

// The menu command: asks for the other trader's file and merges it. Menu when no name was given,
// otherwise Pause.
AfterCommand merge_command(Session& session);
// The work of the command after its question: the existence check, the load of their file, the
// log and the merge itself into the main Database. The file name is used as given.
void merge_file(Session& session, const std::string& path);
// Merges their image and notes into u: warps and ports sector by sector, then the notes that
// differ, each asked for and stored through store; writes every message through the report
// output (so into the log when one is open) and the closing lines.
MergeCounts merge_into(Universe& u, const Database& theirs, const NoteTable& their_notes,
                       const NoteStore& store = store_note_copy);
