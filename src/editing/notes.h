// The notes: a line of free text a trader keeps beside a sector, at most NOTE_MAX_CHARS
// characters, usually starting with the day it was written. These functions find the notes to
// list and store a note through the universe; the dialogues and listings (with paging and,
// after "*", into a report file) are screens/notes_screens.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"

// One note of a listing.
struct NoteRow {
    uint16_t sector = 0;
    std::string note;
};
// Every note in ascending sector order.
std::vector<NoteRow> all_notes(const Universe& u);
// True when search appears somewhere in the note, letters compared without regard to case; an
// empty search is found nowhere.
bool note_holds(const std::string& note, const std::string& search);
// The notes that hold search, one row per note however often it appears, ascending.
std::vector<NoteRow> search_notes(const Universe& u, const std::string& search);

// The text a new note starts with: the day it is written, "MM/DD ".
std::string new_note_text(GameDate today);
// Stores text as the note of sector s: false when there is no memory for it, and the note is
// then as it was.
bool store_note(Universe& u, uint16_t s, const std::string& text);
// Deletes the note of sector s.
void delete_note(Universe& u, uint16_t s);
