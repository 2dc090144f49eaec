// Space lanes: the eight lane routes between the Stardock and the class 0 ports, their report
// with its wrapped and padded lines, lanes whose ends are not known, and the quiet check that
// corrects the space-lane flags; on small universes and once on a generated universe.
#include "navigation/navigation_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/universe.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "navigation/distance.h"
#include "navigation/lanes.h"
#include "screens/dead_end_screens.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

const std::string ENTER = "\r";
const std::string TITLE = std::string(30, ' ') + " SPACE LANE ROUTES\r\n\n";
const std::string LIST_TITLE = "\n" + std::string(28, ' ') + " SECTORS IN SPACE LANES\r\n";
const std::string UNKNOWN = std::string(19, ' ') + " UNKNOWN " + std::string(18, ' ') + " > ";
const std::string PAD = " ...   ";
const std::string CONTINUED = " (continued)  ";

std::string pads(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += PAD;
    return text;
}

// The middle sectors from first to last, counting up or down, as a lane line shows them.
std::string middles(uint16_t first, uint16_t last) {
    std::string text;
    int step = first <= last ? 1 : -1;
    for (int s = first;; s += step) {
        char piece[16];
        std::snprintf(piece, sizeof piece, "%4d > ", s);
        text += piece;
        if (s == last) break;
    }
    return text;
}

// The sector list: 13 to a line, after an empty line.
std::string sector_list(const std::vector<uint16_t>& sectors) {
    std::string text;
    for (size_t i = 0; i < sectors.size(); ++i) {
        if (i % 13 == 0) text += "\r\n";
        char piece[16];
        std::snprintf(piece, sizeof piece, "%5u ", unsigned(sectors[i]));
        text += piece;
    }
    return text + "\r\n";
}

