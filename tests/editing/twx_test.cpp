// The TWX export v1 file: a file written from a hand-checked universe, byte by byte against the
// format's layout; a file built by hand read into the second image; the refusals of damaged
// files; and the round trip through a file into a new database.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "editing/exchange.h"
#include "editing/exchange_fixture.h"
#include "editing/twx.h"
#include "session/session.h"
#include "support/own_universe.h"
#include "support/run_state.h"

namespace {

using namespace exchange;
using Bytes = std::vector<uint8_t>;

// Four different bytes, so that a wrong byte order cannot pass: the file must hold 2B 3C 4D 5E.
// The writer takes it as the creation time and also puts it in as the time each explored sector
// was seen.
constexpr int64_t CREATED = 0x2B3C4D5E;
// Masks the three product bits out of a sector's flags, so that the round trip can compare them
// apart from the explored, avoid and port bits.
constexpr uint16_t PRODUCTS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

// Takes a signed 64-bit value so that the damaged files can be given negative numbers: the cast
// wraps modulo 2^32, and be32(-2) gives FF FF FF FE, while be32(1000) gives 00 00 03 E8.
Bytes be32(int64_t v) {
    const uint32_t u = uint32_t(v);
    return {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// Does not check its range: at + n must not pass the end of b. That is why the tests assert the
// file's size before they take the first slice.
Bytes slice(const Bytes& b, size_t at, size_t n) {
    return Bytes(b.begin() + at, b.begin() + at + n);
}
// All bits set, which is -1 in a signed field of that width; be32(-1) would give the same four
// bytes. Zero cannot stand for unknown, since 0 fighters or a class 0 port is a fact of its own.
const Bytes UNKNOWN2 = {0xFF, 0xFF};
const Bytes UNKNOWN4 = {0xFF, 0xFF, 0xFF, 0xFF};

// The small universe with what a trader knows besides: a known class 2 port in sector 3, the
// Stardock in sector 5, toll fighters and mines in sector 6, an avoid and a bust.
Database traded_universe() {
    Database db = small_universe();
    set_port(db, 3, 2, SF_SELLS_ORGANICS, true);
    set_port(db, 5, 9, 0, false);
    db.sectors[5].flags |= SF_STARDOCK;
    db.sectors[6].fighters = 250;
    db.sectors[6].fighter_mode = 'T';
    db.sectors[6].mines = 4;
    // These two counts in the summary record say that a fighter and a mine scan were read. With
    // them a sector without fighters is written as 0; WithoutScansFightersAndMinesAreUnknown
    // exports a universe lacking them and expects unknown instead.
    summary_record(db).fighters = 1;
    summary_record(db).mines = 1;
    db.sectors[4].flags |= SF_AVOID;
    db.sectors[2].busted_date = GameDate{1993, 1, 3};
    // Fills all six warp slots of a sector that was never explored, so the writer is tried with a
    // full record that has no seen time.
    set_warps(db, 700, {701, 702, 703, 704, 705, 706}, false);
    return db;
}

// The XOR of the file's big-endian words, the check word itself left out.
uint32_t xor_of_words(const Bytes& b) {
    uint32_t x = 0;
    // Steps by whole words and reads b[at + 3], so the size must be a multiple of 4, as 256 + 96 *
    // n is. Offset 32 is the check word's own place. Only the top byte needs the cast, because
    // shifting it as an int could reach the sign bit.
    for (size_t at = 0; at < b.size(); at += 4)
        if (at != 32) x ^= uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    return x;
}
// Must be the last step after changing bytes, or the reader may stop at the check word and not
// reach the fault the test is about. It needs at least 36 bytes. Since the sum leaves out the
// check word, sealing a file again is harmless.
void seal(Bytes& b) {
    const Bytes check = be32(xor_of_words(b));
    std::copy(check.begin(), check.end(), b.begin() + 32);
}

TEST(TwxFile, WrittenByteByByte) {
    const Bytes b = twx_file_bytes(traded_universe(), CREATED);
    // 96,256 bytes. An assertion that ends the test, because the slices below would otherwise read
    // past the end of a shorter file.
    ASSERT_EQ(b.size(), 256u + 96u * 1000u);
    // The header: ID, creation time, version 1, 1000 sectors, the Stardock, the class 0 ports
    // (the one known, then unknown twice), the check word and 220 reserved zero bytes.
    EXPECT_EQ(slice(b, 0, 32), cat({{'T', 'W', 'E', 'X'},
                                    be32(CREATED),
                                    be32(1),
                                    be32(1000),
                                    be32(5),
                                    be32(1),
                                    UNKNOWN4,
                                    UNKNOWN4}));
    EXPECT_EQ(slice(b, 32, 4), be32(xor_of_words(b)));
    EXPECT_EQ(slice(b, 36, 220), Bytes(220, 0));

    // Sector 3: class 2, NavHaz unknown, seen at the creation time, no fighters (a scan was
    // read), owner reserved, type and anomaly unknown, no mines, owner and limpets unknown,
    // 1200 of each product at 80%, warps 2 and 4, the port seen too, density unknown.
    const Bytes sector3 =
        cat({{2, 0xFF, 0, 0}, be32(CREATED), be32(0),  UNKNOWN2,    {0xFF, 0xFF}, {0, 0},
             UNKNOWN2,        UNKNOWN2,      UNKNOWN2, be32(1200),  be32(1200),   be32(1200),
             {80, 80, 80, 2}, be32(2),       be32(4),  be32(0),     be32(0),      be32(0),
             be32(0),         be32(CREATED), UNKNOWN4, Bytes(24, 0)});
    // The offset is spelled out instead of taken from twx_record_offset(), so that the layout is
    // checked independently of it: sector 3 has the third record, two records of 96 bytes after
    // the 256 of the header.
    EXPECT_EQ(slice(b, 256 + 96 * 2, 96), sector3);

    // `at` counts from the start of the sector's record. `bytes` may run over several neighbouring
    // fields and sets how many bytes are compared.
    struct Field {
        const char* what;
        uint16_t sector;
        size_t at;
        Bytes bytes;
    };
    // Some rows span fields on purpose. The toll fighters take 7 bytes: the count 250, the unknown
    // owner and type 1 for mode 'T'. The six warps of sector 700 are followed by a zero word, the
    // time its port was seen, which shows that the last warp does not spill into the next field.
    const Field fields[] = {
        {"Stardock info", 5, TWX_INFO, {9}},
        {"Stardock's amounts unknown", 5, TWX_PORT_AMOUNTS, cat({UNKNOWN4, UNKNOWN4, UNKNOWN4})},
        {"Stardock's port never seen", 5, TWX_PORT_UPDATE, be32(0)},
        {"sector 1: class 0", 1, TWX_INFO, {0}},
        {"toll fighters", 6, TWX_FIGHTERS, cat({be32(250), UNKNOWN2, {1}})},
        {"mines", 6, TWX_ARMIDS, {0, 4}},
        {"no port, not explored", 7, TWX_INFO, {11}},
        {"never seen", 7, TWX_SECTOR_UPDATE, be32(0)},
        {"no warps", 7, TWX_WARP_COUNT, {0}},
        {"six unexplored warps", 700, TWX_WARP_COUNT,
         cat({{6}, be32(701), be32(702), be32(703), be32(704), be32(705), be32(706), be32(0)})},
        {"last sector", 1000, TWX_INFO, {11, 0xFF}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(slice(b, twx_record_offset(f.sector) + f.at, f.bytes.size()), f.bytes);
    }
}

TEST(TwxFile, ASecondStardockOfTheDatabaseIsNotWritten) {
    // A database loaded from another trader's file may hold two; the file names one only.
    Database db = traded_universe();
    // Two different cases: sector 8 is a full second Stardock of class 9, sector 9 has the
    // Stardock flag on a class 8 port. The header must keep sector 5, sector 8 must lose its 9,
    // and sector 9 keeps its class.
    set_port(db, 8, 9, 0, false);
    db.sectors[8].flags |= SF_STARDOCK;
    set_port(db, 9, 8, 0, false);
    db.sectors[9].flags |= SF_STARDOCK;
    const Bytes b = twx_file_bytes(db, CREATED);
    EXPECT_EQ(slice(b, TWX_STARDOCK, 4), be32(5));
    EXPECT_NE(b[twx_record_offset(8)], 9);
    EXPECT_EQ(b[twx_record_offset(9)], 8);
    // The reader refuses a file in which a sector other than the header's holds a Stardock, so the
    // export must also pass its own reader.
    Database theirs{};
    EXPECT_EQ(read_twx_bytes(b, theirs), "");
}

TEST(TwxFile, WithoutScansFightersAndMinesAreUnknown) {
    Database db = small_universe();
    const Bytes b = twx_file_bytes(db, CREATED);
    // Sector 2 is explored, yet without a scan its zero fighters only mean that none were
    // reported, so the count and the mines go out as unknown. In the same way a universe without a
    // Stardock leaves the header's field unknown.
    EXPECT_EQ(slice(b, twx_record_offset(2) + TWX_FIGHTERS, 4), UNKNOWN4);
    EXPECT_EQ(slice(b, twx_record_offset(2) + TWX_ARMIDS, 2), UNKNOWN2);
    EXPECT_EQ(slice(b, TWX_STARDOCK, 4), UNKNOWN4);
}

// A file built by hand: every sector unknown, then sector 7 seen with warps 8 and 9 and a
// class 4 port, sector 8 with warp 7 never seen, the Stardock named only by the header.
Bytes hand_built() {
    // Starts from zeros, which already mean no warps and never seen, so only the fields that
    // differ are filled in below. The header written here ends at byte 32, where seal() puts the
    // check word.
    Bytes b(TWX_FILE_SIZE, 0);
    const Bytes header = cat({{'T', 'W', 'E', 'X'},
                              be32(0),
                              be32(1),
                              be32(1000),
                              be32(9),
                              UNKNOWN4,
                              UNKNOWN4,
                              UNKNOWN4});
    std::copy(header.begin(), header.end(), b.begin());
    // The info byte cannot stay 0, because 0 is a port of class 0; left alone, every sector would
    // hold one.
    for (uint16_t s = 1; s <= 1000; ++s) b[twx_record_offset(s)] = 0xFF;
    // Writes into one sector's record, at an offset counted from the record's start. The cast
    // makes the sum signed, as iterator arithmetic expects.
    auto put = [&](uint16_t s, size_t at, const Bytes& v) {
        std::copy(v.begin(), v.end(), b.begin() + long(twx_record_offset(s) + at));
    };
    put(7, TWX_INFO, {4});
    put(7, TWX_SECTOR_UPDATE, be32(CREATED));
    put(7, TWX_WARP_COUNT, cat({{2}, be32(8), be32(9)}));
    // No seen time is set for sector 8, so its warp is known but the sector must come out
    // unexplored.
    put(8, TWX_WARP_COUNT, cat({{1}, be32(7)}));
    seal(b);
    return b;
}

TEST(TwxFile, HandBuiltFileRead) {
    Database theirs{};
    // The reader returns the reason for a refusal, and an empty string means the file was
    // accepted.
    ASSERT_EQ(read_twx_bytes(hand_built(), theirs), "");
    const SectorRecord& s7 = theirs.sectors[7];
    EXPECT_EQ(s7.warp_count, 2);
    EXPECT_EQ(s7.warps[0], 8);
    EXPECT_EQ(s7.warps[1], 9);
    // Compares the whole flag word, so an extra bit such as SF_PORT_KNOWN would fail too. The
    // products come from class 4 alone, since the file has no field for them.
    EXPECT_EQ(s7.flags, SF_EXPLORED | SF_PORT | SF_SELLS_FUEL | SF_SELLS_ORGANICS);
    EXPECT_EQ(s7.port_class, 4);
    EXPECT_EQ(theirs.sectors[8].warp_count, 1);
    EXPECT_EQ(theirs.sectors[8].flags, 0);  // warps never seen by the game's display
    // Sector 9's own record says unknown; its port, its class and the Stardock flag all come from
    // the header.
    EXPECT_EQ(theirs.sectors[9].flags, SF_PORT | SF_STARDOCK);
    EXPECT_EQ(theirs.sectors[9].port_class, 9);
    EXPECT_EQ(theirs.sectors[1].flags, 0);
}

// What other tools write: the sector info bytes of sectors without a port, a warp count of -1
// for unknown warps, a 0 ending the warps inside the count, slots after the count left filled.
TEST(TwxFile, ReadingsOfOtherWritersFiles) {
    // Each case overwrites `bytes` at the absolute offset `at` of the hand-built file; flags7 and
    // warps7 are what sector 7 must then hold.
    struct Case {
        const char* what;
        size_t at;
        Bytes bytes;
        uint16_t flags7;
        uint8_t warps7;
    };
    const size_t rec7 = twx_record_offset(7);
    const uint16_t explored = SF_EXPLORED;
    // Sector 7 starts with a class 4 port, a seen time and warps 8 and 9. Info bytes 10 to 13 and
    // -1 take away the port but not the warps. A warp count of -1 also takes away the explored
    // flag, in spite of the seen time. A 0 in the second slot cuts the count from 2 to 1, and a 3
    // in the third slot is ignored because the count ends before it.
    const Case cases[] = {
        {"10: no port", rec7 + TWX_INFO, {10}, explored, 2},
        {"11: not explored", rec7 + TWX_INFO, {11}, explored, 2},
        {"12: port destroyed", rec7 + TWX_INFO, {12}, explored, 2},
        {"13: port under construction", rec7 + TWX_INFO, {13}, explored, 2},
        {"-1: unknown", rec7 + TWX_INFO, {0xFF}, explored, 2},
        {"warp count -1",
         rec7 + TWX_WARP_COUNT,
         {0xFF},
         SF_PORT | SF_SELLS_FUEL | SF_SELLS_ORGANICS,
         0},
        {"0 inside the count", rec7 + TWX_WARPS + 4, be32(0),
         explored | SF_PORT | SF_SELLS_FUEL | SF_SELLS_ORGANICS, 1},
        {"a slot after the count", rec7 + TWX_WARPS + 8, be32(3),
         explored | SF_PORT | SF_SELLS_FUEL | SF_SELLS_ORGANICS, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = hand_built();
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + long(c.at));
        seal(b);
        Database theirs{};
        ASSERT_EQ(read_twx_bytes(b, theirs), "");
        EXPECT_EQ(theirs.sectors[7].flags, c.flags7);
        EXPECT_EQ(theirs.sectors[7].warp_count, c.warps7);
        // Where any warp is left, the first must still be 8; with a count of 0 there is nothing to
        // compare.
        if (c.warps7 > 0) {
            EXPECT_EQ(theirs.sectors[7].warps[0], 8);
        }
    }
}

TEST(TwxFile, SectorsWithoutAPortAreWrittenAsSeenOrNotExplored) {
    Database db = small_universe();  // every sector of the row explored, 7 and on not
    // No port is written in two ways, depending on whether the sector was explored: sector 2 was,
    // sector 7 was not. Sector 3 shows that a port's class takes precedence over both.
    const Bytes b = twx_file_bytes(db, CREATED);
    EXPECT_EQ(b[twx_record_offset(2)], TWX_NO_PORT);
    EXPECT_EQ(b[twx_record_offset(7)], TWX_UNEXPLORED);
    EXPECT_EQ(b[twx_record_offset(3)], 2);
}

TEST(TwxFile, ClassProductsFollowTheTypeTexts) {
    // Indexed by port class, 0 to 9. Class 4, for example, gives fuel and organics, the flags
    // HandBuiltFileRead expects of sector 7. Classes 0, 8 and 9 give no product flag.
    const uint16_t want[10] = {0,
                               SF_SELLS_EQUIPMENT,
                               SF_SELLS_ORGANICS,
                               SF_SELLS_FUEL,
                               SF_SELLS_FUEL | SF_SELLS_ORGANICS,
                               SF_SELLS_FUEL | SF_SELLS_EQUIPMENT,
                               SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT,
                               PRODUCTS,
                               0,
                               0};
    // The cast prints the class as a number; a uint8_t would be streamed as a character.
    for (uint8_t c = 0; c <= 9; ++c) EXPECT_EQ(class_products(c), want[c]) << int(c);
}

TEST(TwxFile, DamagedFilesAreRefused) {
    // A case either cuts the file, with at == SIZE_MAX and `cut` as the new length, or overwrites
    // bytes at `at`. `reseal` gives a changed file a matching check word, so that only the fault
    // named by `what` is left to find. `why` is the complete text of the refusal.
    struct Case {
        const char* what;
        size_t at;  // where bytes go; SIZE_MAX: the file is cut to `cut` bytes
        Bytes bytes;
        bool reseal;
        size_t cut;
        const char* why;
    };
    const size_t rec7 = twx_record_offset(7), rec8 = twx_record_offset(8);
    // The cut files keep their old check word, so the reader has to report the missing part before
    // it looks at the sum: 256 + 96 * 10 + 5 bytes hold ten whole records and 5 bytes of sector
    // 11's. The check word case turns sector 7's first warp from 8 into 10, a valid sector, so
    // nothing but the sum can show the change.
    const Case cases[] = {
        {"ID",
         0,
         {'T', 'W', 'E', 'Y'},
         true,
         0,
         "The file is not a TWX export file (it does not begin with \"TWEX\")."},
        {"empty",
         SIZE_MAX,
         {},
         false,
         0,
         "The file is not a TWX export file (it does not begin with \"TWEX\")."},
        {"short header",
         SIZE_MAX,
         {},
         false,
         100,
         "The file ends inside its header, after 100 of 256 bytes."},
        {"version 2", 8, be32(2), true, 0,
         "The file is of TWX export version 2; version 1 is read."},
        {"5000 sectors", 12, be32(5000), true, 0,
         "The file is for a universe of 5000 sectors; this one has 1000."},
        {"99 sectors", 12, be32(99), true, 0,
         "The file is for a universe of 99 sectors; the game allows 100 to 30000."},
        {"30001 sectors", 12, be32(30001), true, 0,
         "The file is for a universe of 30001 sectors; the game allows 100 to 30000."},
        {"no records", SIZE_MAX, {}, false, 256, "The file ends inside the record of sector 1."},
        {"cut in sector 11",
         SIZE_MAX,
         {},
         false,
         256 + 96 * 10 + 5,
         "The file ends inside the record of sector 11."},
        {"bytes after",
         TWX_FILE_SIZE,
         {0, 0, 0, 0},
         true,
         0,
         "The file has 4 bytes after the record of the last sector."},
        {"check word",
         rec7 + TWX_WARPS + 3,
         {10},
         false,
         0,
         "The check word does not match the contents: the file is damaged."},
        {"info -2", rec8 + TWX_INFO, {0xFE}, true, 0, "Sector 8 has a sector info byte of -2."},
        {"NavHaz", rec8 + TWX_NAVHAZ, {101}, true, 0, "Sector 8 has a NavHaz of 101%."},
        {"fighters", rec8 + TWX_FIGHTERS, be32(-2), true, 0,
         "Sector 8 has a negative count of fighters or mines."},
        {"fighter type", rec8 + TWX_FIGHTER_TYPE, {4}, true, 0, "Sector 8 has fighters of type 4."},
        {"anomaly", rec8 + TWX_ANOMALY, {2}, true, 0, "Sector 8 has an anomaly mark of 2."},
        {"seven warps", rec8 + TWX_WARP_COUNT, {7}, true, 0, "Sector 8 has a warp count of 7."},
        {"negative count",
         rec8 + TWX_WARP_COUNT,
         {0xFE},
         true,
         0,
         "Sector 8 has a warp count of -2."},
        {"warp 1001", rec7 + TWX_WARPS + 4, be32(1001), true, 0,
         "Sector 7 has a warp to sector 1001."},
        {"warp -3", rec7 + TWX_WARPS, be32(-3), true, 0, "Sector 7 has a warp to sector -3."},
        {"Stardock 1001", TWX_STARDOCK, be32(1001), true, 0,
         "The header names sector 1001 as the Stardock."},
        {"second Stardock",
         rec8 + TWX_INFO,
         {9},
         true,
         0,
         "Sector 8 holds a Stardock, but the header puts it in sector 9."},
        {"Stardock's port",
         twx_record_offset(9) + TWX_INFO,
         {3},
         true,
         0,
         "The Stardock's sector 9 holds a port of class 3."},
        {"class 0 port", TWX_CLASS0_PORTS + 8, be32(7), true, 0,
         "The class 0 port's sector 7 holds a port of class 4."},
        {"class 0 sector", TWX_CLASS0_PORTS, be32(-5), true, 0,
         "The header names sector -5 as a class 0 port."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = hand_built();
        if (c.at == SIZE_MAX) b.resize(c.cut);
        else {
            // Only the case with bytes after the last record needs this: it writes at
            // TWX_FILE_SIZE, so the file must first grow by 4 bytes, which keeps it a whole number
            // of words for seal().
            if (b.size() < c.at + c.bytes.size()) b.resize(c.at + c.bytes.size());
            std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + long(c.at));
        }
        // seal() writes bytes 32 to 35, so a file cut shorter than 36 must not reach it, whatever
        // its case asks for.
        if (c.reseal && b.size() >= 36) seal(b);
        Database theirs{};
        EXPECT_EQ(read_twx_bytes(b, theirs), c.why);
    }
}

TEST(TwxFile, TwoStardocksWithoutTheHeaderAreRefused) {
    // With the header's Stardock set to unknown, the reader has only the records to go by and
    // cannot tell which of the two is right. Sector 9 does not count as a third, as its own info
    // byte is unknown.
    Bytes b = hand_built();
    const Bytes none = UNKNOWN4;
    std::copy(none.begin(), none.end(), b.begin() + TWX_STARDOCK);
    b[twx_record_offset(20)] = 9;
    b[twx_record_offset(30)] = 9;
    seal(b);
    Database theirs{};
    EXPECT_EQ(read_twx_bytes(b, theirs), "Sectors 20 and 30 both hold a Stardock.");
}

// A universe of the size given whose last sectors know each other, the last one a class 3 port.
Database far_universe(uint16_t sectors) {
    Database db(sectors);
    // The casts are needed because sectors - 1 is an int, which braces do not narrow to uint16_t.
    // The two sectors have three warps in all, the figure the import of this universe reports
    // further down.
    set_warps(db, sectors, {uint16_t(sectors - 1), 1}, true);
    set_warps(db, uint16_t(sectors - 1), {sectors}, true);
    set_port(db, sectors, 3, SF_SELLS_FUEL, false);
    return db;
}

// The header gives the universe's size and the file holds a record for each of its sectors:
// written at every size, read back at its own size only, a warp past its last sector refused.
TEST(TwxFile, FilesOfEverySize) {
    // 100 and 30000 are the smallest and largest universes the reader accepts, and none of the
    // three is 1000, so the default database below must refuse each of them.
    for (uint16_t n : {uint16_t(100), uint16_t(5000), uint16_t(30000)}) {
        SCOPED_TRACE(n);
        const Database db = far_universe(n);
        Bytes b = twx_file_bytes(db, CREATED);
        ASSERT_EQ(b.size(), 256u + 96u * n);
        EXPECT_EQ(slice(b, TWX_SECTORS, 4), be32(n));
        // Eight bytes are the first two warp slots. For n = 30000 they hold 29999 and 1, which
        // only fit if the warps are written as full words.
        EXPECT_EQ(slice(b, twx_record_offset(n) + TWX_WARPS, 8), cat({be32(n - 1), be32(1)}));
        EXPECT_EQ(twx_sector_count(b), n);

        // The target must be given the file's size beforehand: read_twx_bytes() compares the sizes
        // and does not resize.
        Database theirs(n);
        ASSERT_EQ(read_twx_bytes(b, theirs), "");
        EXPECT_EQ(theirs.sectors[n].warps[0], n - 1);
        EXPECT_EQ(theirs.sectors[n].port_class, 3);
        Database classic{};
        EXPECT_EQ(read_twx_bytes(b, classic), "The file is for a universe of " + std::to_string(n) +
                                                  " sectors; this one has 1000.");

        // One past the last sector, so 101 is refused in a universe of 100 although a larger one
        // has such a sector. Sector 7 exists at all three sizes and has no warps here, so its
        // count must be set to 1 for the slot to be read.
        const Bytes past = be32(n + 1);
        std::copy(past.begin(), past.end(), b.begin() + long(twx_record_offset(7) + TWX_WARPS));
        b[twx_record_offset(7) + TWX_WARP_COUNT] = 1;
        seal(b);
        Database again(n);
        EXPECT_EQ(read_twx_bytes(b, again),
                  "Sector 7 has a warp to sector " + std::to_string(n + 1) + ".");
    }
}

TEST(TwxFile, ADatabaseKnowsSectorsOnceOneDiffersFromANewDatabasesOrHasANote) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(Universe& u);
        bool knows;
    };
    // Sol's case changes only the class of a port that a new database already has, so sector 1 has
    // to be compared with a new database's and not with an empty record. The summary record is at
    // index 0 and is no sector, so a change there does not count.
    const Case cases[] = {
        {"a new database", [](Universe&) {}, false},
        {"warps", [](Universe& u) { u.edit(40, CHANGE_WARPS).warp_count = 1; }, true},
        {"an avoid", [](Universe& u) { u.edit(40, CHANGE_AVOIDS).flags |= SF_AVOID; }, true},
        {"Sol's port class", [](Universe& u) { u.edit(1, CHANGE_PORTS).port_class = 2; }, true},
        {"fighters in the last sector",
         [](Universe& u) { u.edit(u.sector_count(), CHANGE_FIGHTERS).fighters = 5; }, true},
        {"a note only", [](Universe& u) { u.set_note(40, "seen"); }, true},
        {"the summary record only",
         [](Universe& u) { u.edit(0, CHANGE_OTHER).flags = SF_DEAD_END; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 5000 sectors, so that the fighters in the last one are found only if the search runs to
        // the universe's own size and not to 1000.
        OwnUniverse own(allocate_database(5000));
        c.change(own.u);
        EXPECT_EQ(knows_sectors(own.u), c.knows);
    }
}

// Each test gets its own fixture object, and with it a new database in the active session and an
// empty directory. The one-argument export_twx() and import_twx() used below work on that session.
class TwxExchange : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    TempDir dir;
};

TEST_F(TwxExchange, RoundTripIntoANewDatabase) {
    const Database original = traded_universe();
    active_session().image() = original;
    const std::string path = dir.file("OUT.TWX");
    const ExchangeResult out = export_twx(path);
    ASSERT_EQ(int(out.status), int(ExchangeStatus::Done)) << out.reason;
    // Sectors are counted by having warps: sector 700 gives one sector and six warps, the other
    // six sectors the remaining nine. The ports are those of sectors 1, 3 and 5.
    EXPECT_EQ(out.sectors, 7);
    EXPECT_EQ(out.warps, 15);
    EXPECT_EQ(out.ports, 3);
    EXPECT_EQ(read_file_bytes(path).size(), TWX_FILE_SIZE);

    // Replaces the session's database with a new one, while the exported file stays in the test's
    // directory.
    fresh_run_with_database();
    // Taken before the import, which has to raise both counters. Only a rise is asked for, not a
    // number of steps.
    const uint32_t warps_before = main_universe().changes().warps,
                   ports_before = main_universe().changes().ports;
    const ExchangeResult in = import_twx(path);
    ASSERT_EQ(int(in.status), int(ExchangeStatus::Done)) << in.reason;
    EXPECT_EQ(in.sectors, 7);
    EXPECT_EQ(in.warps, 15);
    EXPECT_EQ(in.ports, 2);  // sector 1's class 0 port was there already
    EXPECT_EQ(in.warnings, 0);
    EXPECT_TRUE(main_universe().modified());
    EXPECT_GT(main_universe().changes().warps, warps_before);
    EXPECT_GT(main_universe().changes().ports, ports_before);

    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        SCOPED_TRACE(s);
        const SectorRecord& got = active_session().image().sectors[s];
        const SectorRecord& want = original.sectors[s];
        ASSERT_EQ(got.warp_count, want.warp_count);
        // Goes through all six slots, not just the counted ones, so leftovers behind the last warp
        // would show.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got.warps[k], want.warps[k]);
        EXPECT_EQ(got.flags & (SF_PORT | SF_STARDOCK), want.flags & (SF_PORT | SF_STARDOCK));
        if (want.flags & SF_PORT) {
            EXPECT_EQ(got.port_class, want.port_class);
            // Compared with the class and not with the original's flags, since only the class
            // travels in the file and the products are worked out from it again.
            EXPECT_EQ(got.flags & PRODUCTS, class_products(want.port_class));
        }
        // Explored where the sector was seen (its warps went out with a seen time), unexplored
        // where it never was (sector 700); the user's own is never taken from a file.
        EXPECT_EQ(got.flags & SF_EXPLORED, want.warp_count > 0 ? want.flags & SF_EXPLORED : 0);
        EXPECT_EQ(got.flags & (SF_AVOID | SF_PORT_KNOWN), 0);
        EXPECT_EQ(got.fighters, 0);
        EXPECT_EQ(got.mines, 0);
        EXPECT_EQ(got.fighter_mode, 0);
        EXPECT_FALSE(date_is_set(got.busted_date));
        // The file does carry amounts, 1200 of each product for sector 3, but the import leaves
        // them out along with the fighters, mines and busts.
        EXPECT_EQ(got.fuel_qty, 0);
    }
    // The fighters of sector 6 were in the file, so this shows that the import does not count them
    // in the summary either.
    EXPECT_EQ(fighters_known(active_session().image()), 0);
    EXPECT_FALSE(active_session().image().sectors[700].flags & SF_EXPLORED);
    EXPECT_TRUE(active_session().image().sectors[1].flags & SF_EXPLORED);
    EXPECT_EQ(in.messages.back().text, "Copied warps for 7 sectors (15 warps) and 2 ports.");
}

TEST_F(TwxExchange, ImportKeepsWhatTheUserExplored) {
    write_file_bytes(dir.file("IN.TWX"), hand_built());
    // The file has warps 8 and 9 for sector 7 and warp 7 for sector 8, so both sectors differ from
    // the user's. Together with the port class in sector 7, 1 against the file's 4, that makes the
    // three warnings.
    set_warps(active_session().image(), 7, {8}, true);   // explored: kept
    set_warps(active_session().image(), 8, {9}, false);  // unexplored, theirs never seen: kept
    set_port(active_session().image(), 7, 1, SF_SELLS_EQUIPMENT, true);
    active_session().image().sectors[7].flags |= SF_EXPLORED;
    const ExchangeResult r = import_twx(dir.file("IN.TWX"));
    ASSERT_EQ(int(r.status), int(ExchangeStatus::Done));
    EXPECT_EQ(r.warnings, 3);
    EXPECT_EQ(r.sectors, 0);
    EXPECT_EQ(r.ports, 1);  // the Stardock
    EXPECT_EQ(active_session().image().sectors[7].warps[0], 8);
    EXPECT_EQ(active_session().image().sectors[7].port_class, 1);
    EXPECT_EQ(active_session().image().sectors[8].warps[0], 9);
    std::vector<std::string> lines;
    for (const ExchangeMessage& m : r.messages) lines.push_back(m.text);
    const std::vector<std::string> want = {
        "WARNING: Sector 7 warp information differs.",
        "         Both marked explored. Keeping yours.",
        "WARNING: Sector 7 port class differs.",
        "         Both marked explored. Keeping yours.",
        "WARNING: Sector 8 warp information differs.",
        "         Yours is unexplored. Theirs is unexplored. Keeping yours.",
        "Import complete with 3 warnings.",
        "Copied warps for 0 sectors (0 warps) and 1 ports.",
    };
    // The whole list is compared, so the order counts too: by sector, warps before port, then the
    // two closing lines.
    EXPECT_EQ(lines, want);
}

TEST_F(TwxExchange, RefusedAndUnreadableFilesChangeNothing) {
    active_session().image() = traded_universe();
    // Clears the modified mark, so that the check after each refusal can tell whether the import
    // set it again.
    main_universe().saved();
    const Database before = active_session().image();
    Bytes damaged = hand_built();
    // The fault lies in sector 500, behind the good records of sectors 7 and 8. The unchanged
    // image therefore shows that nothing is copied before the whole file has been accepted.
    damaged[twx_record_offset(500) + TWX_WARP_COUNT] = 9;
    seal(damaged);
    write_file_bytes(dir.file("BAD.TWX"), damaged);
    Bytes longer = hand_built();
    // A single byte too many, not sealed again: the length alone must be enough for the refusal.
    longer.push_back(0);
    write_file_bytes(dir.file("LONG.TWX"), longer);
    struct Case {
        const char* what;
        std::string path;
        ExchangeStatus status;
        // The errno value of a file that could not be read; 0 where the file was read but refused
        // for its contents.
        int error;
        std::vector<std::string> lines;
    };
    const std::string unchanged = "            Your database was not changed.";
    const Case cases[] = {
        {"damaged",
         dir.file("BAD.TWX"),
         ExchangeStatus::Refused,
         0,
         {"** ERROR ** " + dir.file("BAD.TWX") + ": Sector 500 has a warp count of 9.", unchanged}},
        {"too long",
         dir.file("LONG.TWX"),
         ExchangeStatus::Refused,
         0,
         {"** ERROR ** " + dir.file("LONG.TWX") +
              ": The file is longer than a TWX export file (96256 bytes).",
          unchanged}},
        {"missing",
         dir.file("NONE.TWX"),
         ExchangeStatus::FileError,
         ENOENT,
         {"** ERROR ** Unable to open " + dir.file("NONE.TWX") + ".",
          "          : No such file or directory", unchanged}},
        {"directory",
         dir.path(),
         ExchangeStatus::FileError,
         EISDIR,
         {"** ERROR ** Unable to open " + dir.path() + ".", "          : Is a directory",
          unchanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExchangeResult r = import_twx(c.path);
        EXPECT_EQ(int(r.status), int(c.status));
        EXPECT_EQ(r.error_number, c.error);
        std::vector<std::string> lines;
        for (const ExchangeMessage& m : r.messages) {
            EXPECT_EQ(m.kind, ExchangeMessage::Error);
            lines.push_back(m.text);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(same_image(active_session().image(), before));
        EXPECT_FALSE(main_universe().modified());
    }
}

TEST_F(TwxExchange, ExportFailuresLeaveNoFile) {
    active_session().paths.database = dir.file("MINE.DAT");
    write_file_text(active_session().paths.database, "the user's own database");
    // The same name in lower case still means the user's own database, so the export must be
    // refused and the file keep its text.
    const ExchangeResult own = export_twx(dir.file("mine.dat"));
    EXPECT_EQ(int(own.status), int(ExchangeStatus::Refused));
    EXPECT_EQ(read_file_text(active_session().paths.database), "the user's own database");

    const ExchangeResult nowhere = export_twx(dir.file("NO/SUCH/DIR.TWX"));
    EXPECT_EQ(int(nowhere.status), int(ExchangeStatus::FileError));
    EXPECT_EQ(nowhere.error_number, ENOENT);
    EXPECT_EQ(nowhere.messages.back().text, "            Nothing was written.");
}

TEST_F(TwxExchange, PrintedMessagesGoWhereTheirKindBelongs) {
    write_file_bytes(dir.file("IN.TWX"), hand_built());
    // The user's sector 7 has warp 8 only, against 8 and 9 in the file, which gives exactly one
    // warning. Sector 8's warp and the ports of sectors 7 and 9 meet nothing of the user's and are
    // copied, hence 1 sector and 2 ports.
    set_warps(active_session().image(), 7, {8}, true);
    const ExchangeResult r = import_twx(dir.file("IN.TWX"));
    std::vector<std::string> out, err;
    // The first callback gets the ordinary lines, the second the warnings and errors. A warning's
    // indented second line has to follow its first and not end up among the ordinary output.
    print_exchange_result(
        r, [&](std::string_view l) { out.emplace_back(l); },
        [&](std::string_view l) { err.emplace_back(l); });
    EXPECT_EQ(err, (std::vector<std::string>{"WARNING: Sector 7 warp information differs.",
                                             "         Both marked explored. Keeping yours."}));
    EXPECT_EQ(out, (std::vector<std::string>{"Import complete with 1 warnings.",
                                             "Copied warps for 1 sectors (1 warps) and 2 ports."}));
}

// A file of another size gives a database that knows no sector yet its size; one that knows
// sectors refuses it, naming both sizes, and stays as it was.
TEST_F(TwxExchange, AFileOfAnotherSizeSizesANewDatabaseOnly) {
    // A universe apart from the active session's, so the export leaves the session's database new
    // and ready for the import below.
    OwnUniverse far(new Database(far_universe(5000)));
    const std::string path = dir.file("FAR.TWX");
    // The leading :: picks the export that takes the universe and the database's path as
    // arguments, not the one-argument helper that works on the active session.
    ASSERT_EQ(int(::export_twx(far.u, path, dir.file("MINE.DAT")).status),
              int(ExchangeStatus::Done));
    EXPECT_EQ(read_file_bytes(path).size(), twx_file_size(5000));

    const ExchangeResult in = import_twx(path);
    ASSERT_EQ(int(in.status), int(ExchangeStatus::Done)) << in.reason;
    EXPECT_EQ(in.messages.front().text,
              "Your database now holds a universe of 5000 sectors, as the file does.");
    EXPECT_EQ(in.messages.back().text, "Copied warps for 2 sectors (3 warps) and 1 ports.");
    EXPECT_EQ(main_universe().sector_count(), 5000);
    // One slot more than there are sectors, as the slots are indexed by sector number and 0 is no
    // sector. The notes must grow with the image, or a note in sector 5000 would have no place.
    EXPECT_EQ(active_session().notes().slot.size(), 5001u);
    EXPECT_EQ(active_session().image().sectors[5000].warps[1], 1);
    EXPECT_EQ(active_session().image().sectors[5000].port_class, 3);
    EXPECT_TRUE(main_universe().modified());

    // The import above left 5000 sectors in the session. The refusal needs a database of 1000
    // again, and the warps of a single sector are enough to make it one that knows sectors.
    fresh_run_with_database();
    set_warps(active_session().image(), 7, {8}, true);
    // Without this the modified check at the end would say nothing about the import.
    main_universe().saved();
    const Database before = active_session().image();
    const ExchangeResult refused = import_twx(path);
    EXPECT_EQ(int(refused.status), int(ExchangeStatus::Refused));
    EXPECT_EQ(refused.reason,
              path + ": The file is for a universe of 5000 sectors; this one has 1000.");
    EXPECT_EQ(refused.messages.back().text, "            Your database was not changed.");
    EXPECT_TRUE(same_image(active_session().image(), before));
    EXPECT_FALSE(main_universe().modified());
}

}  // namespace
