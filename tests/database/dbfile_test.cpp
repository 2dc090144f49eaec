// Loading and saving the database file: every refusal with its message, the repairs made on
// load, the notes, the save question, the first-save backup and failing writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/startup.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "support/file_limit.h"
#include "support/program_run.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/file_dialogue.h"

namespace {

// Builds database files byte by byte, loads and saves them through the active session, and
// compares return codes, console text, memory and the files on disk. Most cases start from a fresh
// image's bytes and damage one spot. Loading is tried both into the main database, which also
// affects the backup state and the modified mark, and into separate images. Saving depends on
// three things set beforehand: the modified mark, the backup state and the keys that answer the
// question. The fixture gives each test a scratch directory and a new run.
constexpr size_t IMAGE = 40142;
// Records 0 to 1000 make 1001 records of 40 bytes, so the image ends at 102 + 40040 = 40142, which
// is IMAGE. The notes start there.
constexpr size_t SECTOR = 102;  // offset of record 0; record i starts at SECTOR + 40 * i

std::vector<uint8_t> fresh_bytes(const std::vector<std::pair<uint16_t, std::string>>& notes = {}) {
    return database_file_bytes(fresh_image(), notes);
}

std::vector<uint8_t> first(const std::vector<uint8_t>& bytes, size_t n) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n));
}

