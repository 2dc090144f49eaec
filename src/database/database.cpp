#include "database/database.h"

Database* MainDatabase = nullptr;
NoteTable MainNotes;
bool DatabaseModified = false;

// The caches that later subsystems keep register nothing here yet: each one adds its
// invalidation to the notification that concerns it.
void invalidate_dead_ends() {
    if (MainDatabase) MainDatabase->sectors[0].flags &= uint16_t(~SF_DEAD_END);
}

void notify_warps_changed() { invalidate_dead_ends(); }
void notify_ports_changed() {}
void notify_fighters_changed() {}
void notify_avoids_changed() {}

void notify_all_changed() {
    notify_warps_changed();
    notify_ports_changed();
}
