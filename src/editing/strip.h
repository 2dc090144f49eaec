// The stripped copy of the Database for another trader: a normal database file, which the other
// trader can load or merge, without the facts that are the user's own: avoids, the trading
// status of ports (percentages and quantities), deployed fighters and mines, the ship facts and
// the stats date, and, at the user's choice, busted dates and notes (all, none, or chosen one by
// one). The user's own Database and notes are never changed by it, and the copy never goes
// into the user's own database file.
#pragma once
#include <cstdint>
#include <string>

#include "database/database.h"

// The strip menu: the two choices, and the creation of the copy; 0 when the user quits it.
uint16_t strip_command();
// Removes from a copy of the image what is the user's own; busted dates stay when keep_busted.
void strip_image(Database& copy, bool keep_busted);
// True when name leads to the main Database's own file (DatabasePath), whether that file exists
// yet or not.
bool names_own_database(const std::string& name);