// A note record header followed by its text bytes as given (no NUL added).
std::vector<uint8_t> note_record(uint16_t sector, uint8_t length, const std::string& text) {
    // The sector goes low byte first: 1001 is 0x03E9 and is stored as E9 03. The length is written
    // as given and not checked against the text, which lets a test build records that contradict
    // themselves.
    std::vector<uint8_t> r = {uint8_t(sector & 0xFF), uint8_t(sector >> 8), length, 0};
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

std::vector<uint8_t> image_then(const std::vector<uint8_t>& tail) {
    // Cutting at IMAGE also drops the note terminator of the fresh file, so the tail has to bring
    // its own if the file is to be complete.
    std::vector<uint8_t> bytes = first(fresh_bytes(), IMAGE);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A set makes the comparison independent of the order in which the directory lists its entries.
// Comparing the full set also reveals temporary files left behind.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A run's database state: the main image allocated, a scratch directory, a clean console.
class DatabaseFile : public testing::Test {
protected:
    TempDir dir;
    // Initialized from dir, so it has to stay declared after it: members are initialized in the
    // order of declaration.
    std::string path = dir.file("GAME.DAT");

    void SetUp() override {
        fresh_run_with_database();
        active_session().paths.database = path;
    }
    void TearDown() override { fresh_run(); }
};

// Two empty classes give the load and save tests separate suite names while they share one
// fixture.
class DatabaseLoad : public DatabaseFile {};
class DatabaseSave : public DatabaseFile {};

// A refusal has to be complete: return code 3, one message, and image, notes, file and modified
// mark as they were. The loader may not leave a half-read database behind when it finds the fault
// late, for example in the last sector or in a note.
TEST_F(DatabaseLoad, RefusedFilesGiveTheirMessageAndChangeNothing) {
    const std::string bad = "** ERROR ** The file holds data that no database can hold.\r\n";
    const std::string note = "** ERROR ** A note record in the file is not valid.\r\n";
    // Record 7 starts at 102 + 280 = 382. Within a record the cases patch the first warp at 2, the
    // sixth at 12, the warp count at 14, the port class at 16 and the busted date at 32.
    const size_t s7 = SECTOR + 40 * 7;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty with missing: no file at all
        std::string message;
        bool missing = false;
    };
    // The version occupies bytes 12 to 15, so 15 bytes are too few for it and 16 are just enough.
    // The neighbours of 0.4 and 1.1 pin both limits to the exact float, and NaN needs its own case
    // because it compares neither below nor above a limit. Dates are stored as year, day, month:
    // C9 07 is 1993, followed by day 15 and month 13. A note may hold 122 bytes with its NUL, so
    // 123 is refused. A bad warp is refused even in a slot beyond the warp count.
    const std::vector<Case> cases = {
        {"missing file",
         {},
         "** ERROR ** Unable to open the file for reading.\r\n"
         "          : No such file or directory\r\n",
         true},
        {"empty file", {}, "** ERROR ** Ran out of data while reading the file version.\r\n"},
        {"15 bytes", first(fresh_bytes(), 15),
         "** ERROR ** Ran out of data while reading the file version.\r\n"},
        {"16 bytes", first(fresh_bytes(), 16),
         "** ERROR ** Ran out of data while reading the file.\r\n"
         "            Expected 40142 bytes, read 16 bytes.\r\n"},
        {"image one byte short", first(fresh_bytes(), IMAGE - 1),
         "** ERROR ** Ran out of data while reading the file.\r\n"
         "            Expected 40142 bytes, read 40141 bytes.\r\n"},
        {"magic", patched(fresh_bytes(), 7, {'r'}),
         "** ERROR ** The file is not a ORBITEER data file.\r\n"},
        {"tag", patched(fresh_bytes(), 8, {'C', 'U', 'S'}),
         "** ERROR ** The file is not a ORBITEER data file.\r\n"},
        {"tag without NUL", patched(fresh_bytes(), 11, {'X'}),
         "** ERROR ** The file is not a ORBITEER data file.\r\n"},
        {"version 0.39", patched(fresh_bytes(), 12, f32le(0.39f)),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"version just below 0.4", patched(fresh_bytes(), 12, f32le(std::nextafter(0.4f, 0.0f))),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"version just above 1.1", patched(fresh_bytes(), 12, f32le(std::nextafter(1.1f, 2.0f))),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"version 1.11", patched(fresh_bytes(), 12, f32le(1.11f)),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"version NaN", patched(fresh_bytes(), 12, f32le(std::nanf(""))),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"no terminator", first(fresh_bytes(), IMAGE),
         "** ERROR ** Ran out of data while checking for notes in the file.\r\n"},
        {"half a terminator", image_then({0, 0}),
         "** ERROR ** Ran out of data while checking for notes in the file.\r\n"},
        {"no terminator after a note", image_then(note_record(3, 4, std::string("abc", 4))),
         "** ERROR ** Ran out of data while checking for notes in the file.\r\n"},
        {"truncated note text", image_then(note_record(3, 6, "abc")),
         "** ERROR ** Ran out of data while reading notes from the file.\r\n"},
        {"note sector 1001", image_then(note_record(1001, 5, std::string("abcd\0\0\0\0\0", 9))),
         note + "            Sector 1001, length 5.\r\n"},
        {"note length 0", image_then(note_record(5, 0, std::string(4, '\0'))),
         note + "            Sector 5, length 0.\r\n"},
        {"note length 123", image_then(note_record(5, 123, std::string(122, 'n') + '\0')),
         note + "            Sector 5, length 123.\r\n"},
        {"note without NUL", image_then(note_record(5, 4, std::string("abcd\0\0\0\0", 8))),
         note + "            Sector 5: the text has no end.\r\n"},
        {"warp 1001", patched(patched(fresh_bytes(), s7 + 2, u16le(1001)), s7 + 14, {1}),
         bad + "            Sector 7 has a warp to sector 1001.\r\n"},
        {"warp 1001 beyond the count", patched(fresh_bytes(), s7 + 12, u16le(1001)),
         bad + "            Sector 7 has a warp to sector 1001.\r\n"},
        {"warp count 7", patched(fresh_bytes(), s7 + 14, {7}),
         bad + "            Sector 7 has a warp count of 7.\r\n"},
        {"port class 10", patched(fresh_bytes(), s7 + 16, {10}),
         bad + "            Sector 7 has a port of class 10.\r\n"},
        {"last sector checked", patched(fresh_bytes(), SECTOR + 40 * 1000 + 16, {255}),
         bad + "            Sector 1000 has a port of class 255.\r\n"},
        {"stats date without NUL", patched(fresh_bytes(), 53, {'x'}),
         bad + "            The stats date text has no terminator.\r\n"},
        {"last clear month 13", patched(fresh_bytes(), 56, {0xC9, 0x07, 15, 13}),
         bad + "            The busted-name clearing dates are not calendar dates.\r\n"},
        {"next clear day 0", patched(fresh_bytes(), 60, {0xC9, 0x07, 0, 5}),
         bad + "            The busted-name clearing dates are not calendar dates.\r\n"},
        {"next clear month 0, year 0", patched(fresh_bytes(), 62, {1}),
         bad + "            The busted-name clearing dates are not calendar dates.\r\n"},
        {"busted day 32", patched(fresh_bytes(), s7 + 32, {0xC9, 0x07, 32, 1}),
         bad + "            Sector 7 has a busted date that is not a date.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        std::filesystem::remove(path);
        // An empty byte list alone would be ambiguous: without the missing flag it produces a file
        // of zero bytes, which gets a different message.
        if (!c.missing) write_file_text(path, std::string(c.bytes.begin(), c.bytes.end()));
        // Marks the image in memory so that it can be told from the file's contents. The snapshot
        // has to follow the mark, or the comparison after the load would fail.
        active_session().image().header.planets = 77;
        const std::vector<uint8_t> before = image_bytes(active_session().image());
        clear_notes(active_session().notes());
        active_session().notes().slot[4] = "kept";

        EXPECT_EQ(load_main_database(active_session(), path), 3);
        EXPECT_EQ(script::transcript(), "Loading database: " + path + "\r\n" + c.message);
        EXPECT_EQ(image_bytes(active_session().image()), before);
        // A refused file leaves the notes as they were, like the image.
        for (size_t i = 0; i < active_session().notes().slot.size(); ++i)
            EXPECT_EQ(active_session().notes().slot[i],
                      i == 4 ? std::optional<std::string>("kept") : std::nullopt);
        if (c.missing) {
            // Trying to read a file that is not there must not create it.
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            // The file itself has to stay byte for byte the same; a refused load does not write to
            // it.
            EXPECT_EQ(read_file_bytes(path), c.bytes);
        }
        EXPECT_FALSE(main_universe().modified());
    }
}

// A file of version 2.0 of a universe of 100 sectors, as the program writes it: the header gives
// the sector count at 64 and the record size at 66; the notes follow the 101 records.
std::vector<uint8_t> sized_bytes(const std::vector<std::pair<uint16_t, std::string>>& notes = {}) {
    // The unique_ptr takes over the allocated image and frees it once its bytes have been
    // produced.
    std::unique_ptr<Database> image(allocate_database(100));
    return patched(database_file_bytes(*image, notes), 66, u16le(40));
}

// The refusals of a file of version 2.0, which are checked against the size its header gives as
// strictly as a 1.1 file's against its 1,000 sectors.
TEST_F(DatabaseLoad, SizedFilesRefusedGiveTheirMessageAndChangeNothing) {
    const std::string bad = "** ERROR ** The file holds data that no database can hold.\r\n";
    const std::string short_file = "** ERROR ** Ran out of data while reading the file.\r\n";
    // 101 records of 40 bytes after the 102-byte header end at 4142. A sound file has four more
    // bytes for the terminator, hence the 4146 bytes read in one of the messages.
    const size_t image = 102 + 40 * 101, s7 = SECTOR + 40 * 7;
    const std::vector<uint8_t> sound = sized_bytes();
    std::vector<uint8_t> note_past = first(sound, image);
    // Adds 13 bytes at the end of the image: a four-byte header for sector 101 with length 5, the
    // text "abcd" with its NUL, and a four-byte terminator. Only the sector number is wrong.
    note_past = patched(note_past, image, {101, 0, 5, 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The sector count is tested on both sides of its limits: 99 and 30001 are refused as counts,
    // while 30000 passes that check and fails only for length, at 102 + 40 * 30001 = 1200142
    // bytes. A file cut at 40 bytes is measured against the header's 102, but at 70 bytes the
    // count at 64 is known and the expected size is 4142. Sector 101, valid in a classic file, is
    // out of range here.
    const Case cases[] = {
        {"99 sectors", patched(sound, 64, u16le(99)),
         bad + "            The file gives its universe 99 sectors.\r\n"},
        {"30,001 sectors", patched(sound, 64, u16le(30001)),
         bad + "            The file gives its universe 30001 sectors.\r\n"},
        {"no sectors", patched(sound, 64, u16le(0)),
         bad + "            The file gives its universe 0 sectors.\r\n"},
        {"records of 41 bytes", patched(sound, 66, u16le(41)),
         bad + "            The file gives its sector records 41 bytes.\r\n"},
        {"records of no bytes", patched(sound, 66, u16le(0)),
         bad + "            The file gives its sector records 0 bytes.\r\n"},
        {"cut before the sector count", first(sound, 40),
         short_file + "            Expected 102 bytes, read 40 bytes.\r\n"},
        {"cut after the sector count", first(sound, 70),
         short_file + "            Expected 4142 bytes, read 70 bytes.\r\n"},
        {"records one byte short", first(sound, image - 1),
         short_file + "            Expected 4142 bytes, read 4141 bytes.\r\n"},
        {"a count the file is too short for", patched(sound, 64, u16le(30000)),
         short_file + "            Expected 1200142 bytes, read 4146 bytes.\r\n"},
        {"no terminator", first(sound, image),
         "** ERROR ** Ran out of data while checking for notes in the file.\r\n"},
        {"a note past the last sector", note_past,
         "** ERROR ** A note record in the file is not valid.\r\n"
         "            Sector 101, length 5.\r\n"},
        {"a warp past the last sector", patched(patched(sound, s7 + 2, u16le(101)), s7 + 14, {1}),
         bad + "            Sector 7 has a warp to sector 101.\r\n"},
        {"last sector checked", patched(sound, SECTOR + 40 * 100 + 16, {255}),
         bad + "            Sector 100 has a port of class 255.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        write_file_text(path, std::string(c.bytes.begin(), c.bytes.end()));
        const std::vector<uint8_t> before = image_bytes(active_session().image());
        clear_notes(active_session().notes());
        active_session().notes().slot[4] = "kept";

        EXPECT_EQ(load_main_database(active_session(), path), 3);
        EXPECT_EQ(script::transcript(), "Loading database: " + path + "\r\n" + c.message);
        EXPECT_EQ(image_bytes(active_session().image()), before);
        // The note table still has its 1001 slots, so a refused file of 100 sectors has not
        // resized it either.
        EXPECT_EQ(active_session().notes().slot.size(), 1001u);
        EXPECT_EQ(active_session().notes().slot[4], "kept");
        EXPECT_FALSE(main_universe().modified());
    }
    // The sound file and its notes up to the last sector load.
    write_file_bytes(path, sized_bytes({{100, "last"}}));
    // A separate image and note table take the sound file, and the image adopts the sector count
    // from the header. The note in sector 100 shows that the last sector is included.
    Database second;
    NoteTable second_notes;
    ASSERT_EQ(load_database(path, second, second_notes), 0);
    EXPECT_EQ(second.sector_count(), 100);
    EXPECT_EQ(second_notes.slot[100], "last");
}

// Versions 0.4 and 1.0 are converted when loaded as the main database; 1.03 and 1.1 are not. A
// second image of version 1.0 only gets the new version number, with no conversion and no effect
// on the session.
TEST_F(DatabaseLoad, AcceptedVersionsAreMadeCurrentAndOldOnesConvertedForTheMainDatabase) {
    struct Case {
        const char* what;
        float version;
        bool main;
        bool converted;
    };
    const Case cases[] = {
        {"0.4 main", 0.4f, true, true},           {"1.0 main", 1.0f, true, true},
        {"1.0 second image", 1.0f, false, false}, {"1.03 main", 1.03f, true, false},
        {"1.1 main", 1.1f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        // Both marks are put back for each case, because a converted load leaves the universe
        // modified and a main load leaves the backup due.
        active_session().backup = BACKUP_NOT_DUE;
        main_universe().saved();
        Database image = fresh_image();
        image.header.format_version = c.version;
        // The flag marks the dead ends as determined. Without it the check further down would fail
        // for the images that are not converted.
        summary_record(image).flags |= SF_DEAD_END;
        write_file_bytes(path, database_file_bytes(image));

        Database second{};
        NoteTable second_notes;
        Database& target = c.main ? active_session().image() : second;
        ASSERT_EQ(c.main ? load_main_database(active_session(), path)
                         : load_database(path, second, second_notes),
                  0);
        EXPECT_EQ(target.header.format_version, 1.1f);
        std::string t = script::transcript();
        std::string start = "Loading database: " + path + "\r\n";
        if (c.converted) start += "Database in old format.  Converting ...\r\nDetermining dead end";
        else start += "Load complete.\r\n\n";
        EXPECT_EQ(t.rfind(start, 0), 0u) << t;
        // The closing text is 19 characters long: 2 for the line break, 14 for the words and 3 for
        // the ending. What the conversion prints between start and end is left unchecked.
        EXPECT_EQ(t.substr(t.size() - 19), "\r\nLoad complete.\r\n\n");
        // Converting redoes the dead ends, and the result is offered for saving.
        EXPECT_TRUE(dead_ends_valid(target));
        EXPECT_EQ(main_universe().modified(), c.converted);
        // A main load makes a backup due (1), since there is now an original file to keep. Loading
        // a second image leaves the state at 0.
        EXPECT_EQ(active_session().backup, c.main ? 1 : 0);
    }
}

TEST_F(DatabaseLoad, OddButSoundFilesLoad) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    Database dated = fresh_image();
    // The field order is year, day, month, so this is 31 December 1993, the upper limit of both
    // day and month.
    dated.header.last_clear = {1993, 31, 12};
    dated.header.next_clear = {1994, 1, 1};
    dated.sectors[CLASSIC_SECTORS].busted_date = {0, 1, 1};  // set, though the year is missing
    // Sector number 0 ends the notes whatever the length byte says, and the bytes after that are
    // ignored. The longest text is 121 characters, which makes 122 with its NUL.
    const Case cases[] = {
        {"valid dates", database_file_bytes(dated)},
        {"terminator with a length, then rubbish",
         image_then({0, 0, 9, 9, 'r', 'u', 'b', 'b', 'i', 's', 'h'})},
        {"longest note block", fresh_bytes({{5, std::string(121, 'n')}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        write_file_bytes(path, c.bytes);
        ASSERT_EQ(load_main_database(active_session(), path), 0);
        EXPECT_EQ(script::transcript(), "Loading database: " + path + "\r\nLoad complete.\r\n\n");
        // The image in memory equals the file's bytes, so nothing was repaired or normalized on
        // the way in.
        EXPECT_EQ(image_bytes(active_session().image()), first(c.bytes, IMAGE));
    }
    // Looks at what the last case left in the session, so the case with the longest note has to
    // stay at the end of the table.
    EXPECT_EQ(active_session().notes().slot[5], std::string(121, 'n'));
}

TEST_F(DatabaseLoad, GappedWarpsArePackedAndRecountedWithTheirOneWayBits) {
    struct Sector {
        const char* what;
        uint16_t number;
        std::vector<uint16_t> warps;  // the six slots in the file
        uint8_t count, mask;
        std::vector<uint16_t> packed;
        uint8_t packed_count, packed_mask;
    };
    // Bit k of the mask belongs to warp slot k and has to move with its warp. In the first row 4
    // sits in slot 2 with mask 0x04; once packed it is in slot 1 and the mask is 0x02. The count
    // is taken from the warps found, so {5, 6, 7} with count 2 becomes 3. Sectors 2 to 5 need a
    // repair and 6 and 7 do not, which gives the 4 in the warning.
    const Sector sectors[] = {
        {"0 between warps", 2, {3, 0, 4, 0, 0, 0}, 2, 0x04, {3, 4, 0, 0, 0, 0}, 2, 0x02},
        {"warp beyond the count", 3, {5, 6, 7, 0, 0, 0}, 2, 0x05, {5, 6, 7, 0, 0, 0}, 3, 0x05},
        {"only the last slot", 4, {0, 0, 0, 0, 0, 9}, 0, 0x20, {9, 0, 0, 0, 0, 0}, 1, 0x01},
        {"count too high", 5, {1, 2, 0, 0, 0, 0}, 4, 0x00, {1, 2, 0, 0, 0, 0}, 2, 0x00},
        {"sound list", 6, {8, 1, 0, 0, 0, 0}, 2, 0x02, {8, 1, 0, 0, 0, 0}, 2, 0x02},
        {"no warps", 7, {0, 0, 0, 0, 0, 0}, 0, 0x00, {0, 0, 0, 0, 0, 0}, 0, 0x00},
    };
    Database image = fresh_image();
    for (const Sector& s : sectors) {
        SectorRecord& r = image.sectors[s.number];
        for (int k = 0; k < 6; ++k) r.warps[k] = s.warps[k];
        r.warp_count = s.count;
        r.one_way_mask = s.mask;
    }
    // The summary record's dead-end count sits in slot 0 with no warp count: no sector.
    SectorRecord& summary = summary_record(image);
    summary.flags = SF_DEAD_END;
    summary.warps[0] = 17;
    // As a warp this would be out of range in a classic universe and leave a gap before it. The
    // load has to accept it and leave it in place, because record 0 is exempt from the warp checks
    // and from packing.
    summary.warps[4] = 2000;
    summary.dead_end_depth = 3;
    SectorRecord summary_before = summary;
    write_file_bytes(path, database_file_bytes(image));
    main_universe().saved();

    // Into a second image first: the repair alone, without the dead-end determination that
    // follows it for the main Database.
    auto second = std::make_unique<Database>();
    NoteTable second_notes;
    ASSERT_EQ(load_database(path, *second, second_notes), 0);
    EXPECT_EQ(script::transcript(), "Loading database: " + path +
                                        "\r\n"
                                        "WARNING: Packed and recounted the warps of 4 sectors.\r\n"
                                        "Load complete.\r\n\n");
    for (const Sector& s : sectors) {
        SCOPED_TRACE(s.what);
        const SectorRecord& r = second->sectors[s.number];
        EXPECT_EQ(std::vector<uint16_t>(r.warps, r.warps + 6), s.packed);
        EXPECT_EQ(int(r.warp_count), int(s.packed_count));
        EXPECT_EQ(int(r.one_way_mask), int(s.packed_mask));
    }
    // The dead-end facts no longer fit the repaired warps.
    summary_before.flags = 0;
    EXPECT_EQ(std::memcmp(&second->sectors[0], &summary_before, sizeof summary_before), 0);
    // Repairing a second image must not make the program offer to save the main database.
    EXPECT_FALSE(main_universe().modified());
    // For the main Database they are determined again at once, and offered for saving.
    script::reset();
    ASSERT_EQ(load_main_database(active_session(), path), 0);
    EXPECT_NE(script::transcript().find("Determining dead end"), std::string::npos);
    EXPECT_TRUE(dead_ends_valid(active_session().image()));
    EXPECT_TRUE(main_universe().modified());
}

TEST_F(DatabaseLoad, LaterNoteReplacesEarlierAndSaveWritesThemInAscendingOrder) {
    // Sector 9 occurs twice and the notes are out of order. The load keeps the later text, and the
    // save goes by sector number, so the file comes out as 2, 3, 9, 500, 1000.
    write_file_bytes(path,
                     fresh_bytes({{9, "nine"}, {3, "three"}, {9, "NINE again"}, {1000, "last"}}));
    ASSERT_EQ(load_main_database(active_session(), path), 0);
    EXPECT_EQ(active_session().notes().slot[9], "NINE again");
    EXPECT_EQ(active_session().notes().slot[3], "three");
    EXPECT_EQ(active_session().notes().slot[1000], "last");

    // A text longer than the note block is stored as much as fits, with its NUL.
    active_session().notes().slot[500] = std::string(130, 'x');
    // An empty text is still a note and gets its record; a sector without a note has an empty
    // optional instead.
    active_session().notes().slot[2] = "";
    // Without this mark the save would return -1 before asking anything, and the Enter key below
    // would go unused.
    main_universe().changed(CHANGE_OTHER);
    script::keys("\r");
    ASSERT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_EQ(read_file_bytes(path), fresh_bytes({{2, ""},
                                                  {3, "three"},
                                                  {9, "NINE again"},
                                                  {500, std::string(121, 'x')},
                                                  {1000, "last"}}));
}

TEST_F(DatabaseSave, UnchangedOrDeclinedWritesNothing) {
    write_file_bytes(path, fresh_bytes());
    active_session().backup = BACKUP_DUE;
    // With nothing changed the question is not asked at all, which the empty transcript confirms.
    // The result -1 means that nothing was written, as opposed to 0 for saved and 3 for failed.
    EXPECT_EQ(save_main_database(main_universe(), path, active_session().backup), -1);
    EXPECT_EQ(script::transcript(), "");

    main_universe().changed(CHANGE_OTHER);
    // Makes memory differ from the file, so that a save made despite the "n" would show in the
    // bytes.
    active_session().image().header.planets = 9;
    script::keys("n\r");
    EXPECT_EQ(save_main_database(main_universe(), path, active_session().backup), -1);
    EXPECT_EQ(script::transcript(),
              "\r\nThe database has been modified.  Save to disk? [Y/n] N\r\n");
    EXPECT_EQ(read_file_bytes(path), fresh_bytes());
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"GAME.DAT"});
    // Declining keeps both the change and the pending backup, so a later save can still ask and
    // still make it.
    EXPECT_TRUE(main_universe().modified());
    EXPECT_EQ(active_session().backup, 1);
}

TEST_F(DatabaseSave, BackupIsMadeAtTheFirstSaveOnlyReplacingAnOldOne) {
    const std::vector<uint8_t> original = fresh_bytes({{4, "four"}});
    write_file_bytes(path, original);
    // An old backup lies in the way, which brings out the message about removing it and shows that
    // its contents are replaced.
    write_file_bytes(dir.file("GAME.BAK"), {'o', 'l', 'd'});
    ASSERT_EQ(load_main_database(active_session(), path), 0);
    ASSERT_EQ(active_session().backup, 1);

    script::reset();
    active_session().image().header.planets = 5;
    main_universe().changed(CHANGE_OTHER);
    script::keys("y\r");
    ASSERT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_EQ(script::transcript(),
              "\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
              "First save this session.  Making backup.\r\n"
              "Removing old backup file.\r\n"
              "Renaming original data file for backup (.BAK)\r\n"
              "Saving data to disk.\r\nSave complete.\r\n");
    // The state is now done (-1), and this keeps the second save from making another backup.
    EXPECT_EQ(active_session().backup, -1);
    EXPECT_FALSE(main_universe().modified());
    // The backup holds the file as it was before the session's first save, without the 5 planets
    // just written.
    EXPECT_EQ(read_file_bytes(dir.file("GAME.BAK")), original);
    EXPECT_EQ(read_file_bytes(path), database_file_bytes(active_session().image(), {{4, "four"}}));

    script::reset();
    active_session().image().header.planets = 6;
    main_universe().changed(CHANGE_OTHER);
    script::keys("\r");
    ASSERT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_EQ(script::transcript(),
              "\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
              "Saving data to disk.\r\nSave complete.\r\n");
    // Still the original. A backup made at the second save would hold the version with 5 planets,
    // and the state before the session would be lost.
    EXPECT_EQ(read_file_bytes(dir.file("GAME.BAK")), original);
    EXPECT_EQ(read_file_bytes(path), database_file_bytes(active_session().image(), {{4, "four"}}));
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"GAME.BAK", "GAME.DAT"}));
}

TEST_F(DatabaseSave, NewDatabaseNeverGetsABackup) {
    // The second round matters most: by then the file exists, but this session wrote it, so there
    // is no earlier original to keep and the state stays 0.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        script::reset();
        active_session().image().header.planets = uint8_t(10 + round);
        main_universe().changed(CHANGE_OTHER);
        script::keys("\r");
        ASSERT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
        EXPECT_EQ(script::transcript().find("backup"), std::string::npos) << script::transcript();
        EXPECT_EQ(read_file_bytes(path), database_file_bytes(active_session().image()));
        EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"GAME.DAT"});
        EXPECT_EQ(active_session().backup, 0);
    }
}

