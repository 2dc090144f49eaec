// Transwarp planning and the transwarp route command: which deployed fighter locks the jump,
// when a jump pays off, and what the command prints when it does not or cannot, on small
// universes whose answers are plain to see, and once on a generated universe.
#include "navigation/navigation_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/universe.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "navigation/distance.h"
#include "navigation/route.h"
#include "navigation/transwarp.h"
#include "screens/route_screens.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// Ends a typed answer in the scripted keys. A bare one also answers the pause before the menu
// returns.
const std::string ENTER = "\r";
// Starts with the line break that closes the "Route from ...:" title, so an expected text can join
// title, HEADER and rows without adding one.
const std::string HEADER =
    "\r\n SCTR       FLAGS                         PORT INFORMATION                 \r\n"
    " ---- ----------------- -------------------------------------------------\r\n";
const std::string MENU_PAUSE = "\r\nPaused.  Press 'Enter' to return to the menu.";

// Builds a listing row as the command prints it: the number right-aligned in four columns with a
// space on either side, then the flags. Sector 10 gives "   10 " and the flags. The default flags
// are those of a sector without fighters or a back door; a test passes its own where a mark is
// expected.
std::string line(uint16_t sector, const char* flags = ". . . . .. ... .. ") {
    char number[16];
    std::snprintf(number, sizeof number, " %4u ", unsigned(sector));
    return number + std::string(flags) + "\r\n";
}

// The answers to the two sector questions, start first. A test that leaves out the destination has
// to type its single answer itself.
std::string sectors(uint16_t start, uint16_t dest) {
    return std::to_string(start) + ENTER + std::to_string(dest) + ENTER;
}

