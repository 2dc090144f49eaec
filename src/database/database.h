// The Database: the one in-memory model of the game's universe, a 102-byte header and one
// 40-byte record per sector index (the database file's layout byte for byte), plus the table of
// notes kept beside it. Record 0 of the sector array is the summary record, which reuses sector
// fields for database-wide facts; records 1 to sector_count() are the sectors. The game's sysop
// chooses the universe's size, from 100 to 30,000 sectors; a database holds one size, which it
// may grow to a larger one, losing nothing (database/universe_size.h). Every change of the main Database goes through its universe
// (database/universe.h), which counts it, so that the derived data (dead-end facts, distance
// table, paired ports) is recomputed by its next user.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The sizes of universe the game allows; the 1.1 file holds the default size only.
inline constexpr uint16_t CLASSIC_SECTORS = 1000;
inline constexpr uint16_t FEWEST_SECTORS = 100;
inline constexpr uint16_t MOST_SECTORS = 30000;
inline constexpr size_t MOST_SECTOR_SLOTS = MOST_SECTORS + 1;  // index 0 is the summary record

inline constexpr float FORMAT_VERSION = 1.1f;        // the image of a 1,000-sector universe
inline constexpr float SIZED_FORMAT_VERSION = 2.0f;  // a file of any other size
inline constexpr float NEWEST_READABLE = 1.1f;
inline constexpr float OLDEST_READABLE = 0.4f;
inline constexpr float CONVERSION_THRESHOLD = 1.03f;  // older files get their dead ends redone

// SectorRecord::flags
enum SectorFlags : uint16_t {
    SF_EXPLORED = 0x8000,         // warps reported by the game's interrogation data
    SF_AVOID = 0x4000,            // on the game's avoid list
    SF_NO_WARP_CHECK = 0x2000,    // new warps are not compared with stored ones
    SF_DEAD_END = 0x0800,         // closed end of a dead-end tunnel; on record 0: dead ends valid
    SF_BACK_DOOR = 0x0400,        // a one-way warp leads into this sector
    SF_STARDOCK = 0x0080,         // the Federation Stardock is here
    SF_SPACE_LANE = 0x0040,       // on a space lane
    SF_PORT_KNOWN = 0x0010,       // trading status, percentages and quantities known
    SF_PORT = 0x0008,             // the sector has a port
    SF_SELLS_EQUIPMENT = 0x0004,  // clear: buys
    SF_SELLS_ORGANICS = 0x0002,
    SF_SELLS_FUEL = 0x0001,
};

inline constexpr uint16_t GF_REGISTERED = 0x0001;   // DatabaseHeader::game_flags
inline constexpr uint16_t SHIP_TRANSWARP = 0x0001;  // DatabaseHeader::ship_flags
inline constexpr uint16_t SHIP_TWARP_TO_TOLLS = 0x0002;

#pragma pack(push, 1)
// A calendar date; all four bytes zero means no date is set.
struct GameDate {
    uint16_t year;  // 0  full year
    uint8_t day;    // 2  1..31
    uint8_t month;  // 3  1..12
};

struct DatabaseHeader {
    char magic[8];            //   0  "ORBITEER", no terminator
    char file_type[4];        //   8  "DAT" and a NUL
    float format_version;     //  12  1.1
    float game_version;       //  16  from the status screen; 0 until known
    uint16_t game_flags;      //  20  GF_ bits
    uint8_t planets;          //  22  planets allowed; new database 2
    uint8_t citadel_pct;      //  23  new database 50
    uint8_t citadels;         //  24  new database 1
    char stats_date[29];      //  25  "Stats for" text; byte 53 always NUL
    uint16_t game_days;       //  54  days the game has run as of the stats date
    GameDate last_clear;      //  56  last clearing of busted names
    GameDate next_clear;      //  60  next clearing; zero = cycle unknown
    uint16_t sector_count;    //  64  sectors of the universe; 1000 in a 1.1 file
    uint8_t reserved_66[14];  //  66  0 (a file of version 2 holds its record size at 66)
    uint16_t ship_flags;      //  80  SHIP_ bits
    uint8_t reserved_82[20];  //  82
};

