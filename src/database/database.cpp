/*
 * Defines the shared model pointers, which stay null until assigned.
 */
#include "database/database.h"

Database* MainDatabase = nullptr;
NoteTable* MainNotes = nullptr;
ChangeCounts* MainChanges = nullptr;
