// The keyboard prompts, called directly on the scripted console.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "platform/console.h"
#include "session/session.h"
#include "support/fixed_clock.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// The table tests call SetUp() again before every row: fresh_run() blanks the scripted screen and
// drops unread keys, so rows and columns count from 1 again and a key left over by one row can't
// answer the next one's prompt.
class Prompts : public ::testing::Test {
protected:
    void SetUp() override { fresh_run(); }
    void TearDown() override { fresh_run(); }
};

// Keys that no prompt admits: an arrow (no character), a byte above 127, ESC, Tab.
void junk_keys() {
    script::key(0);
    script::key(0xE9);
    script::key(KEY_CODE_ESC);
    script::key('\t');
}

TEST_F(Prompts, AskNumber) {
    struct Case {
        const char* what;
        const char* keys;
        uint16_t minimum, maximum, dflt;
        uint16_t result;
        const char* screen;
    };
    // 65536 cut to 16 bits would be 0 and 99999 would be 34463, both within 0 to 65535, so that
    // row tells a wider sum from a wrapped one. In "123456" the sixth digit is dropped and 12345
    // is returned; in "12345\b6" the Backspace makes room again and gives 12346.
    const Case cases[] = {
        {"Enter alone gives the default and prints it", "\r", 0, 1000, 0, 0, "N [0]: 0"},
        {"the default is not checked against the bounds", "\r", 1, 10, 50, 50, "N [50]: 50"},
        {"a number within the bounds", "1000\r", 0, 1000, 0, 1000, "N [0]: 1000"},
        {"above the maximum asks again", "1001\r7\r", 0, 1000, 0, 7,
         "N [0]: 1001\nMaximum value is 1000.  Reenter.\nN [0]: 7"},
        {"below the minimum asks again", "3\r\r", 5, 9, 6, 6,
         "N [6]: 3\nMinimum value is 5.  Reenter.\nN [6]: 6"},
        {"five digits above 16 bits never wrap", "65536\r99999\r65535\r", 0, 65535, 0, 65535,
         "N [0]: 65536\nMaximum value is 65535.  Reenter.\n"
         "N [0]: 99999\nMaximum value is 65535.  Reenter.\nN [0]: 65535"},
        {"70000 with a small maximum", "70000\r0\r", 0, 1000, 0, 0,
         "N [0]: 70000\nMaximum value is 1000.  Reenter.\nN [0]: 0"},
        {"Backspace at the first position is ignored", "\b\b12\r", 0, 1000, 0, 12, "N [0]: 12"},
        {"Backspace takes back the last digit", "12\b3\r", 0, 1000, 0, 13, "N [0]: 13"},
        {"Backspace back to the start, then Enter gives the default", "4\b\b\r", 0, 1000, 9, 9,
         "N [9]: 9"},
        {"no sixth digit", "123456\r", 0, 65535, 0, 12345, "N [0]: 12345"},
        {"Backspace after five digits", "12345\b6\r", 0, 65535, 0, 12346, "N [0]: 12346"},
        {"leading zeros", "007\r", 0, 1000, 0, 7, "N [0]: 007"},
        {"letters are ignored", "a1b\r", 0, 1000, 0, 1, "N [0]: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        junk_keys();
        script::keys(c.keys);
        EXPECT_EQ(ask_number("N", c.minimum, c.maximum, c.dflt), c.result);
        EXPECT_EQ(script::screen_text(), c.screen);
        // All keys must be consumed, which also shows that a refused number led to a second
        // reading and not to an early return.
        EXPECT_EQ(script::pending(), 0);
    }
}

TEST_F(Prompts, AskNumberEchoesInYellowAndLeavesLightGrey) {
    // One script serves both calls: the first takes 12 and its Enter, the second gets the lone
    // Enter and returns the default 5. "N [5]: " is seven columns wide, so both answers begin at
    // column 8.
    script::keys("12\r\r");
    ask_number("N", 0, 1000, 5);
    ask_number("N", 0, 1000, 5);
    EXPECT_EQ(script::color_at(1, 1), LIGHTGRAY);  // the question
    EXPECT_EQ(script::color_at(8, 1), YELLOW);     // "12"
    EXPECT_EQ(script::color_at(9, 1), YELLOW);
    EXPECT_EQ(script::color_at(8, 2), YELLOW);  // the default printed for Enter
    con_write("x");
    EXPECT_EQ(script::color_at(1, 3), LIGHTGRAY);
}

TEST_F(Prompts, BackspaceTakesBackAnEchoThatWrapped) {
    // The question fills 79 columns: the first digit lands in the last column and the cursor
    // wraps to the next row.
    const std::string message(73, 'm');
    // '1' goes to column 80 of row 1 and '2' to column 1 of row 2. The two Backspaces have to
    // erase across that row boundary, so that '5' ends in column 80 and row 2 is blank again.
    script::keys("12\b\b5\r");
    EXPECT_EQ(ask_number(message, 0, 1000, 0), 5);
    EXPECT_EQ(script::screen_text(), message + " [0]: 5") << script::dump();
}

TEST_F(Prompts, SectorPrompts) {
    struct Case {
        const char* what;
        std::function<uint16_t()> ask;
        const char* text;
    };
    const Case cases[] = {
        {"sector", ask_sector, "Enter sector number or 0 to abort [0]: "},
        {"start", ask_start_sector, "Enter starting sector or 0 to abort [0]: "},
        {"destination", ask_dest_sector, "Enter destination sector or 0 to abort [0]: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // 1001 is refused and 1000 taken, which pins the upper bound of these prompts to exactly
        // 1000.
        script::keys("1001\r1000\r");
        EXPECT_EQ(c.ask(), 1000);
        std::string text = c.text;
        EXPECT_EQ(script::transcript(),
                  text + "1001\r\nMaximum value is 1000.  Reenter.\r\n" + text + "1000\r\n");
    }
}

TEST_F(Prompts, AskYesAndAskNo) {
    struct Case {
        const char* what;
        bool (*ask)(const std::string&);
        // A byte and not a bool: 0 waits for Enter after the letter, while 1 and 2 both answer at
        // the first key.
        uint8_t hot_keys;
        const char* keys;
        bool result;
        const char* screen;
    };
    // Without hot keys the first letter of "yn\r" stands and 'n' is ignored until Enter; a
    // Backspace frees the place again, as in "N\bY\r". The echo is the upper-case letter chosen,
    // even when Enter took the default.
    const Case cases[] = {
        {"N, Backspace, Y, Enter", ask_yes, 0, "N\bY\r", true, "Go? [Y/n] Y"},
        {"Enter takes the default Y", ask_yes, 0, "\r", true, "Go? [Y/n] Y"},
        {"Enter takes the default N", ask_no, 0, "\r", false, "Go? [y/N] N"},
        {"a second key waits for Enter", ask_no, 0, "yn\r", true, "Go? [y/N] Y"},
        {"lower case echoes upper case", ask_yes, 0, "n\r", false, "Go? [Y/n] N"},
        {"hot keys: N at once", ask_yes, 1, "N", false, "Go? [Y/n] N"},
        {"hot keys: Enter at once", ask_no, 1, "\r", false, "Go? [y/N] N"},
        {"hot keys: y at once", ask_no, 1, "y", true, "Go? [y/N] Y"},
        {"hot keys byte other than 1 counts as on", ask_no, 2, "y", true, "Go? [y/N] Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        active_session().config.block.hot_keys = c.hot_keys;
        junk_keys();
        script::keys(c.keys);
        script::keys("q");  // left over: the prompt must not wait for more
        EXPECT_EQ(c.ask("Go?"), c.result);
        EXPECT_EQ(script::screen_text(), c.screen);
        // Just the 'q' may remain. None left would mean that the prompt read past its answer, two
        // or more that it stopped before its own Enter.
        EXPECT_EQ(script::pending(), 1);
        EXPECT_EQ(script::color_at(11, 1), YELLOW);
    }
}

TEST_F(Prompts, AskChoiceBrackets) {
    struct Case {
        const char* keys;
        char dflt;
        const char* shown;
        // Column of the default's letter, counted from 1; 0 stands for no default and matches no
        // column.
        int default_column;
    };
    // The letters stand at columns 4, 6, 8 and so on, after "Q [" and with a slash between them.
    // The prompt sets the case itself: "abc" with 'c' is shown as "a/b/C", "YNC" with 'Y' as
    // "Y/n/c".
    const Case cases[] = {
        {"YN", 'N', "Q [y/N] ", 6},    {"YNC", 'Y', "Q [Y/n/c] ", 4},
        {"ABC", 'B', "Q [a/B/c] ", 6}, {"aonq", 0, "Q [a/o/n/q] ", 0},
        {"abc", 'c', "Q [a/b/C] ", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        script::keys(c.dflt ? "\r" : "a\r");
        char chosen = ask_choice("Q", c.keys, c.dflt);
        EXPECT_EQ(chosen, c.dflt ? char(std::toupper(c.dflt)) : 'A');
        std::string shown = c.shown;
        EXPECT_EQ(script::row_text(1), shown + chosen);
        // Every column of the question is checked, brackets and slashes too, so that the highlight
        // covers the default's letter and nothing beside it.
        for (int x = 1; x <= int(shown.size()); ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(script::color_at(x, 1), x == c.default_column ? LIGHTCYAN : LIGHTGRAY);
        }
        EXPECT_EQ(script::color_at(int(shown.size()) + 1, 1), YELLOW);
    }
}

TEST_F(Prompts, ChoiceWithoutDefaultIgnoresEnter) {
    for (uint8_t hot : {0, 1}) {
        SCOPED_TRACE(int(hot));
        SetUp();
        active_session().config.block.hot_keys = hot;
        // With hot keys 'b' ends the prompt, so no Enter follows it in that script; otherwise one
        // must. The two leading Enters have to pass without an answer in both modes.
        script::keys(hot ? "\r\rb" : "\r\rb\r");
        EXPECT_EQ(read_choice("AB", 0), 'B');
        EXPECT_EQ(script::screen_text(), "B");
        EXPECT_EQ(script::pending(), 0);
    }
}

TEST_F(Prompts, AskMore) {
    struct Case {
        const char* keys;
        bool result;
        bool continuous;
    };
    // 'c' counts as a yes that also sets screen().continuous, the flag that makes page_break()
    // stop asking.
    const Case cases[] = {{"\r", true, false},
                          {"y", true, false},
                          {"c", true, true},
                          {"n", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        active_session().config.block.hot_keys = 1;
        script::keys(c.keys);
        EXPECT_EQ(ask_more(), c.result);
        EXPECT_EQ(screen().continuous, c.continuous);
        EXPECT_EQ(script::row_text(1).substr(0, 14), "More? [Y/n/c] ");
    }
}

TEST_F(Prompts, AskDatePositions) {
    struct Case {
        const char* what;
        int year, month, day;  // today
        const char* keys;
        int result_month, result_day, result_year;
        const char* echoed;
    };
    // A key that can't continue a valid date is dropped. In the first row '2' can't start a month,
    // the second '0' would make month 00, and '5' stands where '/' must; after "04/3" the '1' is
    // dropped since April has 30 days. "02/3298" drops '3' and takes '2'; then 1993 refuses '9'
    // and takes '8' for 28, while 1992 takes the '9' for 29 and drops the '8'.
    const Case cases[] = {
        {"month tens 0 or 1, units follow the tens, only '/' third", 1993, 3, 15,
         "\b2004\b"
         "04"
         "5/310\r",
         4, 30, 1993, "04/30"},
        {"after tens 1 the units are 0 to 2", 1993, 3, 15, "1319\b\b09/09\r", 9, 9, 1993, "09/09"},
        {"day tens 0 to 3, day units after 0 are 1 to 9", 1993, 3, 15, "05/4001\r", 5, 1, 1993,
         "05/01"},
        {"31 for a month of 31 days", 1993, 3, 15, "07/31\r", 7, 31, 1993, "07/31"},
        {"Enter only when the date is whole", 1993, 3, 15, "08\r/1\r5\r", 8, 15, 1993, "08/15"},
        {"February in a year not divisible by 4", 1993, 3, 15, "02/3298\r", 2, 28, 1993, "02/28"},
        {"February in a year divisible by 4", 1992, 3, 15, "02/3298\r", 2, 29, 1992, "02/29"},
        {"12/31 typed in January is last year", 1993, 1, 5, "12/31\r", 12, 31, 1992, "12/31"},
        {"12/31 typed in December is this year", 1993, 12, 5, "12/31\r", 12, 31, 1993, "12/31"},
        {"01/31 typed in January is this year", 1993, 1, 5, "01/31\r", 1, 31, 1993, "01/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        test_clock::set(c.year, c.month, c.day);
        junk_keys();
        script::keys(c.keys);
        GameDate got = ask_date("Date", GameDate{});
        EXPECT_EQ(got.month, c.result_month);
        EXPECT_EQ(got.day, c.result_day);
        // The year is not typed but derived from today: December entered in January goes to the
        // year before, while 12/31 on December 5 and 01/31 on January 5 stay in this year although
        // they are still ahead.
        EXPECT_EQ(got.year, c.result_year);
        char today[16];
        std::snprintf(today, sizeof today, "[%02d/%02d] ", c.month, c.day);
        EXPECT_EQ(script::screen_text(), std::string("Date ") + today + c.echoed);
        EXPECT_EQ(script::color_at(int(std::string("Date [mm/dd] ").size()) + 1, 1), YELLOW);
        EXPECT_EQ(script::pending(), 0);
    }
}

TEST_F(Prompts, AskDateWithNothingTyped) {
    // A zero date becomes today; a given date is kept and shown.
    test_clock::set(1994, 6, 7);
    script::keys("\r\r");
    GameDate today = ask_date("Date", GameDate{});
    EXPECT_EQ(today.year, 1994);
    EXPECT_EQ(today.month, 6);
    EXPECT_EQ(today.day, 7);
    // The initialisers run year, day, month, as the checks below show, so this is December 25.
    GameDate kept = ask_date("Busted", GameDate{1990, 25, 12});
    EXPECT_EQ(kept.year, 1990);
    EXPECT_EQ(kept.month, 12);
    EXPECT_EQ(kept.day, 25);
    EXPECT_EQ(script::screen_text(), "Date [06/07]\nBusted [12/25]");
    con_write("x");
    EXPECT_EQ(script::color_at(1, 3), LIGHTGRAY);
}

TEST_F(Prompts, EditLine) {
    struct Case {
        const char* what;
        const char* start;
        size_t maximum;
        const char* keys;
        const char* result;
    };
    // The maximum counts the starting text too: "ORBITEER" has 8 characters, so of ".dat" just
    // ".d" fits into 10. Backspace treats the starting text like typed text and cuts "abc" to "a"
    // before 'z' is added.
    const Case cases[] = {
        {"a fresh line", "", 10, "abc\r", "abc"},
        {"the starting text is shown and kept", "ORBITEER", 10, ".dat\r", "ORBITEER.d"},
        {"Backspace on an empty line is ignored", "", 10, "\b\bx\b\by\r", "y"},
        {"Backspace into the starting text", "abc", 10, "\b\bz\r", "az"},
        {"at most the maximum", "", 3, "abcdef\r", "abc"},
        {"printable characters only", "", 10, "a~ b\r", "a~ b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        con_write("Name: ");
        junk_keys();
        // DEL is one above the last printable character '~'. It must neither enter the text nor
        // act as Backspace, which would shorten the starting text.
        script::key(127);
        script::keys(c.keys);
        std::string text = c.start;
        edit_line(text, c.maximum);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(script::screen_text(), std::string("Name: ") + c.result);
        EXPECT_EQ(script::transcript().substr(script::transcript().size() - 2), "\r\n");
        if (*c.result) {
            EXPECT_EQ(script::color_at(7, 1), YELLOW);
        }
        con_write("x");
        EXPECT_EQ(script::color_at(1, 2), LIGHTGRAY);
    }
}

TEST_F(Prompts, EditLineWrappingOnTheBottomRow) {
    // The line starts at column 61 of the bottom row and wraps, so the screen scrolls; the
    // redraw that Backspace at column 1 makes must find the text one row higher.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25: 20 on the row, 5 wrapped
    struct Case {
        const char* what;
        std::string start;
        std::string keys;
    };
    // Letters A to T fill columns 61 to 80 and U to Y wrap. Six Backspaces remove Y back to T and
    // leave 19 letters; '1' then takes the last column and '2' wraps. The third row stops at T
    // with no letter wrapped, and has to end with the same screen.
    const Case cases[] = {
        {"typed", "", letters + "\b\b\b\b\b\b12\r"},
        {"starting text", letters, "\b\b\b\b\b\b12\r"},
        {"exactly to the last column", "", letters.substr(0, 20) + "\b12\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        con_goto(1, 1);
        con_write("top");
        con_goto(61, 25);
        script::keys(c.keys);
        std::string text = c.start;
        edit_line(text, 79);
        EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRS12");
        // Two scrolls: one by the wrap, one by the final "\r\n".
        EXPECT_EQ(script::row_text(23), std::string(60, ' ') + "ABCDEFGHIJKLMNOPQRS1")
            << script::dump();
        EXPECT_EQ(script::row_text(24), "2");
        EXPECT_EQ(script::row_text(25), "");
        // find() reports a text that is not on the screen as position 0, 0, which is no cell since
        // rows and columns count from 1.
        EXPECT_EQ(script::find("top"), (script::Position{0, 0}));  // scrolled away
        EXPECT_EQ(script::find("T"), (script::Position{0, 0}));    // no stray letter
    }
}

TEST_F(Prompts, PausesWaitOnlyForEnterWithTheCursorHidden) {
    struct Case {
        void (*pause)();
        const char* text;
    };
    const Case cases[] = {
        {pause_to_menu, "\r\nPaused.  Press 'Enter' to return to the menu."},
        {pause_to_continue, "\r\nPaused.  Press 'Enter' to continue."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        junk_keys();
        script::keys("y \b");
        EXPECT_THROW(c.pause(), ScriptExhausted);  // still waiting: nothing but Enter ends it
        EXPECT_FALSE(script::cursor_visible());

        // The first half ended with the cursor hidden and its message in the transcript; the
        // second half needs both cleared.
        SetUp();
        junk_keys();
        script::keys("y\r");
        c.pause();
        EXPECT_TRUE(script::cursor_visible());
        EXPECT_EQ(script::transcript(), std::string(c.text) + "\r\n");
        EXPECT_EQ(script::written_in(LIGHTGREEN).find(c.text), 0u);
    }
}

TEST_F(Prompts, DrawProgress) {
    struct Case {
        int percentage;
        int green;
        const char* figure;
    };
    // One of the 20 cells turns green for every full 5 percent, rounded down: 4 gives 0, 5 gives 1
    // and 99 gives 19, so the bar is full at 100 and not before. The figure is right-aligned in
    // five columns.
    const Case cases[] = {{0, 0, "   0%"},   {4, 0, "   4%"},   {5, 1, "   5%"},
                          {50, 10, "  50%"}, {99, 19, "  99%"}, {100, 20, " 100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        SetUp();
        draw_progress(10, 5, c.percentage);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(script::char_at(10 + i, 5), " ");
            EXPECT_EQ(script::background_at(10 + i, 5), i < c.green ? GREEN : RED);
        }
        EXPECT_EQ(script::row_text(5), std::string(29, ' ') + c.figure);
        for (int x = 30; x < 35; ++x) EXPECT_EQ(script::background_at(x, 5), BLACK);
        EXPECT_EQ(script::background_at(9, 5), BLACK);
    }
}

}  // namespace