TEST_F(DatabaseSave, FailedBackupRenameIsAWarningAndIsNotTriedAgain) {
    // A backup is due while no file is present, so the rename fails. The save treats that as a
    // warning and goes on to write the data.
    active_session().backup = BACKUP_DUE;  // loaded, but the file has gone since
    main_universe().changed(CHANGE_OTHER);
    script::keys("\r");
    ASSERT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_EQ(script::transcript(),
              "\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
              "First save this session.  Making backup.\r\n"
              "Renaming original data file for backup (.BAK)\r\n"
              "WARNING: Unable to rename file to backup (.BAK).\r\n"
              "       : No such file or directory\r\n"
              "         Backup file not made.\r\n"
              "Saving data to disk.\r\nSave complete.\r\n");
    // The state falls to not due (0) instead of done (-1): no backup exists, but the next save
    // will not try again.
    EXPECT_EQ(active_session().backup, 0);
    EXPECT_EQ(read_file_bytes(path), database_file_bytes(active_session().image()));
}

TEST_F(DatabaseSave, OpenFailureSavesNothingAndKeepsTheChange) {
    // The directory "missing" does not exist, so the file cannot be created there. No backup is
    // due, which is why the error follows the question directly.
    const std::string nowhere = dir.file("missing/GAME.DAT");
    active_session().paths.database = nowhere;
    main_universe().changed(CHANGE_OTHER);
    script::keys("\r");
    EXPECT_EQ(save_main_database(main_universe(), nowhere, active_session().backup), 3);
    EXPECT_EQ(script::transcript(),
              "\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
              "** ERROR ** Unable to open the file for writing.\r\n"
              "          : No such file or directory\r\n"
              "DATA NOT SAVED.\r\n");
    // The change stays marked, so the user can be offered the save again.
    EXPECT_TRUE(main_universe().modified());
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(DatabaseSave, FailedWriteKeepsTheOldFileAndTheChange) {
    // The cause under the message, as the exports give it.
    const std::string FILE_TOO_LARGE = "          : " + std::string(std::strerror(EFBIG)) + "\r\n";
    const std::string image_error = "** ERROR ** An error occurred writing to the file.\r\n" +
                                    FILE_TOO_LARGE + "DATA NOT SAVED.\r\n";
    const std::string notes_error =
        "** ERROR ** An error occurred writing the notes to the file.\r\n" + FILE_TOO_LARGE;
    std::vector<std::pair<uint16_t, std::string>> many;
    // Each note takes 4 + 101 bytes, so 40 of them make 4200. That is well past the 500 bytes the
    // limit leaves after the image, and the write fails among the notes.
    for (uint16_t i = 1; i <= 40; ++i) many.push_back({i, std::string(100, char('a' + i % 26))});
    struct Case {
        const char* what;
        size_t limit;
        bool many_notes;
        std::string message;
    };
    // The last limit is one byte short. After the image come a header of 4, "four" with its NUL
    // for 5 and a terminator of 4, 13 bytes in all, and the limit allows 12. Such a failure may
    // surface only when the remaining buffer is flushed, and it has to be reported as well.
    const Case cases[] = {
        {"in the image", 1000, false, image_error},
        {"in the notes", IMAGE + 500, true, notes_error},
        {"in the last buffer", IMAGE + 4 + 5 + 3, false, image_error},
    };
    const std::vector<uint8_t> original = fresh_bytes({{4, "four"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        write_file_bytes(path, original);
        write_file_bytes(dir.file("GAME.BAK"), {'b', 'a', 'k'});
        clear_notes(active_session().notes());
        if (c.many_notes) {
            for (const auto& [sector, text] : many) active_session().notes().slot[sector] = text;
        } else {
            active_session().notes().slot[4] = "four";
        }
        active_session().image().header.planets = 99;
        // With the backup already done the save leaves GAME.BAK alone and prints no backup lines,
        // so the transcript holds only the failed write.
        active_session().backup = BACKUP_DONE;  // the backup of this run is made
        main_universe().changed(CHANGE_OTHER);
        script::keys("\r");
        int result;
        {
            FileSizeLimit limit(c.limit);
            result = save_main_database(main_universe(), path, active_session().backup);
        }
        EXPECT_EQ(result, 3);
        EXPECT_EQ(script::transcript(),
                  "\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
                  "Saving data to disk.\r\n" +
                      c.message);
        EXPECT_TRUE(main_universe().modified());
        // The old contents are intact and no partial file is left in the directory, so a failed
        // write costs the user nothing already on disk.
        EXPECT_EQ(read_file_bytes(path), original);
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"GAME.BAK", "GAME.DAT"}));
    }
    // With the limit gone the same save succeeds.
    script::reset();
    // The failed save left the change marked, so answering the question again is enough; no new
    // change has to be reported.
    script::keys("\r");
    EXPECT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_FALSE(main_universe().modified());
}

