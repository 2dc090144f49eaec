// Dead ends: the determination of one-way warps, back doors and tunnels on small universes built
// by hand, the dead end sector analysis with its tunnel listing, the cluster dead end analysis,
// and both reports on generated universes.
#include "navigation/navigation_fixture.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/universe.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "screens/dead_end_screens.h"
#include "support/file_limit.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// Ends an answer in the key scripts below. On its own it answers the file name question of a
// report or the pause after a listing.
const std::string ENTER = "\r";

std::string blanks(size_t n) { return std::string(n, ' '); }

// How often `part` occurs in text.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The helpers are public because the build functions and captureless lambdas below work on the
// fixture from outside, through a DeadEnds&.
class DeadEnds : public NavigationTest {
public:
    void port(uint16_t s, uint8_t port_class) {
        sector(s).flags |= SF_PORT;
        sector(s).port_class = port_class;
    }
    // A corridor from `from` to `to`, each sector listing its two neighbours.
    void chain(uint16_t from, uint16_t to) {
        // Each end lists one warp only, so a bare chain has two dead ends. A test opens an end by
        // calling warps on it after chain; the other way round, chain would write that list again.
        // Needs from < to.
        warps(from, {uint16_t(from + 1)});
        for (uint16_t s = from + 1; s < to; ++s) warps(s, {uint16_t(s - 1), uint16_t(s + 1)});
        warps(to, {uint16_t(to - 1)});
    }
    // What the determination left on a sector: "DE<depth>", "BD", "ow<one-way slots>".
    std::string facts(uint16_t s) {
        const SectorRecord& r = sector(s);
        std::string out;
        auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
        // A depth left on a sector without the dead end flag gets its own word, so such a
        // half-cleared record fails against "" instead of passing unseen.
        if (r.flags & SF_DEAD_END) add("DE" + std::to_string(r.dead_end_depth));
        else if (r.dead_end_depth) add("depth" + std::to_string(r.dead_end_depth));
        if (r.flags & SF_BACK_DOOR) add("BD");
        if (r.one_way_mask) {
            std::string slots;
            // Slots are counted from 0 and all eight bits are read: a mask of binary 11 gives
            // "ow01", and a stray bit above the six warp slots would show as 6 or 7.
            for (int k = 0; k < 8; ++k)
                if (r.one_way_mask & (1 << k)) slots += char('0' + k);
            add("ow" + slots);
        }
        return out;
    }
    // Runs a command with the key script; the transcript without carriage returns.
    std::string run(AfterCommand (*command)(Session&), const std::string& keys,
                    uint16_t* result = nullptr) {
        // Starts with an empty transcript, so that what is returned belongs to this command alone.
        script::reset();
        script::keys(keys);
        uint16_t r = pause_flag(command(active_session()));
        if (result) *result = r;
        // A key left over means that the command asked fewer questions than the script answers.
        // The tests rely on this to prove that a prompt did not appear.
        EXPECT_EQ(script::pending(), 0);
        return script::transcript_plain();
    }
};

// ---- The determination ------------------------------------------------------------------

