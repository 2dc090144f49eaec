// The game's status screen, extracted from small capture files: the facts it gives and the
// cycle of clearing busted names derived from it.
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "capture/capture_fixture.h"
#include "session/session.h"
#include "support/fixed_clock.h"

namespace {

// A screen in these tests starts at this title line and ends at a line like COMMAND. Both carry
// their own line end, so a test can join them with the lines between.
const std::string TITLE = "                  Game Configuration and Status\n";
const std::string COMMAND = "Command [TL=00:00:00]:[345] (?=Help)? \n";
// The number in parentheses is the capture's line number, so this text fits only a capture whose
// very first line is TITLE. WholeScreen puts a prompt before the title and therefore spells out
// its own message with number 2.
const std::string FOUND = "(   1)  Found game configuration and status.\n";

// GameDate is filled by position as year, day, month, so this helper lets the tables be written in
// the usual order. The casts are needed because braces refuse to narrow an int.
GameDate date(int year, int month, int day) {
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}

// Dates are compared as text so that a failed check prints something readable. Months and days get
// no leading zero: December 7 gives 2005-12-7, and a date of zeros gives 0-0-0.
std::string text(GameDate d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Runs a few screen lines through a full extraction and cuts the listing down to the messages
// those lines caused, so the tables below needn't repeat the frame around them.
class StatusExtraction : public CaptureTest {
protected:
    // The section's messages for a screen of these lines, without its first line, the line
    // that ends it and the END OF FILE line after it.
    std::string messages(const std::string& lines) {
        std::string listing = extract(TITLE + lines + COMMAND);
        const std::string end = "    End of game status.\n";
        size_t at = listing.find(end);
        // The last opening parenthesis of a normal listing belongs to the line number before END
        // OF FILE, so it marks where that line begins.
        size_t eof = listing.rfind("(");
        // A listing of another shape is returned whole. The comparison in the test then fails and
        // shows everything that was printed, instead of a piece cut at a wrong place.
        if (listing.compare(0, FOUND.size(), FOUND) != 0 || at == std::string::npos ||
            listing.find("  END OF FILE\n", eof) == std::string::npos)
            return listing;
        // Searching backwards from the end text finds the parenthesis of that line's own number,
        // so the number is cut away with it.
        size_t start = listing.rfind('(', at);
        // Messages can stand before and after the line that ends the section. Both parts are
        // joined, so a test using this helper doesn't tell on which side a message was printed.
        return listing.substr(FOUND.size(), start - FOUND.size()) +
               listing.substr(at + end.size(), eof - at - end.size());
    }
    // The header is looked up in the active session at the time of the call. Call it again after
    // fresh() rather than keeping the reference.
    DatabaseHeader& header() { return active_session().image().header; }
};

TEST_F(StatusExtraction, WholeScreen) {
    // The clearing date is moved forward until it is no longer before today, so the expected dates
    // hold only with a fixed clock.
    test_clock::set(2005, 12, 20);
    std::string listing = extract("Command [TL=00:00:00]:[12] (?=Help)? V\n" + TITLE +
                                  "\n"
                                  "Galactic Traders Ver# 1.03 by the Makers\n"
                                  " This is a registered copy of the game.\n"
                                  " This game has been running for 30 days.\n"
                                  " The StarDock is located in sector 345.\n"
                                  "Stats for 10:00:00 PM Fri Nov 25, 2017\n"
                                  "10 planets exist in the universe, 50% have citadels.\n" +
                                  COMMAND);
    // The changes are counted from the 2 planets and 1 citadel of a fresh database: 10 - 2 = 8
    // planets, and half of 10 is 5 citadels, 5 - 1 = 4.
    EXPECT_EQ(listing,
              "(   2)  Found game configuration and status.\n"
              "(   4)    Version is 1.03.\n"
              "(   5)    Game is registered.\n"
              "(   6)    Game has been running for 30 days.\n"
              "(   7)    Stardock is in sector 345.\n"
              "(   8)    Stats date 10:00:00 PM Fri Nov 25, 2017\n"
              "(   9)    Number of planets is 10, citadel percentage is 50% (5 citadels).\n"
              "            Planets changed by 8, citadels changed by 4.\n"
              "(  10)    End of game status.\n"
              "(  11)  END OF FILE\n");
    const DatabaseHeader& h = header();
    // The f suffix matters: 1.03 as a double is a different value from the stored float, and the
    // exact comparison would fail.
    EXPECT_EQ(h.game_version, 1.03f);
    EXPECT_EQ(h.game_flags, GF_REGISTERED);
    EXPECT_EQ(h.game_days, 30);
    EXPECT_STREQ(h.stats_date, "10:00:00 PM Fri Nov 25, 2017");
    EXPECT_EQ(h.planets, 10);
    EXPECT_EQ(h.citadel_pct, 50);
    EXPECT_EQ(h.citadels, 5);
    // Nov 25 2017 is Nov 25 2005 on the PC; 12 days on is a clearing day, Dec 7, and two
    // weeks later the first one not before today.
    EXPECT_EQ(text(h.next_clear), "2005-12-21");
    // The cycle is 14 days long. After 30 running days, 2 days of the third cycle have passed and
    // 12 remain, which leads from November 25 to December 7. The last clearing is one cycle before
    // the next.
    EXPECT_EQ(text(h.last_clear), "2005-12-7");
    EXPECT_TRUE(sector(345).flags & SF_STARDOCK);
    // Storing the facts must also mark the universe as modified, not just change the fields.
    EXPECT_TRUE(main_universe().modified());
}

TEST_F(StatusExtraction, BlanksBeforeTheLineEndsChangeNothing) {
    // Terminal programs pad the lines of a screen with blanks: every fact of the padded
    // screen reads as it does without them.
    test_clock::set(2005, 12, 20);
    // Some lines end in a full stop and some don't, so the added blanks follow both a stop and a
    // bare word or digit. The two Stardock lines cover both forms, and the later one decides the
    // final sector.
    const std::string lines[] = {"Galactic Traders Ver# 1.03",
                                 " This is a registered copy of the game.",
                                 " This game has been running for 30 days",
                                 " The StarDock is located in sector 472.",
                                 " The StarDock is located in sector 473",
                                 "Stats for 10:00:00 PM Fri Nov 25, 2017",
                                 "10 planets exist in the universe, 50% have citadels."};
    std::string plain, padded;
    for (const std::string& line : lines) {
        plain += line + "\n";
        padded += line + "   \n";
    }
    const std::string expected = messages(plain);
    // Comparing the two runs alone would also pass if both missed the line without a full stop.
    // This makes sure the plain screen was really read to sector 473.
    EXPECT_NE(expected.find("Stardock is in sector 473."), std::string::npos) << expected;
    // This has to be a copy, because fresh() and the second extraction come before the comparison.
    const DatabaseHeader before = header();
    fresh();
    test_clock::set(2005, 12, 20);
    EXPECT_EQ(messages(padded), expected);
    EXPECT_TRUE(sector(473).flags & SF_STARDOCK);
    // Comparing the bytes also covers header fields that no message mentions.
    EXPECT_EQ(std::memcmp(&header(), &before, sizeof before), 0);
}

// Days since the start and the stats date together fix the cycle. A day count divisible by 14
// makes the stats day itself a clearing day; 27 days put it one day later, so February 20 gives
// February 21. The date then moves on in steps of 14 days while it is before today, but is not
// moved back: with today at February 1 it stays February 21.
TEST_F(StatusExtraction, MaintenanceCycle) {
    struct Case {
        const char* what;
        std::string lines;
        GameDate today, last, next;  // stored before
        // Expected dates after the extraction. A known last clearing is kept when the cycle
        // changes: the row with November 10 keeps it, although one cycle before November 25 would
        // be November 11.
        GameDate new_last, new_next;
        std::string messages;
    };
    // A date of zeros means that none is stored. It also selects the wording of the errors:
    // without a stored cycle it is "undetermined", with one it is "unverified".
    const GameDate none = date(0, 0, 0);
    // The days come first and the stats date second, so their messages have the numbers 2 and 3
    // that days_line and stats_line write out. Changing the order here means changing both.
    auto screen = [](int days, const char* stats) {
        return " This game has been running for " + std::to_string(days) + " days.\n" +
               "Stats for 10:00:00 PM Fri " + stats + "\n";
    };
    auto days_line = [](int days) {
        return "(   2)    Game has been running for " + std::to_string(days) + " days.\n";
    };
    // The first part must be made a std::string, since two character pointers can't be added.
    auto stats_line = [](const char* stats) {
        return std::string("(   3)    Stats date 10:00:00 PM Fri ") + stats + "\n";
    };
    // On day 0 the stats day is itself a clearing: if it is today, last and next are both that
    // day, and a day later next is 14 days on. April 31 counts as May 1. A date that can't be used
    // leaves both stored dates alone and causes a second error, because it then counts as missing.
    const Case cases[] = {
        {"28 days: the stats day is a clearing day, and today", screen(28, "Nov 25, 2017"),
         date(2005, 11, 25), none, none, date(2005, 11, 11), date(2005, 11, 25),
         days_line(28) + stats_line("Nov 25, 2017")},
        {"28 days: moved on past today", screen(28, "Nov 25, 2017"), date(2005, 12, 1), none, none,
         date(2005, 11, 25), date(2005, 12, 9), days_line(28) + stats_line("Nov 25, 2017")},
        {"30 days: 12 days after the stats date", screen(30, "Nov 25, 2017"), date(2005, 11, 25),
         none, none, date(2005, 11, 23), date(2005, 12, 7),
         days_line(30) + stats_line("Nov 25, 2017")},
        {"the stats date in a leap year", screen(27, "Feb 20, 2016"), date(2004, 2, 1), none, none,
         date(2004, 2, 7), date(2004, 2, 21), days_line(27) + stats_line("Feb 20, 2016")},
        {"day 0, cleared today", screen(0, "Mar  1, 2017"), date(2005, 3, 1), none, none,
         date(2005, 3, 1), date(2005, 3, 1), days_line(0) + stats_line("Mar  1, 2017")},
        {"day 0, cleared before today", screen(0, "Mar  1, 2017"), date(2005, 3, 2), none, none,
         date(2005, 3, 1), date(2005, 3, 15), days_line(0) + stats_line("Mar  1, 2017")},
        {"a changed cycle; the last clearing stays", screen(28, "Nov 25, 2017"), date(2005, 11, 20),
         date(2005, 11, 10), date(2005, 11, 24), date(2005, 11, 10), date(2005, 11, 25),
         days_line(28) + stats_line("Nov 25, 2017") +
             "          WARNING: The cycle for clearing the busted names are ports\n"
             "                   has changed.  Next clearing was 11/24, now 11/25\n"},
        {"a day beyond its month is carried over", screen(28, "Apr 31, 2017"), date(2005, 4, 1),
         none, none, date(2005, 4, 17), date(2005, 5, 1),
         days_line(28) + stats_line("Apr 31, 2017")},
        {"a stats year after 2020", screen(28, "Nov 25, 2021"), date(2009, 11, 1),
         date(2009, 10, 1), date(2009, 10, 15), date(2009, 10, 1), date(2009, 10, 15),
         days_line(28) + stats_line("Nov 25, 2021") +
             "          ** ERROR ** Stats date appears to be invalid.\n"
             "                      Unable to determine/verify maintenance cycle.\n"
             "          ** ERROR ** Missing stats date.  Maintenance cycle unverified.\n"},
        {"a month the game does not print", screen(28, "NOV 25, 2017"), date(2005, 11, 1), none,
         none, none, none,
         days_line(28) + stats_line("NOV 25, 2017") +
             "          ** ERROR ** Stats date appears to be invalid.\n"
             "                      Unable to determine/verify maintenance cycle.\n"
             "          ** ERROR ** Missing stats date.  Maintenance cycle undetermined.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        test_clock::set(c.today.year, c.today.month, c.today.day);
        // The stored dates are set after fresh(), which would otherwise replace them, and before
        // messages(), which runs the extraction that reads them.
        header().last_clear = c.last;
        header().next_clear = c.next;
        EXPECT_EQ(messages(c.lines), c.messages);
        EXPECT_EQ(text(header().last_clear), text(c.new_last));
        EXPECT_EQ(text(header().next_clear), text(c.new_next));
    }
}

// Each row prepares a fresh database, reads a few lines and checks both the messages and what was
// stored. A refused value must leave the old one in place. Lines giving neither the days nor the
// stats date cause no message about the cycle.
TEST_F(StatusExtraction, ItemsAndTheirErrors) {
    struct Case {
        const char* what;
        std::function<void()> before;
        // Messages carry the number of the line they come from. The last row puts four items on
        // one line, so all four show number 2, and the Stardock's sector is the 14 at the line's
        // end, not the 12 after its name.
        std::string lines;
        std::string messages;
        std::function<void()> check;
    };
    // Rows with nothing to prepare or check need a real function here, because calling an empty
    // std::function throws.
    auto nothing = [] {};
    // The 65537 planets would become 1 if cut to 16 bits and then pass the range check, so the row
    // requires the limit to be tested on the full number.
    const Case cases[] = {
        // Planets and citadels.
        {"3 planets at 34%: the citadels round up", nothing,
         "3 planets exist here, 34% with citadels\n",
         "(   2)    Number of planets is 3, citadel percentage is 34% (2 citadels).\n"
         "            Planets changed by 1, citadels changed by 1.\n",
         [&] {
             // 34% of 3 planets is 1.02, which is rounded up to 2 citadels.
             EXPECT_EQ(header().citadels, 2);
             EXPECT_EQ(header().citadel_pct, 34);
         }},
        {"unchanged planets and citadels", nothing, "2 planets exist here, 50% with citadels\n",
         "(   2)    Number of planets is 2, citadel percentage is 50% (1 citadels).\n", nothing},
        {"1 planet allows no citadel percentage", nothing, "1 planets exist here, 1% citadels\n",
         "(   2)    ** ERROR ** Citadel percentage, 1%, exceeds maximum 0%.  Ignored.\n",
         [&] {
             // The planet count on this line is acceptable by itself, but a refused percentage
             // discards the whole line: the count stays at 2, not 1.
             EXPECT_EQ(header().planets, 2);
             EXPECT_EQ(header().citadel_pct, 50);
         }},
        {"more than 150 planets", nothing, "151 planets exist here, 5% citadels\n",
         "(   2)    ** ERROR ** Number of planets, 151, exceeds maximum of 150.  Ignored.\n",
         [&] { EXPECT_EQ(header().planets, 2); }},
        {"a planets count too large for 16 bits", nothing, "65537 planets exist here, 5%\n",
         "(   2)    ** ERROR ** Number of planets, 65537, exceeds maximum of 150.  Ignored.\n",
         [&] { EXPECT_EQ(header().planets, 2); }},
        {"a planets line that reads 0", nothing, "Max planets exist here, 5% citadels\n",
         "(   2)    ** ERROR ** Number of planets, 0, is below minimum of 1.  Ignored.\n",
         [&] {
             // A word where the number should be reads as 0, which is below the minimum. The count
             // and the citadels derived from it both keep their old values.
             EXPECT_EQ(header().planets, 2);
             EXPECT_EQ(header().citadels, 1);
         }},
        {"no percentage", nothing, "10 planets exist here\n",
         "(   2)    ** ERROR ** Unable to find citadel percentage.\n",
         [&] { EXPECT_EQ(header().planets, 2); }},
        // The Stardock.
        {"the Stardock moves; a class 8 port there becomes class 9",
         [&] {
             // Two things are prepared: an old Stardock that must lose its flag, and a class 8
             // port in the new sector that must become class 9.
             sector(17).flags |= SF_STARDOCK;
             sector(345).flags |= SF_PORT;
             sector(345).port_class = 8;
         },
         " The StarDock is located in sector 345.\n",
         "(   2)    Stardock is in sector 345.\n"
         "          WARNING: Database had stardock at sector 17.\n",
         [&] {
             // Setting the new flag without clearing the old one would leave two Stardocks in the
             // database.
             EXPECT_FALSE(sector(17).flags & SF_STARDOCK);
             EXPECT_TRUE(sector(345).flags & SF_STARDOCK);
             EXPECT_EQ(sector(345).port_class, 9);
         }},
        {"another class stays",
         [&] {
             // Only the class is different from the row above; class 3 shows that the change to 9
             // doesn't apply to just any port.
             sector(345).flags |= SF_PORT;
             sector(345).port_class = 3;
         },
         " The StarDock is located in sector 345.\n", "(   2)    Stardock is in sector 345.\n",
         [&] { EXPECT_EQ(sector(345).port_class, 3); }},
        {"the Stardock where it was", [&] { sector(345).flags |= SF_STARDOCK; },
         " The StarDock is located in sector 345.\n", "(   2)    Stardock is in sector 345.\n",
         [&] { EXPECT_TRUE(sector(345).flags & SF_STARDOCK); }},
        {"blanks before the line end", nothing, " The StarDock is located in sector 472.  \n",
         "(   2)    Stardock is in sector 472.\n",
         [&] { EXPECT_TRUE(sector(472).flags & SF_STARDOCK); }},
        {"Stardock sectors 0 and 1001 pass silently", nothing,
         " The StarDock is located in sector 0.\n The StarDock is located in sector 1001.\n", "",
         [&] {
             // The loop starts at 0 because 0 is one of the sectors named on the screen, and its
             // record must not get the flag either.
             for (int i = 0; i <= CLASSIC_SECTORS; ++i) EXPECT_FALSE(sector(i).flags & SF_STARDOCK);
         }},
        // The version.
        {"a newer version than known", [&] { header().game_version = 1.03f; }, " Game Ver# 1.04\n",
         "(   2)    Version is 1.04.\n"
         "            WARNING:  Compatiblity with versions greater 1.03 is unknown.\n"
         "            NOTE:  Version changed.  Previous version was 1.03.\n",
         [&] { EXPECT_EQ(header().game_version, 1.04f); }},
        {"an older version than stored", [&] { header().game_version = 1.02f; },
         " Game Ver# 1.01\n",
         "(   2)    Version is 1.01.\n"
         "            ** ERROR ** New version is less than the old version of 1.02.\n",
         [&] { EXPECT_EQ(header().game_version, 1.01f); }},
        // The registration.
        {"unregistered", [&] { header().game_flags = GF_REGISTERED; },
         " This is a unregistered copy.\n",
         "(   2)    Game is UNREGISTERED.\n"
         "          >> Consider making a contribution so the sysop can register. <<\n"
         "          >> it.  The additional features make the game much more fun. <<\n"
         "            WARNING: Database had game as registered.\n",
         [&] { EXPECT_EQ(header().game_flags, 0); }},
        {"registration not told", [&] { header().game_flags = GF_REGISTERED; },
         " This is a copy of the game.\n",
         "(   2)    ** ERROR ** Unable to determine game registration status.\n",
         [&] { EXPECT_EQ(header().game_flags, GF_REGISTERED); }},
        // The running days, and the halves of the cycle.
        {"fewer days than before are stored all the same", [&] { header().game_days = 40; },
         " This game has been running for 30 days.\n",
         "(   2)    Game has been running for 30 days.\n"
         "          ** ERROR ** Game days 30 preceeds previous value of 40.\n"
         "          ** ERROR ** Missing stats date.  Maintenance cycle undetermined.\n",
         [&] { EXPECT_EQ(header().game_days, 30); }},
        {"the stats date without the days, a cycle known",
         [&] { header().next_clear = date(2005, 11, 24); },
         "Stats for 10:00:00 PM Fri Nov 25, 2017\n",
         "(   2)    Stats date 10:00:00 PM Fri Nov 25, 2017\n"
         "          ** ERROR ** Missing running days.  Maintenance cycle unverified.\n",
         [&] { EXPECT_EQ(text(header().next_clear), "2005-11-24"); }},
        {"\" This game \" without \" for \" tells no days", [&] { header().game_days = 40; },
         " This game has been running since May.\n"
         " This game is running for ever.\n"
         " This game has been running for 70000 days.\n"
         "Stats for 10:00:00 PM Fri Nov 25, 2017\n",
         "(   5)    Stats date 10:00:00 PM Fri Nov 25, 2017\n"
         "          ** ERROR ** Missing running days.  Maintenance cycle undetermined.\n",
         [&] {
             // None of the three lines gives a usable count: one has no " for ", one has a word
             // after it, and 70000 doesn't fit in 16 bits. The stored 40 stays, but doesn't stand
             // in for the missing days when the cycle is derived.
             EXPECT_EQ(header().game_days, 40);
             EXPECT_FALSE(date_is_set(header().next_clear));
         }},
        {"a short stats text is kept with its line end", nothing, "Stats for Nov 25\n",
         "(   2)    Stats date Nov 25\n\n"
         "          ** ERROR ** Stats date appears to be invalid.\n"
         "                      Unable to determine/verify maintenance cycle.\n",
         [&] { EXPECT_STREQ(header().stats_date, "Nov 25\n"); }},
        {"several items on one line", nothing,
         " The StarDock 12 Ver# 1.02 This is a registered  This game for 14\n",
         "(   2)    Stardock is in sector 14.\n"
         "(   2)    Version is 1.02.\n"
         "(   2)    Game is registered.\n"
         "(   2)    Game has been running for 14 days.\n"
         "          ** ERROR ** Missing stats date.  Maintenance cycle undetermined.\n",
         nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // The preparation must follow fresh(), and the check must follow messages(), since the
        // extraction runs inside that call.
        c.before();
        EXPECT_EQ(messages(c.lines), c.messages);
        c.check();
    }
}

TEST_F(StatusExtraction, ScreenCutOffOrUnfinished) {
    // 24 lines are read; the 25th stops the section, which still reports the missing half.
    std::string lines = " This game has been running for 30 days.\n";
    for (int i = 0; i < 24; ++i) lines += "filler\n";
    EXPECT_EQ(extract(TITLE + lines + COMMAND),
              FOUND +
                  "(   2)    Game has been running for 30 days.\n"
                  "(  26)    ** ERROR ** Exceeded expected number of lines for game status.\n"
                  "                      Terminating game status processing.\n"
                  "          ** ERROR ** Missing stats date.  Maintenance cycle undetermined.\n"
                  "(  28)  END OF FILE\n");

    // The end of the file inside the screen derives no cycle.
    fresh();
    // Both halves of the cycle are present, so only the missing prompt can keep it from being
    // derived. The error appears after the END OF FILE line.
    EXPECT_EQ(extract(TITLE + " This game has been running for 30 days.\n"
                              "Stats for 10:00:00 PM Fri Nov 25, 2017\n"),
              FOUND +
                  "(   2)    Game has been running for 30 days.\n"
                  "(   3)    Stats date 10:00:00 PM Fri Nov 25, 2017\n"
                  "(   4)  END OF FILE\n"
                  "** ERROR **  Unexpected file error during game status.\n");
    EXPECT_FALSE(date_is_set(header().next_clear));
    // Single facts are stored as their lines are read, so they survive the early end; the cycle
    // waits for the section to be finished.
    EXPECT_EQ(header().game_days, 30);
}

// Checks no particular result, only rules that must hold after any mixture of screen parts: counts
// within their ranges, ended text, real dates and at most one Stardock.
TEST_F(StatusExtraction, RandomScreensKeepTheHeaderSound) {
    // The pieces mix the words that introduce an item with numbers on and beyond the limits, a day
    // that doesn't exist, and a prompt that can end a section early. The zero character is built
    // by count, because a plain literal would give an empty string.
    const std::string pieces[] = {" The StarDock ",
                                  " Ver# ",
                                  " This is a ",
                                  " registered ",
                                  " unregistered ",
                                  " This game ",
                                  " for ",
                                  "Stats for ",
                                  " planets exist ",
                                  "%",
                                  " ",
                                  "0",
                                  "1",
                                  "3",
                                  "150",
                                  "1000",
                                  "1001",
                                  "65537",
                                  "1.04",
                                  ".",
                                  "Nov 25, 2017",
                                  "Feb 31, 2010",
                                  "10:00:00 PM Fri ",
                                  std::string(1, '\0'),
                                  "Command [TL"};
    // The fixed seed repeats the same captures on every run, and taking remainders avoids the
    // library's distributions, whose results may differ between implementations.
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        fresh();
        // This is a copy taken before the extraction, to show afterwards that reading a status
        // screen left the summary record alone.
        SectorRecord summary_before = summary_record(active_session().image());
        std::string capture;
        for (int line = 0; line < 120; ++line) {
            // About one line in ten is preceded by a title, so a capture holds around twelve
            // screens, some begun while another is still open.
            if (random() % 10 == 0) capture += TITLE;
            // Between 0 and 5 pieces make up a line, so empty lines occur too.
            for (int k = int(random() % 6); k > 0; --k)
                capture += pieces[random() % std::size(pieces)];
            capture += "\n";
        }
        extract(capture);
        const DatabaseHeader& h = header();
        EXPECT_EQ(std::memcmp(&summary_record(active_session().image()), &summary_before,
                              sizeof summary_before),
                  0);
        // A full stats text such as "10:00:00 PM Fri Nov 25, 2017" has 28 characters, so index 28
        // is where its ending zero must be.
        EXPECT_EQ(h.stats_date[28], 0);
        // The lower limit holds even if no planets line was accepted, because a fresh database
        // already has 2.
        EXPECT_GE(h.planets, 1);
        EXPECT_LE(h.planets, 150);
        EXPECT_LT(h.citadel_pct, 100);
        // Citadels are rounded up from the percentage, and even so must not outnumber the planets.
        EXPECT_LE(h.citadels, h.planets);
        for (GameDate d : {h.last_clear, h.next_clear})
            if (date_is_set(d)) {
                // February 31 is among the pieces, so a derived date must have been carried over
                // into a real month. Unset dates are skipped, as their zeros would fail here.
                EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
            }
        // Screens in one capture can name several sectors, so each move must have cleared the
        // sector before it. Zero is allowed, since a round may name no valid sector.
        int docks = 0;
        for (int i = 1; i <= CLASSIC_SECTORS; ++i) docks += (sector(i).flags & SF_STARDOCK) != 0;
        EXPECT_LE(docks, 1);
    }
}

}  // namespace