TEST_F(DatabaseSave, FailedFirstSaveLeavesTheFileInPlaceWithItsBackup) {
    const std::vector<uint8_t> original = fresh_bytes({{4, "four"}});
    write_file_bytes(path, original);
    // Set by hand in place of a load, so the session holds no notes. The save that succeeds at the
    // end therefore writes a file without "four".
    active_session().backup = BACKUP_DUE;  // loaded from this file: the first save backs it up
    main_universe().changed(CHANGE_OTHER);
    script::keys("\r");
    int result;
    {
        // 1000 bytes are too few for the image, so the save fails after the backup step has
        // already run.
        FileSizeLimit limit(1000);
        result = save_main_database(main_universe(), path, active_session().backup);
    }
    EXPECT_EQ(result, 3);
    EXPECT_NE(script::transcript().find("Renaming original data file for backup (.BAK)\r\n"),
              std::string::npos);
    // The file was never moved: it is the old one, and the backup a copy of it.
    EXPECT_EQ(read_file_bytes(path), original);
    EXPECT_EQ(read_file_bytes(dir.file("GAME.BAK")), original);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"GAME.BAK", "GAME.DAT"}));
    // The backup counts as done although the save failed. A retry then does not make another one,
    // and GAME.BAK keeps the original.
    EXPECT_EQ(active_session().backup, BACKUP_DONE);
    script::keys("\r");
    EXPECT_EQ(save_main_database(main_universe(), path, active_session().backup), 0);
    EXPECT_EQ(read_file_bytes(dir.file("GAME.BAK")), original);
    EXPECT_EQ(read_file_bytes(path), database_file_bytes(active_session().image()));
}

}  // namespace
