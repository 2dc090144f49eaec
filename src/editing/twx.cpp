#include "editing/twx.h"

#include <cstring>

#include "platform/text.h"

namespace {

constexpr char TWX_ID[4] = {'T', 'W', 'E', 'X'};
constexpr int8_t UNKNOWN = -1;

void put8(std::vector<uint8_t>& b, size_t at, int v) { b[at] = uint8_t(v); }
void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(uint16_t(v) >> 8);
    b[at + 1] = uint8_t(v);
}
void put32(std::vector<uint8_t>& b, size_t at, int64_t v) {
    const uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(u >> (24 - 8 * k));
}
uint32_t word(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}
int get8(std::span<const uint8_t> b, size_t at) { return int8_t(b[at]); }
int get16(std::span<const uint8_t> b, size_t at) {
    return int16_t(uint16_t(b[at] << 8 | b[at + 1]));
}
int32_t get32(std::span<const uint8_t> b, size_t at) { return int32_t(word(b, at)); }

// The fighters' type for this program's fighter mode.
int fighter_type(char mode) {
    switch (mode) {
    case 'T': return 1;
    case 'O': return 2;
    case 'D': return 3;
    default: return UNKNOWN;
    }
}

uint16_t stardock_of(const Database& db) {
    for (uint16_t s = 1; s <= db.sector_count(); ++s)
        if (db.sectors[s].flags & SF_STARDOCK) return s;
    return 0;
}

// A sector of theirs named by the header: 0 when it names none (-1, or 0 as some writers put
// it).
bool header_sector(int32_t value, const Database& theirs, uint16_t& sector) {
    if (value == -1 || value == 0) {
        sector = 0;
        return true;
    }
    if (value < 1 || !theirs.is_sector(uint32_t(value))) return false;
    sector = uint16_t(value);
    return true;
}

// Gives sector s of theirs a port of the class, with its products.
void set_port(Database& theirs, uint16_t s, uint8_t port_class) {
    SectorRecord& r = theirs.sectors[s];
    r.flags = uint16_t(r.flags | SF_PORT | class_products(port_class));
    if (port_class == 9) r.flags |= SF_STARDOCK;
    r.port_class = port_class;
}

std::string record_fault(std::span<const uint8_t> b, uint16_t s, Database& theirs) {
    const size_t at = twx_record_offset(s);
    // 0..9 a port of that class; 10 no port, 11 not explored, 12 a destroyed port, above 12 a
    // port under construction: none of these is a port to trade at. -1 is read as unknown.
    const int info = get8(b, at + TWX_INFO);
    if (info < -1) return format_text("Sector %u has a sector info byte of %d.", unsigned(s), info);
    const int navhaz = get8(b, at + TWX_NAVHAZ);
    if (navhaz < -1 || navhaz > 100)
        return format_text("Sector %u has a NavHaz of %d%%.", unsigned(s), navhaz);
    if (get32(b, at + TWX_FIGHTERS) < -1 || get16(b, at + TWX_ARMIDS) < -1 ||
        get16(b, at + TWX_LIMPETS) < -1)
        return format_text("Sector %u has a negative count of fighters or mines.", unsigned(s));
    const int type = get8(b, at + TWX_FIGHTER_TYPE);
    if (type < -1 || type > 3)
        return format_text("Sector %u has fighters of type %d.", unsigned(s), type);
    const int anomaly = get8(b, at + TWX_ANOMALY);
    if (anomaly < -1 || anomaly > 1)
        return format_text("Sector %u has an anomaly mark of %d.", unsigned(s), anomaly);
    // A count of -1 says the warps are unknown. Writers fill the slots from the sector's warp
    // list, so a 0 inside the count ends the list and the slots after the count are not read.
    int count = get8(b, at + TWX_WARP_COUNT);
    if (count < -1 || count > 6)
        return format_text("Sector %u has a warp count of %d.", unsigned(s), count);
    if (count < 0) count = 0;
    SectorRecord& r = theirs.sectors[s];
    int taken = 0;
    for (int k = 0; k < count; ++k) {
        const int32_t w = get32(b, at + TWX_WARPS + 4 * size_t(k));
        if (w == 0) break;
        if (w < 1 || !theirs.is_sector(uint32_t(w)))
            return format_text("Sector %u has a warp to sector %ld.", unsigned(s), long(w));
        r.warps[taken++] = uint16_t(w);
    }
    r.warp_count = uint8_t(taken);
    // Warps with the time they were seen come from the game's own display of the sector.
    if (taken > 0 && get32(b, at + TWX_SECTOR_UPDATE) != 0) r.flags |= SF_EXPLORED;
    if (info >= 0 && info <= 9) set_port(theirs, s, uint8_t(info));
    return std::string();
}

