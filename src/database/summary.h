// The counts of the database summary over all sectors: explored and unexplored sectors, avoids,
// deployed fighters and mines, ports and their status, busts and notes, the Stardock and the
// first three class 0 ports.
#pragma once
#include <cstdint>

#include "database/database.h"

struct SummaryCounts {
    int explored = 0, unexplored_with_warps = 0, avoids = 0;
    int fighter_sectors = 0, mine_sectors = 0;
    uint32_t fighters = 0, mines = 0;
    unsigned stardock = 0;
    int ports = 0, unknown_status = 0, busted = 0, notes = 0;
    int class0_found = 0;
    unsigned class0[3] = {0, 0, 0};
};

// The counts of the image and its notes.
SummaryCounts count_summary(const Database& db, const NoteTable& notes);
