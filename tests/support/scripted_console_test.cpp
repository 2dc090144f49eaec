// The virtual screen, the settable clock and the scratch directories the other tests stand on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"

namespace {

class ScriptedConsole : public ::testing::Test {
protected:
    // The virtual screen is shared by the whole process, so what one test wrote, coloured or
    // queued would otherwise reach the next.
    void SetUp() override { script::reset(); }
};

TEST_F(ScriptedConsole, CarriageReturnAndLineFeedMoveWithoutClearing) {
    con_write("ABCDEF\rxy");
    EXPECT_EQ(script::row_text(1), "xyCDEF");
    EXPECT_EQ(con_where_x(), 3);

    con_write("\n12");  // down one row, same column
    EXPECT_EQ(script::row_text(2), "  12");
    EXPECT_EQ(con_where_x(), 5);
    EXPECT_EQ(con_where_y(), 2);

    con_goto(1, 1);
    con_write("\r\n");  // passing over a row leaves it alone
    EXPECT_EQ(script::screen_text(), "xyCDEF\n  12");

    con_goto(3, 2);
    // From column 3 two backspaces reach column 1 and the third does nothing, so the star replaces
    // the blank there and the "12" in columns 3 and 4 stays.
    con_write("\b\b\b*");  // backspace stops at column 1
    EXPECT_EQ(script::row_text(2), "* 12");

    EXPECT_EQ(script::transcript(), "ABCDEF\rxy\n12\r\n\b\b\b*");
    EXPECT_EQ(script::transcript_plain(), "ABCDEFxy\n12\n\b\b\b*");
}

TEST_F(ScriptedConsole, ScrollingAtTheBottomRowCarriesTextAndColours) {
    for (int row = 1; row <= 25; ++row) {
        con_text_color(row % 16);
        con_printf("line %d", row);
        // No line break after the last line: it would scroll before the background is changed
        // below.
        if (row < 25) con_write("\r\n");
    }
    // Set just before the scroll, so only the row that comes in at the bottom is blue; rows that
    // move up keep their black cells.
    con_text_background(BLUE);
    con_write("\r\n");

    EXPECT_EQ(con_where_y(), 25);
    EXPECT_EQ(script::row_text(1), "line 2");
    EXPECT_EQ(script::color_at(1, 1), 2);
    EXPECT_EQ(script::row_text(24), "line 25");
    EXPECT_EQ(script::color_at(1, 24), 25 % 16);
    EXPECT_EQ(script::background_at(1, 24), BLACK);
    EXPECT_EQ(script::row_text(25), "");
    EXPECT_EQ(script::background_at(1, 25), BLUE);
    EXPECT_EQ(script::background_at(80, 25), BLUE);
    EXPECT_EQ(script::find("line 1"), (script::Position{1, 9}));  // in "line 10", now on row 9
}

TEST_F(ScriptedConsole, WritingInTheLastColumnWrapsToTheNextRow) {
    std::string full(80, 'a');
    con_write(full.c_str());
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 2);
    con_write("bc");
    EXPECT_EQ(script::row_text(1), full);
    EXPECT_EQ(script::row_text(2), "bc");

    // At the bottom right the wrap scrolls.
    con_goto(80, 25);
    // The character lands on row 25, then the wrap scrolls it to row 24. The same scroll takes
    // "bc" from row 2 to row 1.
    con_write("z");
    EXPECT_EQ(script::row_text(24), std::string(79, ' ') + "z");
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 25);
    EXPECT_EQ(script::row_text(1), "bc");
}

TEST_F(ScriptedConsole, ATestCanSetTheSize) {
    script::reset(40, 10);
    EXPECT_EQ(con_width(), 40);
    EXPECT_EQ(con_bottom_row(), 10);
    con_goto(99, 99);
    EXPECT_EQ(con_where_x(), 40);
    EXPECT_EQ(con_where_y(), 10);
    con_goto(-5, 0);
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 1);
    // On a 40-column screen the 41st character is the first on row 2. The cursor was clamped to
    // 1,1 just before, so the count starts at the corner.
    con_write(std::string(41, 'x').c_str());
    EXPECT_EQ(script::row_text(2), "x");
}

TEST_F(ScriptedConsole, ClearingUsesTheCurrentBackground) {
    con_write("first row\r\nsecond row");
    // Column 4 is the "s" of "first row": clearing starts at the cursor's own cell, so "fir"
    // remains and the cursor does not move.
    con_goto(4, 1);
    con_text_background(RED);
    con_clear_eol();
    EXPECT_EQ(script::screen_text(), "fir\nsecond row");
    EXPECT_EQ(con_where_x(), 4);
    EXPECT_EQ(script::background_at(3, 1), BLACK);
    EXPECT_EQ(script::background_at(4, 1), RED);
    EXPECT_EQ(script::background_at(80, 1), RED);
    EXPECT_EQ(script::background_at(1, 2), BLACK);

    con_text_background(GREEN);
    con_clear_screen();
    EXPECT_EQ(script::screen_text(), "");
    EXPECT_EQ(script::background_at(40, 13), GREEN);
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 1);
}

