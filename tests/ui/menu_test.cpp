// The menus: the selection on small tables of our own, and the program's menu tree through
// the whole program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "session/session.h"
#include "support/program_run.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// ---- run_menu on tables of our own ----

std::string Log;  // what the commands saw: their key, "*" when screen().to_file was set
// The commands receive only the Session, so the tests steer them and read back what they saw
// through these file-level variables. SetUp restores them all.
AfterCommand Status = AfterCommand::Menu;  // what the probe command returns
std::string ReportPath;                    // where the report command opens a file, when set
std::string ScreenAtStart;                 // the screen as the probe command found it
bool ContinuousAtStart = false;

// Logs its run and, when ReportPath is set, returns with the report file still open, so that
// closing it falls to the menu.
AfterCommand report_command(Session&) {
    Log += screen().to_file ? "R*" : "R";
    if (!ReportPath.empty()) {
        screen().report_file = std::fopen(ReportPath.c_str(), "w");
        screen().file_is_log = false;
        std::fputs("line\n", screen().report_file);
    }
    return AfterCommand::Menu;
}

// No expected log contains "P*": a plain command must not run while star mode is on.
AfterCommand plain_command(Session&) {
    Log += screen().to_file ? "P*" : "P";
    return AfterCommand::Menu;
}

AfterCommand probe_command(Session&) {
    Log += "P";
    // The screen is captured before the command writes anything; after con_write below it would no
    // longer show what the menu left.
    ScreenAtStart = script::screen_text();
    ContinuousAtStart = screen().continuous;
    // Left set on purpose: the next run of this command records whether the menu cleared it in
    // between.
    screen().continuous = true;
    con_write("output\r\n");
    return Status;
}

// The leading '*' in the text is all that marks R as a report entry, the kind that may run after
// the star key. The entry with a blank key only makes an empty row, Q has no command and ends the
// menu, and the entry with key 0 ends the table.
const MenuEntry MIXED[] = {
    {'R', report_command, "* (R)eport"},
    {'P', plain_command, "  (P)lain"},
    {' ', nullptr, ""},
    {'Q', nullptr, "  (Q)uit"},
    {0, nullptr, nullptr},
};

// No entry here starts with '*', so the star key has nothing to apply to and is ignored.
const MenuEntry PLAIN[] = {
    {'P', plain_command, "  (P)lain"},
    {'Q', nullptr, "  (Q)uit"},
    {0, nullptr, nullptr},
};

const MenuEntry PROBE[] = {
    {'P', probe_command, "  (P)robe"},
    {'Q', nullptr, "  (Q)uit"},
    {0, nullptr, nullptr},
};

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_run();
        Log.clear();
        Status = AfterCommand::Menu;
        ReportPath.clear();
        // This value and the one below are the opposite of what the tests expect, so a probe
        // command that never ran cannot pass for one that did.
        ScreenAtStart = "?";
        ContinuousAtStart = true;
    }
    void TearDown() override { fresh_run(); }
    // Runs the menu; false (with a failure) when it waited for more keys than the script has.
    bool run(const MenuEntry* table) {
        try {
            // Quitting must not ask for a pause, hence the 0.
            EXPECT_EQ(pause_flag(run_menu(active_session(), "Test Menu:", table)), 0);
            return true;
        } catch (const ScriptExhausted& e) {
            // The message carries the screen as it was when the keys ran out. Catching it here
            // lets a table of cases go on with the next one.
            ADD_FAILURE() << e.what();
            return false;
        }
    }
};

