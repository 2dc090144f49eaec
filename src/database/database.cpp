#include "database/database.h"

Database* MainDatabase = nullptr;
NoteTable MainNotes;
bool DatabaseModified = false;
std::string DatabasePath;
std::string LogPath;
std::string CustomReportsPath;
ChangeCounts Changes;

void invalidate_dead_ends() {
    if (MainDatabase) MainDatabase->sectors[0].flags &= uint16_t(~SF_DEAD_END);
}

void notify_warps_changed() {
    invalidate_dead_ends();
    ++Changes.warps;
}
void notify_ports_changed() { ++Changes.ports; }
void notify_fighters_changed() { ++Changes.fighters; }
void notify_avoids_changed() { ++Changes.avoids; }

void notify_all_changed() {
    notify_warps_changed();
    notify_ports_changed();
    notify_fighters_changed();
    notify_avoids_changed();
}

void notify_image_replaced() {
    ++Changes.warps;
    ++Changes.ports;
    ++Changes.fighters;
    ++Changes.mines;
    ++Changes.avoids;
}