TEST_F(ScriptedConsole, KeysArriveAsTheirCodesAndAnEmptyQueueThrows) {
    // The literal is split because a hex escape takes in all hex digits that follow: "\x1ba" would
    // be read as one escape, not as ESC and "a".
    script::keys(
        "\n\r\b\x1b"
        "a \xc8");
    script::key(0);
    script::key(72);
    const int expected[] = {13, 13, 8, 27, 'a', ' ', 200, 0, 72};
    // Seven bytes from the text and two raw codes; the 0 and the 72 are separate entries.
    EXPECT_EQ(script::pending(), 9);
    for (int code : expected) {
        ASSERT_TRUE(con_key_waiting());
        EXPECT_EQ(con_read_key(), code);
    }
    EXPECT_FALSE(con_key_waiting());

    con_write("Your choice?");
    try {
        con_read_key();
        // FAIL records the failure and returns from the test; it throws nothing that the handler
        // below would catch.
        FAIL() << "reading past the script returned";
    } catch (const ScriptExhausted& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("exhausted"), std::string::npos) << message;
        EXPECT_NE(message.find("Your choice?"), std::string::npos) << message;
    }
}

TEST_F(ScriptedConsole, AUtf8SequenceTakesOneCell) {
    // Split again, as "4" is a hex digit and would join the escape. Five bytes fill four cells,
    // which leaves the cursor in column 5.
    con_write(
        "3 \xc2\xbb"
        "4");
    EXPECT_EQ(con_where_x(), 5);
    EXPECT_EQ(script::char_at(3, 1), "\xc2\xbb");
    EXPECT_EQ(script::char_at(4, 1), "4");
    EXPECT_EQ(script::find("\xc2\xbb"
                           "4"),
              (script::Position{3, 1}));
    EXPECT_EQ(script::find("\xbb"), (script::Position{0, 0}));  // not at the start of a cell
    con_write(
        "\xff"
        "x");  // a byte that starts no sequence still takes one cell
    // The cursor stood in column 5, and the stray byte and the "x" took one cell each.
    EXPECT_EQ(con_where_x(), 7);
}

TEST_F(ScriptedConsole, TheTranscriptKeepsTheTextOfEachColour) {
    con_write("Name? ");
    con_text_color(YELLOW);
    con_write("Kirk");
    con_text_color(LIGHTGRAY);
    con_write("\r\nShip? ");
    con_text_color(YELLOW);
    std::string long_text(1500, 'q');  // longer than any fixed buffer, still on screen
    con_printf("%s!", long_text.c_str());
    EXPECT_EQ(script::written_in(YELLOW), "Kirk" + long_text + "!");
    EXPECT_EQ(script::written_in(LIGHTGRAY), "Name? \r\nShip? ");
    // "Ship? ", 1500 letters and "!" make 6 + 1500 + 1 = 1507 cells. Rows 2 to 19 hold 18 * 80 =
    // 1440, so "!" is cell 67 of row 20 and the last "q" is in column 66.
    EXPECT_EQ(script::find("q!"), (script::Position{66, 20}));  // 1507 cells from row 2
    EXPECT_EQ(script::color_at(7, 1), YELLOW);
    EXPECT_EQ(script::color_at(6, 1), LIGHTGRAY);
}

TEST_F(ScriptedConsole, SettingsAreKept) {
    EXPECT_TRUE(script::cursor_visible());
    con_cursor_hidden();
    EXPECT_FALSE(script::cursor_visible());
    con_cursor_normal();
    EXPECT_TRUE(script::cursor_visible());
    con_set_direct_writes(true);
    EXPECT_TRUE(script::direct_writes());
    // The settings belong to the screen's state, so a reset also brings them back to their
    // defaults.
    script::reset();
    EXPECT_FALSE(script::direct_writes());
}

TEST(FixedClock, FillsWeekdayAndDayOfYearAndCarriesOver) {
    test_clock::reset();
    std::tm time = clock_local_time();
    EXPECT_EQ(time.tm_wday, 1);  // 1993-03-15 was a Monday
    EXPECT_EQ(time.tm_hour, 14);
    EXPECT_EQ(time.tm_min, 5);

    test_clock::set(1992, 2, 30, 23, 59);  // leap year: February 30 is March 1
    ClockDate today = clock_today();
    EXPECT_EQ(today.year, 1992);
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.day, 1);
    // Counted from 0: January's 31 days and February's 29 come before March 1, giving 60.
    EXPECT_EQ(clock_local_time().tm_yday, 60);
    EXPECT_EQ(clock_local_time().tm_wday, 0);  // a Sunday

    test_clock::set_today(2000, 12, 31);
    // The hour comes from the set() call above, as set_today() changes only the date. 2000 has 366
    // days, so its last day is number 365 from 0.
    EXPECT_EQ(clock_local_time().tm_hour, 23);
    EXPECT_EQ(clock_local_time().tm_yday, 365);
    // The clock's value outlives the test, so it is put back for those that run later in the same
    // process.
    test_clock::reset();
}

TEST(TempDirTest, HoldsFilesAndIsRemovedWithThem) {
    std::string path;
    {
        TempDir dir;
        // Copied to the outer string, since dir is gone when the path is checked after the block.
        path = dir.path();
        // A zero byte, 255 and a CR LF pair would show a helper that stops at a zero or translates
        // line ends.
        write_file_bytes(dir.file("A.DAT"), {0, 255, 13, 10});
        // A directory with a file inside it checks that the clean-up also removes nested contents.
        std::filesystem::create_directory(dir.file("sub"));
        write_file_text(dir.file("sub/b.txt"), "x\r\n");
        EXPECT_EQ(read_file_bytes(dir.file("A.DAT")), (std::vector<uint8_t>{0, 255, 13, 10}));
        EXPECT_EQ(read_file_text(dir.file("sub/b.txt")), "x\r\n");
        EXPECT_THROW(read_file_text(dir.file("missing")), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
