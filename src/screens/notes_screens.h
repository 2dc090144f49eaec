// The Notes menu's dialogues and listings (editing/notes.h): editing shows the sector's note,
// takes a new one and stores it only once the user agreed; viewing lists every note and
// searching lists the notes that hold a text, both as reports (with paging and, after "*", into
// a report file). The menu saves the changed database when the user leaves the Notes menu.
#pragma once
#include <cstdint>

// "(E)dit notes", "(N)otes": deletes, creates or replaces the note of one sector. 1 after a
// change (or a message to be read), 0 when the user quit or declined.
uint16_t edit_note_command();
// "(V)iew notes": every note in ascending sector order. 1 when the list ended, 0 when the user
// stopped it at "More?" or abandoned the report file.
uint16_t view_notes_command();
// "(S)earch notes": the notes that hold the text asked for, without regard to case, with the
// first match highlighted. 1 when the list ended, 0 for an empty search text or a stop.
uint16_t search_notes_command();
