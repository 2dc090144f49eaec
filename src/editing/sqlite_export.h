// The database as an SQLite file, for the queries and tools players keep of their own: one row
// per sector with its facts, one per warp (both ends indexed, the one-way mark beside), the ports
// with their trades, quantities, percentages and busted dates, the deployed fighters and mines,
// the avoids, the notes, and the game and ship facts. The database is filled in memory in one
// transaction of prepared statements, then its bytes are written beside the target, synced and
// renamed into place, so an old file of that name is either kept as it was or replaced by the
// whole new one. The layout is the README's "The SQLite copy of the database"; its version is
// the file's user_version.
#pragma once
#include <cstdint>
#include <string>

#include "database/universe.h"
#include "editing/exchange.h"

// The layout's version (PRAGMA user_version); a change of any table or column counts it up.
inline constexpr int SQLITE_LAYOUT_VERSION = 1;
// The file's application_id: "ORBT".
inline constexpr int32_t SQLITE_APPLICATION_ID = 0x4F524254;

// Writes u as an SQLite file at path, replacing a file of that name once the new one is whole.
// A path that leads to own_database (the user's own database file) is refused. Done: sectors,
// warps and ports count what was written, and the Info message says so.
ExchangeResult export_sqlite(const Universe& u, const std::string& path,
                             const std::string& own_database);
