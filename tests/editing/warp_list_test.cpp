// The warpspec list: the text written for a hand-checked universe, the reading of lists with
// their allowances (blank lines, CR LF, tabs), the refusals with their line numbers, and the
// round trip through a file into a new database.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/exchange.h"
#include "editing/exchange_fixture.h"
#include "editing/warp_list.h"
#include "session/session.h"
#include "support/own_universe.h"
#include "support/run_state.h"

namespace {

using namespace exchange;

// Numbers are right-aligned to at least four places and joined by one space, so "   1    2" is
// sector 1 with a warp to 2. Sectors without warps get no line, and sector 1000 shows that warps
// are written in stored order, not sorted.
TEST(WarpspecList, WrittenForTheSmallUniverse) {
    Database db = small_universe();
    set_warps(db, 1000, {999, 998, 997, 996, 995, 994}, false);
    EXPECT_EQ(warpspec_text(db),
              ":\n"
              "   1    2\n"
              "   2    1    3\n"
              "   3    2    4\n"
              "   4    3    5\n"
              "   5    6\n"
              "   6    5\n"
              "1000  999  998  997  996  995  994\n"
              ":\n");
    // With no warps at all, the opening and closing ":" lines are still written, which is the form
    // the reader accepts as an empty list.
    EXPECT_EQ(warpspec_text(fresh_image()), ":\n:\n");
}

TEST(WarpspecList, ReadWithItsAllowances) {
    Database theirs{};
    // An empty string from the reader means success; any other result is the reason for refusing.
    // The blanks around and between the lines, the space before the first ":" and the tab after 12
    // must all pass without changing what is stored.
    ASSERT_EQ(read_warpspec_text("\r\n :\r\n  12\t13 14\r\n\r\n1000 1 2 3 4 5 6\r\n:\r\n\r\n",
                                 theirs),
              "");
    EXPECT_EQ(theirs.sectors[12].warp_count, 2);
    EXPECT_EQ(theirs.sectors[12].warps[0], 13);
    EXPECT_EQ(theirs.sectors[12].warps[1], 14);
    EXPECT_EQ(theirs.sectors[1000].warp_count, 6);
    // The sixth warp lands in the last slot, warps[5], so a full sector is still accepted.
    EXPECT_EQ(theirs.sectors[1000].warps[5], 6);
    // A list says nothing of what the game showed: no sector is explored.
    EXPECT_EQ(theirs.sectors[12].flags, 0);
    // Sector 1000 warps to 1, but the reader adds no return warp: a sector gets warps only from
    // its own line.
    EXPECT_EQ(theirs.sectors[1].warp_count, 0);
    // The last line may lack its line end; an empty list is a list.
    Database empty{};
    EXPECT_EQ(read_warpspec_text(":\n:", empty), "");
}

TEST(WarpspecList, MalformedListsAreRefused) {
    struct Case {
        const char* what;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"empty file", "", "The file holds no warpspec list: it has no \":\" line."},
        {"no colon first", "1 2\n:\n",
         "Line 1: a warpspec list begins with a line holding only \":\"."},
        {"binary file", "TWEX\x01\x02\x03",
         "Line 1: a warpspec list begins with a line holding only \":\"."},
        {"no closing colon", ":\n1 2\n", "The list ends without its closing \":\" line."},
        {"after the close", ":\n1 2\n:\n3 4\n",
         "Line 4: the list goes on after its closing \":\" line."},
        {"letters", ":\n1 2\n3 x4\n:\n", "Line 3: \"x4\" is not a sector number."},
        {"sign", ":\n-1 2\n:\n", "Line 2: \"-1\" is not a sector number."},
        {"control characters", ":\n1 2\x01\x7f\n:\n", "Line 2: \"2??\" is not a sector number."},
        {"sector 0", ":\n0 2\n:\n", "Line 2: 0 is not a sector from 1 to 1000."},
        {"sector 1001", ":\n\n1001 2\n:\n", "Line 3: 1001 is not a sector from 1 to 1000."},
        {"warp out of range", ":\n5 6 99999999999999999999\n:\n",
         "Line 2: 999999999999... is not a sector from 1 to 1000."},
        {"seven warps", ":\n5 1 2 3 4 6 7 8\n:\n",
         "Line 2: sector 5 has 7 warps; a sector has at most 6."},
        {"no warps", ":\n5\n:\n", "Line 2: sector 5 has no warps."},
        {"listed twice", ":\n5 6\n7 8\n5 6\n:\n",
         "Line 4: sector 5 is listed again (first on line 2)."},
        {"colon with more", ":\n5 6 :\n:\n", "Line 2: \":\" is not a sector number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads into a new Database, so sectors stored by one list cannot count as
        // repeats in the next.
        Database theirs{};
        EXPECT_EQ(read_warpspec_text(c.text, theirs), c.why);
    }
}

// GoogleTest builds a new fixture object for each test, so every test has its own dir and starts
// on a fresh run.
class WarpspecExchange : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    TempDir dir;
};

