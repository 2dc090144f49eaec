// The image as bytes: a new database's values at their offsets, and a file round trip that
// keeps every one of the 40,142 bytes, reserved ones included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "database/dbfile.h"
#include "support/program_run.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/file_dialogue.h"

namespace {

std::vector<uint8_t> bytes_of(const Database& image) { return image_bytes(image); }

TEST(DatabaseLayout, NewImageHoldsItsValuesAtTheirOffsetsAndZeroElsewhere) {
    script::reset();
    Database* image = allocate_database();
    ASSERT_NE(image, nullptr);
    std::vector<uint8_t> expected(40142, 0);
    expected = patched(expected, 0, {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R'});
    expected = patched(expected, 8, {'D', 'A', 'T', 0});
    expected = patched(expected, 12, f32le(1.1f));
    expected = patched(expected, 22, {2, 50, 1});  // planets, citadel_pct, citadels
    expected = patched(expected, 64, u16le(1000));
    expected = patched(expected, 102 + 40 * 1, u16le(SF_PORT | SF_SPACE_LANE));
    std::vector<uint8_t> actual = bytes_of(*image);
    delete image;
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(int(actual[i]), int(expected[i])) << "byte " << i;
    EXPECT_EQ(script::transcript(), "");
}

// Every byte of the image set to a value that tells it apart, yet one a loaded file may hold.
// Of another size than 1,000, the header gives the size and keeps bytes 66-67 (the file's record
// size) clear, as a loaded image does.
Database patterned_image(uint16_t sectors = CLASSIC_SECTORS) {
    std::unique_ptr<Database> fresh(allocate_database(sectors));
    Database image = *fresh;
    DatabaseHeader& h = image.header;
    h.game_version = 2.25f;
    h.game_flags = 0xFFFF;
    h.planets = 201;
    h.citadel_pct = 202;
    h.citadels = 203;
    std::memset(h.stats_date, 'S', sizeof h.stats_date - 1);
    h.game_days = 0xBEEF;
    h.last_clear = {1993, 31, 12};
    h.next_clear = {2001, 1, 1};
    h.sector_count = 0x1234;
    for (size_t i = 0; i < sizeof h.reserved_66; ++i) h.reserved_66[i] = uint8_t(0xA0 + i);
    h.ship_flags = 0xFFFF;
    for (size_t i = 0; i < sizeof h.reserved_82; ++i) h.reserved_82[i] = uint8_t(0xC0 + i);
    if (sectors != CLASSIC_SECTORS) {
        h.sector_count = sectors;
        h.reserved_66[0] = h.reserved_66[1] = 0;
    }
    for (uint16_t i = 0; i <= sectors; ++i) {
        SectorRecord& s = image.sectors[i];
        s.flags = uint16_t(0x1357 * (i + 1));
        s.warp_count = uint8_t(i % 7);
        for (int k = 0; k < s.warp_count; ++k) s.warps[k] = uint16_t((i + k * 97) % sectors + 1);
        s.dead_end_depth = uint8_t(i * 3);
        s.port_class = uint8_t(i % 10);
        s.fuel_pct = uint8_t(i);
        s.organics_pct = uint8_t(i >> 1);
        s.equipment_pct = uint8_t(i >> 2);
        s.fuel_qty = uint16_t(i * 11);
        s.organics_qty = uint16_t(i * 13);
        s.equipment_qty = uint16_t(i * 17);
        s.fighters = uint16_t(i * 19);
        s.mines = uint8_t(i * 23);
        s.fighter_mode = "DOT?"[i % 4];
        s.one_way_mask = uint8_t(i);
        s.reserved_31 = uint8_t(0x5A ^ i);
        if (i % 2) s.busted_date = {uint16_t(1990 + i), uint8_t(i % 31 + 1), uint8_t(i % 12 + 1)};
        for (int k = 0; k < 4; ++k) s.reserved_36[k] = uint8_t(0xF0 + k + i);
    }
    // The summary record keeps its dead-end count in slot 0 with no warp count.
    image.sectors[0].warp_count = 0;
    std::memset(image.sectors[0].warps, 0, sizeof image.sectors[0].warps);
    image.sectors[0].warps[0] = 17;
    return image;
}

TEST(DatabaseLayout, FileRoundTripKeepsEveryByte) {
    TempDir dir;
    const std::string path = dir.file("TRIP.DAT");
    fresh_run_with_database();
    Database image = patterned_image();
    NoteTable notes;
    notes.slot[1] = "first";
    notes.slot[CLASSIC_SECTORS] = std::string(120, 'z');

    // A second image is written without the question, whatever the modified flag says.
    ASSERT_EQ(save_database(path, image, notes), 0);
    EXPECT_EQ(read_file_bytes(path),
              database_file_bytes(image, {{1, "first"}, {CLASSIC_SECTORS, std::string(120, 'z')}}));

    Database loaded{};
    NoteTable back;
    back.slot[5] = "stale";
    ASSERT_EQ(load_database(path, loaded, back), 0);
    std::vector<uint8_t> want = bytes_of(image), got = bytes_of(loaded);
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(int(got[i]), int(want[i])) << "byte " << i;
    for (size_t i = 0; i < notes.slot.size(); ++i)
        EXPECT_EQ(back.slot[i], notes.slot[i]) << "slot " << i;
    EXPECT_EQ(script::transcript(),
              "Saving data to disk.\r\nSave complete.\r\n"
              "Loading database: " +
                  path + "\r\nLoad complete.\r\n\n");
    EXPECT_EQ(active_session().backup, 0);  // a second image is no reason to back up the main file
    fresh_run();
}

// A universe of another size is saved as version 2.0: the header with the version 2.0 at 12
// (which no reader of 1.1 files takes), the sector count at 64 and the record size at 66, then
// every record and the notes as in 1.1; it loads back byte for byte, its notes up to the last
// sector. A file of version 2.0 that holds 1,000 sectors loads as the 1.1 image it then is.
TEST(DatabaseLayout, SizedFileRoundTripKeepsEveryByte) {
    TempDir dir;
    const std::string path = dir.file("SIZED.DAT");
    for (uint16_t sectors : {uint16_t(100), uint16_t(5000), uint16_t(30000)}) {
        SCOPED_TRACE(sectors);
        fresh_run_with_database();
        const Database image = patterned_image(sectors);
        NoteTable notes(sectors);
        notes.slot[1] = "first";
        notes.slot[sectors] = "last";

        ASSERT_EQ(save_database(path, image, notes), 0);
        std::vector<uint8_t> want = database_file_bytes(image, {{1, "first"}, {sectors, "last"}});
        want = patched(want, 12, f32le(2.0f));
        want = patched(want, 64, u16le(sectors));
        want = patched(want, 66, u16le(40));
        const std::vector<uint8_t> file = read_file_bytes(path);
        EXPECT_EQ(file.size(), 102 + 40 * (sectors + 1u) + 10 + 9 + 4);
        EXPECT_TRUE(file == want);

        Database loaded;
        NoteTable back;
        ASSERT_EQ(load_database(path, loaded, back), 0);
        EXPECT_TRUE(same_image(loaded, image));
        ASSERT_EQ(back.slot.size(), sectors + 1u);
        EXPECT_EQ(back.slot, notes.slot);
    }

    fresh_run_with_database();
    std::vector<uint8_t> classic = database_file_bytes(patterned_image(), {{1000, "last"}});
    classic = patched(classic, 12, f32le(2.0f));
    classic = patched(classic, 64, u16le(1000));
    classic = patched(classic, 66, u16le(40));
    write_file_bytes(path, classic);
    Database loaded;
    NoteTable back;
    ASSERT_EQ(load_database(path, loaded, back), 0);
    Database want = patterned_image();
    want.header.sector_count = 1000;
    want.header.reserved_66[0] = want.header.reserved_66[1] = 0;
    EXPECT_TRUE(same_image(loaded, want));
    EXPECT_EQ(back.slot[1000], "last");
    fresh_run();
}

}  // namespace