const MenuEntry ROUTE_MENU[] = {
    {'S', space_lanes_command, "* (S)pace Lanes"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

class LanesTest : public NavigationTest {
public:
    void port(uint16_t s, uint8_t port_class) {
        sector(s).flags |= SF_PORT;
        sector(s).port_class = port_class;
        if (port_class == 9) sector(s).flags |= SF_STARDOCK;
    }
    // The Stardock in 100; class 0 ports in 1 (a new database's), 200 and 300, and a fourth in
    // 500 that is no lane end. 1 is two hops from the Stardock through 2, which is avoided;
    // 200 is 13 hops away, 300 14 hops; 200 and 300 are two hops apart through 400.
    void build_lanes() {
        port(100, 9);
        port(200, 0);
        port(300, 0);
        port(500, 0);
        link(1, 2);
        link(2, 100);
        link(2, 500);
        sector(2).flags |= SF_AVOID;
        link(100, 201);
        chain(201, 212);
        link(212, 200);
        link(100, 301);
        chain(301, 313);
        link(313, 300);
        link(200, 400);
        link(400, 300);
    }
    std::vector<uint16_t> lane_flags() {
        std::vector<uint16_t> flagged;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s)
            if (sector(s).flags & SF_SPACE_LANE) flagged.push_back(s);
        return flagged;
    }
};

std::vector<uint16_t> lane_sectors_of_build_lanes() {
    std::vector<uint16_t> sectors = {1, 2, 100, 200};
    for (uint16_t s = 201; s <= 212; ++s) sectors.push_back(s);
    sectors.push_back(300);
    for (uint16_t s = 301; s <= 313; ++s) sectors.push_back(s);
    sectors.push_back(400);
    return sectors;
}

TEST_F(LanesTest, ReportListsTheEightLanesAndTheirSectors) {
    build_lanes();
    EXPECT_EQ(pause_flag(space_lanes_command(active_session())), 1);
    const std::string cont16 = std::string(16, ' ') + CONTINUED;
    const std::string cont44 = std::string(44, ' ') + CONTINUED;
    const std::string expected =
        TITLE +
        // two hops: one middle sector, padded to line up
        "Class 0     1 >    2 > " + pads(6) + " 100 Stardock\r\n" + "Stardock  100 >    2 > " +
        pads(6) + "   1 Class 0 \r\n" +
        // 13 hops: wrapped once, after the seventh middle sector
        "Stardock  100 > " + middles(201, 207) + "\r\n" + cont16 + middles(208, 212) +
        " 200 Class 0 \r\n" + "Class 0   200 > " + middles(212, 206) + "\r\n" + cont16 +
        middles(205, 201) + " 100 Stardock\r\n" +
        // 14 hops: wrapped after the seventh and the twelfth
        "Stardock  100 > " + middles(301, 307) + "\r\n" + cont16 + middles(308, 312) + "\r\n" +
        cont44 + middles(313, 313) + " 300 Class 0 \r\n" + "Class 0   300 > " + middles(313, 307) +
        "\r\n" + cont16 + middles(306, 302) + "\r\n" + cont44 + middles(301, 301) +
        " 100 Stardock\r\n" + "Class 0   200 >  400 > " + pads(6) + " 300 Class 0 \r\n" +
        "Class 0   300 >  400 > " + pads(6) + " 200 Class 0 \r\n" + LIST_TITLE +
        sector_list(lane_sectors_of_build_lanes());
    EXPECT_EQ(script::transcript(), expected);
    EXPECT_EQ(script::written_in(LIGHTCYAN).rfind(
                  "Class 0     1 100 Stardock\r\nStardock  100   1 Class 0 \r\n", 0),
              0u);
    EXPECT_EQ(script::written_in(LIGHTRED), TITLE + LIST_TITLE);
    EXPECT_EQ(lane_flags(), std::vector<uint16_t>{1});  // the report leaves the flags alone
    EXPECT_FALSE(main_universe().modified());
}

// An end that is not known reads "???" under the label of its role and is no sector of a lane;
// no path is looked for from it, so what an earlier lane left in the distance table never
// counts (1 and 200 are joined through 2, which is on no lane). A database that puts the
// Stardock into a class 0 port gets lanes of no hops.
TEST_F(LanesTest, LanesWithUnknownOrSharedEnds) {
    struct Case {
        const char* what;
        std::function<void(LanesTest&)> build;
        std::vector<std::string> lines;
        std::vector<uint16_t> lane;
    };
    const std::string u = " > " + UNKNOWN;
    const Case cases[] = {
        {"no Stardock",
         [](LanesTest& t) {
             t.port(200, 0);
             t.port(300, 0);
             t.link(1, 2);
             t.link(2, 200);
             t.link(200, 400);
             t.link(400, 300);
         },
         {"Class 0     1" + u + " ??? Stardock", "Stardock  ???" + u + "   1 Class 0 ",
          "Stardock  ???" + u + " 200 Class 0 ", "Class 0   200" + u + " ??? Stardock",
          "Stardock  ???" + u + " 300 Class 0 ", "Class 0   300" + u + " ??? Stardock",
          "Class 0   200 >  400 > " + pads(6) + " 300 Class 0 ",
          "Class 0   300 >  400 > " + pads(6) + " 200 Class 0 "},
         {1, 200, 300, 400}},
        {"the Stardock and no class 0 port",
         [](LanesTest& t) {
             t.sector(1).flags &= uint16_t(~SF_PORT);
             t.port(100, 9);
             t.link(1, 100);
         },
         {"Class 0   ???" + u + " 100 Stardock", "Stardock  100" + u + " ??? Class 0 ",
          "Stardock  100" + u + " ??? Class 0 ", "Class 0   ???" + u + " 100 Stardock",
          "Stardock  100" + u + " ??? Class 0 ", "Class 0   ???" + u + " 100 Stardock",
          "Class 0   ???" + u + " ??? Class 0 ", "Class 0   ???" + u + " ??? Class 0 "},
         {100}},
        {"known ends without a known way",
         [](LanesTest& t) { t.port(100, 9); },
         {"Class 0     1" + u + " 100 Stardock", "Stardock  100" + u + "   1 Class 0 ",
          "Stardock  100" + u + " ??? Class 0 ", "Class 0   ???" + u + " 100 Stardock",
          "Stardock  100" + u + " ??? Class 0 ", "Class 0   ???" + u + " 100 Stardock",
          "Class 0   ???" + u + " ??? Class 0 ", "Class 0   ???" + u + " ??? Class 0 "},
         {1, 100}},
        {"nothing known",
         [](LanesTest& t) { t.sector(1).flags &= uint16_t(~SF_PORT); },
         {"Class 0   ???" + u + " ??? Stardock", "Stardock  ???" + u + " ??? Class 0 ",
          "Stardock  ???" + u + " ??? Class 0 ", "Class 0   ???" + u + " ??? Stardock",
          "Stardock  ???" + u + " ??? Class 0 ", "Class 0   ???" + u + " ??? Stardock",
          "Class 0   ???" + u + " ??? Class 0 ", "Class 0   ???" + u + " ??? Class 0 "},
         {}},
        {"the Stardock in the class 0 port",
         [](LanesTest& t) { t.sector(1).flags |= SF_STARDOCK; },
         {"Class 0     1 > " + pads(7) + "   1 Stardock",
          "Stardock    1 > " + pads(7) + "   1 Class 0 ", "Stardock    1" + u + " ??? Class 0 ",
          "Class 0   ???" + u + "   1 Stardock", "Stardock    1" + u + " ??? Class 0 ",
          "Class 0   ???" + u + "   1 Stardock", "Class 0   ???" + u + " ??? Class 0 ",
          "Class 0   ???" + u + " ??? Class 0 "},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.build(*this);
        EXPECT_EQ(pause_flag(space_lanes_command(active_session())), 1);
        std::string expected = TITLE;
        for (const std::string& l : c.lines) expected += l + "\r\n";
        expected += LIST_TITLE + sector_list(c.lane);
        EXPECT_EQ(script::transcript(), expected);
        show_space_lane_check(active_session());
        EXPECT_EQ(lane_flags(), c.lane);
    }
}

TEST_F(LanesTest, QuietCheckCorrectsTheFlags) {
    build_lanes();
    sector(500).flags |= SF_SPACE_LANE;  // no longer on a lane
    show_space_lane_check(active_session());
    EXPECT_EQ(script::transcript(), "Checking space lanes ... CHANGES MADE.\r\n");
    EXPECT_EQ(script::written_in(YELLOW), " CHANGES MADE.\r\n");
    EXPECT_TRUE(main_universe().modified());
    EXPECT_EQ(lane_flags(), lane_sectors_of_build_lanes());  // the avoided 2 among them

    // Nothing changed since: the second check leaves the database as it is.
    script::reset();
    main_universe().saved();
    show_space_lane_check(active_session());
    EXPECT_EQ(script::transcript(), "Checking space lanes ... no changes were made.\r\n");
    EXPECT_FALSE(main_universe().modified());
}

// A lane longer than a route report can hold is still counted and listed whole.
TEST_F(LanesTest, LaneOfSixtyOneHops) {
    port(100, 9);
    chain(1, 61);
    link(61, 100);
    EXPECT_EQ(pause_flag(space_lanes_command(active_session())), 1);
    std::string t = script::transcript();
    EXPECT_NE(t.find(TITLE + "Class 0     1 > " + middles(2, 8) + "\r\n" + std::string(16, ' ') +
                     CONTINUED + middles(9, 13) + "\r\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\r\n" + std::string(30, ' ') + CONTINUED + middles(59, 61) +
                     " 100 Stardock\r\n"),
              std::string::npos)
        << t;
    std::vector<uint16_t> lane;
    for (uint16_t s = 1; s <= 61; ++s) lane.push_back(s);
    lane.push_back(100);
    EXPECT_NE(t.find(LIST_TITLE + sector_list(lane)), std::string::npos);
    show_space_lane_check(active_session());
    EXPECT_EQ(lane_flags(), lane);
}

TEST_F(LanesTest, ReportStoppedAtMoreIsPartial) {
    build_lanes();
    screen().rows = 10;
    script::keys("*s" + ENTER + ENTER + "n" + ENTER + "q" + ENTER);
    run_menu(active_session(), "Route Reports Menu:", ROUTE_MENU);
    EXPECT_EQ(script::pending(), 0);
    std::string t = script::transcript();
    // The title and four lane lines fill the page: the fifth lane stops right after its start,
    // before its first line is written.
    EXPECT_NE(t.find(middles(205, 201) + " 100 Stardock\r\nStardock  100More? [Y/n/c] N\r\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("SECTORS IN SPACE LANES"), std::string::npos);
    EXPECT_EQ(t.find("return to the menu"), std::string::npos);
    std::string file = read_file_text(dir.file("GAME.RPT"));
    EXPECT_NE(file.find("  REPORT:  Space lanes\n    TIME:  "), std::string::npos);
    EXPECT_EQ(file.find("  SECTOR:"), std::string::npos);
    EXPECT_NE(file.find("\n\n" + std::string(30, ' ') + " SPACE LANE ROUTES\n\nClass 0     1 >"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.substr(file.size() - 17), "\nPartial report.\n");
}

TEST_F(LanesTest, LanesOfAGeneratedUniverse) {
    const GeneratedUniverse g = make_universe(13);
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        const UniverseSector& gs = g.sectors[s];
        if (gs.explored)
            for (uint16_t w : gs.warps) add_warp(s, w);
        if (gs.port_class != NO_PORT) port(s, uint8_t(gs.port_class));
        if (gs.avoid) sector(s).flags |= SF_AVOID;
    }
    ASSERT_EQ(sector(g.stardock).flags & SF_STARDOCK, SF_STARDOCK);
    // Fewest hops, avoided sectors or not.
    auto fewest = [&](uint16_t from, uint16_t to) {
        std::vector<int> hops(size_t(CLASSIC_SECTORS + 1), -1);
        std::deque<uint16_t> queue{from};
        hops[from] = 0;
        while (!queue.empty()) {
            uint16_t s = queue.front();
            queue.pop_front();
            for (int m = 0; m < sector(s).warp_count; ++m)
                if (hops[sector(s).warps[m]] < 0) {
                    hops[sector(s).warps[m]] = hops[s] + 1;
                    queue.push_back(sector(s).warps[m]);
                }
        }
        return hops[to];
    };

    ASSERT_EQ(space_lanes_command(active_session()), AfterCommand::Pause);
    // Each lane's line and continuation lines, joined, as the numbers in them.
    std::vector<std::vector<uint16_t>> lanes;
    std::set<uint16_t> listed;
    std::istringstream in(script::transcript_plain());
    std::string row;
    bool in_list = false;
    while (std::getline(in, row)) {
        if (row.find("SECTORS IN SPACE LANES") != std::string::npos) in_list = true;
        if (row.rfind("Stardock ", 0) == 0 || row.rfind("Class 0  ", 0) == 0) lanes.emplace_back();
        std::istringstream words(row);
        std::string word;
        while (words >> word)
            if (std::isdigit(static_cast<unsigned char>(word[0]))) {
                if (in_list) listed.insert(uint16_t(std::stoi(word)));
                else if (!lanes.empty() && word != "0")  // not the 0 of "Class 0"
                    lanes.back().push_back(uint16_t(std::stoi(word)));
            }
    }
    const uint16_t sd = g.stardock, c1 = g.class0[0], c2 = g.class0[1], c3 = g.class0[2];
    const uint16_t ends[8][2] = {{c1, sd}, {sd, c1}, {sd, c2}, {c2, sd},
                                 {sd, c3}, {c3, sd}, {c2, c3}, {c3, c2}};
    ASSERT_EQ(lanes.size(), 8u);
    std::set<uint16_t> on_lanes;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("lane " + std::to_string(k + 1));
        const std::vector<uint16_t>& lane = lanes[size_t(k)];
        ASSERT_GE(lane.size(), 2u);
        EXPECT_EQ(lane.front(), ends[k][0]);
        EXPECT_EQ(lane.back(), ends[k][1]);
        EXPECT_EQ(int(lane.size()) - 1, fewest(ends[k][0], ends[k][1]));
        for (size_t i = 0; i + 1 < lane.size(); ++i) {
            const SectorRecord& here = sector(lane[i]);
            EXPECT_NE(std::find(here.warps, here.warps + here.warp_count, lane[i + 1]),
                      here.warps + here.warp_count)
                << lane[i] << " to " << lane[i + 1];
        }
        on_lanes.insert(lane.begin(), lane.end());
    }
    EXPECT_EQ(listed, on_lanes);
    show_space_lane_check(active_session());
    std::vector<uint16_t> flagged = lane_flags();
    EXPECT_EQ(std::set<uint16_t>(flagged.begin(), flagged.end()), on_lanes);
}

}  // namespace
