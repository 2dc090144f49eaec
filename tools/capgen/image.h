// A generated universe as a database image, as if every sector of it had been seen: its warps
// in the game's order with the one-way marks and back doors they make, its ports with their
// trades, stock and percentages (the status of every port known), the Stardock, the deployed
// fighters and mines, the avoids, and the game's facts of the status screen. For the tests and
// benchmarks that need a full database of any size without extracting a capture first; the
// dead-end facts are left for the program's own determination.
#pragma once
#include <memory>

#include "capgen/universe.h"
#include "database/database.h"

std::unique_ptr<Database> universe_image(const GeneratedUniverse& g);
