// The "TWX export v1" file, the binary exchange format that the players' trading tools read and
// write: a 256-byte header, then one 96-byte record per sector, sector 1 first. Every number
// is a signed big-endian integer of 1, 2 or 4 bytes; -1 means "unknown" where a field can be
// unknown. Writing takes the facts of a database; reading checks the whole file and turns it
// into a second image for the merge rules (warps, whether they were seen, ports). Both work on
// bytes in memory and print nothing.
//
// Header:
//   offset  size  field
//   0       4     "TWEX"
//   4       4     creation time, seconds since 1970-01-01 00:00 UTC
//   8       4     version: 1
//   12      4     sectors in the universe N, FEWEST_SECTORS..MOST_SECTORS
//   16      4     the Stardock's sector (-1 unknown)
//   20      4     class 0 port "Sol" (-1 unknown)
//   24      4     class 0 port "Alpha Centauri" (-1 unknown)
//   28      4     class 0 port "Rylos" (-1 unknown)
//   32      4     check word: the XOR of every 4-byte word of the file, this one read as 0
//   36      220   reserved, 0
//
// Sector record (record n describes sector n + 1; N records):
//   offset  size  field
//   0       1     sector info: the port's class 0..9 (9 = the Stardock), 10 no port, 11 not
//                 explored, 12 the port destroyed, above 12 a port under construction
//   1       1     NavHaz percentage 0..100 (-1 unknown)
//   2       2     reserved, 0
//   4       4     time of the last update of the sector, as above (0 never updated)
//   8       4     fighters (-1 unknown)
//   12      2     fighters' owner (reserved, -1)
//   14      1     fighters' type: 1 toll, 2 offensive, 3 defensive, 0 mercenary (-1 unknown)
//   15      1     anomaly: 0 no, 1 yes (-1 unknown)
//   16      2     armid mines (-1 unknown)
//   18      2     armid mines' owner (-1)
//   20      2     limpet mines (-1 unknown)
//   22      2     limpet mines' owner (-1)
//   24      3x4   port amounts: fuel ore, organics, equipment (-1 unknown)
//   36      3x1   port percentages, same order (-1 unknown)
//   39      1     warp count 0..6 (-1 unknown)
//   40      6x4   warps in the game's order, 0 in the slots after the count
//   64      4     time of the last update of the port, as above (0 never)
//   68      4     density (-1 unknown)
//   72      24    reserved, 0
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/port_classes.h"

inline constexpr size_t TWX_HEADER_SIZE = 256;
inline constexpr size_t TWX_RECORD_SIZE = 96;
// The bytes of the file of a universe of the sectors given.
constexpr size_t twx_file_size(uint16_t sectors) {
    return TWX_HEADER_SIZE + TWX_RECORD_SIZE * sectors;
}
inline constexpr size_t TWX_FILE_SIZE = twx_file_size(CLASSIC_SECTORS);  // 1,000 sectors
inline constexpr int32_t TWX_VERSION = 1;
// Sector info bytes of sectors without a port to trade at.
inline constexpr int TWX_NO_PORT = 10;
inline constexpr int TWX_UNEXPLORED = 11;

// Header offsets.
inline constexpr size_t TWX_TIME_CREATED = 4;
inline constexpr size_t TWX_FILE_VERSION = 8;
inline constexpr size_t TWX_SECTORS = 12;
inline constexpr size_t TWX_STARDOCK = 16;
inline constexpr size_t TWX_CLASS0_PORTS = 20;  // three sectors
inline constexpr size_t TWX_CHECK_WORD = 32;
// Sector record offsets.
inline constexpr size_t TWX_INFO = 0;
inline constexpr size_t TWX_NAVHAZ = 1;
inline constexpr size_t TWX_SECTOR_UPDATE = 4;
inline constexpr size_t TWX_FIGHTERS = 8;
inline constexpr size_t TWX_FIGHTER_OWNER = 12;
inline constexpr size_t TWX_FIGHTER_TYPE = 14;
inline constexpr size_t TWX_ANOMALY = 15;
inline constexpr size_t TWX_ARMIDS = 16;
inline constexpr size_t TWX_ARMID_OWNER = 18;
inline constexpr size_t TWX_LIMPETS = 20;
inline constexpr size_t TWX_LIMPET_OWNER = 22;
inline constexpr size_t TWX_PORT_AMOUNTS = 24;
inline constexpr size_t TWX_PORT_PERCENTS = 36;
inline constexpr size_t TWX_WARP_COUNT = 39;
inline constexpr size_t TWX_WARPS = 40;
inline constexpr size_t TWX_PORT_UPDATE = 64;
inline constexpr size_t TWX_DENSITY = 68;

// The offset of sector s's record in the file.
constexpr size_t twx_record_offset(uint16_t s) {
    return TWX_HEADER_SIZE + TWX_RECORD_SIZE * (s - 1u);
}

// The check word of a whole file's bytes: the XOR of its big-endian 4-byte words, the header's
// check word read as 0.
uint32_t twx_check_word(std::span<const uint8_t> bytes);
// The file for db, of db's sectors, created at the given time (seconds since 1970 UTC).
std::vector<uint8_t> twx_file_bytes(const Database& db, int64_t created);
// The sectors the header of a file gives its universe; 0 when the bytes hold no header of
// version 1 (whether the count is one the game allows is read_twx_bytes's to say).
int32_t twx_sector_count(std::span<const uint8_t> bytes);
// Reads a whole file into theirs, which must be all zero and of the file's size (a file of
// another size is refused, both sizes named): each sector's warps (SF_EXPLORED when the file
// says when the sector was updated) and its port of a known class with the products of its
// class (the Stardock with SF_STARDOCK). Empty when the file is sound; otherwise the first
// fault found, as a sentence, and theirs must not be used.
std::string read_twx_bytes(std::span<const uint8_t> bytes, Database& theirs);
