// The rules by which another trader's facts about one sector are taken into the user's
// Database: their warps when the user has none, or when theirs are explored and the user's are
// not; their port when the user has none, or when theirs is the Stardock where the user has a
// class 8 port, within one Stardock and three class 0 ports. The merge of another trader's
// database and the import of the players' exchange files both take sectors by these rules.
// Only the warps and the port's class and products are ever taken: whether the sector is
// explored, fighters, mines, busted dates, avoids and the port's trading status stay the user's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"

// A difference the rules kept or resolved: its two lines, each with its "\r\n".
struct MergeWarning {
    std::string first;
    std::string second;
};

// What was taken for one sector.
struct SectorTaken {
    bool warps = false;
    bool port = false;
};

// Takes what the rules allow of sector i of theirs into the universe (warps CHANGE_WARPS, a
// port CHANGE_PORTS) and adds each difference it keeps or resolves to warnings.
SectorTaken merge_sector(Universe& u, const Database& theirs, uint16_t i,
                         std::vector<MergeWarning>& warnings);
