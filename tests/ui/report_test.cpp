// Report output: paging, report files that fail, partial reports, and the log file.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "support/file_limit.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// A std::string and not a literal, so that "y" + ENTER joins the two; two literals can't be added.
const std::string ENTER = "\r";

// Database and log are named in a directory of the test's own, and GAME.RPT appears beside them.
// The member dir is destroyed after TearDown(), so its files still exist while fresh_run() resets
// the run.
class Report : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        fresh_run();
        active_session().paths.database = dir.file("GAME.DAT");
        active_session().paths.log = dir.file("GAME.LOG");
    }
    void TearDown() override { fresh_run(); }
};

TEST_F(Report, PagingAsksMoreWhenThePageIsFull) {
    screen().lines_on_page = 20;
    EXPECT_EQ(page_break(3 + 2), PageBreak::None);  // 25 - 3 - 2 = 20: still room
    EXPECT_EQ(script::pending(), 0);
    // One line more than the 20 that leave room, so the question comes. After a yes the count
    // restarts at 0, which is why the calls further down set it again.
    screen().lines_on_page = 21;
    script::keys("y" + ENTER);
    EXPECT_EQ(page_break(3 + 2), PageBreak::NewPage);
    EXPECT_EQ(screen().lines_on_page, 0);
    EXPECT_NE(script::transcript().find("More? [Y/n/c] Y\r\n"), std::string::npos);
    screen().lines_on_page = 21;
    script::keys("n" + ENTER);
    EXPECT_EQ(page_break(3 + 2), PageBreak::Stop);
    screen().lines_on_page = 21;
    script::keys("c" + ENTER);
    EXPECT_EQ(page_break(3 + 2), PageBreak::NewPage);
    EXPECT_TRUE(screen().continuous);
    screen().lines_on_page = 99;
    EXPECT_EQ(page_break(3 + 2), PageBreak::None);  // runs on without asking
}

TEST_F(Report, ShortTerminalPagesAtEveryEntryInsteadOfNever) {
    screen().rows = 3;
    screen().lines_on_page = 0;
    script::keys("y" + ENTER);
    // 3 rows less 6 lines is -3. The comparison has to be signed: as an unsigned number the limit
    // would be huge and 0 lines would not reach it.
    EXPECT_EQ(page_break(4 + 2), PageBreak::NewPage);
    EXPECT_NE(script::transcript().find("More?"), std::string::npos);
}

// A report longer than a screen, stopped at "More?", through the menu.
AfterCommand long_report(Session&) {
    if (begin_report("Long", 42)) return AfterCommand::Menu;
    for (int i = 1; i <= 60; ++i) {
        if (page_break(1 + 2) == PageBreak::Stop) return AfterCommand::Menu;
        char line[32];
        std::snprintf(line, sizeof line, "line %d\r\n", i);
        if (report_write(line)) return AfterCommand::Menu;
        ++screen().lines_on_page;
    }
    end_report(false);
    return AfterCommand::Pause;
}