// The header's Stardock and class 0 ports against the sectors' own info bytes: a sector the
// header names holds that port, and the Stardock is in one sector only.
std::string landmark_fault(std::span<const uint8_t> b, Database& theirs) {
    uint16_t stardock = 0;
    if (!header_sector(get32(b, TWX_STARDOCK), theirs, stardock))
        return format_text("The header names sector %ld as the Stardock.",
                           long(get32(b, TWX_STARDOCK)));
    const bool named = stardock != 0;
    for (uint16_t s = 1; s <= theirs.sector_count(); ++s) {
        const SectorRecord& r = theirs.sectors[s];
        if (!(r.flags & SF_PORT) || r.port_class != 9 || s == stardock) continue;
        if (named)
            return format_text("Sector %u holds a Stardock, but the header puts it in sector %u.",
                               unsigned(s), unsigned(stardock));
        if (stardock != 0)
            return format_text("Sectors %u and %u both hold a Stardock.", unsigned(stardock),
                               unsigned(s));
        stardock = s;  // the header does not say where it is: the sectors do
    }
    if (stardock != 0) {
        const SectorRecord& r = theirs.sectors[stardock];
        if ((r.flags & SF_PORT) && r.port_class != 9)
            return format_text("The Stardock's sector %u holds a port of class %u.",
                               unsigned(stardock), unsigned(r.port_class));
        set_port(theirs, stardock, 9);
    }
    for (int k = 0; k < 3; ++k) {
        const int32_t value = get32(b, TWX_CLASS0_PORTS + 4 * size_t(k));
        uint16_t s = 0;
        if (!header_sector(value, theirs, s))
            return format_text("The header names sector %ld as a class 0 port.", long(value));
        if (s == 0) continue;
        const SectorRecord& r = theirs.sectors[s];
        if ((r.flags & SF_PORT) && r.port_class != 0)
            return format_text("The class 0 port's sector %u holds a port of class %u.",
                               unsigned(s), unsigned(r.port_class));
        set_port(theirs, s, 0);
    }
    return std::string();
}

}  // namespace

uint32_t twx_check_word(std::span<const uint8_t> bytes) {
    uint32_t check = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (at != TWX_CHECK_WORD) check ^= word(bytes, at);
    return check;
}

