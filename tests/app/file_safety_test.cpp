// Files that are not what they seem, met through the whole program: links, FIFOs, devices, a
// log named like the capture, ESC during a long extraction, control characters on their way
// into the log, and saves that keep the file's mode and never leave it missing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "platform/files.h"
#include "support/program_run.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/report.h"

namespace {

// Strings rather than characters, so that + joins them into a script of keys. CREATE and LEAVE are
// built from ENTER when the program starts, in the order they stand in the file, so ENTER has to
// come before them.
const std::string ENTER = "\r";
const std::string ESC = "\x1b";
// A new database, past the start-up pause, into the Modify Database menu.
const std::string CREATE = "y" + ENTER + ENTER;
// From the Modify Database menu to the end of the run, with nothing to save.
const std::string LEAVE = "q" + ENTER + "x" + ENTER;

// Makes a capture of n lines without game data. The extraction counts the end of the file as one
// line more, so 3 lines give (   4)  END OF FILE.
std::string junk_lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "nothing of the game here\n";
    return text;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives the permission bits with the file type masked off, ready to compare with 0600. stat
// follows a link and so reports on the target. A failure gives 0, which cannot pass for the
// expected mode.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The same save runs on a plain file and through a link. In both cases file is where the data
// really lies, so the checks of mode and backup are shared and only the link needs extra ones.
TEST(FileSafety, FirstSaveKeepsTheModeAndTheFileAndBacksUpBesideALinksTarget) {
    struct Case {
        const char* what;
        bool through_link;
    };
    const Case cases[] = {{"the file itself", false}, {"a link to the file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        const std::string real_dir = s.work.file("real");
        ASSERT_TRUE(make_directories(real_dir));
        const std::string file = c.through_link ? real_dir + "/GAME.DAT" : s.work.file("GAME.DAT");
        // Dead-end facts out of date: loading determines them, and the end of the run saves.
        Database image = fresh_image();
        image.sectors[0].flags &= uint16_t(~SF_DEAD_END);
        const std::vector<uint8_t> original = database_file_bytes(image);
        write_file_bytes(file, original);
        // Without rights for group or others this differs from the mode a new file usually gets,
        // so a save that did not carry the mode over would show.
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        if (c.through_link) {
            ASSERT_EQ(::symlink(file.c_str(), s.work.file("GAME.DAT").c_str()), 0);
        }
        // ENTER passes the start-up pause, x leaves the menu and y agrees to the save.
        s.run({"game"}, ENTER + "x" + ENTER + "y" + ENTER);
        std::string t = script::transcript();
        ASSERT_EQ(s.exit_code, 0) << t;
        ASSERT_TRUE(has(t,
                        "Renaming original data file for backup (.BAK)\r\nSaving data to disk.\r\n"
                        "Save complete.\r\n"))
            << t;
        EXPECT_EQ(mode_of(file), 0600u);
        // The backup must hold the bytes from before the run, without the dead-end facts set by
        // loading, and lie beside the link's target.
        EXPECT_EQ(read_file_bytes(with_extension(file, ".BAK")), original);
        if (c.through_link) {
            // Renaming a new file onto the link's own name would replace the link and leave its
            // target with the old data.
            EXPECT_TRUE(std::filesystem::is_symlink(s.work.file("GAME.DAT")));
            EXPECT_FALSE(std::filesystem::exists(s.work.file("GAME.BAK")));
        }
    }
}

TEST(FileSafety, ABackupThatIsAlreadyTheFileLeavesNoStrayName) {
    // A save stopped after its backup was made leaves NAME.BAK a link to NAME.DAT.
    TempDir dir;
    write_file_text(dir.file("NAME.DAT"), "data");
    ASSERT_EQ(::link(dir.file("NAME.DAT").c_str(), dir.file("NAME.BAK").c_str()), 0);
    // On POSIX systems rename does nothing when both names already lead to the same file, so a
    // temporary name moved onto the backup would stay behind. The listing below looks for such a
    // leftover.
    ASSERT_TRUE(backup_copy(dir.file("NAME.DAT"), dir.file("NAME.BAK")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NAME.BAK", "NAME.DAT"}));
    EXPECT_EQ(read_file_text(dir.file("NAME.BAK")), "data");
}

TEST(FileSafety, AFifoOrADeviceIsRefusedWithoutWaiting) {
    ProgramRun s;
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a plain open
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(s.work.file("PIPE.DAT").c_str(), 0600), 0);
    EXPECT_EQ(s.run({"pipe"}, ""), 3);
    EXPECT_TRUE(has(script::transcript(),
                    "** ERROR ** Unable to open the file for reading.\r\n"
                    "          : Not a regular file\r\n"))
        << script::transcript();

    ProgramRun capture;
    ASSERT_EQ(::mkfifo(capture.work.file("PIPE.TXT").c_str(), 0600), 0);
    // Here only the extraction is refused and the run goes on, so the script still has to leave
    // the menus.
    capture.run({"new"}, CREATE + "e" + ENTER + "pipe.txt" + ENTER + ENTER + LEAVE);
    std::string t = script::transcript();
    EXPECT_TRUE(has(t, "** ERROR ** Unable to open file.\r\n          : Not a regular file\r\n"))
        << t;

    ProgramRun zero;
    // /dev/zero opens at once but has no end and no line break, so reading it would go on forever.
    zero.run({"new"}, CREATE + "e" + ENTER + "/dev/zero" + ENTER + ENTER + LEAVE);
    t = script::transcript();
    EXPECT_TRUE(has(t, "** ERROR ** Unable to open file.\r\n          : Not a regular file\r\n"))
        << t;
}

TEST(FileSafety, AConfigurationFifoLeavesTheDefaults) {
    ProgramRun s;
    ASSERT_TRUE(make_directories(s.config.path() + "/orbiteer"));
    ASSERT_EQ(::mkfifo(s.config_file().c_str(), 0600), 0);
    s.run({"new"}, CREATE + LEAVE);
    // A configuration that cannot be read does not stop the program, unlike the database in the
    // test above, which ends the run with 3.
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(has(script::transcript(),
                    "** ERROR ** Unable to open the file for reading.\r\n"
                    "          : Not a regular file\r\n"
                    "Using default configuration information.\r\n"))
        << script::transcript();
}

TEST(FileSafety, AReportFileThatIsALinkIsNotWrittenThrough) {
    ProgramRun s;
    const std::string other = s.work.file("OTHER.TXT");
    write_file_text(other, "the user's own file\n");
    ASSERT_EQ(::symlink(other.c_str(), s.work.file("NEW.RPT").c_str()), 0);
    // The n answers the question whether to continue without the file, and the last x ends the
    // run.
    s.run({"new"},
          CREATE + "q" + ENTER + "*d" + ENTER + ENTER + "o" + ENTER + "n" + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(has(script::transcript(),
                    "** ERROR ** Unable to open file for writing.\r\n"
                    "          : Is a symbolic link\r\n"
                    "Continue without file? [Y/n] N\r\n"))
        << script::transcript();
    // The message alone would not show that the target was spared from being emptied on opening.
    EXPECT_EQ(read_file_text(other), "the user's own file\n");
}

TEST(FileSafety, EscStopsALongExtractionAndKeepsItsLog) {
    ProgramRun s;
    write_file_text(s.work.file("CAPTURE.TXT"), junk_lines(20000));
    s.run({"new"}, CREATE + "e" + ENTER + ENTER + ESC + ENTER + LEAVE);
    std::string t = script::transcript();
    EXPECT_EQ(s.exit_code, 0) << t;
    EXPECT_TRUE(has(t, "(4096)  Extraction stopped by ESC.\r\n")) << t;
    EXPECT_FALSE(has(t, "END OF FILE"));
    std::string log = read_file_text(s.work.file("NEW.LOG"));
    EXPECT_TRUE(has(log, "(4096)  Extraction stopped by ESC.\n")) << log;
}

TEST(FileSafety, OtherKeysTypedDuringAnExtractionAreLeftForThePrompts) {
    ProgramRun s;
    // 9000 lines run past the 4096 at which ESC is noticed in the test above. The ENTER waiting
    // there must be left alone: were it taken, the prompt after the extraction would use up the
    // first key of LEAVE and the rest would be one place off.
    write_file_text(s.work.file("CAPTURE.TXT"), junk_lines(9000));
    s.run({"new"}, CREATE + "e" + ENTER + ENTER + ENTER + LEAVE);
    std::string t = script::transcript();
    EXPECT_EQ(s.exit_code, 0) << t;
    EXPECT_TRUE(has(t, "(9001)  END OF FILE\r\n")) << t;
}

TEST(FileSafety, ALogThatIsTheCaptureOrALinkIsNotWritten) {
    ProgramRun same;
    const std::string capture = junk_lines(3);
    // The log takes the database's name, so for a database called new it is NEW.LOG, the same file
    // that is typed as the capture below.
    write_file_text(same.work.file("NEW.LOG"), capture);
    same.run({"new"}, CREATE + "e" + ENTER + "new.log" + ENTER + ENTER + LEAVE);
    std::string t = script::transcript();
    EXPECT_TRUE(has(t,
                    "** ERROR ** The log file is the capture file being read.\r\n"
                    "Continuing without log.\r\n"))
        << t;
    // The extraction still runs to its end without a log: three lines and the end of the file make
    // 4.
    EXPECT_TRUE(has(t, "(   4)  END OF FILE\r\n")) << t;
    EXPECT_EQ(read_file_text(same.work.file("NEW.LOG")), capture);

    ProgramRun linked;
    const std::string other = linked.work.file("OTHER.TXT");
    write_file_text(other, "the user's own file\n");
    ASSERT_EQ(::symlink(other.c_str(), linked.work.file("NEW.LOG").c_str()), 0);
    write_file_text(linked.work.file("CAPTURE.TXT"), capture);
    linked.run({"new"}, CREATE + "e" + ENTER + ENTER + ENTER + LEAVE);
    t = script::transcript();
    EXPECT_TRUE(has(t,
                    "** ERROR ** Unable to open log file for writing.\r\n"
                    "          : Is a symbolic link\r\n"
                    "Continuing without log."))
        << t;
    EXPECT_EQ(read_file_text(other), "the user's own file\n");
}

TEST(FileSafety, ControlCharactersReachTheLogAndReportFilesVisibly) {
    TempDir dir;
    fresh_run();
    // No whole program runs here, so the test itself has to set the paths that begin_log works
    // with.
    active_session().paths.database = dir.file("GAME.DAT");
    active_session().paths.log = dir.file("GAME.LOG");
    ASSERT_EQ(begin_log("Test", "CAPTURE.TXT"), 0);
    // The visible form is a caret and the character whose code differs by 64: 0x1b gives ^[, 0x07
    // gives ^G and 0x7f gives ^?. The tab stays as it is, and the carriage return before the line
    // feed does not reach the file.
    report_write("a\x1b[31mb\x07\tc\x7f\r\n");
    end_report(false);
    std::string log = read_file_text(active_session().paths.log);
    // The line feed in front requires the text to start on a line of its own, after what begin_log
    // wrote.
    EXPECT_TRUE(has(log, "\na^[[31mb^G\tc^?\n")) << log;
    // The screen got the text as it was: the console shows no control character raw.
    EXPECT_TRUE(has(script::transcript(), "a\x1b[31mb\x07\tc\x7f\r\n"));
}

}  // namespace
