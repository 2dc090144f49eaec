// The start-up and the end of the run, through the whole program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "app/startup.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "support/file_limit.h"
#include "support/program_run.h"

namespace {

// Enter confirms a key while hot keys are off (the default).
const std::string ENTER = "\r";

TEST(Startup, BannerAndNamePrompt) {
    ProgramRun s;
    // The first answer names a database that does not exist and the second declines to create it,
    // which ends the run with code 1.
    s.run({}, "nope" + ENTER + "n" + ENTER);
    EXPECT_EQ(s.exit_code, 1);
    std::string t = script::transcript();
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // banner.
    EXPECT_EQ(t.rfind("\r\n\n                Welcome to\r\n         ORBITEER\r\n"
                      "               Version 1.10\r\n\r\n",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("Loading configuration file: "), std::string::npos);
    EXPECT_NE(t.find("No configuration file found.  Using defaults.\r\n"), std::string::npos);
    EXPECT_NE(t.find("\nInput name of data file [ORBITEER]: "), std::string::npos);
    EXPECT_NE(t.find("Data file does not exist: NOPE.DAT\r\nCreate new database? [Y/n] N\r\n"),
              std::string::npos)
        << t;
    // The transcript holds the text without regard to colour; written_in picks out what was
    // printed in one colour.
    EXPECT_NE(script::written_in(LIGHTRED).find("Welcome to"), std::string::npos);
    EXPECT_NE(script::written_in(LIGHTGREEN).find("Version 1.10"), std::string::npos);
    // Declining must not leave an empty file behind.
    EXPECT_FALSE(file_exists(s.work.file("NOPE.DAT")));
}

TEST(Startup, NameDialogue) {
    struct Case {
        const char* typed;
        const char* path;
        bool warning;
    };
    // The file name is put in capitals and its extension becomes .DAT, but the directory part
    // stays as typed: "games/My.Dat" gives "games/MY.DAT". Only an extension other than .DAT, in
    // any case, brings the warning; a missing one does not.
    const Case cases[] = {
        {"orbiteer", "ORBITEER.DAT", false},
        {"", "ORBITEER.DAT", false},
        {"x.txt", "X.DAT", true},
        {"x", "X.DAT", false},
        {"x.dat", "X.DAT", false},
        {"games/My.Dat", "games/MY.DAT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProgramRun s;
        // Declining to create the database ends the run early, after the path has been settled, so
        // the session can be examined without a file being made.
        s.run({}, std::string(c.typed) + ENTER + "n" + ENTER);
        EXPECT_EQ(s.exit_code, 1);
        EXPECT_EQ(active_session().paths.database, c.path);
        bool warned = script::transcript().find(
                          "WARNING: Incorrect extension for data file, using \".DAT\".\r\n") !=
                      std::string::npos;
        EXPECT_EQ(warned, c.warning);
    }
}

TEST(Startup, CommandLineNameSkipsThePromptAndNamesTheOtherFiles) {
    ProgramRun s;
    std::string long_dir(120, 'd');  // longer than the prompt's limit of 79 characters
    // Only the answer to the create question is given. If the name prompt appeared after all, it
    // would take this "n" as the name.
    s.run({long_dir + "/My.Dat"}, "n" + ENTER);
    EXPECT_EQ(s.exit_code, 1);
    EXPECT_EQ(script::transcript().find("Input name of data file"), std::string::npos);
    EXPECT_EQ(active_session().paths.database, long_dir + "/MY.DAT");
}

TEST(Startup, NewDatabaseRunsModifyMenuFirstAndSavesNothingUnchanged) {
    ProgramRun s;
    // Creates the database, passes the pause, leaves the Modify Database menu and exits from the
    // top-level menu.
    s.run({"fresh"}, "y" + ENTER + ENTER + "q" + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    size_t note = t.find("NOTE: Did not find custom reports file: FRESH.CUS\r\n\n");
    size_t pause = t.find("\r\nPaused.  Press 'Enter' to continue.");
    size_t modify = t.find("Modify Database Menu:");
    size_t top = t.find("Top Level Menu:");
    EXPECT_NE(note, std::string::npos);
    // The positions in the transcript prove the order: the note about custom reports, the pause,
    // the Modify Database menu and then the top-level menu.
    EXPECT_LT(note, pause);
    EXPECT_LT(pause, modify);
    EXPECT_LT(modify, top);
    // A new database that was not edited counts as unchanged, so there is no question at the exit
    // and no FRESH.DAT, although the names of the other files are already set.
    EXPECT_EQ(t.find("Save to disk?"), std::string::npos);
    EXPECT_FALSE(file_exists(s.work.file("FRESH.DAT")));
    EXPECT_EQ(active_session().paths.log, "FRESH.LOG");
    EXPECT_EQ(active_session().paths.custom_reports, "FRESH.CUS");
}

TEST(Startup, LoadsAnExistingFileFoundWithoutRegardToCase) {
    ProgramRun s;
    Database image = fresh_image();
    image.header.planets = 7;
    // The file is named in small letters on disk and the argument is in capitals, so an exact
    // match of names would not find it.
    write_file_bytes(s.work.file("mine.dat"), database_file_bytes(image, {{5, "five"}}));
    s.run({"MINE"}, ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find("Loading database: MINE.DAT\r\nLoad complete.\r\n\n"), std::string::npos) << t;
    // The top-level menu comes at once for a loaded database.
    EXPECT_EQ(t.find("Modify Database Menu:"), std::string::npos);
    EXPECT_EQ(active_session().backup, 1);
}

TEST(Startup, OldFormatIsConvertedAndOfferedForSavingWithBackup) {
    ProgramRun s;
    Database image = fresh_image();
    // The older version number is enough to make loading convert the image, and the conversion
    // counts as a change to save.
    image.header.format_version = 1.0f;
    // The notes are given as 9 before 3 so that the ascending order in the saved file must come
    // from the program.
    auto bytes = database_file_bytes(image, {{9, "nine"}, {3, "three"}});
    write_file_bytes(s.work.file("OLD.DAT"), bytes);
    s.run({"old"}, ENTER + "x" + ENTER + "y" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find("Database in old format.  Converting ...\r\n"), std::string::npos);
    EXPECT_NE(t.find("\r\nThe database has been modified.  Save to disk? [Y/n] Y\r\n"
                     "First save this session.  Making backup.\r\n"
                     "Renaming original data file for backup (.BAK)\r\n"
                     "Saving data to disk.\r\nSave complete.\r\n"),
              std::string::npos)
        << t;
    // The backup is the original file byte for byte, still in the old format, and not a copy of
    // the converted image.
    EXPECT_EQ(read_file_bytes(s.work.file("OLD.BAK")), bytes);
    auto saved = read_file_bytes(s.work.file("OLD.DAT"));
    // The image takes 40142 bytes. Each note adds 4 bytes and its text with a closing zero: 6 for
    // "three" and 5 for "nine". Another 4 bytes end the list, which makes 40165.
    ASSERT_EQ(saved.size(), 40142u + 4 + 6 + 4 + 5 + 4);
    // The version is current now; the notes come in ascending sector order.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 12, saved.begin() + 16), f32le(1.1f));
    // The first note begins right after the image: sector 3 and length 6, each as 16 bits with the
    // low byte first.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 40142, saved.begin() + 40146),
              (std::vector<uint8_t>{3, 0, 6, 0}));
}

TEST(Startup, DecliningTheSaveAtExitEndsWithoutWriting) {
    ProgramRun s;
    Database image = fresh_image();
    image.header.format_version = 1.0f;
    auto bytes = database_file_bytes(image);
    write_file_bytes(s.work.file("OLD.DAT"), bytes);
    s.run({"old"}, ENTER + "x" + ENTER + "n" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(read_file_bytes(s.work.file("OLD.DAT")), bytes);
    // The backup belongs to the save, not to the loading, so a declined save makes none.
    EXPECT_FALSE(file_exists(s.work.file("OLD.BAK")));
}

TEST(Startup, FailedSaveAtExitReturnsToTheMenuInsteadOfLosingTheWork) {
    ProgramRun s;
    Database image = fresh_image();
    image.header.format_version = 1.0f;  // converted on loading, so there is work to save
    auto bytes = database_file_bytes(image);
    write_file_bytes(s.work.file("OLD.DAT"), bytes);
    {
        // 1000 bytes are far fewer than the image needs, so the write breaks off partway with
        // EFBIG. The limit starts only after OLD.DAT has been written in full.
        FileSizeLimit limit(1000);
        // After the failed save, Enter passes the pause back to the menu; the second "x" brings
        // the question again and "n" then gives up the changes.
        s.run({"old"}, ENTER + "x" + ENTER + "y" + ENTER + ENTER + "x" + ENTER + "n" + ENTER);
    }
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    size_t error = t.find("** ERROR ** An error occurred writing to the file.\r\n          : " +
                          std::string(std::strerror(EFBIG)) + "\r\nDATA NOT SAVED.\r\n");
    ASSERT_NE(error, std::string::npos) << t;
    // Each search starts where the one before ended its match, so the error, the pause and the
    // menu must follow in this order. If the pause is missing, the search for the menu starts past
    // the end and fails too.
    size_t pause = t.find("Paused.  Press 'Enter' to return to the menu.", error);
    size_t menu = t.find("Top Level Menu:", pause);
    EXPECT_NE(menu, std::string::npos);
    EXPECT_EQ(t.find("Save complete."), std::string::npos);
    // The file is as it was: the failed first save put it back from the backup.
    EXPECT_EQ(read_file_bytes(s.work.file("OLD.DAT")), bytes);
}

}  // namespace
