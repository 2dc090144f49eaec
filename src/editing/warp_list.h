// The warpspec list, the text exchange format of warps: a line holding only ":" first and last,
// and between them one line per sector with known warps, the sector's number and then its
// warps (one to six) in the game's order, separated by blanks. Blank lines are skipped and a
// line may end in CR LF. The list says nothing about whether the game showed the warps, so
// its sectors count as unexplored. Writing and reading work on text in memory and print
// nothing.
//
//   :
//      1    2    3    4    5    6    7
//      2    1    3
//   :
#pragma once
#include <string>
#include <string_view>

#include "database/database.h"

// The list of db's warps: every sector with warps, in sector order, with "\n" line ends.
std::string warpspec_text(const Database& db);
// Reads a whole list into theirs, which must be all zero; the list has no size of its own, so
// its sectors and warps must be sectors of theirs. Empty when the list is sound; otherwise the
// first fault found, e.g. "Line 4: 1001 is not a sector from 1 to 1000.", and theirs must not
// be used.
std::string read_warpspec_text(std::string_view text, Database& theirs);
