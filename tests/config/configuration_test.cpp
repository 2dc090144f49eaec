// The configuration of a run without the screen: what loading a file leaves in it, how the
// settings change it, what they put into effect, and the block written back.
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "config/config.h"
#include "support/program_run.h"
#include "support/test_dirs.h"

namespace {

// Checks the configuration at the byte level, with no screen involved. A test puts a block into a
// file or straight into a Configuration, calls one operation, and compares the whole block with an
// expected byte vector, so a stray change to a neighbouring byte fails too. Expected vectors are
// built by patching the default block or the traded block at fixed offsets, which ties these tests
// to the block's layout. Each test makes its own Configuration and, where files are needed, its
// own temporary directory, so the tests can run in any order.
std::vector<uint8_t> bytes_of(const ConfigBlock& block) {
    const auto* p = reinterpret_cast<const uint8_t*>(&block);
    return std::vector<uint8_t>(p, p + sizeof block);
}

// A block as another copy of the program may have written it: every setting and reserved
// byte in use.
std::vector<uint8_t> traded_block() {
    std::vector<uint8_t> b = bytes_of(default_config_block());
    // The first 16 bytes (magic, tag at 8, version at 12) stay as the defaults have them, so the
    // block is still accepted. Setting the high bit makes every later byte non-zero: offset 16
    // holds 0x90, offset 84 holds 0xD4.
    for (size_t i = 16; i < 256; ++i) b[i] = uint8_t(0x80 | i);
    return b;
}

TEST(ConfigurationLoad, WhatEachFileLeavesInTheConfiguration) {
    const std::vector<uint8_t> traded = traded_block();
    const std::vector<uint8_t> defaults = bytes_of(default_config_block());
    auto first = [&](size_t n) { return std::vector<uint8_t>(traded.begin(), traded.begin() + n); };
    // What a short file leaves: the bytes read, then the defaults.
    auto over_defaults = [&](size_t n) {
        // For 16 bytes this gives offsets 0 to 15 from the file and 16 to 255 from the defaults,
        // with the version as 1.1.
        return patched(patched(defaults, 0, first(n)), 12, f32le(1.1f));
    };
    std::vector<uint8_t> longer = traded;
    longer.push_back(7);
    struct Case {
        const char* what;
        bool present;
        std::vector<uint8_t> file;
        ConfigReadStatus status;
        // Non-zero only with the status Short; a complete load expects 0 here as well.
        size_t bytes_read;
        std::vector<uint8_t> block;  // left in the configuration
    };
    // The cases sit on both sides of each boundary. Versions 0.4 and 1.1 load while 0.3 and 1.2
    // are refused, and 15 bytes cut the version field short while 16 just complete it. The tag is
    // not compared but kept as found.
    const Case cases[] = {
        {"no file", false, {}, ConfigReadStatus::Missing, 0, defaults},
        {"1.1", true, traded, ConfigReadStatus::Loaded, 0, traded},
        {"bytes after the block", true, longer, ConfigReadStatus::Loaded, 0, traded},
        {"1.0, taken as 1.1", true, patched(traded, 12, f32le(1.0f)), ConfigReadStatus::Loaded, 0,
         traded},
        {"0.4, another tag", true, patched(patched(traded, 8, {'D', 'A', 'T', 0}), 12, f32le(0.4f)),
         ConfigReadStatus::Loaded, 0, patched(traded, 8, {'D', 'A', 'T', 0})},
        {"1.2", true, patched(traded, 12, f32le(1.2f)), ConfigReadStatus::BadVersion, 0, defaults},
        {"0.3", true, patched(traded, 12, f32le(0.3f)), ConfigReadStatus::BadVersion, 0, defaults},
        {"wrong magic", true, patched(traded, 0, {'o'}), ConfigReadStatus::NotConfigFile, 0,
         defaults},
        {"empty", true, {}, ConfigReadStatus::ShortVersion, 0, defaults},
        {"15 bytes", true, first(15), ConfigReadStatus::ShortVersion, 0, defaults},
        {"16 bytes", true, first(16), ConfigReadStatus::Short, 16, over_defaults(16)},
        {"85 bytes: the settings, not all reserved bytes", true, first(85), ConfigReadStatus::Short,
         85, over_defaults(85)},
        {"255 bytes", true, first(255), ConfigReadStatus::Short, 255, over_defaults(255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, or "no file" could find the file of another case.
        TempDir dir;
        if (c.present) write_file_bytes(dir.file("ORBITEER.CFG"), c.file);
        Configuration config;
        config.directory = dir.path() + "/";
        config.modified = true;  // whatever the run did before
        const ConfigReadResult r = load_configuration(config);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.bytes_read, c.bytes_read);
        EXPECT_EQ(bytes_of(config.block), c.block);
        // The path is filled in even when no file was found.
        EXPECT_EQ(config.path, dir.file("ORBITEER.CFG"));
        EXPECT_FALSE(config.modified);
        // Every file found is kept as the backup at the first save, a refused one too.
        EXPECT_EQ(config.backup, c.present ? BACKUP_DUE : BACKUP_NOT_DUE);
    }
}

TEST(ConfigurationSettings, SwitchesTurnOverToZeroOrOne) {
    struct Case {
        ConfigSwitch which;
        size_t offset;
        uint8_t stored, after;
    };
    // Any non-zero byte counts as on, so 2 and 255 turn over to 0 and not to another non-zero
    // value.
    const Case cases[] = {
        {ConfigSwitch::HotKeys, 79, 0, 1},      {ConfigSwitch::HotKeys, 79, 2, 0},
        {ConfigSwitch::DirectWrites, 78, 1, 0}, {ConfigSwitch::DirectWrites, 78, 255, 0},
        {ConfigSwitch::LogAppend, 84, 0, 1},    {ConfigSwitch::LogAppend, 84, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", stored " << int(c.stored));
        Configuration config;
        auto* bytes = reinterpret_cast<uint8_t*>(&config.block);
        // The raw byte is stored by offset, so the test also fails if a switch is tied to the
        // wrong field.
        bytes[c.offset] = c.stored;
        const std::vector<uint8_t> before = bytes_of(config.block);
        EXPECT_EQ(switch_on(config.block, c.which), c.stored != 0);
        toggle_switch(config, c.which);
        EXPECT_TRUE(config.modified);
        EXPECT_EQ(switch_on(config.block, c.which), c.after != 0);
        EXPECT_EQ(bytes_of(config.block), patched(before, c.offset, {c.after}));  // nothing else
    }
}

TEST(ConfigurationSettings, TheSameDesqviewLinesAreNoChange) {
    Configuration config;
    // The default block already holds 0 lines, so setting 0 must report no change and leave the
    // modified mark alone.
    EXPECT_FALSE(set_dv_lines(config, 0));
    EXPECT_FALSE(config.modified);
    EXPECT_TRUE(set_dv_lines(config, 50));
    EXPECT_TRUE(config.modified);
    EXPECT_EQ(config.block.dv_lines, 50);

    Configuration video;
    set_video(video, 9, 1);
    EXPECT_TRUE(video.modified);
    // Two little-endian words: offsets 80 to 83 become 9, 0, 1, 0 and the rest stays at the
    // defaults.
    EXPECT_EQ(bytes_of(video.block),
              patched(patched(bytes_of(default_config_block()), 80, u16le(9)), 82, u16le(1)));
}

TEST(ConfigurationSettings, WhatTheSettingsPutIntoEffect) {
    struct Case {
        const char* what;
        bool desqview;
        uint8_t dv_lines, direct_writes;
        uint8_t rows;
        bool direct;
    };
    // DESQview decides which setting counts: the lines apply only under it, direct writes only
    // without it. A stored 2 still means direct writes.
    const Case cases[] = {
        {"defaults", false, 0, 0, 0, false},
        {"direct writes", false, 0, 2, 0, true},
        {"DESQview lines without DESQview", false, 30, 0, 0, false},
        {"DESQview lines under DESQview", true, 30, 1, 30, false},
        {"direct writes under DESQview", true, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigBlock block = default_config_block();
        block.dv_lines = c.dv_lines;
        block.direct_writes = c.direct_writes;
        const ConsoleEffect effect = console_effect(block, c.desqview);
        EXPECT_EQ(effect.desqview_rows, c.rows);
        EXPECT_EQ(effect.direct_writes, c.direct);
    }
}

TEST(ConfigurationWrite, TheBlockIsWrittenWholeAndItsDirectoryMade) {
    TempDir dir;
    Configuration config;
    // This directory does not exist yet; the write has to create it.
    config.directory = dir.file("orbiteer") + "/";
    config.path = config_file_path(config.directory);
    // The temporary vector lives until the end of this statement, long enough for the copy.
    std::memcpy(&config.block, traded_block().data(), sizeof config.block);
    ASSERT_EQ(write_configuration(config).status, WriteStatus::Written);
    EXPECT_EQ(read_file_bytes(config.path), traded_block());

    // A file where the directory belongs: nothing can be written.
    write_file_bytes(dir.file("blocked"), {'x'});
    config.directory = dir.file("blocked") + "/";
    config.path = config_file_path(config.directory);
    const WriteResult failed = write_configuration(config);
    EXPECT_EQ(failed.status, WriteStatus::OpenFailed);
    // The system's error number is passed on; a path that runs through a plain file gives ENOTDIR.
    EXPECT_EQ(failed.error_number, ENOTDIR);
}

}  // namespace