// A menu with the command under test alone, so its output is not mixed with that of other
// commands. The entry with key 0 ends the table, and Q has no command of its own.
const MenuEntry ROUTE_MENU[] = {
    {'T', transwarp_route_command, "* (T)ranswarp route"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

// One deployment in a test case. Modes 'D' and 'O' can lock a jump; 'T' can do so only when the
// ship's flags allow jumps to tolls.
struct Fighters {
    uint16_t sector;
    char mode;
};

class TranswarpTest : public NavigationTest {
protected:
    // Makes the given list the whole deployment: the sectors are cleared first, so fighters of an
    // earlier case in the same test cannot become a lock in the next.
    void deploy(const std::vector<Fighters>& fighters) {
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            sector(s).fighters = 0;
            sector(s).fighter_mode = 0;
        }
        for (const Fighters& f : fighters) {
            sector(f.sector).fighters = 10;
            sector(f.sector).fighter_mode = f.mode;
        }
        // The summary is a separate record from the sectors and has to agree with them on whether
        // there are fighters at all. It is set to 0 or 1, not to the sum.
        summary_record(active_session().image()).fighters = fighters.empty() ? 0 : 1;
        // The records have changed under the session's distances, so what was computed for the
        // previous case is dropped.
        invalidate_distances();
    }
    // Plays the keys through the menu and returns what was shown. The closing "q" leaves the menu,
    // so callers give only the keys of the command itself.
    std::string run(const std::string& keys) {
        script::reset();
        script::keys(keys + "q" + ENTER);
        run_menu(active_session(), "Route Reports Menu:", ROUTE_MENU);
        // Keys left over mean that the command asked fewer questions or paused less often than the
        // test assumed. This makes the exact number of ENTERs in a case part of what is tested.
        EXPECT_EQ(script::pending(), 0);
        return script::transcript();
    }
    // From 10 to 15 along a two-way chain (5 hops); 40 hangs off 14, 41 and 42 off 12; a
    // one-way warp leads from 11 into 50, whose warps are not known, and one from 70 into the
    // destination.
    void build_small_universe() {
        chain(10, 15);
        link(14, 40);
        link(12, 41);
        link(12, 42);
        add_warp(11, 50);
        add_warp(70, 15);
        // Has to follow the warps, since the one-way facts are derived from them. Without it 70 to
        // 15 would not be known as one-way.
        derive_one_way();
    }
};

// The turns of a plan are the jump itself plus the hops from the lock to the target; the jump hops
// run from the start to the lock. For 10 to 15 by way of 13 that is 1 + 2 = 3 turns and 3 jump
// hops.
TEST_F(TranswarpTest, PlanChoosesTheLockNearestTheTarget) {
    build_small_universe();
    struct Case {
        const char* what;
        std::vector<Fighters> fighters;
        bool tolls_allowed;
        // In the order lock sector, turns, jump hops. Lock 0 means that no fighter qualifies, and
        // both distances are then UNREACHABLE.
        TranswarpPlan plan;
    };
    // Sector 40 ties with 13 at 3 turns, but lies 5 hops from the start against 3, so 13 wins.
    // Sectors 41 and 42 both need 1 + 4 = 5 turns and lie 3 hops away, which leaves the lower
    // number to decide. Sector 60 has no warps and 50 is 2 hops from the start, so 50 is named
    // although neither leads to 15.
    const Case cases[] = {
        {"no fighters deployed", {}, false, {0, UNREACHABLE, UNREACHABLE}},
        {"fighters in the destination", {{15, 'D'}}, false, {15, 1, 5}},
        {"nearer the destination wins", {{41, 'D'}, {13, 'O'}}, false, {13, 3, 3}},
        {"equally near: fewer hops from the start", {{40, 'D'}, {13, 'D'}}, false, {13, 3, 3}},
        {"a full tie: the lower sector", {{42, 'D'}, {41, 'D'}}, false, {41, 5, 3}},
        {"toll fighters are no lock", {{13, 'T'}, {41, 'D'}}, false, {41, 5, 3}},
        {"unless the ship may jump to tolls", {{13, 'T'}, {41, 'D'}}, true, {13, 3, 3}},
        {"toll fighters in the destination", {{15, 'T'}}, false, {0, UNREACHABLE, UNREACHABLE}},
        {"no lock reaches the destination: the nearest to the start",
         {{60, 'D'}, {50, 'D'}},
         false,
         {50, UNREACHABLE, 2}},
        {"a lock the start cannot reach", {{70, 'D'}}, false, {70, 2, UNREACHABLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deploy(c.fighters);
        // Set for each case, allowed or not, so that leave to jump to tolls does not carry over
        // from the case before.
        active_session().image().header.ship_flags = c.tolls_allowed ? SHIP_TWARP_TO_TOLLS : 0;
        const TranswarpPlan plan =
            plan_transwarp(active_session().distances, main_universe(), 10, 15);
        EXPECT_EQ(plan.lock_sector, c.plan.lock_sector);
        EXPECT_EQ(plan.turns, c.plan.turns);
        EXPECT_EQ(plan.jump_hops, c.plan.jump_hops);
    }
}

TEST_F(TranswarpTest, TranswarpRouteCommand) {
    build_small_universe();
    // The flags of sector 15, which 70 leads into without a warp back. Its row carries BD in
    // whichever route ends there.
    const char* const BACK_DOOR = ". . . . .. BD  .. ";
    struct Case {
        const char* what;
        std::vector<Fighters> fighters;
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
        bool pauses;
    };
    const Case cases[] = {
        {"no fighters deployed",
         {},
         "",
         {"You have no deployed fighters for locking the transwarp.\r\n"},
         {"Enter starting"},
         true},
        {"start is the destination",
         {{13, 'D'}},
         sectors(12, 12),
         {"\nTrying to go no where fast, eh?\r\n"},
         {"Route from"},
         true},
        {"a jump that pays",
         {{13, 'D'}},
         sectors(10, 15),
         {"\nRoute from 10, transwarping to 13 (3 hops), to 15:" + HEADER + line(10) +
          line(13, ". . . . FD ... .. ") + line(14) + line(15, BACK_DOOR) +
          "Distance is 3 and 3 hops.\r\n"},
         {"benefit"},
         true},
        {"a jump into the destination",
         {{15, 'O'}},
         sectors(10, 15),
         {"\nRoute from 10, transwarping to 15 (5 hops), to 15:" + HEADER + line(10) +
          line(15, ". . . . FO BD  .. ") + "Distance is 1 and 5 hops.\r\n"},
         {},
         true},
        {"a lock the start has no way to",
         {{70, 'D'}},
         sectors(10, 15),
         {"\nRoute from 10, transwarping to 70 (??? hops), to 15:" + HEADER + line(10) +
          line(70, ". . . . FD ... .. ") + line(15, BACK_DOOR) + "Distance is 2 and ??? hops.\r\n"},
         {},
         true},
        {"next to the start: no jump beats one hop",
         {{13, 'D'}},
         sectors(14, 15),
         {"\nThere is no benefit to transwarping.  Checking normal path.\r\n"
          "\nRoute from 14 to 15:" +
          HEADER + line(14) + line(15, BACK_DOOR) + "Distance is 1.\r\n"},
         {"transwarping to"},
         true},
        {"no fighter reaches the destination",
         {{50, 'D'}},
         sectors(10, 15),
         {"\nYou don't know how to get from a fighter to 15.\r\n"
          "\nThere is no benefit to transwarping.  Checking normal path.\r\n\nRoute from 10 to 15:",
          "Distance is 5.\r\n"},
         {},
         true},
        {"no way at all",
         {{50, 'D'}},
         sectors(10, 60),
         {"\nYou don't know how to get from a fighter to 60.\r\n"
          "\nThere is no benefit to transwarping.  Checking normal path.\r\n"
          "\nYou don't know how to get from 10 to 60.\r\n" +
          MENU_PAUSE},
         {"Route from"},
         true},
        {"no start", {{13, 'D'}}, "0" + ENTER, {}, {"destination", "Route from"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deploy(c.fighters);
        // The last ENTER answers the pause. A start of 0 goes back to the menu without one, and an
        // extra key there would be left to the menu.
        std::string t = run("t" + ENTER + c.keys + (c.pauses ? ENTER : ""));
        for (const std::string& text : c.shown)
            EXPECT_NE(t.find(text), std::string::npos) << text << "\n" << t;
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(t.find(text), std::string::npos) << text;
        // Compared both ways, so a pause that should not be there fails as well as a missing one.
        EXPECT_EQ(t.find(MENU_PAUSE) != std::string::npos, c.pauses);
    }
}

// The start and the destination are light cyan, the lock yellow, and the title and closing line
// light red. Sector 14, a plain step on the way, must be in neither of the first two colours.
TEST_F(TranswarpTest, TranswarpRouteColours) {
    build_small_universe();
    deploy({{13, 'D'}});
    run("t" + ENTER + sectors(10, 15) + ENTER);
    std::string cyan = script::written_in(LIGHTCYAN);
    std::string yellow = script::written_in(YELLOW);
    EXPECT_NE(cyan.find(line(10)), std::string::npos);
    EXPECT_NE(cyan.find(line(15, ". . . . .. BD  .. ")), std::string::npos);
    EXPECT_NE(yellow.find(line(13, ". . . . FD ... .. ")), std::string::npos);
    EXPECT_EQ(cyan.find("   14 "), std::string::npos);
    EXPECT_EQ(yellow.find("   14 "), std::string::npos);
    // Text of one colour is joined without what was written between, so the closing line follows
    // straight on the title here, though the table separates them on the screen.
    EXPECT_NE(
        script::written_in(LIGHTRED).find(
            "\nRoute from 10, transwarping to 13 (3 hops), to 15:Distance is 3 and 3 hops.\r\n"),
        std::string::npos);
    // A lock in the destination is shown as the end of the route.
    deploy({{15, 'O'}});
    run("t" + ENTER + sectors(10, 15) + ENTER);
    EXPECT_NE(script::written_in(LIGHTCYAN).find(line(15, ". . . . FO BD  .. ")),
              std::string::npos);
    EXPECT_EQ(script::written_in(YELLOW).find("   15 "), std::string::npos);
}

// The way on from the lock is listed behind the start, however many entries it takes.
TEST_F(TranswarpTest, WayOnFromTheLockBehindTheStart) {
    chain(100, 160);
    derive_one_way();
    // Fixes a height that these listings overflow, so that the More? question comes up. It also
    // breaks up the transcript, which is why the expected rows are given as a beginning and an
    // end.
    screen().rows = 25;
    struct Case {
        const char* what;
        uint16_t lock;
        std::string answers;  // after the sectors
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
        bool pauses;
    };
    // "c" lets the listing run on to its closing line. "n" ends it there, with neither a distance
    // nor a pause, so that case gets no further ENTER.
    const Case cases[] = {
        {"49 entries behind the start",
         148,
         "c" + ENTER,
         {"\nRoute from 160, transwarping to 148 (12 hops), to 100:" + HEADER + line(160) +
              line(148, ". . . . FD ... .. ") + line(147),
          line(100) + "Distance is 49 and 12 hops.\r\n"},
         {"exceeds"},
         true},
        {"stopped at More?", 148, "n" + ENTER, {"More? [Y/n/c] N\r\n"}, {"Distance is"}, false},
        {"50 entries behind the start",
         149,
         "c" + ENTER,
         {"\nRoute from 160, transwarping to 149 (11 hops), to 100:" + HEADER + line(160),
          line(100) + "Distance is 50 and 11 hops.\r\n"},
         {"exceeds"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deploy({{c.lock, 'D'}});
        std::string t = run("t" + ENTER + sectors(160, 100) + c.answers + (c.pauses ? ENTER : ""));
        for (const std::string& text : c.shown)
            EXPECT_NE(t.find(text), std::string::npos) << text << "\n" << t;
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(t.find(text), std::string::npos) << text;
        EXPECT_EQ(t.find(MENU_PAUSE) != std::string::npos, c.pauses);
    }
}

// One-way facts out of date (a warp listed by the destination taken for two-way): the lock
// seems one hop away, yet no way on from it is known. The command says so and shows nothing
// of the route buffer.
TEST_F(TranswarpTest, LockWithoutAWayOnEndsWithTheUnknownWayMessage) {
    chain(10, 15);
    add_warp(15, 81);  // 81 does not list 15, but no mask says so
    // The lock is 5 + 1 = 6 hops from the start. With 15 taken to be one hop from it, the jump
    // looks like 2 turns against 5, so it is chosen and its title is printed before the way on
    // turns out to be unknown.
    deploy({{81, 'D'}});
    std::string t = run("t" + ENTER + sectors(10, 15) + ENTER);
    EXPECT_NE(t.find("\nRoute from 10, transwarping to 81 (6 hops), to 15:"
                     "\nYou don't know how to get from 81 to 15.\r\n" +
                     MENU_PAUSE),
              std::string::npos)
        << t;
    // The column header must be missing too: the unknown way is found before the table begins.
    EXPECT_EQ(t.find("SCTR"), std::string::npos);
}

TEST_F(TranswarpTest, TranswarpRouteIntoAReportFile) {
    build_small_universe();
    deploy({{50, 'D'}});
    // The star sends the command's output to the report file. This takes one ENTER more than the
    // same route on the screen, and run() fails if it is not used up.
    run("*t" + ENTER + sectors(10, 15) + ENTER + ENTER);
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_NE(file.find("  REPORT:  Transwarp route to a sector\n"), std::string::npos);
    EXPECT_NE(file.find("  SECTOR:  10\n  DEST:  15\n"
                        "\nThere is no benefit to transwarping.  Checking normal path.\n"
                        "\nRoute from 10 to 15:\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("You don't know how to get from a fighter"),
              std::string::npos);  // screen only
    // The 15 characters are the whole closing line with its line break, so nothing, such as the
    // pause text, may follow it in the file.
    EXPECT_EQ(file.substr(file.size() - 15), "Distance is 5.\n");
}

// The sector column of the route section and its closing line.
struct PrintedRoute {
    std::vector<uint16_t> sectors;
    std::string closing;
};
// Reads the listing back from plain text. Rows count only between the title and the closing line;
// without a closing line that text stays empty.
PrintedRoute printed_route(const std::string& text) {
    PrintedRoute route;
    std::istringstream in(text);
    std::string row;
    bool inside = false;
    while (std::getline(in, row)) {
        if (row.rfind("Route from", 0) == 0) {
            inside = true;
        } else if (inside && row.rfind("Distance is ", 0) == 0) {
            route.closing = row;
            break;
        } else if (inside && row.size() > 6 && row[0] == ' ' &&
                   std::isdigit(static_cast<unsigned char>(row[4]))) {
            route.sectors.push_back(uint16_t(std::stoi(row.substr(1, 4))));
        }
    }
    return route;
}

TEST_F(TranswarpTest, TranswarpRouteOnAGeneratedUniverse) {
    const GeneratedUniverse u = make_universe(12);
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        const UniverseSector& g = u.sectors[s];
        // Warps are entered for explored sectors only; the others keep none, so routes cannot lead
        // on through them.
        if (g.explored)
            for (uint16_t w : g.warps) add_warp(s, w);
        if (g.avoid) sector(s).flags |= SF_AVOID;
        sector(s).fighters = g.fighters;
        sector(s).fighter_mode = g.fighter_mode;
        // As in deploy(), the summary only has to tell that there are fighters somewhere.
        if (g.fighters) summary_record(active_session().image()).fighters = 1;
    }
    derive_one_way();
    // The first destination, from the first class 0 port, to which a jump pays off by at least
    // two turns.
    const uint16_t start = u.class0[0];
    // 0 is no sector number, so it stands for "not found yet" and ends the search once replaced.
    uint16_t dest = 0;
    for (uint16_t s = 1; s <= CLASSIC_SECTORS && dest == 0; ++s) {
        if (s == start) continue;
        const TranswarpPlan plan =
            plan_transwarp(active_session().distances, main_universe(), start, s);
        const uint16_t hops =
            active_session().distances.compute(main_universe(), start, 0, true)[s].hops_from;
        if (plan.turns + 2 <= hops) dest = s;
    }
    ASSERT_NE(dest, 0);
    // Asks for the plan of the chosen pair again, to hold the printed route against it instead of
    // against fixed numbers.
    const TranswarpPlan plan =
        plan_transwarp(active_session().distances, main_universe(), start, dest);
    run("t" + ENTER + sectors(start, dest) + ENTER);
    PrintedRoute r = printed_route(script::transcript_plain());
    // The start plus one row for each turn: 10 to 15 by way of 13 takes 3 turns and lists 10, 13,
    // 14 and 15. It is an ASSERT because the checks below index into the list.
    ASSERT_EQ(r.sectors.size(), size_t(plan.turns) + 1);
    std::string jump = plan.jump_hops == UNREACHABLE ? "???" : std::to_string(plan.jump_hops);
    EXPECT_EQ(r.closing, "Distance is " + std::to_string(plan.turns) + " and " + jump + " hops.");
    EXPECT_EQ(r.sectors.front(), start);
    EXPECT_EQ(r.sectors[1], plan.lock_sector);
    EXPECT_EQ(r.sectors.back(), dest);
    const SectorRecord& lock = sector(plan.lock_sector);
    EXPECT_TRUE(lock.fighters != 0 && lock.fighter_mode != 'T');
    // Starts at the lock, since the step from the start to it is the jump and needs no warp. From
    // there on, each sector must list the next one among its own warps.
    for (size_t i = 1; i + 1 < r.sectors.size(); ++i) {
        const SectorRecord& here = sector(r.sectors[i]);
        EXPECT_NE(std::find(here.warps, here.warps + here.warp_count, r.sectors[i + 1]),
                  here.warps + here.warp_count)
            << r.sectors[i] << " to " << r.sectors[i + 1];
    }
}

}  // namespace
