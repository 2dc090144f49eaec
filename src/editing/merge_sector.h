// The rules by which another trader's facts about one sector are taken into the user's
// Database: their warps when the user has none, or when theirs are explored and the user's are
// not; their port when the user has none, or when theirs is the Stardock where the user has a
// class 8 port, within one Stardock and three class 0 ports. The merge of another trader's
// database and the import of the players' exchange files both take sectors by these rules.
// Only the warps and the port's class and products are ever taken (and, from an exchange file,
// that the sector was seen): fighters, mines, busted dates, avoids and the port's trading
// status stay the user's.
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

// Whether warps taken from theirs bring their explored mark along: a merged database's marks
// are its trader's own, an exchange file's seen time says the game showed the sector.
enum class ExploredMark : uint8_t { Kept, Taken };

// Takes what the rules allow of sector i of theirs into the universe (warps CHANGE_WARPS, a
// port CHANGE_PORTS) and adds each difference it keeps or resolves to warnings. With
// ExploredMark::Taken, a sector whose warps are taken from an explored one of theirs becomes
// explored.
SectorTaken merge_sector(Universe& u, const Database& theirs, uint16_t i,
                         std::vector<MergeWarning>& warnings,
                         ExploredMark explored = ExploredMark::Kept);

// How far another trader's warps agree with the user's, before anything is taken: a file of
// another game contradicts most of what the user knows.
struct WarpComparison {
    int both_known = 0;     // sectors whose warps both know
    int contradicting = 0;  // of those, the sectors where neither list holds the other
};
// The fewest contradicting sectors that make a file suspect, and the share (one in
// CONTRADICTION_SHARE) of the sectors both know that they must reach as well.
inline constexpr int CONTRADICTION_MINIMUM = 20;
inline constexpr int CONTRADICTION_SHARE = 10;

// Compares the warps of every sector that both images know (of two sizes: the sectors both
// have).
WarpComparison compare_warps(const Database& mine, const Database& theirs);
// True when the warps contradict each other for many sectors: at least CONTRADICTION_MINIMUM,
// and a tenth of those both know.
bool contradicts_widely(const WarpComparison& c);