TEST_F(DeadEnds, DeterminationSetsTheFactsOfEachSector) {
    // Only the sectors that matter to a case are listed in expected; count and deepest are taken
    // over the whole image and so catch a dead end anywhere else.
    struct Case {
        const char* what;
        void (*build)(DeadEnds&);
        std::vector<std::pair<uint16_t, const char*>> expected;
        uint16_t count;
        uint8_t deepest;
    };
    const Case cases[] = {
        {"two sectors that list only each other",
         [](DeadEnds& t) {
             // Each sector is the other's only warp, so both are dead ends, and each tunnel stops
             // at the other one: depth 1 twice, not 2.
             t.warps(10, {11});
             t.warps(11, {10});
         },
         {{10, "DE1"}, {11, "DE1"}},
         2,
         1},
        {"the only warp leads to a sector that does not list it back",
         [](DeadEnds& t) {
             // 11 does not list 10, which makes 11 a back door. 10 has a single warp but nothing
             // leads into it, so it is no dead end. 12 is one, and its tunnel ends before the back
             // door 11.
             t.warps(10, {11});
             t.warps(11, {12});
             t.warps(12, {11});
         },
         {{10, "ow0"}, {11, "BD"}, {12, "DE1"}},
         1,
         1},
        {"a warp into a sector whose warps are unknown is one-way",
         [](DeadEnds& t) {
             // 11 has no warps, so it cannot list 10 back. The tunnel from 12 still passes through
             // 10, although one of its slots is one-way, and stops at 11: 12 and 10 make depth 2.
             t.warps(10, {11, 12});
             t.warps(12, {10});
         },
         {{10, "ow0"}, {11, "BD"}, {12, "DE2"}},
         1,
         2},
        {"a back door with one way in and one way out is no dead end",
         [](DeadEnds& t) {
             // 50 has one warp in, from 52, and one out, to 51, but they are different sectors.
             // Counting warps alone would take it for a dead end; the one-way warp from 52 makes
             // it a back door.
             t.warps(50, {51});
             t.warps(51, {53});
             t.warps(52, {50});
             t.warps(53, {51});
         },
         {{50, "BD ow0"}, {51, "BD"}, {52, "ow0"}, {53, "DE1"}},
         1,
         1},
        {"a tunnel runs through its corridor sectors up to the opening",
         [](DeadEnds& t) {
             // 20, 21 and 22 have no more than two neighbours each and count towards the depth of
             // 3. 23 lists three and is the opening, which is not counted. Only the closed end 20
             // carries facts.
             t.chain(20, 22);
             t.warps(22, {21, 23});
             t.warps(23, {22, 30, 31});
             t.warps(30, {23, 31});
             t.warps(31, {23, 30});
         },
         {{20, "DE3"}, {21, ""}, {22, ""}, {23, ""}},
         1,
         3},
        {"a tunnel stops before a back door",
         [](DeadEnds& t) {
             // The same corridor as above, but 40 leads into 22 without being listed there. The
             // walk from 20 now ends before 22, so the depth falls from 3 to 2.
             t.chain(20, 22);
             t.warps(22, {21, 23});
             t.warps(23, {22, 30, 31});
             t.warps(30, {23, 31});
             t.warps(31, {23, 30});
             t.warps(40, {22});
         },
         {{20, "DE2"}, {21, ""}, {22, "BD"}, {40, "ow0"}},
         1,
         2},
        {"repeated warps count once",
         [](DeadEnds& t) {
             // 60 has two filled slots but one neighbour. Counting slots would give it two ways
             // out and 61 two ways in, and neither would be a dead end.
             t.warps(60, {61, 61});
             t.warps(61, {60});
         },
         {{60, "DE1"}, {61, "DE1"}},
         2,
         1},
        {"a repeated one-way warp is one-way in both of its slots",
         [](DeadEnds& t) {
             // Both slots of 70 lead to 71, which does not list 70, so bits 0 and 1 are both set:
             // "ow01".
             t.warps(70, {71, 71});
             t.warps(71, {72});
             t.warps(72, {71});
         },
         {{70, "ow01"}, {71, "BD"}, {72, "DE1"}},
         1,
         1},
        {"a tunnel longer than 255 sectors counts as 255 deep",
         [](DeadEnds& t) { t.chain(100, 400); },
         {{100, "DE255"}, {250, ""}, {400, "DE255"}},
         2,
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework calls SetUp once for the whole test. The cases reuse sector numbers, such
        // as 10 to 12 and 20 to 23, so each needs fresh records.
        SetUp();
        c.build(*this);
        // Facts left from earlier warps are forgotten.
        sector(999).flags |= SF_DEAD_END | SF_BACK_DOOR;
        // No case gives 999 a warp, so whatever is found there after the determination can only be
        // left over from these lines.
        sector(999).dead_end_depth = 9;
        sector(999).one_way_mask = 0xFF;
        // Works only when the facts are out of date; otherwise it prints one line and leaves the
        // records alone. The planted facts on 999 vanish only if it really runs.
        show_dead_end_determination(active_session());
        for (const auto& [s, want] : c.expected) EXPECT_EQ(facts(s), want) << "sector " << s;
        EXPECT_EQ(facts(999), "");
        EXPECT_EQ(dead_end_count(active_session().image()), c.count);
        EXPECT_EQ(max_dead_end_depth(active_session().image()), c.deepest);
        EXPECT_TRUE(dead_ends_valid(active_session().image()));
    }
}

// The distance engine reads the mask slot by slot: a repeated one-way warp must not offer a
// way back through its second slot.
TEST_F(DeadEnds, RepeatedOneWayWarpGivesNoWayBack) {
    // 71 and 72 lead to each other and neither lists 70, so 70 can be left but not reached again.
    warps(70, {71, 71});
    warps(71, {72});
    warps(72, {71});
    show_dead_end_determination(active_session());
    // With 70 as origin and target, one call fills both columns: hops from 70 and hops back to it.
    compute_distances(70, 70, false);
    // Puts the row of each sector at its own number, which the indexing below depends on.
    sort_distances(BY_SECTOR);
    EXPECT_EQ(DistanceTable[71].hops_from, 1);
    // With only bit 0 set in the mask of 70, its second slot would pass for a two-way warp and 71
    // would seem one hop away from 70.
    EXPECT_EQ(DistanceTable[71].hops_to, UNREACHABLE);
    EXPECT_EQ(DistanceTable[72].hops_to, UNREACHABLE);
}

TEST_F(DeadEnds, DeterminationRunsOnlyWhenTheFactsAreOutOfDate) {
    // The test has three stages: facts never determined, facts up to date, and facts put out of
    // date by a counted warp change.
    warps(10, {11});
    warps(11, {10});
    script::reset(80, 25);
    show_dead_end_determination(active_session());
    EXPECT_TRUE(main_universe().modified());
    const std::string label = "Determining dead end sectors ";
    // The bar consists of blanks, so the text cannot tell how far it is filled. The label takes
    // columns 1 to 29 and the bar 30 to 49; the background colours below check both edges of it.
    EXPECT_EQ(script::row_text(1), label + blanks(20) + " 100%");
    EXPECT_EQ(script::background_at(30, 1), GREEN);
    EXPECT_EQ(script::background_at(49, 1), GREEN);
    EXPECT_EQ(script::background_at(50, 1), BLACK);
    EXPECT_EQ(con_where_y(), 2);
    std::string t = script::transcript();
    // rfind with position 0 can match at the very start only, so this asks whether the transcript
    // begins with the bar at 0 %.
    EXPECT_EQ(t.rfind(label + blanks(20) + "   0%", 0), 0u) << t;
    EXPECT_EQ(t.substr(t.size() - 7), " 100%\r\n");
    // Drawn at 0 %, after every 32nd sector, and at 100 %.
    EXPECT_EQ(occurrences(t, "%"), 2 + CLASSIC_SECTORS / 32);
    EXPECT_NE(t.find("  48%"), std::string::npos);

    // Clears the modified mark, so that the check below shows that a call with current facts does
    // not set it again.
    main_universe().saved();
    script::reset();
    show_dead_end_determination(active_session());
    EXPECT_EQ(script::transcript(), "Deadend information is OK.\r\n");
    EXPECT_FALSE(main_universe().modified());

    // No record is touched here: the counted change alone must make the facts out of date.
    main_universe().changed(CHANGE_WARPS);
    script::reset();
    show_dead_end_determination(active_session());
    EXPECT_EQ(script::transcript().rfind(label, 0), 0u);
    EXPECT_TRUE(dead_ends_valid(active_session().image()));
}

// ---- The dead end sector analysis -------------------------------------------------------

// Three hubs joined in a triangle, with tunnels of depth 7 (behind 100), 4 and 3 (behind 200),
// 1 and 2 (behind 300, which a one-way warp makes a back door).
void build_tunnels(DeadEnds& t) {
    // As in chain's other uses, the hub end of each corridor is rewritten after chain. For example
    // 101 first lists only 102 and then 100 and 102, which leaves 107 as the one closed end.
    t.warps(100, {101, 200, 300});
    t.chain(101, 107);
    t.warps(101, {100, 102});
    t.warps(200, {201, 100, 300, 205});
    t.chain(201, 204);
    t.warps(201, {200, 202});
    // This port is what the depth 4 listing shows as "202 (BSB)".
    t.port(202, 2);
    t.chain(205, 207);
    t.warps(205, {200, 206});
    t.warps(300, {100, 200, 301, 302});
    t.warps(301, {300});
    t.warps(302, {300, 303});
    t.warps(303, {302});
    // 300 does not list 400, hence the BD flag beside it as an opening. Nothing leads into 400, so
    // it does not become a sixth dead end.
    t.warps(400, {300});
}

// Depths without a dead end, here 5 and 6, still get a line, up to the maximum.
const std::string COUNTS =
    "\nThere are 5 dead end sectors.  Maximum depth is 7.\n"
    "      1 dead end sectors with depth of 1.\n"
    "      1 dead end sectors with depth of 2.\n"
    "      1 dead end sectors with depth of 3.\n"
    "      1 dead end sectors with depth of 4.\n"
    "      0 dead end sectors with depth of 5.\n"
    "      0 dead end sectors with depth of 6.\n"
    "      1 dead end sectors with depth of 7.\n";

// A sector and its arrow take 14 characters. Depth 2 needs no filler in the tunnel column, depth 3
// needs 14 and depth 4 needs 28. Deeper tunnels keep this width and wrap.
const std::string DEEP_HEADING = "  DEAD END     TUNNEL    " + blanks(28) +
                                 "     OPENING   FLAGS\n"
                                 " ----------    ----------" +
                                 std::string(28, '-') + "    ---------- -----\n";

TEST_F(DeadEnds, TunnelListingOfEachDepth) {
    struct Case {
        int depth;
        std::string heading;
        std::string tunnels;
        const char* dead_end;  // in light cyan
    };
    // The depth 7 tunnel shows the wrapping: four sectors on the first row, then rows starting
    // under the third and the fourth column. The opening 100 thus stands in the same column as the
    // opening 200 of depth 4.
    const Case cases[] = {
        {1,
         "  DEAD END      OPENING   FLAGS\n"
         " ----------    ---------- -----\n",
         "  301       ->  300       BD\n", "  301      "},
        {2,
         "  DEAD END     TUNNEL         OPENING   FLAGS\n"
         " ----------    ----------    ---------- -----\n",
         "  303       ->  302       ->  300       BD\n", "  303      "},
        {3,
         "  DEAD END     TUNNEL    " + blanks(14) +
             "     OPENING   FLAGS\n"
             " ----------    ----------" +
             std::string(14, '-') + "    ---------- -----\n",
         "  207       ->  206       ->  205       ->  200      \n", "  207      "},
        {4, DEEP_HEADING, "  204       ->  203       ->  202 (BSB) ->  201       ->  200      \n",
         "  204      "},
        {7, DEEP_HEADING,
         "  107       ->  106       ->  105       ->  104       -> \n" + blanks(15) +
             "  (continued)  103       ->  102       -> \n" + blanks(29) +
             "  (continued)  101       ->  100      \n",
         "  107      "},
    };
    // Built once for all cases, since the command only reads the warps and facts.
    build_tunnels(*this);
    show_dead_end_determination(active_session());
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        // A value that no command here returns, so a result that was never stored is noticed.
        uint16_t result = 99;
        // The keys choose the depth, leave the pause after the listing, and quit at the second
        // question for a depth.
        std::string t =
            run(dead_end_command, std::to_string(c.depth) + ENTER + ENTER + "0" + ENTER, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(t.rfind(COUNTS + "\nEnter the depth to examine or 0 to quit [0]: ", 0), 0u) << t;
        size_t at = t.find("\nExamining");
        // Must stop the test: substr would throw if it were given npos as its start.
        ASSERT_NE(at, std::string::npos) << t;
        // Cuts out the text between the counts and the pause, so that an extra or missing line in
        // the listing fails too.
        EXPECT_EQ(t.substr(at, t.find("\nPaused.", at) - at), "\nExamining tunnels of depth " +
                                                                  std::to_string(c.depth) +
                                                                  ":\n"
                                                                  "FLAGS:  BD = Back Door.\n\n" +
                                                                  c.heading + c.tunnels);
        // The whole light cyan output is compared, so nothing but the cell of the dead end may use
        // that colour.
        EXPECT_EQ(script::written_in(LIGHTCYAN), c.dead_end);
        EXPECT_NE(script::written_in(WHITE).find(c.heading.substr(0, 10)), std::string::npos);
    }
}

TEST_F(DeadEnds, ReportFileHoldsTheCountsOnceAndEveryListing) {
    build_tunnels(*this);
    show_dead_end_determination(active_session());
    screen().to_file = true;
    // The first key accepts the offered file name. Two listings follow, each with its pause,
    // before 0 quits.
    run(dead_end_command, ENTER + "7" + ENTER + ENTER + "1" + ENTER + ENTER + "0" + ENTER);
    EXPECT_EQ(screen().report_file, nullptr);
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_NE(file.find("  REPORT:  Dead end sector analysis\n"), std::string::npos);
    // This analysis has no starting sector, so its file header lacks the line that the cluster
    // report has.
    EXPECT_EQ(file.find("  SECTOR:"), std::string::npos);
    EXPECT_EQ(occurrences(file, "There are 5 dead end sectors."), 1u);
    EXPECT_NE(file.find(COUNTS), std::string::npos);
    size_t seven = file.find("\nExamining tunnels of depth 7:\n");
    size_t one = file.find("\nExamining tunnels of depth 1:\n");
    EXPECT_LT(file.find(COUNTS), seven);
    // A missing depth 7 listing fails here as well, since npos is larger than any position.
    EXPECT_LT(seven, one);
    EXPECT_NE(file.find(blanks(29) + "  (continued)  101       ->  100      \n"),
              std::string::npos);
    EXPECT_TRUE(file.ends_with("  301       ->  300       BD\n")) << file;
    EXPECT_EQ(file.find('\r'), std::string::npos);
    EXPECT_EQ(file.find("Partial"), std::string::npos);
}

// Sixty dead ends of depth 1 fill more than two pages of 25 rows.
TEST_F(DeadEnds, TunnelListingPagesAndMarksAStoppedDepth) {
    for (uint16_t s = 500; s < 560; s += 2) {
        // Each pair of sectors lists only each other, so the 30 pairs give 60 dead ends of depth
        // 1, each with its partner as the opening.
        warps(s, {uint16_t(s + 1)});
        warps(s + 1, {s});
    }
    show_dead_end_determination(active_session());
    screen().rows = 25;
    screen().to_file = true;
    // "y" goes past the first page and "n" stops at the second. A stopped listing has no pause, so
    // the next key is already the 0 for the depth question.
    std::string t =
        run(dead_end_command, ENTER + "1" + ENTER + "y" + ENTER + "n" + ENTER + "0" + ENTER);
    EXPECT_EQ(occurrences(t, "More? [Y/n/c]"), 2u);
    EXPECT_EQ(occurrences(t, "  DEAD END"), 2u);  // again on the screen after the page break
    EXPECT_EQ(t.find("Paused."), std::string::npos);
    EXPECT_EQ(occurrences(t, "Enter the depth to examine"), 2u);
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_EQ(occurrences(file, "  DEAD END"), 1u);
    // 18 entries fill the first page (5 lines of heading, 3 rows kept free), 21 the second.
    EXPECT_EQ(occurrences(file, " -> "), 39u);
    // The 39 entries start at 500, so the last one written is 500 + 38 = 538.
    EXPECT_NE(file.find("\n  538       ->  539      \n"), std::string::npos);
    EXPECT_EQ(file.find("\n  539 "), std::string::npos);
    EXPECT_TRUE(file.ends_with("\nPartial report for depth 1.\n")) << file;
}

// Abandoning the report at a failed file write ends the command at once instead of going back
// to the choice of a depth.
TEST_F(DeadEnds, FailedFileWriteAbandonsTheWholeAnalysis) {
    build_tunnels(*this);
    show_dead_end_determination(active_session());
    screen().to_file = true;
    // A first, complete run shows how many bytes of the file come before the tunnel listing.
    run(dead_end_command, ENTER + "7" + ENTER + ENTER + "0" + ENTER);
    std::string whole = read_file_text(dir.file("GAME.RPT"));
    size_t listing = whole.find("\nExamining");
    ASSERT_NE(listing, std::string::npos);

    screen().to_file = true;
    uint16_t result = 99;
    std::string t;
    {
        // The line "Examining tunnels of depth 7:" takes 31 bytes with its two line ends, so the
        // write fails a few bytes later, within the listing. The block keeps the limit to this one
        // run.
        FileSizeLimit limit(listing + 40);  // the counts fit, the tunnel listing does not
        // The report file exists by now, which brings one more question, answered with "o". The
        // "n" answers the failed write. There is no 0 at the end, because no further depth may be
        // asked for.
        t = run(dead_end_command, ENTER + "o" + ENTER + "7" + ENTER + "n" + ENTER, &result);
    }
    EXPECT_EQ(result, 0);
    EXPECT_NE(t.find("** ERROR ** Unable to write to file."), std::string::npos) << t;
    EXPECT_EQ(occurrences(t, "Enter the depth to examine"), 1u);
    EXPECT_EQ(screen().report_file, nullptr);
}

// ---- The cluster dead end analysis ------------------------------------------------------

// Around hub 700: cluster 600 (two tunnels and an exit two steps from the hub) and cluster 500
// (five tunnels, an exit whose corridor opens two steps away at back door 511). Elsewhere, out of reach: cluster 950; sector 800
// whose three warps all lead into tunnels; 850 whose two warps lead into the same tunnel; back door
// 900; and a corridor of 301 sectors whose tunnels are walked no deeper than 255.
void build_clusters(DeadEnds& t) {
    // 700 has four neighbours, so a corridor that reaches it ends there.
    t.warps(700, {511, 620, 701, 702});
    t.warps(701, {700, 702});
    t.warps(702, {700, 701});
    t.warps(500, {501, 502, 503, 504, 505, 510});
    // Five dead ends fill all five End columns of the listing.
    for (uint16_t s = 501; s <= 505; ++s) t.warps(s, {500});
    t.warps(510, {500, 511});
    t.warps(511, {510, 700});
    // 511 does not list 512 and so becomes a back door. Without this warp, 511 would be one more
    // corridor sector and the exit from 500 would open at 700 with depth 3 instead of 2.
    t.warps(512, {511});
    t.warps(600, {601, 610, 620});
    t.warps(601, {600});
    t.chain(610, 612);
    t.warps(610, {600, 611});
    // The exit of cluster 600 consists of 600 and 620, depth 2, and opens at 700.
    t.warps(620, {600, 700});
    t.warps(950, {951, 952, 953});
    t.warps(951, {950});
    t.warps(952, {950});
    // 953 has three neighbours, so the exit of 950 ends right there, at depth 1.
    t.warps(953, {950, 954, 955});
    t.warps(954, {953, 955});
    t.warps(955, {953, 954});
    t.warps(800, {801, 802, 803});
    for (uint16_t s = 801; s <= 803; ++s) t.warps(s, {800});
    t.warps(850, {851, 851});
    t.warps(851, {850, 852});
    t.warps(852, {851});
    t.warps(900, {901, 902});
    t.warps(901, {900});
    t.warps(902, {900, 903});
    // 900 does not list 903, so the second slot of 903 is one-way and 900 is a back door.
    t.warps(903, {902, 900});
    // 255 sectors from 100 end at 354, and 255 from 400 end at 146, so neither walk gets to the
    // other end.
    t.chain(100, 400);
}

const std::string CLUSTER_HEADING =
    "\n  Cluster      Tunnel        Dead      Dead      Dead      Dead      Dead\n"
    " SCTR  DIS   SCTR  Depth    End #1    End #2    End #3    End #4    End #5\n"
    " ----  ---   ----  -----   --------  --------  --------  --------  --------\n";

const std::string CLUSTER_LINES =
    "  600    2    700    2      601 DE1   612 DE3\n"
    "  500    3    511    2      501 DE1   502 DE1   503 DE1   504 DE1   505 DE1\n"
    "  950  ???    953    1      951 DE1   952 DE1\n";

TEST_F(DeadEnds, ClusterAnalysisListsClustersNearestFirst) {
    build_clusters(*this);
    show_dead_end_determination(active_session());
    // These two check the built universe itself: if 850 or 903 had other facts, their absence from
    // the listing would prove nothing.
    ASSERT_EQ(facts(850), "DE2");
    ASSERT_EQ(facts(903), "ow1");
    screen().to_file = true;
    uint16_t result = 99;
    std::string t = run(cluster_dead_end_command, "700" + ENTER + ENTER, &result);
    EXPECT_EQ(result, 1);
    const std::string body = CLUSTER_HEADING + CLUSTER_LINES + "\nFound 3 dead end clusters.\n";
    EXPECT_TRUE(t.ends_with(body)) << t;
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_NE(file.find("  REPORT:  Cluster dead end analysis\n"), std::string::npos);
    EXPECT_NE(file.find("  SECTOR:  700\n"), std::string::npos);
    EXPECT_TRUE(file.ends_with(body)) << file;

    // With 0 the command ends before it asks for a file, so no key for the file name is scripted.
    EXPECT_EQ(run(cluster_dead_end_command, "0" + ENTER, &result),
              "Enter sector number or 0 to abort [0]: 0\n");
    EXPECT_EQ(result, 0);
}

TEST_F(DeadEnds, ClusterAnalysisPages) {
    struct Case {
        const char* answer;
        uint16_t result;
        bool found;
    };
    const Case cases[] = {{"y", 1, true}, {"n", 0, false}};
    build_clusters(*this);
    show_dead_end_determination(active_session());
    screen().rows = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both cases run in one session. The report state is put back so that the second starts as
        // the first did.
        close_report_file();
        screen().log_opened = false;
        screen().to_file = false;
        uint16_t result = 99;
        // The last ENTER leaves the pause that follows a complete listing. After "n" there is no
        // pause, and the key would stay pending and fail in run.
        std::string keys = "700" + ENTER + c.answer + ENTER + (c.found ? ENTER : "");
        std::string t = run(cluster_dead_end_command, keys, &result);
        EXPECT_EQ(result, c.result);
        // The first page holds the heading and two clusters.
        size_t more = t.find("More?");
        ASSERT_NE(more, std::string::npos) << t;
        EXPECT_LT(t.find("  500    3"), more);
        EXPECT_EQ(t.find("  950  ???") != std::string::npos, c.found);
        EXPECT_EQ(occurrences(t, "SCTR  DIS"), c.found ? 2u : 1u);
        EXPECT_EQ(t.find("Paused.  Press 'Enter' to continue.") != std::string::npos, c.found);
        EXPECT_EQ(t.find("Found 3 dead end clusters.") != std::string::npos, c.found);
    }
}

