#include "database/database.h"

#include "navigation/distance.h"

Database* MainDatabase = nullptr;
NoteTable MainNotes;
bool DatabaseModified = false;

// Each cache of derived data is forgotten by the notification of what it rests on.
void invalidate_dead_ends() {
    if (MainDatabase) MainDatabase->sectors[0].flags &= uint16_t(~SF_DEAD_END);
}

void notify_warps_changed() {
    invalidate_dead_ends();
    invalidate_distances();
}
void notify_ports_changed() {}
void notify_fighters_changed() {}
void notify_avoids_changed() { invalidate_distances(); }

void notify_all_changed() {
    notify_warps_changed();
    notify_ports_changed();
}
