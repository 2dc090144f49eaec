// Routes: reading a route out of the distance table, the route report and its paging, and
// the normal route command with its way back, on small universes whose routes are plain to see,
// and once on a generated universe.
#include "navigation/navigation_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/universe.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "navigation/distance.h"
#include "navigation/route.h"
#include "platform/files.h"
#include "screens/route_screens.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// Exercises routes at three depths: as values taken from the session's distance table, as text
// printed from a route, and as the whole command run from a menu with typed keys. Keys are queued
// before the code that reads them runs, and the transcript is then compared with text assembled
// from the constants and line() below. The report file is read back from the scratch directory. On
// the generated universe the printed text is parsed back into routes and measured against a
// separate breadth-first search.
const std::string ENTER = "\r";
// Opens with a line end because it follows the title, which is written without one.
const std::string HEADER =
    "\r\n SCTR       FLAGS                         PORT INFORMATION                 \r\n"
    " ---- ----------------- -------------------------------------------------\r\n";
const char* const PLAIN = ". . . . .. ... .. ";
// As wide as PLAIN, with BD for a sector flagged SF_BACK_DOOR. In the command test that is 13,
// which 10 leads into without being listed back.
const char* const BACK_DOOR = ". . . . .. BD  .. ";

// A sector line of a route without port or note.
std::string line(uint16_t sector, const char* flags = PLAIN) {
    char number[16];
    std::snprintf(number, sizeof number, " %4u ", unsigned(sector));
    return number + std::string(flags) + "\r\n";
}