// The entry with a zero key ends the table; the one with a null command leaves the menu.
const MenuEntry TEST_MENU[] = {
    {'L', long_report, "* (L)ong report"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

TEST_F(Report, ReportStoppedAtMoreIsMarkedPartial) {
    // The '*' before the letter asks for a file as well and the second Enter accepts its default
    // name; 'n' answers "More?" and 'q' leaves the menu.
    script::keys("*l" + ENTER + ENTER + "n" + ENTER + "q" + ENTER);
    run_menu(active_session(), "Test Menu:", TEST_MENU);
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_NE(file.find("  SECTOR:  42\n"), std::string::npos);
    EXPECT_NE(file.find("line 23\n"), std::string::npos);
    EXPECT_EQ(file.find("line 24\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 17), "\nPartial report.\n");
    EXPECT_EQ(file.find('\r'), std::string::npos);
    // Stopped reports return to the menu without a pause.
    EXPECT_EQ(script::transcript().find("return to the menu"), std::string::npos);
}

TEST_F(Report, FailedLineWriteLetsTheReportGoOnWithoutTheFile) {
    // 'y' goes on without the file, 'c' at the next "More?" lets the rest run through, the lone
    // Enter ends the pause, and 'q' leaves the menu.
    script::keys("*l" + ENTER + ENTER + "y" + ENTER + "c" + ENTER + ENTER + "q" + ENTER);
    {
        FileSizeLimit limit(150);  // the header fits, the lines soon do not
        run_menu(active_session(), "Test Menu:", TEST_MENU);
    }
    std::string t = script::transcript();
    EXPECT_NE(t.find("\r\n** ERROR ** Unable to write to file.\r\n"
                     "          : File too large\r\n"
                     "Continue without file? [Y/n] Y\r\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("line 60\r\n"), std::string::npos);  // the screen got the whole report
    // First and last occurrence are the same, so the question came once and the later lines did
    // not ask again.
    EXPECT_EQ(t.find("Continue without file?"), t.rfind("Continue without file?"));
    EXPECT_EQ(screen().report_file, nullptr);
}

TEST_F(Report, SecondBeginClosesTheFirstFile) {
    screen().to_file = true;
    script::keys(ENTER);
    ASSERT_EQ(begin_report("One", 0), 0);
    ASSERT_NE(screen().report_file, nullptr);
    script::keys(ENTER + ENTER + "o" + ENTER);  // the pause, the default name, overwrite
    ASSERT_EQ(begin_report("Two", 0), 0);
    EXPECT_NE(script::transcript().find(
                  "** ERROR ** Internal file buffer in use.  Notify author.\r\n"
                  "            Closing file.\r\n"),
              std::string::npos);
    end_report(false);
    EXPECT_NE(read_file_text(dir.file("GAME.RPT")).find("REPORT:  Two"), std::string::npos);
}

std::string log_text(TempDir& dir) { return read_file_text(dir.file("GAME.LOG")); }

TEST_F(Report, LogOverwritesAtTheFirstOpeningOnlyAndAppendsInAppendMode) {
    const std::string sep = "\n\n" + std::string(78, '=') + "\n\n\n";
    struct Case {
        const char* what;
        uint8_t append;
        bool keeps_old;
    };
    const Case cases[] = {{"overwrite", 0, false}, {"append", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undo what the previous row left. With log_opened false the next begin_log() counts as
        // the first of the run, the one opening that may overwrite.
        close_report_file();
        screen().log_opened = false;
        screen().to_file = false;
        active_session().config.block.log_append = c.append;
        write_file_text(dir.file("GAME.LOG"), "old run\n");
        EXPECT_EQ(begin_log("Extract", "CAPTURE.TXT"), 0);
        report_write("(   1) first\r\n");
        end_report(true);  // a log is never marked partial
        // The second opening appends in both modes, so the first log must still be there.
        EXPECT_EQ(begin_log("Extract", "SECOND.TXT"), 0);
        end_report(false);
        std::string text = log_text(dir);
        std::string header = sep + "DATABASE:  " + active_session().paths.database +
                             "\nFUNCTION:  Extract\n"
                             "    FILE:  CAPTURE.TXT\n    TIME:  ";
        // rfind() with position 0 can match at the very start alone, so this asks whether the text
        // begins with the header, or with the old run and then the header.
        EXPECT_EQ(text.rfind(c.keeps_old ? "old run\n" + header : header, 0), 0u) << text;
        EXPECT_NE(text.find("(   1) first\n" + sep), std::string::npos);
        EXPECT_NE(text.find("    FILE:  SECOND.TXT\n"), std::string::npos);
        EXPECT_EQ(text.find("Partial"), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

TEST_F(Report, LogThatCannotBeOpenedOrWrittenIsLeftOut) {
    active_session().paths.log = dir.file("missing/GAME.LOG");
    screen().lines_on_page = 0;
    EXPECT_EQ(begin_log("Extract", "CAPTURE.TXT"), 0);
    EXPECT_EQ(script::transcript(),
              "** ERROR ** Unable to open log file for writing.\r\n"
              "          : No such file or directory\r\n"
              "Continuing without log.\r\n");
    // The three message lines count toward the page like report lines.
    EXPECT_EQ(screen().lines_on_page, 3);
    EXPECT_EQ(screen().report_file, nullptr);
    EXPECT_EQ(report_write("still on the screen\r\n"), 0);

    // A full disk: the old log stays as it was, not emptied or torn.
    active_session().paths.log = dir.file("GAME.LOG");
    write_file_text(active_session().paths.log, "old run\n");
    script::reset();
    {
        FileSizeLimit limit(700);
        ASSERT_EQ(begin_log("Extract", "CAPTURE.TXT"), 0);
        std::string line(100, 'x');
        int result = 0;
        // 20 lines of 100 characters are far beyond 700 bytes, so a write must fail; the loop ends
        // once the file is dropped. The OR keeps a non-zero result of an earlier line.
        for (int i = 0; i < 20 && screen().report_file; ++i) result |= report_write(line + "\r\n");
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(screen().report_file, nullptr);
    EXPECT_NE(script::transcript().find(
                  "\r\n** ERROR ** Unable to write to log file.\r\n"
                  "          : File too large\r\nContinuing without log.\r\n"),
              std::string::npos)
        << script::transcript();
    // The header and the lines accepted before the failure must not show either.
    EXPECT_EQ(log_text(dir), "old run\n");
}

TEST_F(Report, TimeInTheHeaderFormat) {
    // The settable clock starts on a Monday afternoon.
    EXPECT_EQ(report_time_text(), "Mon Mar 15 1993 02:05 PM");
}

}  // namespace