TEST_F(WarpspecExchange, RoundTripIntoANewDatabase) {
    // The copy is kept apart from the session because the second fresh run below replaces the
    // session's image, and the import is then compared with this one.
    const Database original = small_universe();
    active_session().image() = original;
    const std::string path = dir.file("WARPS.TXT");
    const ExchangeResult out = export_warpspec(path);
    ASSERT_EQ(int(out.status), int(ExchangeStatus::Done)) << out.reason;
    EXPECT_EQ(out.sectors, 6);
    // Sectors 1, 5 and 6 have one warp each and sectors 2, 3 and 4 have two each: 3 + 6 = 9.
    EXPECT_EQ(out.warps, 9);
    EXPECT_EQ(out.messages.back().text, "Wrote 6 sectors with warps (9 warps) to " + path + ".");

    // The new run drops the exported image, so the warps found after the import must come from the
    // file. The file survives because dir belongs to the fixture.
    fresh_run_with_database();
    const uint32_t warps_before = main_universe().changes().warps;
    const ExchangeResult in = import_warpspec(path);
    ASSERT_EQ(int(in.status), int(ExchangeStatus::Done)) << in.reason;
    EXPECT_EQ(in.sectors, 6);
    EXPECT_EQ(in.warps, 9);
    EXPECT_EQ(in.ports, 0);
    EXPECT_TRUE(main_universe().modified());
    EXPECT_GT(main_universe().changes().warps, warps_before);
    // Walking every sector, not just the six listed, also catches warps added where the list has
    // none.
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        SCOPED_TRACE(s);
        const SectorRecord& got = active_session().image().sectors[s];
        ASSERT_EQ(got.warp_count, original.sectors[s].warp_count);
        // All six slots are compared, including those past warp_count, so unused slots must match
        // as well.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got.warps[k], original.sectors[s].warps[k]);
        EXPECT_EQ(got.flags & SF_EXPLORED, 0);
    }
}

TEST_F(WarpspecExchange, ImportKeepsTheUsersWarpsAndRefusalsChangeNothing) {
    write_file_text(dir.file("W.TXT"), ":\n7 8 9\n8 7\n:\n");
    // Sector 7 already has its one warp to 9 while the list gives it 8 and 9. The import leaves
    // the sector as it is and counts a warning instead of merging.
    set_warps(active_session().image(), 7, {9}, false);
    main_universe().saved();
    const ExchangeResult r = import_warpspec(dir.file("W.TXT"));
    EXPECT_EQ(r.sectors, 1);  // sector 8 only: the list's warps count as unexplored
    EXPECT_EQ(r.warnings, 1);
    EXPECT_EQ(active_session().image().sectors[7].warp_count, 1);
    EXPECT_EQ(active_session().image().sectors[8].warps[0], 7);

    const Database before = active_session().image();
    // The import above changed the universe, so it is marked saved again; otherwise the modified()
    // check after the refusal would prove nothing.
    main_universe().saved();
    write_file_text(dir.file("BAD.TXT"), ":\n20 21\n21 20 1001\n:\n");
    const ExchangeResult bad = import_warpspec(dir.file("BAD.TXT"));
    EXPECT_EQ(int(bad.status), int(ExchangeStatus::Refused));
    // The import puts the file's path and ": " before the reader's own message.
    EXPECT_EQ(bad.reason, dir.file("BAD.TXT") + ": Line 3: 1001 is not a sector from 1 to 1000.");
    EXPECT_TRUE(same_image(active_session().image(), before));
    EXPECT_FALSE(main_universe().modified());

    // Starting from 2 bytes and adding 4 at a time, the text ends at 1048578 bytes, just 2 over
    // the limit. It also repeats sector 1 and lacks a closing ":", so the expected reason shows
    // that size is checked ahead of content.
    std::string huge = ":\n";
    while (huge.size() <= (1u << 20)) huge += "1 2\n";
    write_file_text(dir.file("HUGE.TXT"), huge);
    const ExchangeResult big = import_warpspec(dir.file("HUGE.TXT"));
    EXPECT_EQ(int(big.status), int(ExchangeStatus::Refused));
    EXPECT_EQ(big.reason,
              dir.file("HUGE.TXT") +
                  ": The file is longer than the 1048576 bytes a warpspec list may have.");
    EXPECT_TRUE(same_image(active_session().image(), before));
}

// A list has no size of its own: its sectors and warps are read against the open universe,
// whose last sector the refusal names.
TEST(WarpspecList, ReadAgainstTheOpenUniversesSize) {
    struct Case {
        uint16_t sectors;
        const char* text;
        const char* why;
    };
    // The last sector is accepted both as a line's own sector and as a warp. 65537 would wrap to 1
    // in 16 bits, so the range must be checked on the full number.
    const Case cases[] = {
        {100, ":\n100 1 99\n:\n", ""},
        {100, ":\n101 1\n:\n", "Line 2: 101 is not a sector from 1 to 100."},
        {100, ":\n1 101\n:\n", "Line 2: 101 is not a sector from 1 to 100."},
        {30000, ":\n29999 30000 1\n30000 29999\n:\n", ""},
        {30000, ":\n2 30001\n:\n", "Line 2: 30001 is not a sector from 1 to 30000."},
        {30000, ":\n2 65537\n:\n", "Line 2: 65537 is not a sector from 1 to 30000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Database theirs(c.sectors);
        EXPECT_EQ(read_warpspec_text(c.text, theirs), c.why);
    }
    // Five-digit sectors written and read back.
    Database far(30000);
    set_warps(far, 29999, {30000, 1}, false);
    // Five-digit numbers outgrow the four-place column, and the joining space still keeps them
    // apart.
    EXPECT_EQ(warpspec_text(far), ":\n29999 30000    1\n:\n");
    OwnUniverse own(new Database(30000));
    TempDir dir;
    write_file_text(dir.file("FAR.TXT"), warpspec_text(far));
    // The leading :: selects the form that takes the universe to import into, here one of 30000
    // sectors, rather than the path-only form used by the tests above.
    const ExchangeResult r = ::import_warpspec(own.u, dir.file("FAR.TXT"));
    ASSERT_EQ(int(r.status), int(ExchangeStatus::Done)) << r.reason;
    EXPECT_EQ(own.image->sectors[29999].warps[0], 30000);
}

}  // namespace