TEST_F(Menu, PrintKeyLabel) {
    struct Case {
        const char* text;
        const char* shown;
        int cyan;
    };
    // The label is printed after three blanks, and cyan is the column of the letter after the
    // first '('. In "  E(x)it the program" that letter has offset 4, so its column is 4 + 3 + 1 =
    // 8. 0 means no letter is lit, as when nothing follows the '('.
    const Case cases[] = {
        {"  (M)odify Database", "     (M)odify Database", 7},
        {"* (D)atabase Summary", "   * (D)atabase Summary", 7},
        {"  E(x)it the program", "     E(x)it the program", 8},
        {"  ($) Configuration", "     ($) Configuration", 7},
        {"  (a) then (b)", "     (a) then (b)", 7},
        {"no key here", "   no key here", 0},
        {"ends in (", "   ends in (", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The framework calls SetUp once per test, so each case calls it again to get an empty
        // screen.
        SetUp();
        // A colour the label never uses is set first, so the check below shows that
        // print_key_label chooses its own.
        con_text_color(YELLOW);
        print_key_label(c.text);
        EXPECT_EQ(script::row_text(1), c.shown);
        // Three blanks plus the text, and one more because columns start at 1. The cursor stays on
        // the row, as no line end is written.
        EXPECT_EQ(con_where_x(), int(std::string(c.text).size()) + 4);
        for (int x = 1; x <= int(std::string(c.text).size()) + 3; ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(script::color_at(x, 1), x == c.cyan ? LIGHTCYAN : LIGHTGRAY);
        }
    }
}

TEST_F(Menu, Selection) {
    struct Case {
        const char* what;
        const MenuEntry* table;
        uint8_t hot_keys;
        const char* keys;
        const char* log;
    };
    // With hot keys a key acts at once; without them it is shown and waits for Enter, and further
    // keys are ignored until Backspace takes it back. Star mode lasts for one command: in "*rq"
    // the q already works again, while in "*q\bq" the first q is ignored and only the one after
    // Backspace quits.
    const Case cases[] = {
        {"hot keys: a lower-case key", MIXED, 1, "rpq", "RP"},
        {"hot keys: star and a report key", MIXED, 1, "*rq", "R*"},
        {"hot keys: after star a plain key is ignored", MIXED, 1, "*prq", "R*"},
        {"hot keys: Backspace leaves star mode", MIXED, 1, "*\bpq", "P"},
        {"hot keys: after star Quit needs Backspace first", MIXED, 1, "*q\bq", ""},
        {"hot keys: unknown keys and Enter are ignored", MIXED, 1, "x\r\b q", ""},
        {"hot keys: star does nothing without report entries", PLAIN, 1, "*pq", "P"},
        {"Enter confirms", MIXED, 0, "r\rq\r", "R"},
        {"Backspace takes the key back", MIXED, 0, "r\bp\rq\r", "P"},
        {"a second key waits for Enter", MIXED, 0, "rp\rq\r", "R"},
        {"one Backspace keeps star mode", MIXED, 0, "*r\br\rq\r", "R*"},
        {"a second Backspace takes back the star", MIXED, 0, "*r\b\bp\rq\r", "P"},
        {"star is never the choice", MIXED, 0, "*\r\rr\rq\r", "R*"},
        {"Enter at the prompt does nothing", MIXED, 0, "\rq\r", ""},
        {"the Quit key can be taken back", MIXED, 0, "q\bp\rq\r", "P"},
        {"star and Backspaces before Quit", MIXED, 0, "*r\b\bq\r", ""},
        {"star does nothing without report entries", PLAIN, 0, "*p\rq\r", "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        active_session().config.block.hot_keys = c.hot_keys;
        // Both codes come before every script and match no entry, so they must change neither the
        // log nor the prompt.
        script::key(0);     // an arrow
        script::key(0xD1);  // a byte above 127
        script::keys(c.keys);
        // The failure is already recorded by run, and the checks below would only add misleading
        // ones.
        if (!run(c.table)) continue;
        EXPECT_EQ(Log, c.log);
        // Leftover keys would mean that the menu ended earlier than the script intended.
        EXPECT_EQ(script::pending(), 0);
        EXPECT_FALSE(screen().to_file);
        // The menu is still on the screen with only the final choice shown.
        script::Position at = script::find("Your selection? ");
        // Keys that were taken back must also be gone from the screen. The prompt is 16 characters
        // long, so the choice is in column 17.
        EXPECT_EQ(script::row_text(at.y), "Your selection? Q");
        EXPECT_EQ(script::color_at(17, at.y), YELLOW);
    }
}

TEST_F(Menu, CommandsRunOnAClearedScreenAndPauseWhenTheyAsk) {
    struct Case {
        uint16_t status;
        bool pauses;
    };
    const Case cases[] = {{0, false}, {1, true}, {0xFFFF, true}};
    const std::string pause = "\r\nPaused.  Press 'Enter' to return to the menu.\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SetUp();
        active_session().config.block.hot_keys = 1;
        // Every non-zero status becomes Pause, so the second and third cases expect the same
        // behaviour.
        Status = c.status ? AfterCommand::Pause : AfterCommand::Menu;
        // Hot keys are on, so the Enter after each p only answers the pause.
        script::keys(c.pauses ? "p\rp\rq" : "ppq");
        if (!run(PROBE)) continue;
        EXPECT_EQ(Log, "PP");
        // An empty text means that the menu was cleared away before the command started.
        EXPECT_EQ(ScreenAtStart, "");
        EXPECT_FALSE(ContinuousAtStart);  // cleared again before the second run
        std::string t = script::transcript();
        size_t first = t.find("output\r\n");
        ASSERT_NE(first, std::string::npos);
        // "output\r\n" is 8 characters long, so this looks right behind it: the pause must follow
        // the command's output with nothing in between.
        EXPECT_EQ(t.compare(first + 8, pause.size(), pause) == 0, c.pauses) << t;
        EXPECT_EQ(t.find("Paused.") != std::string::npos, c.pauses);
        // Quit runs nothing: no clear, no pause; the menu stays as it was.
        EXPECT_EQ(t.substr(t.size() - 20), "\nYour selection? Q\r\n");
        EXPECT_EQ(script::row_text(3), "Test Menu:");
    }
}

TEST_F(Menu, AReportFileLeftOpenIsMarkedPartial) {
    TempDir dir;
    // Set after SetUp, which clears it; this is what makes report_command open a file.
    ReportPath = dir.file("REPORT.RPT");
    active_session().config.block.hot_keys = 1;
    script::keys("*rq");
    ASSERT_TRUE(run(MIXED));
    EXPECT_EQ(Log, "R*");
    // The menu has closed the file and dropped the pointer, so a later command cannot write to it.
    EXPECT_EQ(screen().report_file, nullptr);
    EXPECT_EQ(read_file_text(ReportPath), "line\n\nPartial report.\n");
}

// ---- the menu tree through the whole program ----

const std::string ENTER = "\r";

// A loaded database, so the top-level menu comes at once.
void write_database(const ProgramRun& s) {
    // The tests name the database "mine", and the program finds it as MINE.DAT, so it has to be
    // written before run is called.
    write_file_bytes(s.work.file("MINE.DAT"), database_file_bytes(fresh_image()));
}

TEST(MenuTree, TopLevelScreen) {
    ProgramRun s;
    write_database(s);
    s.run({"mine"}, ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(script::screen_text(),
              "                    Orbiteer v1.10\n"
              "\n"
              "Top Level Menu:\n"
              "\n"
              "     (M)odify Database\n"
              "   * (D)atabase Summary\n"
              "\n"
              "     (N)otes\n"
              "     (P)ort Reports\n"
              "     (S)ector Reports\n"
              "     (R)oute Reports\n"
              "     (C)ustom Reports\n"
              "     (G)raphic Displays\n"
              "\n"
              "     ($) Configuration\n"
              "     E(x)it the program\n"
              "\n"
              "Your selection? X");
    // The heading is 20 blanks and 14 characters, and the blanks carry its colour too.
    for (int x = 1; x <= 34; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(script::color_at(x, 1), LIGHTGREEN);
    }
    EXPECT_EQ(script::color_at(1, 3), LIGHTRED);
    EXPECT_EQ(script::color_at(15, 3), LIGHTRED);
    // One light cyan letter on each entry row, the rest light grey.
    for (int row = 5; row <= 16; ++row) {
        SCOPED_TRACE(row);
        std::string text = script::row_text(row);
        // One step from the '(' to its letter and one because columns start at 1: in "
        // (M)odify Database" the '(' has offset 5, so the column is 7. An empty row gives 0, which
        // no column matches.
        int cyan = text.empty() ? 0 : int(text.find('(')) + 2;
        for (int x = 1; x <= int(text.size()); ++x)
            EXPECT_EQ(script::color_at(x, row), x == cyan ? LIGHTCYAN : LIGHTGRAY) << x;
    }
    EXPECT_EQ(script::color_at(17, 18), YELLOW);
}

TEST(MenuTree, SubmenusOpenAndQuitReturnsWithoutAPause) {
    struct Case {
        const char* what;
        const char* keys;
        const char* title;
    };
    const Case cases[] = {
        {"M", "m", "Modify Database Menu:"},        {"N", "n", "Notes Menu:"},
        {"D, Backspace, N", "d\bn", "Notes Menu:"}, {"P", "P", "Port Reports Menu:"},
        {"S", "s", "Sector Reports Menu:"},         {"R", "r", "Route Reports Menu:"},
        {"C", "c", "Custom Reports Menu:"},         {"G", "g", "Graphic Displays Menu:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_database(s);
        // The case's keys and Enter open the submenu, q and Enter leave it, and x and Enter end
        // the program from the top level.
        s.run({"mine"}, ENTER + c.keys + ENTER + "q" + ENTER + "x" + ENTER);
        EXPECT_EQ(s.exit_code, 0);
        std::string t = script::transcript();
        size_t top = t.find("Top Level Menu:");
        size_t sub = t.find(c.title);
        EXPECT_LT(top, sub);
        // The top menu must be drawn again after the submenu. This also catches a missing title:
        // sub is then npos, and a search from there finds nothing.
        EXPECT_NE(t.find("Top Level Menu:", sub), std::string::npos);
        EXPECT_EQ(t.find("Paused.  Press 'Enter' to return"), std::string::npos);
    }
}

TEST(MenuTree, StarIsIgnoredInModifyDatabaseAndAReportPausesBeforeTheMenu) {
    ProgramRun s;
    // A new database: the Modify Database menu comes first. Its avoid list is left at the
    // sector prompt; then the database summary, which pauses before the menu comes back.
    s.run({"fresh"}, "y" + ENTER + ENTER + "*a" + ENTER + "0" + ENTER + "q" + ENTER + "d" + ENTER +
                         ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    // The star typed before the a leaves no trace: the prompt shows A alone and the avoid list
    // comes up on the screen.
    EXPECT_NE(t.find("\nYour selection? A\r\n\nCurrent avoids:\r\n"), std::string::npos) << t;
    size_t summary = t.find("\nYour selection? D\r\n");
    ASSERT_NE(summary, std::string::npos) << t;
    // Searching from the summary's own prompt ensures that the pause found belongs to the summary
    // and not to something earlier.
    EXPECT_NE(t.find("\r\nPaused.  Press 'Enter' to return to the menu.\r\n", summary),
              std::string::npos)
        << t;
    EXPECT_LT(t.find("Modify Database Menu:"), t.find("Top Level Menu:"));
}

TEST(MenuTree, HotKeysFromTheConfiguration) {
    ProgramRun s;
    write_database(s);
    // The directory comes first, because write_file_bytes throws when the file cannot be created.
    std::filesystem::create_directories(s.config.path() + "/orbiteer");
    std::vector<uint8_t> block(256, 0);
    block = patched(block, 0, {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R', 'C', 'U', 'S', 0});
    block = patched(block, 12, f32le(1.1f));
    // The only setting in the block that is not zero; with it the menus take keys without Enter.
    block[79] = 1;
    write_file_bytes(s.config_file(), block);
    // The keys take effect as pressed: no Enter after D or X; Enter answers the pause.
    s.run({"mine"}, ENTER + "d" + ENTER + "x");
    EXPECT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    size_t summary = t.find("\nYour selection? D\r\n");
    ASSERT_NE(summary, std::string::npos) << t;
    EXPECT_NE(t.find("===========================  ", summary), std::string::npos) << t;
    // Searched from the summary onwards, so the X must have been taken by the menu that came back
    // after the pause.
    EXPECT_NE(t.find("\nYour selection? X\r\n", summary), std::string::npos) << t;
}

}  // namespace
