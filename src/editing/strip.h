// The stripped copy of the Database for another trader: a normal database file, which the other
// trader can load or merge, without the facts that are the user's own: avoids, the trading
// status of ports (percentages and quantities), deployed fighters and mines, the ship facts and
// the stats date, and, at the user's choice, busted dates and notes (all, none, or chosen one by
// one). The user's own Database and notes are never changed by it, and the copy never goes
// into the user's own database file. The strip menu and its questions are
// screens/strip_screens.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/database.h"
#include "database/universe.h"

// Which of the user's notes go into the copy.
enum NoteChoice : char { NOTES_ALL = 'A', NOTES_INDIVIDUAL = 'I', NOTES_NONE = 'N' };

// Removes from a copy of the image what is the user's own; busted dates stay when keep_busted.
void strip_image(Database& copy, bool keep_busted);
// The stripped copy of u's image into copy.
void stripped_image(const Universe& u, bool keep_busted, Database& copy);
// Whether the note of a sector goes into the copy (asked for NOTES_INDIVIDUAL).
using NoteWanted = std::function<bool(uint16_t sector, const std::string& note)>;
// The notes of u that go into the copy: all, none, or those wanted; chosen has u's size.
void choose_notes(const Universe& u, NoteChoice choice, const NoteWanted& wanted,
                  NoteTable& chosen);
// True when name leads to the database file own (the path of the run's database), whether that file
// exists yet or not.
bool names_own_database(const std::string& name, const std::string& own);