std::vector<uint8_t> twx_file_bytes(const Database& db, int64_t created) {
    const uint16_t sectors = db.sector_count();
    std::vector<uint8_t> b(twx_file_size(sectors), 0);
    std::memcpy(b.data(), TWX_ID, sizeof TWX_ID);
    put32(b, TWX_TIME_CREATED, created);
    put32(b, TWX_FILE_VERSION, TWX_VERSION);
    put32(b, TWX_SECTORS, sectors);
    const uint16_t stardock = stardock_of(db);
    put32(b, TWX_STARDOCK, stardock ? stardock : UNKNOWN);
    // The class 0 ports in sector order: this program does not know which is which.
    int class0 = 0;
    for (uint16_t s = 1; s <= sectors && class0 < 3; ++s) {
        const SectorRecord& r = db.sectors[s];
        if ((r.flags & SF_PORT) && r.port_class == 0)
            put32(b, TWX_CLASS0_PORTS + 4 * size_t(class0++), s);
    }
    for (; class0 < 3; ++class0) put32(b, TWX_CLASS0_PORTS + 4 * size_t(class0), UNKNOWN);

    const bool fighters_seen = fighters_known(db) != 0;
    const bool mines_seen = mines_known(db) != 0;
    for (uint16_t s = 1; s <= sectors; ++s) {
        const SectorRecord& r = db.sectors[s];
        const size_t at = twx_record_offset(s);
        // One Stardock, the header's: a file that names two is refused by every reader, and a
        // database loaded from another trader's file may hold a second one.
        // Without a port: 10 for a sector whose warps were seen, 11 for one not explored.
        int info = (r.flags & SF_EXPLORED) ? TWX_NO_PORT : TWX_UNEXPLORED;
        if (s == stardock) info = 9;
        else if ((r.flags & SF_PORT) && r.port_class != 9) info = r.port_class;
        put8(b, at + TWX_INFO, info);
        put8(b, at + TWX_NAVHAZ, UNKNOWN);
        put32(b, at + TWX_SECTOR_UPDATE, (r.flags & SF_EXPLORED) && r.warp_count > 0 ? created : 0);
        put32(b, at + TWX_FIGHTERS, fighters_seen ? int64_t(r.fighters) : UNKNOWN);
        put16(b, at + TWX_FIGHTER_OWNER, UNKNOWN);
        put8(b, at + TWX_FIGHTER_TYPE, r.fighters ? fighter_type(r.fighter_mode) : UNKNOWN);
        put8(b, at + TWX_ANOMALY, UNKNOWN);
        put16(b, at + TWX_ARMIDS, mines_seen ? int(r.mines) : UNKNOWN);
        put16(b, at + TWX_ARMID_OWNER, UNKNOWN);
        put16(b, at + TWX_LIMPETS, UNKNOWN);
        put16(b, at + TWX_LIMPET_OWNER, UNKNOWN);
        const bool known = (r.flags & SF_PORT) && (r.flags & SF_PORT_KNOWN);
        const uint16_t amounts[3] = {r.fuel_qty, r.organics_qty, r.equipment_qty};
        const uint8_t percents[3] = {r.fuel_pct, r.organics_pct, r.equipment_pct};
        for (int k = 0; k < 3; ++k) {
            put32(b, at + TWX_PORT_AMOUNTS + 4 * size_t(k), known ? int64_t(amounts[k]) : UNKNOWN);
            put8(b, at + TWX_PORT_PERCENTS + size_t(k), known ? int(percents[k]) : UNKNOWN);
        }
        put8(b, at + TWX_WARP_COUNT, r.warp_count);
        for (int k = 0; k < 6; ++k)
            put32(b, at + TWX_WARPS + 4 * size_t(k), k < r.warp_count ? r.warps[k] : 0);
        put32(b, at + TWX_PORT_UPDATE, known ? created : 0);
        put32(b, at + TWX_DENSITY, UNKNOWN);
    }
    put32(b, TWX_CHECK_WORD, twx_check_word(b));
    return b;
}

int32_t twx_sector_count(std::span<const uint8_t> b) {
    if (b.size() < TWX_HEADER_SIZE || std::memcmp(b.data(), TWX_ID, sizeof TWX_ID) != 0 ||
        get32(b, TWX_FILE_VERSION) != TWX_VERSION)
        return 0;
    return get32(b, TWX_SECTORS);
}

std::string read_twx_bytes(std::span<const uint8_t> b, Database& theirs) {
    if (b.size() < sizeof TWX_ID || std::memcmp(b.data(), TWX_ID, sizeof TWX_ID) != 0)
        return "The file is not a TWX export file (it does not begin with \"TWEX\").";
    if (b.size() < TWX_HEADER_SIZE)
        return format_text("The file ends inside its header, after %zu of %zu bytes.", b.size(),
                           TWX_HEADER_SIZE);
    const int32_t version = get32(b, TWX_FILE_VERSION);
    if (version != TWX_VERSION)
        return format_text("The file is of TWX export version %ld; version %ld is read.",
                           long(version), long(TWX_VERSION));
    const int32_t sectors = get32(b, TWX_SECTORS);
    if (sectors < FEWEST_SECTORS || sectors > MOST_SECTORS)
        return format_text("The file is for a universe of %ld sectors; the game allows %u to %u.",
                           long(sectors), unsigned(FEWEST_SECTORS), unsigned(MOST_SECTORS));
    if (sectors != theirs.sector_count())
        return format_text("The file is for a universe of %ld sectors; this one has %u.",
                           long(sectors), unsigned(theirs.sector_count()));
    const size_t size = twx_file_size(uint16_t(sectors));
    if (b.size() < size) {
        const size_t whole = (b.size() - TWX_HEADER_SIZE) / TWX_RECORD_SIZE;
        return format_text("The file ends inside the record of sector %zu.", whole + 1);
    }
    if (b.size() > size)
        return format_text("The file has %zu bytes after the record of the last sector.",
                           b.size() - size);
    if (twx_check_word(b) != word(b, TWX_CHECK_WORD))
        return "The check word does not match the contents: the file is damaged.";
    for (uint16_t s = 1; s <= theirs.sector_count(); ++s)
        if (std::string why = record_fault(b, s, theirs); !why.empty()) return why;
    return landmark_fault(b, theirs);
}
