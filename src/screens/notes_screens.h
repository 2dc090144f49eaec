// The Notes menu's dialogues and listings (editing/notes.h): editing shows the sector's note,
// takes a new one and stores it only once the user agreed; viewing lists every note and
// searching lists the notes that hold a text, both as reports (with paging and, after "*", into
// a report file). The menu saves the changed database when the user leaves the Notes menu.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// "(E)dit notes", "(N)otes": deletes, creates or replaces the note of one sector. 1 after a
// change (or a message to be read), Menu when the user quit or declined.
AfterCommand edit_note_command(Session& session);
// "(V)iew notes": every note in ascending sector order. Pause when the list ended, Menu when the user
// stopped it at "More?" or abandoned the report file.
AfterCommand view_notes_command(Session& session);
// "(S)earch notes": the notes that hold the text asked for, without regard to case, with the
// first match highlighted. Pause when the list ended, Menu for an empty search text or a stop.
AfterCommand search_notes_command(Session& session);
