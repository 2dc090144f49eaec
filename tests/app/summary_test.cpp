// The database summary, to the screen and into report files, through the whole program.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/fixed_clock.h"
#include "support/program_run.h"

namespace {

// Drives the whole program with scripted keystrokes and checks the database summary by exit code,
// console transcript and report files. Each test builds a database from nothing with CREATE, asks
// for the summary with "d" for the screen or "*d" for a file, and leaves with "x". The keys must
// match the questions one for one: an ENTER too many or too few would answer the wrong prompt.
// Files live in the work directory of the ProgramRun, so two runs of the same object see the same
// reports.
const std::string ENTER = "\r";
// A new database: create it, pass the pause and leave the Modify Database menu.
const std::string CREATE = "y" + ENTER + ENTER + "q" + ENTER;

// One text serves both outputs, so a layout change must hold for screen and file alike. Its
// leading blank line is part of the summary and parts it from the TIME line in a report.
const char* const NEW_SUMMARY =
    "\n"
    "Database: NEW.DAT\n"
    "\n"
    "===========================  SECTOR INFORMATION  ============================\n"
    "         Explored:  0                        Avoids:  0\n"
    "       Unexplored:  1000                   Fighters:  0 in 0 sectors\n"
    "            Notes:  0                         Mines:  0 in 0 sectors\n"
    "\n"
    "===========================  PORT   INFORMATION  ============================\n"
    "  Locations known:  1                      Stardock:  <unknown>\n"
    "   Unknown status:  0                       Class 0:  1, <unknown>, <unknown>\n"
    "           Busted:  0\n"
    "\n"
    "===========================  GAME   INFORMATION  ============================\n"
    "          Version:  0.00                    Planets:  2\n"
    "       Registered:  NO                     Citadels:  50%  (1)\n"
    "       Stats date:  <None available>\n"
    "\n"
    "===========================  SHIP   INFORMATION  ============================\n"
    "        Transwarp:  NO\n"
    "Twarp to toll ftr:  NO\n";

TEST(Summary, NewDatabaseOnTheScreen) {
    ProgramRun s;
    // After "d" the extra ENTER answers the pause, and only then does "x" reach the menu.
    s.run({"new"}, CREATE + "d" + ENTER + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find(NEW_SUMMARY), std::string::npos) << t;
    EXPECT_NE(t.find("Paused.  Press 'Enter' to return to the menu."), std::string::npos);
}

TEST(Summary, IntoNewAndAppendedReportFiles) {
    ProgramRun s;
    // The report header carries the time, so the clock is fixed: 14:05 must come out as 02:05 PM.
    test_clock::set(1993, 3, 15, 14, 5);
    // The first run writes the default report file, the second appends to it.
    s.run({"new"}, CREATE + "*d" + ENTER + ENTER + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    const std::string header =
        "DATABASE:  NEW.DAT\n"
        "  REPORT:  Database summary\n"
        "    TIME:  Mon Mar 15 1993 02:05 PM\n";
    std::string first = read_file_text(s.work.file("NEW.RPT"));
    // Equality, not a search: the pause prompt and other screen text must stay out of the file.
    EXPECT_EQ(first, header + NEW_SUMMARY);
    EXPECT_NE(script::transcript().find("\nREPORT:  Database summary\r\n"
                                        "\nEnter report filename: [NEW.RPT] "),
              std::string::npos);

    // The database has to be created again, but NEW.RPT is still there from the first run. That
    // brings up the extra question answered by "a"; the ENTER before it accepts the default name,
    // the one after it passes the pause.
    s.run({"new"}, CREATE + "*d" + ENTER + ENTER + "a" + ENTER + ENTER + "x" + ENTER);
    EXPECT_NE(script::transcript().find("File already exists.\r\n\nSelect one of the following:"
                                        "\r\n\n   (A)ppend to end of file\r\n"),
              std::string::npos);
    std::string both = read_file_text(s.work.file("NEW.RPT"));
    // The old text stays in front unchanged. The header repeats with the same time because the
    // clock stands still.
    EXPECT_EQ(both, first + "\n\n" + std::string(78, '=') + "\n\n\n" + header + NEW_SUMMARY);
}

TEST(Summary, ReservedExtensionsAreRefusedAndANameWithoutOneIsKept) {
    ProgramRun s;
    // Both refused names lead back to the filename question, so three names are typed for one
    // report. The mixed case of "Cfk" shows that the extension is compared without regard to case.
    s.run({"new"}, CREATE + "*d" + ENTER + "report.dat" + ENTER + "REPORT.Cfk" + ENTER + "myrep" +
                       ENTER + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find(
                  "\nThe .DAT extension is reserved for database files.\r\nReenter filename.\r\n"),
              std::string::npos);
    EXPECT_NE(t.find("\nThe .CFK extension is reserved for configuration backup files.\r\n"),
              std::string::npos);
    // The typed "myrep" ends up in capitals and gets no .RPT added.
    EXPECT_TRUE(file_exists(s.work.file("MYREP")));
    EXPECT_FALSE(file_exists(s.work.file("REPORT.DAT")));
    EXPECT_FALSE(file_exists(s.work.file("NEW.DAT")));
}

TEST(Summary, QuitAtTheFileQuestionShowsNothingAndDoesNotPause) {
    ProgramRun s;
    write_file_text(s.work.file("NEW.RPT"), "old\n");
    // No ENTER stands between "q" and "x", because quitting goes straight back to the menu.
    s.run({"new"}, CREATE + "*d" + ENTER + ENTER + "q" + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_EQ(t.find("SECTOR INFORMATION"), std::string::npos);
    EXPECT_EQ(t.find("return to the menu"), std::string::npos);
    // The old report is neither emptied nor added to: the file must not be opened for writing
    // before the choice is made.
    EXPECT_EQ(read_file_text(s.work.file("NEW.RPT")), "old\n");
}

TEST(Summary, UnwritableReportFileLeavesTheChoiceToGoOn) {
    ProgramRun s;
    // A directory cannot be opened for writing, not even by root.
    ASSERT_TRUE(make_directories(s.work.file("ADIR")));
    // "y" goes on without a file, so the summary comes to the screen and its pause needs the ENTER
    // before "x".
    s.run({"new"}, CREATE + "*d" + ENTER + "adir" + ENTER + "y" + ENTER + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find("** ERROR ** Unable to open file for writing.\r\n"
                     "          : Is a directory\r\n"
                     "Continue without file? [Y/n] Y\r\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("SECTOR INFORMATION"), std::string::npos);
}

TEST(Summary, FullDiskAtTheHeaderRunsOneErrorPath) {
    // This device opens normally but fails each write for lack of space, which reaches the write
    // error instead of the open error.
    if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ProgramRun s;
    // The device already exists, so "o" answers the existing-file question first. "n" then gives
    // up the summary, and no pause follows.
    s.run({"new"},
          CREATE + "*d" + ENTER + "/dev/full" + ENTER + "o" + ENTER + "n" + ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find("** ERROR ** Unable to write to file.\r\n"
                     "          : No space left on device\r\n"
                     "Continue without file? [Y/n] N\r\n"),
              std::string::npos)
        << t;
    // First and last match at the same place mean the question was asked exactly once. The check
    // above has already shown that it is there, so two failed searches cannot pass as equal.
    EXPECT_EQ(t.find("Continue without file?"), t.rfind("Continue without file?"));
    EXPECT_EQ(t.find("SECTOR INFORMATION"), std::string::npos);
}

}  // namespace