struct SectorRecord {
    uint16_t flags;          //  0  SectorFlags
    uint16_t warps[6];       //  2  in the game's order; 0 = empty slot
    uint8_t warp_count;      // 14  non-zero warps; 0 = warps not seen yet
    uint8_t dead_end_depth;  // 15  tunnel length for a dead end, else 0
    uint8_t port_class;      // 16  0..9 when SF_PORT; 9 = Stardock
    uint8_t fuel_pct;        // 17
    uint8_t organics_pct;    // 18
    uint8_t equipment_pct;   // 19
    uint16_t fuel_qty;       // 20
    uint16_t organics_qty;   // 22
    uint16_t equipment_qty;  // 24
    uint16_t fighters;       // 26  deployed fighters; 0 = none
    uint8_t mines;           // 28
    char fighter_mode;       // 29  'D', 'O', 'T', '?'; 0 without fighters
    uint8_t one_way_mask;    // 30  bit i: warps[i] has no way back
    uint8_t reserved_31;     // 31
    GameDate busted_date;    // 32  zero = not busted
    uint8_t reserved_36[4];  // 36
};

#pragma pack(pop)

// The image in memory: the header, then the summary record and the sectors 1..sector_count().
// A new Database is all zero bytes (allocate_database() gives one the values of a new database).
struct Database {
    explicit Database(uint16_t sectors = CLASSIC_SECTORS) : header{}, sectors(sectors + 1u) {
        header.sector_count = sectors;
    }
    uint16_t sector_count() const { return uint16_t(sectors.size() - 1); }
    bool is_sector(uint32_t s) const { return s >= 1 && s < sectors.size(); }

    DatabaseHeader header;
    std::vector<SectorRecord> sectors;  // [0] is the summary record
};

static_assert(std::endian::native == std::endian::little, "the image is little-endian");
static_assert(sizeof(GameDate) == 4);
static_assert(offsetof(GameDate, day) == 2 && offsetof(GameDate, month) == 3);
static_assert(sizeof(DatabaseHeader) == 102);
static_assert(offsetof(DatabaseHeader, file_type) == 8);
static_assert(offsetof(DatabaseHeader, format_version) == 12);
static_assert(offsetof(DatabaseHeader, game_version) == 16);
static_assert(offsetof(DatabaseHeader, game_flags) == 20);
static_assert(offsetof(DatabaseHeader, planets) == 22);
static_assert(offsetof(DatabaseHeader, citadel_pct) == 23);
static_assert(offsetof(DatabaseHeader, citadels) == 24);
static_assert(offsetof(DatabaseHeader, stats_date) == 25);
static_assert(offsetof(DatabaseHeader, game_days) == 54);
static_assert(offsetof(DatabaseHeader, last_clear) == 56);
static_assert(offsetof(DatabaseHeader, next_clear) == 60);
static_assert(offsetof(DatabaseHeader, sector_count) == 64);
static_assert(offsetof(DatabaseHeader, reserved_66) == 66);
static_assert(offsetof(DatabaseHeader, ship_flags) == 80);
static_assert(offsetof(DatabaseHeader, reserved_82) == 82);
static_assert(sizeof(SectorRecord) == 40);
static_assert(offsetof(SectorRecord, warps) == 2);
static_assert(offsetof(SectorRecord, warp_count) == 14);
static_assert(offsetof(SectorRecord, dead_end_depth) == 15);
static_assert(offsetof(SectorRecord, port_class) == 16);
static_assert(offsetof(SectorRecord, fuel_pct) == 17);
static_assert(offsetof(SectorRecord, organics_pct) == 18);
static_assert(offsetof(SectorRecord, equipment_pct) == 19);
static_assert(offsetof(SectorRecord, fuel_qty) == 20);
static_assert(offsetof(SectorRecord, organics_qty) == 22);
static_assert(offsetof(SectorRecord, equipment_qty) == 24);
static_assert(offsetof(SectorRecord, fighters) == 26);
static_assert(offsetof(SectorRecord, mines) == 28);
static_assert(offsetof(SectorRecord, fighter_mode) == 29);
static_assert(offsetof(SectorRecord, one_way_mask) == 30);
static_assert(offsetof(SectorRecord, reserved_31) == 31);
static_assert(offsetof(SectorRecord, busted_date) == 32);
static_assert(offsetof(SectorRecord, reserved_36) == 36);