// ---- Generated universes ----------------------------------------------------------------

class DeadEndsGenerated : public DeadEnds {
protected:
    // The database as a complete exploration of the universe gives it: unexplored sectors
    // without warps.
    void load(const GeneratedUniverse& u) {
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            const UniverseSector& us = u.sectors[s];
            SectorRecord& r = sector(s);
            // Must come before the port is set, as it clears the flags along with the warps.
            r = SectorRecord{};
            if (us.explored) {
                for (size_t k = 0; k < us.warps.size(); ++k) r.warps[k] = us.warps[k];
                r.warp_count = uint8_t(us.warps.size());
                r.flags |= SF_EXPLORED;
            }
            if (us.port_class != NO_PORT) port(s, uint8_t(us.port_class));
        }
    }
};

// An unexplored sector lists nothing, even if the generator knows its warps. A warp into it
// therefore counts as one-way, as in the determination.
bool lists(const GeneratedUniverse& u, uint16_t from, uint16_t to) {
    if (!u.sectors[from].explored) return false;
    for (uint16_t w : u.sectors[from].warps)
        if (w == to) return true;
    return false;
}

TEST_F(DeadEndsGenerated, FactsAgreeWithTheWarpGraph) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SetUp();
        const GeneratedUniverse u = make_universe(seed);
        load(u);
        show_dead_end_determination(active_session());

        // The expected facts are worked out here from the generator's warps alone, without reading
        // a record. Index 0 stays unused.
        std::vector<int> in(size_t(CLASSIC_SECTORS + 1), 0);
        std::vector<bool> back_door(size_t(CLASSIC_SECTORS + 1), false);
        for (uint16_t a = 1; a <= CLASSIC_SECTORS; ++a)
            for (uint16_t w :
                 u.sectors[a].explored ? u.sectors[a].warps : std::vector<uint16_t>{}) {
                ++in[w];
                if (!lists(u, w, a)) back_door[w] = true;
            }
        int dead_ends = 0, shown = 0;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            const SectorRecord& r = sector(s);
            const auto& ws = u.sectors[s].warps;
            uint8_t mask = 0;
            for (size_t k = 0; k < ws.size() && u.sectors[s].explored; ++k)
                if (!lists(u, ws[k], s)) mask = uint8_t(mask | 1u << k);
            // Without a back door, the sectors that lead in are all listed by s, so the one way in
            // comes from its one neighbour. in[s] == 1 rules out a sector that only leads out.
            bool dead_end = !back_door[s] && u.sectors[s].explored && ws.size() == 1 && in[s] == 1;
            dead_ends += dead_end;
            bool ok = bool(r.flags & SF_BACK_DOOR) == back_door[s] && r.one_way_mask == mask &&
                      bool(r.flags & SF_DEAD_END) == dead_end && (r.dead_end_depth > 0) == dead_end;
            // Prints five sectors at most per seed, so that a general failure stays readable.
            if (!ok && shown++ < 5) ADD_FAILURE() << "sector " << s << ": " << facts(s);
        }
        EXPECT_EQ(int(dead_end_count(active_session().image())), dead_ends);
        // Every tunnel the generator dug ends in a dead end at least as deep as the tunnel,
        // unless a back door leads into its end.
        for (const auto& tunnel : u.tunnels) {
            uint16_t end = tunnel.back();
            // The depth may exceed the length of the dug tunnel, since the walk goes on through
            // further corridor sectors beyond its mouth.
            if (back_door[end]) EXPECT_EQ(facts(end), "BD") << "sector " << end;
            else EXPECT_GE(size_t(sector(end).dead_end_depth), tunnel.size()) << "sector " << end;
        }
    }
}

