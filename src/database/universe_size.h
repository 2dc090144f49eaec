// The size of a database's universe: the sysop of a game chooses it, from 100 to 30,000 sectors,
// and a database follows it. A universe grows to a larger size at once, losing nothing; it
// shrinks only down to the last sector it knows something of, so no fact is ever dropped by a
// change of size.
#pragma once
#include <cstdint>

#include "database/universe.h"

// The highest sector the universe knows anything of: a record with any fact, a note, or the
// destination of a warp; 0 when it knows none.
uint16_t highest_known_sector(const Universe& u);

enum class SizeChange : uint8_t {
    Changed,     // the universe has the size asked for now
    Same,        // it had it already: nothing changed
    OutOfRange,  // no size the game allows: nothing changed
    WouldLose,   // smaller than a sector it knows (highest_known): nothing changed
};

struct SizeResult {
    SizeChange change = SizeChange::Same;
    uint16_t highest_known = 0;  // with WouldLose
};

// Gives the universe the size asked for, if the game allows it and no fact is lost.
SizeResult set_universe_size(Universe& u, uint32_t sectors);
