// The list of avoided sectors, extracted from small capture files.
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "capture/capture_fixture.h"
#include "session/session.h"

namespace {

// Feeds short captures with an avoid list to the extraction and compares both the status listing
// and the sectors flagged SF_AVOID afterwards. A test plants old avoids with avoid(), runs
// extract() and reads the result with avoided(), so it sees what was cleared as well as what was
// set. The image lasts through a test, and one with several cases must call fresh() between them.
// Line numbers in the expected listings count from the first line of the capture, which is the
// marker when MARKER leads.
const std::string MARKER = "<List Avoided Sectors>\n";
const std::string FOUND = "(   1)  Found avoid sectors.\n";
const std::string STOP = "                       Terminating avoid processing.\n";

class AvoidExtraction : public CaptureTest {
protected:
    // Sets the flags straight in the image and adds to those already there; nothing is cleared
    // first.
    void avoid(std::initializer_list<int> sectors) {
        for (int i : sectors) active_session().image().sectors[i].flags |= SF_AVOID;
    }
    // The sectors and records that carry SF_AVOID, record 0 included.
    std::set<int> avoided() {
        std::set<int> result;
        // The upper bound is included, since sectors are numbered from 1 and the last one is a
        // valid avoid. A flag wrongly put on record 0 shows up as a 0 in the set and fails the
        // comparison.
        for (int i = 0; i <= CLASSIC_SECTORS; ++i)
            if (active_session().image().sectors[i].flags & SF_AVOID) result.insert(i);
        return result;
    }
};

TEST_F(AvoidExtraction, TheListReplacesTheAvoids) {
    avoid({3, 50, 999});
    std::string listing = extract(
        "Command [TL=00:00:00]:[1] (?=Help)? : V\n"
        "Sectors you have marked to Avoid>\n\n 7 50 200 1000\n");
    EXPECT_EQ(listing,
              "(   2)  Found avoid sectors.\n"
              "(   4)    Avoid list.  Found 4 avoids.\n"
              "(   5)  END OF FILE\n");
    // Of the old avoids 3, 50 and 999, only 50 is in the new list and stays; 3 and 999 are
    // cleared.
    EXPECT_EQ(avoided(), (std::set<int>{7, 50, 200, 1000}));
    EXPECT_TRUE(main_universe().modified());
}

TEST_F(AvoidExtraction, ALongListIsReadAcrossItsPieces) {
    // 300 sectors on one line of well over a thousand characters, so numbers straddle the
    // 128-character pieces; a run of blanks before one number straddles a boundary too.
    std::set<int> expected;
    std::string line;
    // The numbers run from 3 to 900 in steps of 3. The 140 blanks are longer than a piece, so they
    // cross a boundary wherever they start.
    for (int i = 0; i < 300; ++i) {
        int s = 3 + i * 3;
        expected.insert(s);
        line += (i == 150 ? std::string(140, ' ') : std::string(" ")) + std::to_string(s);
    }
    ASSERT_GT(line.size(), 1000u);
    // These old avoids lie before the first listed number (1, 2), in a gap between two (4) and
    // after the last (1000), so clearing is tested in all three places.
    avoid({1, 2, 4, 1000});
    std::string listing = extract(MARKER + line + "\n");
    EXPECT_EQ(listing, FOUND + "(   2)    Avoid list.  Found 300 avoids.\n(   3)  END OF FILE\n");
    EXPECT_EQ(avoided(), expected);
}

TEST_F(AvoidExtraction, EmptyListsAndBadLists) {
    struct Case {
        const char* what;
        std::string lines;  // after the marker
        // Given without a closing END OF FILE line, which the loop strips. Where an error message
        // follows that line it is not the last one, so it stays in the expected text.
        std::string listing;
        std::set<int> avoided;  // before: 3, 50, 999
    };
    // Old avoids are cleared as the list advances, not all at once. With 5 60 40 900, taking 5
    // clears 3, taking 60 clears 50, and 40 stops the list, so 999 survives and the result is 5,
    // 60, 999. A list that fails at its first number changes nothing; one that ends properly also
    // clears everything above its last number.
    const Case cases[] = {
        {"nothing avoided",
         "\nNo Sectors are currently being avoided.\n",
         FOUND + "(   3)    No sectors being avoided.\n",
         {}},
        {"three blank lines read as the list", "\n\n\n 5 6\n", FOUND, {}},
        {"a blank before the line end ends the list",
         " 5 50 \n",
         FOUND + "(   2)    Avoid list.  Found 2 avoids.\n",
         {5, 50}},
        {"numbers out of order",
         " 5 60 40 900\n",
         FOUND + "(   2)    ** ERROR ** Sector 40 is less than previous sector 60.\n" + STOP,
         {5, 60, 999}},
        {"a sector above 1000",
         " 5 1001\n",
         FOUND + "(   2)    ** ERROR ** Invalid sector 1001.\n" + STOP,
         {5, 50, 999}},
        {"a number too large for 16 bits does not wrap",
         " 65537\n",
         FOUND + "(   2)    ** ERROR ** Invalid sector 65537.\n" + STOP,
         {3, 50, 999}},
        {"a list that does not start with a number",
         "Sectors: 5 6\n",
         FOUND + "(   2)    ** ERROR ** Invalid sector 0.\n" + STOP,
         {3, 50, 999}},
        {"sector 0",
         " 0 5\n",
         FOUND + "(   2)    ** ERROR ** Invalid sector 0.\n" + STOP,
         {3, 50, 999}},
        {"a repeated number is counted again",
         " 3 3 4\n",
         FOUND + "(   2)    Avoid list.  Found 3 avoids.\n",
         {3, 4}},
        {"the end of the file inside the list: a number it cuts is not taken",
         " 3 4",
         FOUND + "(   2)  END OF FILE\n** ERROR **  Unexpected file error while reading avoids.\n",
         {3, 50, 999}},
        {"the end of the file among the blank lines",
         "\n",
         FOUND + "(   3)  END OF FILE\n** ERROR **  Unexpected file error while reading avoids.\n",
         {3, 50, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new run the flags left by the previous case would mix with the three planted
        // next.
        fresh();
        avoid({3, 50, 999});
        std::string listing = extract(MARKER + c.lines);
        EXPECT_EQ(without_end_of_file(listing), c.listing);
        EXPECT_EQ(avoided(), c.avoided);
    }
}

TEST_F(AvoidExtraction, RandomListsEndAndKeepRecordZero) {
    // Pieces are joined without separators, so digits next to each other form new numbers: "5" and
    // "17" make 517. The NUL is built by length because a plain literal would end at it and add
    // nothing.
    const std::string pieces[] = {" ",
                                  "      ",
                                  "\t",
                                  "0",
                                  "5",
                                  "17",
                                  "400",
                                  "1000",
                                  "1001",
                                  "65537",
                                  std::string(30, '9'),
                                  std::string(200, ' '),
                                  "x",
                                  ",",
                                  std::string(1, '\0'),
                                  "\n",
                                  "No Sectors are currently being avoided."};
    // The fixed seed gives the same captures on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        fresh();
        // A copy, taken before the extraction, to hold against the record afterwards.
        SectorRecord summary_before = summary_record(active_session().image());
        std::string capture;
        for (int list = 0; list < 6; ++list) {
            capture += random() % 2 ? MARKER : "Sectors you have marked to Avoid>\n";
            // The number of pieces, 0 to 119, is drawn once when the loop starts.
            for (int k = int(random() % 120); k > 0; --k)
                capture += pieces[random() % std::size(pieces)];
            // Ends the last line so that the next marker starts on a line of its own.
            capture += "\n";
        }
        extract(capture);
        // Comparing bytes catches a change in any field of the record. Reaching this point also
        // shows that the extraction came to an end on such input.
        EXPECT_EQ(std::memcmp(&summary_record(active_session().image()), &summary_before,
                              sizeof summary_before),
                  0);
    }
}

}  // namespace