TEST_F(DeadEndsGenerated, BothReportsRunOnAGeneratedUniverse) {
    load(make_universe(5));
    show_dead_end_determination(active_session());
    const unsigned count = dead_end_count(active_session().image());
    const unsigned deepest = max_dead_end_depth(active_session().image());
    ASSERT_GE(deepest, 2u);
    std::string t = run(dead_end_command, std::to_string(deepest) + ENTER + ENTER + "0" + ENTER);
    EXPECT_NE(t.find("There are " + std::to_string(count) +
                     " dead end sectors.  Maximum depth is " + std::to_string(deepest) + "."),
              std::string::npos)
        << t;
    const std::string listing = t.substr(t.find("\nExamining"));
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        // The depth is above 0 on dead ends only, so comparing it with the maximum also leaves out
        // sectors that are none.
        if (sector(s).dead_end_depth != deepest) continue;
        char start[16];
        // The line break and the padding to four places tie the number to the start of a row: 301
        // becomes "\n  301 ", which a tunnel or opening column cannot match.
        std::snprintf(start, sizeof start, "\n %4u ", unsigned(s));
        EXPECT_NE(listing.find(start), std::string::npos) << "sector " << s;
    }

    uint16_t result = 0;
    t = run(cluster_dead_end_command, "1" + ENTER, &result);
    EXPECT_EQ(result, 1);
    size_t from = t.find(" ----  ---");
    size_t found = t.find("\nFound ");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(found, std::string::npos);
    // The slice starts at the rule under the heading, whose own line end is taken off: three
    // clusters give four line ends, so 3 rows.
    size_t rows = occurrences(t.substr(from, found - from), "\n") - 1;
    EXPECT_NE(t.find("\nFound " + std::to_string(rows) + " dead end clusters.\n"),
              std::string::npos)
        << t;
}

}  // namespace