// run_menu is given no length, so the zero entry has to stay last.
const MenuEntry ROUTE_MENU[] = {
    {'N', normal_route_command, "* (N)ormal route"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

class RouteTest : public NavigationTest {
protected:
    // Runs the menu with the keys, then leaves it: the screen as written, "\r\n" and all.
    std::string run(const std::string& keys) {
        // The reset comes first, so that the transcript holds this run alone. The closing "q" is
        // queued with the rest; a command that reads more keys than foreseen would swallow it.
        script::reset();
        script::keys(keys + "q" + ENTER);
        run_menu(active_session(), "Route Reports Menu:", ROUTE_MENU);
        return script::transcript();
    }
};

// Start and destination typed at the prompts, with Enter.
std::string sectors(uint16_t start, uint16_t dest) {
    return std::to_string(start) + ENTER + std::to_string(dest) + ENTER;
}

TEST_F(RouteTest, ExtractRouteReadsTheWholeWay) {
    chain(100, 160);
    link(10, 11);
    struct Case {
        const char* what;
        uint16_t from, to;
        int start_index;
        uint8_t result;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"49 hops, the whole buffer", 100, 149, 0, 49, nullptr},
        {"50 hops", 100, 150, 0, 50, nullptr},
        {"48 hops behind an entry of the caller's", 100, 148, 1, 49, nullptr},
        {"49 hops behind an entry of the caller's", 159, 110, 1, 50, nullptr},
        {"no known way", 100, 10, 0, 255, "\nYou don't know how to get from 100 to 10.\r\n"},
        {"one hop", 10, 11, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        script::keys(ENTER);  // for the pause after a refusal
        const Route route =
            extract_route(active_session().distances.compute(main_universe(), c.from, 0, true),
                          c.to, c.start_index);
        const RouteShown shown = show_route_status(route, c.from, c.to);
        EXPECT_EQ(shown, c.result == 0     ? RouteShown::Ended
                         : c.result == 255 ? RouteShown::Unknown
                                           : RouteShown::List);
        std::string t = script::transcript();
        if (c.message) {
            EXPECT_EQ(t.find(c.message), 0u) << t;
        } else {
            EXPECT_EQ(t, "");
        }
        if (c.result == 0 || c.result == 255) {
            EXPECT_TRUE(route.sectors.empty());  // nothing stored
            continue;
        }
        EXPECT_EQ(route.length, c.result);
        // The caller's entries count in the length but are not stored. From 159 to 110 with one
        // entry before it, the result is 50 and 50 - 1 + 1 = 50 sectors are held.
        ASSERT_EQ(route.sectors.size(), size_t(c.result - c.start_index + 1));
        EXPECT_EQ(route.sectors.front(), c.from);
        EXPECT_EQ(route.sectors.back(), c.to);
        for (size_t i = 0; i + 1 < route.sectors.size(); ++i) {
            // Signed and squared, so that a step down such as 159 to 158 passes like a step up.
            int step = int(route.sectors[i + 1]) - int(route.sectors[i]);
            EXPECT_EQ(step * step, 1) << "entry " << i;
        }
    }
}

TEST_F(RouteTest, RouteReportShowsTheEndsInCyan) {
    chain(10, 12);
    const Route route =
        extract_route(active_session().distances.compute(main_universe(), 10, 0, true), 12);
    ASSERT_EQ(route.length, 2);
    EXPECT_EQ(print_route(10, 12, route), FLOW_GO_ON);
    EXPECT_EQ(script::transcript(), "\nRoute from 10 to 12:" + HEADER + line(10) + line(11) +
                                        line(12) + "Distance is 2.\r\n");
    // Sector 11, in the middle, must be missing here: the highlight belongs to the two ends.
    EXPECT_EQ(script::written_in(LIGHTCYAN), line(10) + line(12));
    EXPECT_EQ(script::written_in(LIGHTRED), "\nRoute from 10 to 12:Distance is 2.\r\n");
    // The title, the two heading lines and the three sectors; the distance line is not in the
    // count.
    EXPECT_EQ(screen().lines_on_page, 1 + 2 + 3);
}

// An entry counts 3 lines without a note, 4 with a note that fits on its line, 5 with a longer
// one; "More?" comes when the page cannot hold them.
TEST_F(RouteTest, RouteReportAsksMoreBeforeAnEntryThatDoesNotFit) {
    // The fixture sets so many rows that no page ever fills; this brings the pages back.
    screen().rows = 25;
    struct Case {
        const char* what;
        size_t note;  // characters; 0 = none
        int lines;
    };
    const Case cases[] = {{"no note", 0, 3}, {"68 characters", 68, 4}, {"69 characters", 69, 5}};
    chain(10, 11);
    for (const Case& c : cases) {
        if (c.note) active_session().notes().slot[11] = std::string(c.note, 'n');
        else active_session().notes().slot[11].reset();
        const Route route{RouteStatus::Found, 1, {10, 11}};
        // The title, the heading and the first entry take 4 lines before the second.
        int fits = 25 - c.lines - 4;
        SCOPED_TRACE(c.what);
        script::reset();
        // Without a note fits is 25 - 3 - 4 = 18: 18 lines used, 4 up to the first entry and 3 for
        // the second fill the 25 rows exactly. One line more, as in the second half, and the
        // second entry has to wait for "More?".
        screen().lines_on_page = fits;
        EXPECT_EQ(print_route(10, 11, route), FLOW_GO_ON);
        EXPECT_EQ(script::transcript().find("More?"), std::string::npos);
        script::reset();
        script::keys("n" + ENTER);
        screen().lines_on_page = fits + 1;
        EXPECT_EQ(print_route(10, 11, route), FLOW_STOP);
        std::string t = script::transcript();
        EXPECT_NE(t.find(HEADER + line(10) + "More? [Y/n/c] N\r\n"), std::string::npos) << t;
        EXPECT_EQ(t.find("   11 "), std::string::npos);
    }
}

TEST_F(RouteTest, NormalRouteCommand) {
    chain(10, 13);
    add_warp(10, 13);  // one-way: 13 does not list 10
    add_warp(21, 20);  // one-way into a sector whose warps are not known
    chain(30, 32);
    sector(31).flags |= SF_AVOID;
    chain(100, 150);
    // Comes after the last add_warp, since it compares finished warp lists. It marks 13 and 20 as
    // back doors, and the expected sector lines rely on that.
    derive_one_way();

    const std::string menu_pause = "\r\nPaused.  Press 'Enter' to return to the menu.";
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
        bool pauses;
    };
    // Where pauses is true, the keys hold one more Enter for it. In the first case the way out
    // takes the direct warp, 1 hop, and the way back must go 13, 12, 11, 10. In the second, 20
    // shows U because add_warp marks just the sector a warp leaves as explored. Sector 31 is the
    // one link between 30 and 32, so avoiding it closes both directions.
    const Case cases[] = {
        {"one-way shortcut out, the long way back",
         sectors(10, 13) + "y" + ENTER + ENTER,
         {"\nRoute from 10 to 13:" + HEADER + line(10) + line(13, BACK_DOOR) +
          "Distance is 1.\r\n" + "\r\nDo you want the return path? [Y/n] Y\r\n" +
          "\nRoute from 13 to 10:" + HEADER + line(13, BACK_DOOR) + line(12) + line(11) + line(10) +
          "Distance is 3.\r\n"},
         {},
         true},
        {"unknown way out, known way back",
         sectors(20, 21) + "y" + ENTER + ENTER,
         {"\nYou don't know how to get from 20 to 21.\r\n\r\nDo you want the return path? [Y/n] Y\r\n"
          "\nRoute from 21 to 20:" +
          HEADER + line(21) + line(20, "U . . . .. BD  .. ") + "Distance is 1.\r\n"},
         {},
         true},
        {"only through an avoided sector",
         sectors(30, 32) + "y" + ENTER + ENTER,
         {"\nYou don't know how to get from 30 to 32.\r\n",
          "\nYou don't know how to get from 32 to 30.\r\n"},
         {"Route from"},
         true},
        {"no way back asked for",
         sectors(10, 13) + "n" + ENTER,
         {"Distance is 1.\r\n\r\nDo you want the return path? [Y/n] N\r\n"},
         {"Route from 13", "Return route not asked for."},
         false},
        {"49 hops",
         sectors(100, 149) + "n" + ENTER,
         {line(149) + "Distance is 49.\r\n"},
         {},
         false},
        {"50 hops",
         sectors(100, 150) + "n" + ENTER,
         {line(150) + "Distance is 50.\r\n"},
         {"exceeds"},
         false},
        {"start is the destination",
         sectors(10, 10) + ENTER,
         {"\nYou shouldn't need a program to figure that one out.\r\n"},
         {"Route from"},
         true},
        {"no start", "0" + ENTER, {}, {"destination", "Route from"}, false},
        {"no destination", "10" + ENTER + "0" + ENTER, {}, {"Route from"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = run("n" + ENTER + c.keys);
        for (const std::string& text : c.shown)
            EXPECT_NE(t.find(text), std::string::npos) << text << "\n" << t;
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(t.find(text), std::string::npos) << text;
        EXPECT_EQ(t.find(menu_pause) != std::string::npos, c.pauses);
        // No key may be left over: a question that was foreseen but not asked would show here,
        // even if the text looked right.
        EXPECT_EQ(script::pending(), 0);
        EXPECT_EQ(t.find("DEST:"), std::string::npos);  // a line for the report file alone
    }
}

TEST_F(RouteTest, NormalRouteIntoAReportFile) {
    chain(10, 13);
    chain(100, 149);
    // A page short enough for the 50 sectors of the route from 100 to 149 to reach "More?", while
    // the routes between 10 and 13 still fit.
    screen().rows = 25;
    struct Case {
        const char* what;
        uint16_t start, dest;
        std::string answers;  // after the file name
        const char* ending;   // the end of the file
        const char* absent;
    };
    const Case cases[] = {
        {"with the way back", 10, 13, "y" + ENTER + ENTER,
         "   12 . . . . .. ... .. \n   11 . . . . .. ... .. \n   10 . . . . .. ... .. \n"
         "Distance is 3.\n",
         "Partial report."},
        {"without the way back", 10, 13, "n" + ENTER,
         "Distance is 3.\n\nReturn route not asked for.\n", "Route from 13"},
        {"stopped at More?", 100, 149, "n" + ENTER, "\nPartial report.\n", "return path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "*" before the menu key sends the report to a file. The Enter after the sectors
        // answers the file name prompt with nothing typed, and the report then goes to GAME.RPT
        // beside the database.
        std::string t = run("*n" + ENTER + sectors(c.start, c.dest) + ENTER + c.answers);
        ASSERT_TRUE(file_exists(dir.file("GAME.RPT"))) << t;
        std::string file = read_file_text(dir.file("GAME.RPT"));
        EXPECT_NE(file.find("  REPORT:  Normal route to a sector\n"), std::string::npos);
        EXPECT_NE(file.find("  SECTOR:  " + std::to_string(c.start) +
                            "\n  DEST:  " + std::to_string(c.dest) + "\n\nRoute from "),
                  std::string::npos)
            << file;
        // Must stop the test here: with a shorter file the unsigned subtraction below would wrap
        // and substr would throw.
        ASSERT_GE(file.size(), std::strlen(c.ending));
        EXPECT_EQ(file.substr(file.size() - std::strlen(c.ending)), c.ending) << file;
        EXPECT_EQ(file.find(c.absent), std::string::npos);
        EXPECT_EQ(t.find(c.absent), std::string::npos);
        EXPECT_EQ(file.find('\r'), std::string::npos);
        EXPECT_EQ(file.find("Do you want"), std::string::npos);  // prompts stay on the screen
        EXPECT_EQ(script::pending(), 0);
        // Otherwise the next case could find this report and pass the file_exists check without
        // writing one.
        std::remove(dir.file("GAME.RPT").c_str());
    }
}

// The sectors of the route sections of a report, in order, each section with its stated
// distance.
struct PrintedRoute {
    std::vector<uint16_t> sectors;
    // Stays -1 when a section breaks off before its distance line.
    int distance = -1;
};
std::vector<PrintedRoute> printed_routes(const std::string& text) {
    std::vector<PrintedRoute> routes;
    std::istringstream in(text);
    std::string row;
    bool inside = false;
    while (std::getline(in, row)) {
        if (row.rfind("Route from", 0) == 0) {
            routes.emplace_back();
            inside = true;
        } else if (inside && row.rfind("Distance is ", 0) == 0) {
            // The number begins after the 12 characters of "Distance is ", and stoi stops at the
            // full stop.
            routes.back().distance = std::stoi(row.substr(12));
            inside = false;
        } else if (inside && row.size() > 6 && row[0] == ' ' &&
                   std::isdigit(static_cast<unsigned char>(row[4]))) {
            // A sector line has its number right-aligned in columns 1 to 4, so column 4 holds a
            // digit: "   10 " gives "  10" and stoi skips the blanks. The heading has an R and a
            // dash there and is passed over.
            routes.back().sectors.push_back(uint16_t(std::stoi(row.substr(1, 4))));
        }
    }
    return routes;
}

TEST_F(RouteTest, NormalRouteOnAGeneratedUniverse) {
    const GeneratedUniverse u = make_universe(11);
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        const UniverseSector& g = u.sectors[s];
        // Unexplored sectors stay without warps, so the search below and the command work on the
        // same known graph.
        if (g.explored)
            for (uint16_t w : g.warps) add_warp(s, w);
        if (g.avoid) sector(s).flags |= SF_AVOID;
    }
    derive_one_way();
    // The fewest hops by plain breadth-first search, never through an avoided sector.
    auto fewest = [&](uint16_t from, uint16_t to) {
        std::vector<int> hops(size_t(CLASSIC_SECTORS + 1), -1);
        std::deque<uint16_t> queue{from};
        hops[from] = 0;
        while (!queue.empty()) {
            uint16_t s = queue.front();
            queue.pop_front();
            // An avoided sector gets its hop count but is not expanded. It can therefore be the
            // end of a way but not a step on it, and a start that is avoided leads nowhere.
            if (sector(s).flags & SF_AVOID) continue;
            for (int m = 0; m < sector(s).warp_count; ++m) {
                uint16_t w = sector(s).warps[m];
                if (hops[w] < 0) {
                    hops[w] = hops[s] + 1;
                    queue.push_back(w);
                }
            }
        }
        return hops[to];
    };
    const uint16_t start = u.class0[0], dest = u.stardock;
    // More than 1 also rules out the -1 of an unreachable sector, and it makes sure each way has a
    // sector in between for the checks below.
    ASSERT_GT(fewest(start, dest), 1);
    ASSERT_GT(fewest(dest, start), 1);
    std::string t = run("n" + ENTER + sectors(start, dest) + "y" + ENTER + ENTER);
    std::vector<PrintedRoute> routes = printed_routes(script::transcript_plain());
    ASSERT_EQ(routes.size(), 2u) << t;
    const uint16_t ends[2][2] = {{start, dest}, {dest, start}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "outward" : "back");
        const PrintedRoute& r = routes[size_t(k)];
        ASSERT_EQ(int(r.sectors.size()), r.distance + 1);
        EXPECT_EQ(r.distance, fewest(ends[k][0], ends[k][1]));
        EXPECT_EQ(r.sectors.front(), ends[k][0]);
        EXPECT_EQ(r.sectors.back(), ends[k][1]);
        // Several ways may be equally short, so the route is not compared sector by sector with
        // the search. It must have the fewest hops, the right ends, and a listed warp for each
        // step.
        for (size_t i = 0; i + 1 < r.sectors.size(); ++i) {
            const SectorRecord& here = sector(r.sectors[i]);
            EXPECT_NE(std::find(here.warps, here.warps + here.warp_count, r.sectors[i + 1]),
                      here.warps + here.warp_count)
                << r.sectors[i] << " to " << r.sectors[i + 1];
            // The start is exempt from the avoid check, and so is the destination, which the loop
            // never reaches as here.
            if (i > 0) {
                EXPECT_FALSE(here.flags & SF_AVOID) << r.sectors[i];
            }
        }
    }
}

}  // namespace