// The bytes of an image in its file: the header and every record, 40,142 for 1,000 sectors.
inline constexpr size_t image_size(uint16_t sectors) {
    return sizeof(DatabaseHeader) + (sectors + size_t(1)) * sizeof(SectorRecord);
}
inline constexpr size_t IMAGE_SIZE = image_size(CLASSIC_SECTORS);  // the 1.1 file's image
static_assert(IMAGE_SIZE == 40142);

// The image's bytes as its records lie in memory (the header, then every record): a 1.1 file's
// image for 1,000 sectors. For comparing images and building files byte by byte.
inline std::vector<uint8_t> image_bytes(const Database& image) {
    const auto* h = reinterpret_cast<const uint8_t*>(&image.header);
    const auto* r = reinterpret_cast<const uint8_t*>(image.sectors.data());
    std::vector<uint8_t> bytes(h, h + sizeof image.header);
    bytes.insert(bytes.end(), r, r + image.sectors.size() * sizeof(SectorRecord));
    return bytes;
}
inline bool same_image(const Database& a, const Database& b) {
    return std::memcmp(&a.header, &b.header, sizeof a.header) == 0 &&
           a.sectors.size() == b.sectors.size() &&
           std::memcmp(a.sectors.data(), b.sectors.data(),
                       a.sectors.size() * sizeof(SectorRecord)) == 0;
}
// The image of sectors sectors whose bytes (as image_bytes gives them) begin at bytes, which
// hold at least image_size(sectors).
inline Database image_from_bytes(const uint8_t* bytes, uint16_t sectors = CLASSIC_SECTORS) {
    Database image(sectors);
    std::memcpy(&image.header, bytes, sizeof image.header);
    std::memcpy(image.sectors.data(), bytes + sizeof image.header,
                image.sectors.size() * sizeof(SectorRecord));
    return image;
}
inline constexpr size_t NOTE_BLOCK_SIZE = 122;  // a note's block: text and its NUL
inline constexpr size_t NOTE_MAX_CHARS = 120;   // characters a user may type into a note

// The free-text notes, one slot per sector index (slot 0 is never used); as many slots as the
// image beside them has records.
struct NoteTable {
    explicit NoteTable(uint16_t sectors = CLASSIC_SECTORS) : slot(sectors + 1u) {}
    std::vector<std::optional<std::string>> slot;
};

// The summary record's fields, named for what they hold.
inline SectorRecord& summary_record(Database& db) { return db.sectors[0]; }
inline bool dead_ends_valid(const Database& db) { return db.sectors[0].flags & SF_DEAD_END; }
inline uint16_t dead_end_count(const Database& db) { return db.sectors[0].warps[0]; }
inline uint8_t max_dead_end_depth(const Database& db) { return db.sectors[0].dead_end_depth; }
inline uint16_t fighters_known(const Database& db) { return db.sectors[0].fighters; }
inline uint8_t mines_known(const Database& db) { return db.sectors[0].mines; }
// The word for a deployment's SectorRecord::fighter_mode, as the exports write it.
constexpr const char* fighter_mode_name(char mode) {
    switch (mode) {
    case 'D': return "defensive";
    case 'O': return "offensive";
    case 'T': return "toll";
    default: return "unknown";
    }
}
inline bool date_is_set(GameDate d) { return d.year != 0 || d.day != 0 || d.month != 0; }

// Change counters: the universe (database/universe.h) counts every change of a kind of data.
// Derived data (the distance table, the paired ports) remembers the counts it was computed from
// and is computed again when they differ, so the model never needs to know who uses it. The
// counts of a universe only grow; its caches live and die with it.
struct ChangeCounts {
    uint32_t warps = 1;     // warps, one-way masks, back doors
    uint32_t ports = 1;     // ports, their classes, amounts and busts
    uint32_t fighters = 1;  // deployed fighters and the ship's transwarp settings
    uint32_t avoids = 1;    // the avoid flags
    uint32_t mines = 1;     // deployed mines
};
