// The configuration through the whole program: its file at start-up, the menu entries, and the
// saves with their backup and their failures.
#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/program_run.h"

namespace {

// Enter confirms a key while hot keys are off (the default).
const std::string ENTER = "\r";

// Appears both on leaving the configuration menu and on leaving the program, as long as a change
// is unsaved.
const std::string QUESTION = "The configuration has been modified.  Save to disk? [Y/n] ";
// Ends the messages for files that are refused outright; files that are merely short keep their
// bytes and do not show it.
const std::string DEFAULTS_USED = "Using default configuration information.\r\n";
// Follows a save that was tried, whether it worked or not, so the key strings below need one more
// Enter after a "y" to the save question.
const std::string MENU_PAUSE = "Paused.  Press 'Enter' to return to the menu.";

// A session whose database loads unchanged, so the end of the run asks nothing about it.
struct ConfigSession : ProgramRun {
    // The database has to exist before run() loads it. Tests that block file writes must therefore
    // create the session first.
    ConfigSession() { write_file_bytes(work.file("DB.DAT"), database_file_bytes(fresh_image())); }
    // Runs with the keys that follow the start-up pause.
    int run_keys(const std::string& keys) { return run({"db"}, ENTER + keys); }
    // Writes the configuration file, making its directory.
    void write_config(const std::vector<uint8_t>& bytes, const char* name = "ORBITEER.CFG") {
        // A fatal assertion in a helper returns only from the helper, so the calling test goes on
        // without the file.
        ASSERT_TRUE(make_directories(config.path() + "/orbiteer/"));
        write_file_bytes(config_file(name), bytes);
    }
};

// The block a new configuration has.
std::vector<uint8_t> default_block() {
    // The tag takes bytes 0 to 11 with its closing zero, and the version takes 12 to 15 as a
    // little-endian float. Every setting after that is zero, which means Auto, Disabled, BIOS and
    // Overwrite.
    std::vector<uint8_t> b(256, 0);
    b = patched(b, 0, {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R', 'C', 'U', 'S', 0});
    return patched(b, 12, f32le(1.1f));
}

// A block as another copy of the program may have written it: every reserved byte in use.
std::vector<uint8_t> traded_block() {
    // The settings stay at zero: 76 is the DESQview lines, 78 the screen writes, 79 the hot keys,
    // 80 to 83 the video driver and mode, and 84 the log mode. All other bytes after the version
    // get a value with the top bit set, such as 0x90 at 16, so a save that clears or moves a
    // reserved byte shows up in the comparison.
    std::vector<uint8_t> b = default_block();
    for (size_t i = 16; i < 256; ++i)
        if (i < 76 || i == 77 || i >= 85) b[i] = uint8_t(0x80 | i);
    return b;
}

// Works on its own copy, so calls can be nested to change several bytes, and at() throws on an
// offset outside the block instead of writing past it.
std::vector<uint8_t> with_byte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The search resumes one character after each hit, so overlapping matches would be counted too.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

TEST(ConfigMenu, NoFileGivesTheDefaultsAndAnUnchangedMenuSavesNothing) {
    // This session writes no configuration file, so the run starts from the built-in defaults.
    ConfigSession s;
    // D with the same value changes nothing.
    EXPECT_EQ(s.run_keys("$" + ENTER + "d" + ENTER + "0" + ENTER + "q" + ENTER + "x" + ENTER), 0);
    std::string t = script::transcript();
    EXPECT_TRUE(has(t, "Loading configuration file: " + s.config_file() +
                           "\r\nNo configuration file found.  Using defaults.\r\n"))
        << t;
    EXPECT_TRUE(has(t,
                    "Configuration Menu:\r\n\r\n"
                    "     (D)ESQview lines   :  Auto\r\n"
                    "     (H)ot keys         :  Disabled\r\n"
                    "     (S)creen writes    :  BIOS\r\n"
                    "     (V)ideo driver     :  Auto  (VGA  640 x 480)\r\n"
                    "     (L)og file mode    :  Overwrite\r\n"
                    "   \r\n"
                    "     (Q)uit this menu\r\n"))
        << t;
    EXPECT_TRUE(has(t,
                    "Current setting: Auto\r\n\n"
                    "Enter maximum DV lines or 0 for Auto detect [0]: 0\r\n"));
    // Entering 0 over 0 must not mark the configuration as modified, so neither the menu nor the
    // exit asks to save, and no file appears.
    EXPECT_FALSE(has(t, "Save to disk?"));
    EXPECT_FALSE(has(t, MENU_PAUSE));  // the menu tried no save, so it does not pause
    EXPECT_FALSE(file_exists(s.config_file()));
}

TEST(ConfigMenu, HotKeysToggleIsSavedWithBackupAndActsAtOnce) {
    ConfigSession s;
    // The reserved bytes are filled, so the comparisons at the end prove that they pass through
    // loading and two saves untouched.
    const auto original = traded_block();
    s.write_config(original);
    // An older backup is already there and has to be removed before the rename.
    s.write_config({'o', 'l', 'd'}, "ORBITEER.CFK");
    // After H the menus and questions take their keys without Enter; the second save of the
    // run makes no backup.
    EXPECT_EQ(s.run_keys("$" + ENTER + "h" + ENTER + "y" + ENTER + "qy" + ENTER + "$lyqy" + ENTER +
                         "x"),
              0);
    std::string t = script::transcript();
    const std::string path = s.config_file();
    // A complete block of the current version loads without any message between these two lines.
    EXPECT_TRUE(has(t, "Loading configuration file: " + path + "\r\nLoad complete.\r\n\n")) << t;
    EXPECT_TRUE(has(t, "Current setting: Disabled.\r\n\nEnable hot keys? [y/N] Y\r\n")) << t;
    EXPECT_TRUE(has(t, "     (H)ot keys         :  Enabled\r\n"));
    EXPECT_TRUE(has(t, "\r\n" + QUESTION + "Y\r\nSaving to config file: " + path +
                           "\r\n"
                           "First save this session.  Making backup.\r\n"
                           "Removing old backup file.\r\n"
                           "Renaming original file for backup (.CFK)\r\n"
                           "Saving configuration to disk.\r\nSave complete.\r\n"))
        << t;
    EXPECT_TRUE(has(t, "\r\n" + QUESTION + "Y\r\nSaving to config file: " + path +
                           "\r\n"
                           "Saving configuration to disk.\r\nSave complete.\r\n"))
        << t;
    // The second save must not rename again: that would replace the backup of the user's file with
    // the one this run had just written.
    EXPECT_EQ(count(t, "First save this session."), 1u);
    EXPECT_EQ(read_file_bytes(s.config_file("ORBITEER.CFK")), original);
    // Byte 79 is the hot keys and 84 the log mode; nothing else may differ from the loaded file.
    EXPECT_EQ(read_file_bytes(path), with_byte(with_byte(original, 79, 1), 84, 1));

    // The next run loads the saved settings: hot keys are on from the start.
    EXPECT_EQ(s.run_keys("$qx"), 0);
    t = script::transcript();
    EXPECT_TRUE(has(t, "     (H)ot keys         :  Enabled\r\n"));
    EXPECT_TRUE(has(t, "     (L)og file mode    :  Append\r\n"));
    EXPECT_FALSE(has(t, "Save to disk?"));
}

TEST(ConfigFile, ChecksOnLoadingAndTheVersionWrittenBack) {
    const auto traded = traded_block();
    // Cuts the block after n bytes, to make files that end too early.
    auto first = [&](size_t n) { return std::vector<uint8_t>(traded.begin(), traded.begin() + n); };
    // A version outside the accepted range gives up the whole block, not just the version.
    const std::string unrecognized =
        "** ERROR ** Unrecognized version number in the file.\r\n" + DEFAULTS_USED;
    auto short_read = [](unsigned n) {
        return "** ERROR ** Ran out of data while reading the file.\r\n"
               "            Expected 256 bytes, read " +
               std::to_string(n) +
               " bytes.\r\n"
               "WARNING: Configuration data may be incorrect.\r\n";
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string messages;  // between the loading line and "Load complete."
        bool kept;             // the bytes read stay in the block
    };
    // 0.4 and 1.0 are accepted while 0.3 and 1.2 are not. The tag after the name may differ, but
    // the name itself is compared with case. 15 bytes end inside the version, so nothing can be
    // kept; 16 bytes hold it completely, so the block is kept with zeros for the rest.
    const Case cases[] = {
        {"version 1.0", patched(traded, 12, f32le(1.0f)), "", true},
        {"version 0.4, another tag",
         patched(patched(traded, 8, {'D', 'A', 'T', 0}), 12, f32le(0.4f)), "", true},
        {"version 1.2", patched(traded, 12, f32le(1.2f)), unrecognized, false},
        {"version 0.3", patched(traded, 12, f32le(0.3f)), unrecognized, false},
        {"wrong magic", patched(traded, 0, {'o'}),
         "** ERROR ** The file is not a ORBITEER configuration file.\r\n" + DEFAULTS_USED, false},
        {"15 bytes", first(15),
         "** ERROR ** Ran out of data while the file version.\r\n" + DEFAULTS_USED, false},
        {"16 bytes", first(16), short_read(16), true},
        {"255 bytes", first(255), short_read(255), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSession s;
        s.write_config(c.file);
        // Any change leads to a save, the first of the run: the file read becomes the backup.
        EXPECT_EQ(s.run_keys("$" + ENTER + "l" + ENTER + "y" + ENTER + "q" + ENTER + "y" + ENTER +
                             ENTER + "x" + ENTER),
                  0);
        std::string t = script::transcript();
        EXPECT_TRUE(has(t, "Loading configuration file: " + s.config_file() + "\r\n" + c.messages +
                               "Load complete.\r\n\n"))
            << t;
        EXPECT_TRUE(has(t, "Renaming original file for backup (.CFK)\r\n"));
        // Even a file that was refused is kept byte for byte as the backup, with its short length.
        EXPECT_EQ(read_file_bytes(s.config_file("ORBITEER.CFK")), c.file);
        // The expected block is built in the order the program works: the bytes kept or the
        // defaults, zeros up to 256, the current version 1.1 over the old one, and then the log
        // mode. The 16-byte file thus comes back as a full block with only byte 84 set after the
        // version.
        std::vector<uint8_t> expected = c.kept ? c.file : default_block();
        expected.resize(256, 0);
        expected = with_byte(patched(expected, 12, f32le(1.1f)), 84, 1);
        EXPECT_EQ(read_file_bytes(s.config_file()), expected);
    }
}

TEST(ConfigMenu, SettingBytesOtherThanZeroOrOneAreOnAndToggleToZero) {
    ConfigSession s;
    // The value 2 is on for all three settings. A toggle that flipped a bit or subtracted one
    // would leave something other than zero, which the last comparison would show.
    auto file = with_byte(with_byte(with_byte(traded_block(), 78, 2), 79, 2), 84, 2);
    s.write_config(file);
    // Hot keys are on at first, so "$", "h" and "y" need no Enter; after that they are off.
    EXPECT_EQ(s.run_keys("$hy" + std::string("s") + ENTER + "y" + ENTER + "l" + ENTER + "y" +
                         ENTER + "q" + ENTER + "y" + ENTER + ENTER + "x" + ENTER),
              0);
    std::string t = script::transcript();
    // The loaded setting is already applied at start-up, before the menu is opened.
    EXPECT_TRUE(has(t, "Setting direct screen writes.\r\n"));
    EXPECT_TRUE(has(t,
                    "     (H)ot keys         :  Enabled\r\n"
                    "     (S)creen writes    :  Direct\r\n"
                    "     (V)ideo driver     :  Auto  (VGA  640 x 480)\r\n"
                    "     (L)og file mode    :  Append\r\n"))
        << t;
    EXPECT_TRUE(has(t, "Current setting: Enabled.\r\n\nDisable hot keys? [y/N] Y\r\n"));
    EXPECT_TRUE(has(t,
                    "Current setting: DIRECT\r\n\n"
                    "Do you wish to change to BIOS screen writes? [y/N] Y\r\n"))
        << t;
    EXPECT_TRUE(has(t, "Current setting: Append.\r\n\nChange to overwrite? [y/N] Y\r\n"));
    EXPECT_FALSE(script::direct_writes());  // the console follows the new setting at once
    // The DESQview and video bytes are zero in the file and must stay so; only the three toggled
    // bytes change.
    EXPECT_EQ(read_file_bytes(s.config_file()),
              with_byte(with_byte(with_byte(file, 78, 0), 79, 0), 84, 0));
}

TEST(ConfigMenu, ScreenWritesAndLogModeToggles) {
    struct Case {
        const char* what;
        char key;
        std::string question;  // with its current setting
        size_t offset;
        std::string line_after;
    };
    const Case cases[] = {
        {"screen writes", 's',
         "Current setting: BIOS\r\n\nDo you wish to change to direct screen writes? [y/N] ", 78,
         "     (S)creen writes    :  Direct\r\n"},
        {"log file mode", 'l', "Current setting: Overwrite.\r\n\nChange to append? [y/N] ", 84,
         "     (L)og file mode    :  Append\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSession s;
        const std::string key(1, c.key);
        // Declined first (Enter takes the default No), then accepted.
        EXPECT_EQ(s.run_keys("$" + ENTER + key + ENTER + ENTER + key + ENTER + "y" + ENTER + "q" +
                             ENTER + "y" + ENTER + ENTER + "x" + ENTER),
                  0);
        std::string t = script::transcript();
        EXPECT_TRUE(has(t, c.question + "N\r\n")) << t;
        EXPECT_TRUE(has(t, c.question + "Y\r\n")) << t;
        // The menu is drawn once more after the accepted change and then left, so the new value is
        // seen exactly once.
        EXPECT_EQ(count(t, c.line_after), 1u);
        // Only the screen writes case may touch the console; the log mode case must leave it on
        // BIOS.
        EXPECT_EQ(script::direct_writes(), c.key == 's');
        // A new file: no backup to make.
        EXPECT_FALSE(has(t, "First save this session."));
        // Starting without a file, the save writes the default block with the one byte changed.
        EXPECT_EQ(read_file_bytes(s.config_file()), with_byte(default_block(), c.offset, 1));
    }
}

TEST(ConfigMenu, VideoDriverChoice) {
    struct Case {
        const char* what;
        int16_t driver, mode;  // configured
        const char* configured_name;
        const char* answer;
        bool saved;
        int16_t new_driver, new_mode;
        const char* line_after;
    };
    // Driver 5 with mode 7 matches no entry of the list. The question then offers 0, and taking it
    // with a bare Enter stores Auto, which differs from 5 and 7 and so counts as a change.
    // Choosing 0 when Auto is already stored changes nothing, so no save is offered.
    const Case cases[] = {
        {"unmatched, default 0 stored", 5, 7, "UNKNOWN/UNSUPPORTED", "", true, 0, 0,
         "Auto  (VGA  640 x 480)"},
        {"unmatched, 3", 5, 7, "UNKNOWN/UNSUPPORTED", "3", true, 3, 1, "EGA  640 x 350"},
        {"Auto, 0 again", 0, 0, "Auto", "0", false, 0, 0, nullptr},
        {"Auto, 2", 0, 0, "Auto", "2", true, 9, 1, "VGA  640 x 350"},
        {"VGA 640 x 350, 0", 9, 1, "VGA  640 x 350", "0", true, 0, 0, "Auto  (VGA  640 x 480)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSession s;
        // Driver and mode are two little-endian 16-bit values, at 80 and 82.
        auto file = patched(patched(traded_block(), 80, u16le(uint16_t(c.driver))), 82,
                            u16le(uint16_t(c.mode)));
        s.write_config(file);
        std::string keys = "$" + ENTER + "v" + ENTER + c.answer + ENTER + "q" + ENTER;
        // The save question and the pause come only after a real change; sending these keys
        // without one would feed them to the top menu.
        if (c.saved) keys += "y" + ENTER + ENTER;
        EXPECT_EQ(s.run_keys(keys + "x" + ENTER), 0);
        std::string t = script::transcript();
        std::string name = c.configured_name;
        // The menu adds the detected type in brackets for Auto, while the choice screen below
        // shows plain Auto as the configured type.
        EXPECT_TRUE(has(t, "     (V)ideo driver     :  " +
                               (name == "Auto" ? "Auto  (VGA  640 x 480)" : name) + "\r\n"))
            << t;
        // The entry offered as default is the configured one, here 2 for VGA 640 x 350. An unknown
        // pair falls back to 0, the same as Auto.
        int index = name == "UNKNOWN/UNSUPPORTED" ? 0 : name == "Auto" ? 0 : 2;
        EXPECT_TRUE(has(t,
                        "Supported video drivers:\r\n\n"
                        "    (0) Auto\r\n    (1) VGA  640 x 480\r\n"
                        "    (2) VGA  640 x 350\r\n    (3) EGA  640 x 350\r\n\r\n"
                        "     Detected type:  VGA  640 x 480\r\n"
                        "Configuration type:  " +
                            name +
                            "\r\n"
                            "\nEnter new video type [" +
                            std::to_string(index) + "]: "))
            << t;
        EXPECT_EQ(has(t, "Save to disk?"), c.saved);
        if (!c.saved) {
            // Without a save the file must be the very bytes written before the run.
            EXPECT_EQ(read_file_bytes(s.config_file()), file);
            continue;
        }
        EXPECT_TRUE(has(t, "     (V)ideo driver     :  " + std::string(c.line_after) + "\r\n"));
        // Both values change together. Answer 2 gives driver 9 and mode 1, answer 3 gives driver 3
        // and mode 1, and 0 clears both.
        EXPECT_EQ(read_file_bytes(s.config_file()),
                  patched(patched(file, 80, u16le(uint16_t(c.new_driver))), 82,
                          u16le(uint16_t(c.new_mode))));
    }
}

TEST(ConfigMenu, DesqviewLinesUpToFifty) {
    ConfigSession s;
    // The second D keeps 50 with Enter.
    EXPECT_EQ(s.run_keys("$" + ENTER + "d" + ENTER + "51" + ENTER + "50" + ENTER + "d" + ENTER +
                         ENTER + "q" + ENTER + "y" + ENTER + ENTER + "x" + ENTER),
              0);
    std::string t = script::transcript();
    const std::string prompt = "Enter maximum DV lines or 0 for Auto detect [0]: ";
    // 51 is refused and the question comes back with the old default, still 0; the refused number
    // is not remembered.
    EXPECT_TRUE(has(t, prompt + "51\r\nMaximum value is 50.  Reenter.\r\n" + prompt + "50\r\n"))
        << t;
    EXPECT_TRUE(has(t, "     (D)ESQview lines   :  50\r\n"));
    // Once 50 is accepted it becomes the number in brackets, and the bare Enter is echoed as 50.
    EXPECT_TRUE(has(t,
                    "Current setting: 50\r\n\n"
                    "Enter maximum DV lines or 0 for Auto detect [50]: 50\r\n"))
        << t;
    EXPECT_EQ(read_file_bytes(s.config_file()), with_byte(default_block(), 76, 50));
}

TEST(ConfigSave, BackupThatCannotBeMadeIsTriedOnceAndTheFileStillSaved) {
    ConfigSession s;
    const auto original = traded_block();
    s.write_config(original);
    // A directory in the backup's place: the rename fails.
    ASSERT_TRUE(make_directories(s.config_file("ORBITEER.CFK") + "/"));
    EXPECT_EQ(s.run_keys("$" + ENTER + "l" + ENTER + "y" + ENTER + "q" + ENTER + "y" + ENTER +
                         ENTER + "$" + ENTER + "s" + ENTER + "y" + ENTER + "q" + ENTER + "y" +
                         ENTER + ENTER + "x" + ENTER),
              0);
    std::string t = script::transcript();
    // The error text comes from strerror, so the test does not depend on the wording of the C
    // library. The save goes ahead after the warning: a missing backup does not block it.
    EXPECT_TRUE(has(t,
                    "First save this session.  Making backup.\r\n"
                    "Renaming original file for backup (.CFK)\r\n"
                    "WARNING: Unable to rename file to backup (.CFK).\r\n"
                    "       : " +
                        std::string(std::strerror(EISDIR)) +
                        "\r\n"
                        "         Backup file not made.\r\n"
                        "Saving configuration to disk.\r\nSave complete.\r\n"))
        << t;
    // The attempt counts as made although it failed, so the second save goes straight to writing.
    EXPECT_EQ(count(t, "First save this session."), 1u);
    EXPECT_EQ(count(t, "Save complete."), 2u);
    // Both saves reached the file: the log mode from the first and the screen writes from the
    // second.
    EXPECT_EQ(read_file_bytes(s.config_file()), with_byte(with_byte(original, 84, 1), 78, 1));
}

// Lowers the file size limit to nothing while it lives; writes past it fail with EFBIG
// instead of ending the process.
struct NoFileGrowth {
    rlimit saved{};
    void (*handler)(int) = nullptr;
    NoFileGrowth() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // The signal has to be ignored before the limit drops, because its default action would
        // end the test program at the first write.
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        // Only the soft limit goes to zero. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit is restored first and the old handler after it, the reverse of the constructor, so
    // no write can meet the limit with the signal active.
    ~NoFileGrowth() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
};

TEST(ConfigSave, FailureKeepsTheChangeAndTheEndOfTheRunAsksAgain) {
    struct Case {
        const char* what;
        bool size_limit;      // otherwise the configuration directory cannot be made
        std::string failure;  // after "Saving to config file: ..."
    };
    // The two failures come at different steps. In the first the file cannot even be opened, so
    // "Saving configuration to disk." is missing; in the second it opens and the data is refused.
    const Case cases[] = {
        {"directory cannot be made", false,
         "** ERROR ** Unable to open the file for writing.\r\n          : " +
             std::string(std::strerror(ENOTDIR)) + "\r\nCONFIGURATION NOT SAVED.\r\n"},
        {"data does not reach the disk", true,
         "Saving configuration to disk.\r\n** ERROR ** An error occurred writing to the file.\r\n"
         "          : " +
             std::string(std::strerror(EFBIG)) + "\r\nCONFIGURATION NOT SAVED.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigSession s;
        // A plain file takes the name of the configuration directory, so making the directory or
        // opening a file below it fails with ENOTDIR.
        if (!c.size_limit) write_file_bytes(s.config.file("orbiteer"), {'x'});
        // Fails on leaving the menu and again at X, which goes back to the menu; the last X
        // declines.
        const std::string keys = "$" + ENTER + "l" + ENTER + "y" + ENTER + "q" + ENTER + "y" +
                                 ENTER + ENTER + "x" + ENTER + "y" + ENTER + ENTER + "x" + ENTER +
                                 "n" + ENTER;
        if (c.size_limit) {
            // The session above has already written its database. The limit covers just the run
            // and is lifted at the end of this block, before the results are checked.
            NoFileGrowth limit;
            s.run_keys(keys);
        } else {
            s.run_keys(keys);
        }
        // Declining the last question is a normal end, so the failed saves do not show in the exit
        // code.
        EXPECT_EQ(s.exit_code, 0);
        std::string t = script::transcript();
        const std::string failed =
            QUESTION + "Y\r\nSaving to config file: " + s.config_file() + "\r\n" + c.failure;
        size_t in_menu = t.find(failed);
        size_t at_exit = t.find(failed, in_menu + 1);
        // Covers both searches. If the first finds nothing, npos + 1 wraps to 0, the second search
        // starts from the beginning and finds nothing either.
        ASSERT_NE(at_exit, std::string::npos) << t;
        size_t pause = t.find(MENU_PAUSE, at_exit);
        // The pause after the failed save at exit has to lead back to the top menu rather than out
        // of the program.
        EXPECT_LT(pause, t.find("Top Level Menu:", pause));
        EXPECT_TRUE(has(t.substr(pause), QUESTION + "N\r\n"));
        // Asked on leaving the menu and at each of the two X keys: a failed save leaves the change
        // marked as unsaved.
        EXPECT_EQ(count(t, QUESTION), 3u);
        EXPECT_FALSE(has(t, "Save complete."));
        // A failed write must not leave an empty or partial configuration file for the next run to
        // load.
        EXPECT_FALSE(file_exists(s.config_file()));
    }
}

}  // namespace
