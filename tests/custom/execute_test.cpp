// The execution of custom reports: the sector criteria, the orders of a sector run, sector and
// single-port runs with and without transwarp (the progress bar, ESC, the Twarp lines, the last
// sector of the universe), paired-ports runs, report files and pages, and the command's dialogue.
#include "custom/execute.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "custom/custom_fixture.h"
#include "custom/filter.h"
#include "custom/report_set.h"
#include "ports/ports_fixture.h"
#include "screens/custom_definition_screens.h"
#include "screens/custom_execute_screens.h"
#include "session/session.h"
#include "support/own_universe.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

const MenuEntry EXECUTE_MENU[] = {
    {'E', execute_custom_report, "* (E)xecute a report"},
    {'Q', nullptr, "  (Q)uit custom reports"},
    {0, nullptr, nullptr},
};

// A report of the type that lets everything through: no attribute tests, no minimums, no
// maximum turns, ordered by sector number.
CustomReport open_report(uint8_t type) {
    CustomReport r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.title, "Test report");
    r.type = type;
    r.max_turns = 255;
    r.sector_sort = SORT_BY_SECTOR;
    r.pair_sort = PAIR_SORT_BY_SECTOR;
    r.pair_types = PAIRS_ALL_TRADES;
    return r;
}

// An attribute test: the bit must be set (true) or must be clear (false).
void require(CustomReport& r, uint16_t bit, bool set) {
    r.attr_mask = uint16_t(r.attr_mask | bit);
    r.attr_values = set ? uint16_t(r.attr_values | bit) : uint16_t(r.attr_values & ~bit);
}

// The sector rows of a listing (" %4u %3u " or " %4u ??? " and the flags), as "sector:distance".
std::vector<std::string> listed(const std::string& plain) {
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < plain.size()) {
        size_t end = plain.find('\n', at);
        if (end == std::string::npos) end = plain.size();
        const std::string line = plain.substr(at, end - at);
        at = end + 1;
        if (line.size() < 28 || line[0] != ' ' || line[5] != ' ' || line[9] != ' ') continue;
        const std::string number = line.substr(1, 4), distance = line.substr(6, 3);
        if (number.find_first_not_of(' ') == std::string::npos) continue;
        if (number.find_first_not_of(" 0123456789") != std::string::npos) continue;
        if (distance.find_first_not_of(" 0123456789?") != std::string::npos) continue;
        auto trim = [](const std::string& s) { return s.substr(s.find_first_not_of(' ')); };
        rows.push_back(trim(number) + ":" + trim(distance));
    }
    return rows;
}

// The pairs of a paired-ports listing in order, as "port_a-port_b".
std::vector<std::string> listed_pairs(const std::string& plain) {
    static const std::regex entry(R"(\n *([0-9]+) and +([0-9]+)    Distance: )");
    std::vector<std::string> pairs;
    for (std::sregex_iterator m(plain.begin(), plain.end(), entry), end; m != end; ++m)
        pairs.push_back((*m)[1].str() + "-" + (*m)[2].str());
    return pairs;
}

class ExecuteTest : public PortsTest {
public:
    void SetUp() override {
        PortsTest::SetUp();
        active_session().custom = CustomReportBook{};
    }
    // Runs a sector or single-port report from the start sector; the keys are typed ahead.
    int sector_run(const CustomReport& r, uint16_t start, const std::string& keys = "") {
        script::keys(keys);
        screen().continuous = false;
        const int result = pause_flag(
            print_custom_sector_report(active_session(), active_session().distances, r, start));
        end_report(true);
        return result;
    }
    int paired_run(const CustomReport& r, uint16_t start) {
        screen().continuous = false;
        const int result = pause_flag(
            print_custom_paired_report(active_session(), active_session().distances, r, start));
        end_report(true);
        return result;
    }
};

// ---- The sector criteria -------------------------------------------------------------------

TEST_F(ExecuteTest, SectorCriteria) {
    // Sector 10 is explored, has 50 fighters, 5 mines and is a dead end of depth 3; it holds a
    // class 1 port (sells equipment) with 1000 of each and 40, 50, 60 percent.
    struct Case {
        const char* what;
        void (*report)(CustomReport&);
        void (*sector)(SectorRecord&);
        bool passes;
    };
    const Case cases[] = {
        {"no criteria", [](CustomReport&) {}, [](SectorRecord&) {}, true},
        {"must be explored", [](CustomReport& r) { require(r, SF_EXPLORED, true); },
         [](SectorRecord&) {}, true},
        {"must not be explored", [](CustomReport& r) { require(r, SF_EXPLORED, false); },
         [](SectorRecord&) {}, false},
        {"must be avoided", [](CustomReport& r) { require(r, SF_AVOID, true); },
         [](SectorRecord&) {}, false},
        {"must not be avoided", [](CustomReport& r) { require(r, SF_AVOID, false); },
         [](SectorRecord&) {}, true},
        {"fighters: as many as asked", [](CustomReport& r) { r.min_fighters = 50; },
         [](SectorRecord&) {}, true},
        {"fighters: one more than there are", [](CustomReport& r) { r.min_fighters = 51; },
         [](SectorRecord&) {}, false},
        {"mines: as many as asked", [](CustomReport& r) { r.min_mines = 5; }, [](SectorRecord&) {},
         true},
        {"mines: one more than there are", [](CustomReport& r) { r.min_mines = 6; },
         [](SectorRecord&) {}, false},
        {"dead end as deep as asked",
         [](CustomReport& r) {
             r.min_dead_end_depth = 3;
             require(r, SF_DEAD_END, true);
         },
         [](SectorRecord&) {}, true},
        {"dead end not deep enough", [](CustomReport& r) { r.min_dead_end_depth = 4; },
         [](SectorRecord&) {}, false},
        // Busted dates and limits are single-port criteria only.
        {"sector report: a busted date is not tested",
         [](CustomReport& r) { r.options = CR_BUSTED_TEST | CR_BUSTED_REQUIRED; },
         [](SectorRecord&) {}, true},
        {"port must have a busted date, has one",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_BUSTED_TEST | CR_BUSTED_REQUIRED;
         },
         [](SectorRecord& s) {
             s.busted_date = {1993, 3, 1};
         },
         true},
        {"port must have a busted date, has none",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_BUSTED_TEST | CR_BUSTED_REQUIRED;
         },
         [](SectorRecord&) {}, false},
        {"port must not have a busted date, has one",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_BUSTED_TEST;
         },
         [](SectorRecord& s) {
             s.busted_date = {1993, 3, 1};
         },
         false},
        {"port sells equipment", [](CustomReport& r) { require(r, SF_SELLS_EQUIPMENT, true); },
         [](SectorRecord&) {}, true},
        {"port must buy equipment", [](CustomReport& r) { require(r, SF_SELLS_EQUIPMENT, false); },
         [](SectorRecord&) {}, false},
        // A class 0 port has no product flags, so "must buy fuel" holds by the flags alone.
        {"class 0 in a single-port report with a product test",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             require(r, SF_SELLS_FUEL, false);
         },
         [](SectorRecord& s) {
             s.port_class = 0;
             s.flags &= uint16_t(~(SF_SELLS_EQUIPMENT | SF_PORT_KNOWN));
         },
         false},
        {"class 0 in a single-port report without product tests",
         [](CustomReport& r) { r.type = CR_SINGLE_PORT; },
         [](SectorRecord& s) {
             s.port_class = 0;
             s.flags &= uint16_t(~(SF_SELLS_EQUIPMENT | SF_PORT_KNOWN));
         },
         true},
        {"class 0 in a sector report with a product test",
         [](CustomReport& r) { require(r, SF_SELLS_FUEL, false); },
         [](SectorRecord& s) {
             s.port_class = 0;
             s.flags &= uint16_t(~(SF_SELLS_EQUIPMENT | SF_PORT_KNOWN));
         },
         true},
        {"upper limits: every stock and percentage at its limit",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_LIMITS | CR_UPPER;
             r.fuel_qty_limit = r.organics_qty_limit = r.equipment_qty_limit = 1000;
             r.fuel_pct_limit = 40;
             r.organics_pct_limit = 50;
             r.equipment_pct_limit = 60;
         },
         [](SectorRecord&) {}, true},
        {"upper limits: one percentage over",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_LIMITS | CR_UPPER;
             r.fuel_qty_limit = r.organics_qty_limit = r.equipment_qty_limit = 32767;
             r.fuel_pct_limit = r.organics_pct_limit = 100;
             r.equipment_pct_limit = 59;
         },
         [](SectorRecord&) {}, false},
        {"lower limits: one stock short",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.options = CR_LIMITS;
             r.organics_qty_limit = 1001;
         },
         [](SectorRecord&) {}, false},
        // Fuel ore is "don't care" (its bit not in the mask), yet its stored limit counts.
        {"lower limits of a don't-care product are compared",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             require(r, SF_SELLS_EQUIPMENT, true);
             r.options = CR_LIMITS;
             r.fuel_qty_limit = 2000;
         },
         [](SectorRecord&) {}, false},
        {"limits stored but not in force",
         [](CustomReport& r) {
             r.type = CR_SINGLE_PORT;
             r.fuel_qty_limit = 2000;
         },
         [](SectorRecord&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectorRecord& s = sector(10);
        std::memset(&s, 0, sizeof s);
        port(10, 1);
        s.flags |= SF_EXPLORED | SF_DEAD_END;
        s.fighters = 50;
        s.fighter_mode = 'D';
        s.mines = 5;
        s.dead_end_depth = 3;
        s.fuel_pct = 40;
        s.organics_pct = 50;
        s.equipment_pct = 60;
        c.sector(s);
        CustomReport r = open_report(CR_SECTOR);
        c.report(r);
        EXPECT_EQ(sector_passes(main_universe(), r, 10), c.passes);
    }
}

// ---- The order of the rows -----------------------------------------------------------------

TEST(CustomResultOrder, FollowsTheSortThenTheSectorNumber) {
    // sector, lock, distance, turns, jump hops
    const CustomResultRow near{7, 0, 2, 255, 255};
    const CustomResultRow far{3, 0, 5, 255, 255};
    const CustomResultRow unreachable{2, 0, 255, 255, 255};
    const CustomResultRow jump_to_2{9, 40, 6, 2, 4};    // 2 turns by a jump of 4 hops
    const CustomResultRow short_jump{12, 41, 8, 2, 1};  // 2 turns by a jump of 1 hop
    const CustomResultRow warps_2{11, 40, 2, 5, 4};     // 2 hops, no benefit
    const CustomResultRow empty{};
    struct Case {
        const char* what;
        CustomResultRow a, b;
        uint8_t sort;
        bool transwarp;
        bool a_first;
    };
    const Case cases[] = {
        {"by sector", near, far, SORT_BY_SECTOR, false, false},
        {"by distance", near, far, SORT_BY_DISTANCE, false, true},
        {"unreachable last by distance", far, unreachable, SORT_BY_DISTANCE, false, true},
        {"equal distance: sector number", near, warps_2, SORT_BY_DISTANCE, false, true},
        {"turns without transwarp are the distance", far, jump_to_2, SORT_BY_TURNS, false, true},
        {"a jump shortens the turns", jump_to_2, far, SORT_BY_TURNS, true, true},
        {"equal turns: warps before a jump", warps_2, jump_to_2, SORT_BY_TURNS, true, true},
        {"equal turns: warps before a jump, either way", jump_to_2, warps_2, SORT_BY_TURNS, true,
         false},
        {"both jump: the shorter jump", short_jump, jump_to_2, SORT_BY_TURNS, true, true},
        {"both by warps: sector number", near, warps_2, SORT_BY_TURNS, true, true},
        {"an order no report has: sector number", far, near, 9, true, true},
        {"an empty row after any filled one", unreachable, empty, SORT_BY_SECTOR, false, true},
        {"an empty row after any filled one, by turns", empty, unreachable, SORT_BY_TURNS, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(result_row_before(c.a, c.b, c.sort, c.transwarp), c.a_first);
        EXPECT_FALSE(result_row_before(c.a, c.b, c.sort, c.transwarp) &&
                     result_row_before(c.b, c.a, c.sort, c.transwarp));
    }
    EXPECT_FALSE(result_row_before(empty, empty, SORT_BY_TURNS, true));
}

// ---- Sector runs -----------------------------------------------------------------------------
// 1 - 2 - 3 - 4 - 5 - 1000 in a row; 20 alone, out of reach. Mines in 1, 3, 5, 20 and 1000 make
// them the sectors of a report asking for one mine.
class SectorRuns : public ExecuteTest {
public:
    void SetUp() override {
        ExecuteTest::SetUp();
        chain(1, 5);
        link(5, CLASSIC_SECTORS);
        for (uint16_t s : {1, 3, 5, 20, int(CLASSIC_SECTORS)}) sector(s).mines = 1;
        changed();
    }
    static CustomReport mined(uint8_t sort, uint8_t min_distance = 0, uint8_t max_turns = 255) {
        CustomReport r = open_report(CR_SECTOR);
        r.min_mines = 1;
        r.sector_sort = sort;
        r.min_distance = min_distance;
        r.max_turns = max_turns;
        return r;
    }
};

TEST_F(SectorRuns, OrdersAndDistanceBounds) {
    using Rows = std::vector<std::string>;
    struct Case {
        const char* what;
        CustomReport report;
        Rows rows;
    };
    const Case cases[] = {
        {"by sector number, the last sector of the universe too",
         mined(SORT_BY_SECTOR),
         {"1:0", "3:2", "5:4", "20:???", "1000:5"}},
        {"by distance, unreachable last",
         mined(SORT_BY_DISTANCE),
         {"1:0", "3:2", "5:4", "1000:5", "20:???"}},
        {"by turns without transwarp: by distance",
         mined(SORT_BY_TURNS),
         {"1:0", "3:2", "5:4", "1000:5", "20:???"}},
        {"a minimum distance keeps the unreachable",
         mined(SORT_BY_DISTANCE, 3),
         {"5:4", "1000:5", "20:???"}},
        {"a maximum of turns drops the unreachable",
         mined(SORT_BY_DISTANCE, 0, 4),
         {"1:0", "3:2", "5:4"}},
        {"an order no report has: by sector number",
         mined(200),
         {"1:0", "3:2", "5:4", "20:???", "1000:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        EXPECT_EQ(sector_run(c.report, 1), 1);
        const std::string out = script::transcript_plain();
        EXPECT_EQ(listed(out), c.rows) << out;
        EXPECT_EQ(out.find("Computing transwarp"), std::string::npos);
        EXPECT_EQ(out.find("Twarp:"), std::string::npos);
        EXPECT_EQ(occurrences(out, " SCTR DIS "), 1);
    }
    // The lines themselves: the distance column, "???", the standard flags and port columns.
    const std::string out = script::transcript_plain();
    EXPECT_NE(out.find("\n   20 ??? U . . M .. ... .. \n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n 1000   5 . . . M .. ... .. \n"), std::string::npos) << out;
}

TEST_F(SectorRuns, NothingFoundStillMakesAReport) {
    // Into the report file as well: the report says it found nothing.
    custom_slot(active_session().custom.set, 1) = mined(SORT_BY_SECTOR, 6, 254);
    script::keys("*e\r1\r1\r\r\rq\r");
    run_menu(active_session(), "Custom Reports Menu:", EXECUTE_MENU);
    EXPECT_EQ(script::pending(), 0);
    const std::string body =
        "\n"
        " SCTR DIS       FLAGS                         PORT INFORMATION                 \n"
        " ---- --- ----------------- -------------------------------------------------\n"
        "\nNone were found.\n";
    EXPECT_EQ(report_file(), file_header("Test report", 1) + body);
    EXPECT_NE(script::transcript_plain().find(body), std::string::npos);
}

// Fighters in 1000: a jump there takes 1 turn, to 5 (4 hops by warps) 2 turns; 3 gains nothing
// (4 turns against 2 hops), 20 cannot be reached from the fighters at all.
TEST_F(SectorRuns, TranswarpConsidered) {
    deploy({CLASSIC_SECTORS});
    transwarp_drive(true);
    main_universe().changed(CHANGE_FIGHTERS);
    CustomReport r = mined(SORT_BY_TURNS);
    r.options = CR_TWARP;
    note(3, "Pirates");
    EXPECT_EQ(sector_run(r, 1), 1);
    const std::string t = script::transcript();
    EXPECT_NE(t.find("                                 Press ESC to abort\r\n"
                     "Computing transwarp information "),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(" 100%\r\n"), std::string::npos);
    // 3 (2 hops) before 5 (2 turns by a jump).
    const std::string out = script::transcript_plain();
    EXPECT_EQ(listed(out), (std::vector<std::string>{"1:0", "1000:5", "3:2", "5:4", "20:???"}))
        << out;
    const char* const entries[] = {
        "    1   0 . . . M .. ... .. \n"
        "          Twarp:  No benefit  6 turns, 5 hops, fighter at 1000\n\n",
        " 1000   5 . . . M FD ... .. \n"
        "          Twarp:   1 turns, 5 hops, fighter at 1000\n\n",
        "    3   2 . . . M .. ... .. \n"
        "          Twarp:  No benefit  4 turns, 5 hops, fighter at 1000\n"
        "          Pirates\n\n",
        "    5   4 . . . M .. ... .. \n"
        "          Twarp:   2 turns, 5 hops, fighter at 1000\n\n",
        "   20 ??? U . . M .. ... .. \n"
        "          Twarp:  No benefit  ??? turns, 5 hops, fighter at 1000\n\n",
    };
    for (const char* entry : entries) EXPECT_NE(out.find(entry), std::string::npos) << entry;

    // With at most 2 turns the jumps bring 5 and 1000 in; 20 stays out.
    script::reset();
    r.max_turns = 2;
    EXPECT_EQ(sector_run(r, 1), 1);
    EXPECT_EQ(listed(script::transcript_plain()),
              (std::vector<std::string>{"1:0", "1000:5", "3:2", "5:4"}));

    // A ship without the drive: the report's wish is not enough.
    script::reset();
    transwarp_drive(false);
    EXPECT_EQ(sector_run(r, 1), 1);
    EXPECT_EQ(listed(script::transcript_plain()), (std::vector<std::string>{"1:0", "3:2"}));
    EXPECT_EQ(script::transcript().find("Computing transwarp"), std::string::npos);
}

TEST_F(SectorRuns, TranswarpWithoutDeployedFighters) {
    transwarp_drive(true);
    CustomReport r = mined(SORT_BY_TURNS, 0, 4);
    r.options = CR_TWARP;
    EXPECT_EQ(sector_run(r, 1), 1);
    const std::string out = script::transcript_plain();
    EXPECT_EQ(listed(out), (std::vector<std::string>{"1:0", "3:2", "5:4"}));
    EXPECT_EQ(occurrences(out, "          Twarp:  No deployed fighters.\n\n"), 3) << out;
}

TEST_F(SectorRuns, EscStopsTheTranswarpComputationBehindOtherKeys) {
    deploy({CLASSIC_SECTORS});
    transwarp_drive(true);
    CustomReport r = mined(SORT_BY_TURNS);
    r.options = CR_TWARP;
    // Keys typed during the computation are read and dropped: ESC behind them is seen, and the
    // key behind ESC is left.
    EXPECT_EQ(sector_run(r, 1,
                         "ab\x1b"
                         "c"),
              1);
    const std::string t = script::transcript();
    EXPECT_NE(t.find("\r\nDetected ESC, aborting."), std::string::npos) << t;
    EXPECT_EQ(t.find(" SCTR DIS "), std::string::npos) << "no report is begun";
    EXPECT_EQ(script::pending(), 1);

    // Without ESC the stray keys are gone when the report is written, so none answers "More?"
    // or the menu's pause.
    script::reset();
    EXPECT_EQ(sector_run(r, 1, "xy"), 1);
    EXPECT_EQ(listed(script::transcript_plain()).size(), 5u);
    EXPECT_EQ(script::pending(), 0);

    // Ctrl-C is no key to drop: the run ends from where it waited.
    script::reset();
    script::keys("a");
    script::signal_break(SIGINT);
    EXPECT_THROW(print_custom_sector_report(active_session(), active_session().distances, r, 1),
                 RunInterrupted);
}

TEST_F(SectorRuns, EverySectorOfTheUniverseWithTranswarp) {
    // Every sector passes: the whole table, the last row included, is planned and listed.
    deploy({CLASSIC_SECTORS});
    transwarp_drive(true);
    CustomReport r = open_report(CR_SECTOR);
    r.options = CR_TWARP;
    r.sector_sort = SORT_BY_DISTANCE;
    screen().continuous = true;
    EXPECT_EQ(pause_flag(print_custom_sector_report(active_session(), active_session().distances, r,
                                                    CLASSIC_SECTORS)),
              1);
    const std::vector<std::string> rows = listed(script::transcript_plain());
    ASSERT_EQ(rows.size(), size_t(CLASSIC_SECTORS));
    EXPECT_EQ(rows[0], std::to_string(CLASSIC_SECTORS) + ":0");
    EXPECT_EQ(rows[5], "1:5");
    EXPECT_EQ(rows.back(), std::to_string(CLASSIC_SECTORS - 1) + ":???");
}

TEST_F(SectorRuns, IntoAReportFileThroughTheMenu) {
    custom_slot(active_session().custom.set, 2) = mined(SORT_BY_DISTANCE, 0, 2);
    std::strcpy(custom_slot(active_session().custom.set, 2).title, "Mined sectors");
    script::keys("*e\r2\r1\r\r\rq\r");
    run_menu(active_session(), "Custom Reports Menu:", EXECUTE_MENU);
    EXPECT_EQ(script::pending(), 0);
    EXPECT_EQ(
        report_file(),
        file_header("Mined sectors", 1) +
            "\n"
            " SCTR DIS       FLAGS                         PORT INFORMATION                 \n"
            " ---- --- ----------------- -------------------------------------------------\n"
            "    1   0 . . . M .. ... .. \n"
            "    3   2 . . . M .. ... .. \n");
    EXPECT_EQ(active_session().custom.current, 2);
    EXPECT_NE(script::transcript().find("Paused.  Press 'Enter' to return to the menu."),
              std::string::npos);
}

TEST_F(SectorRuns, PagesCountTheTranswarpLines) {
    // Ten more mined sectors in a row behind 5: fifteen in all, 1 to 1000 first by distance,
    // then 100 to 109, then 20. With the transwarp line and the empty line after it an entry
    // takes three lines: after the heading's two, six fit in 24 rows with two kept free (seven
    // would, were an entry counted as its sector line alone).
    link(5, 99);
    chain(99, 109);
    for (uint16_t s = 100; s <= 109; ++s) sector(s).mines = 1;
    deploy({CLASSIC_SECTORS});
    transwarp_drive(true);
    changed();
    CustomReport r = mined(SORT_BY_DISTANCE);
    r.options = CR_TWARP;
    screen().rows = 24;
    script::hold();  // the answers are typed when "More?" asks, not during the computation
    script::keys("y\rn\r");
    EXPECT_EQ(pause_flag(
                  print_custom_sector_report(active_session(), active_session().distances, r, 1)),
              0);
    end_report(true);
    const std::string out = script::transcript_plain();
    const size_t first = out.find("More? [Y/n/c] Y");
    const size_t second = out.find("More? [Y/n/c] N");
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_EQ(listed(out.substr(0, first)),
              (std::vector<std::string>{"1:0", "3:2", "5:4", "1000:5", "100:6", "101:7"}));
    EXPECT_EQ(listed(out.substr(first, second - first)).size(), 6u);
    EXPECT_EQ(listed(out).size(), 12u) << "nothing after No";
    EXPECT_EQ(occurrences(out, " SCTR DIS "), 2);
}

// ---- Paired-ports runs ----------------------------------------------------------------------
// 1 - 2 - 3 in a row, start 1. Three pairs (trade class, distance): Z 60-61 (1, 1) off 1,
// Y 40-41 (2, 2) off 2, X 50-51 (3, 3) off 3; their stocks make X's factor the highest and Z's
// the lowest. Mines in 51 only.
class PairedRuns : public ExecuteTest {
public:
    void SetUp() override {
        ExecuteTest::SetUp();
        chain(1, 3);
        link(1, 60);
        link(60, 61);
        link(2, 40);
        link(40, 41);
        link(3, 50);
        link(50, 51);
        port(60, 3, {1000, 1000, 1000});
        port(61, 2, {1000, 1000, 1000});
        port(40, 3, {2000, 2000, 2000});
        port(41, 1, {2000, 2000, 2000});
        port(50, 1, {3000, 3000, 3000});
        port(51, 2, {3000, 3000, 3000});
        sector(51).mines = 3;
        changed();
    }
};

TEST_F(PairedRuns, CriteriaAndOrders) {
    using Pairs = std::vector<std::string>;
    struct Case {
        const char* what;
        void (*report)(CustomReport&);
        Pairs pairs;
    };
    const Case cases[] = {
        {"all trades by sector", [](CustomReport&) {}, {"40-41", "50-51", "60-61"}},
        {"by turns",
         [](CustomReport& r) { r.pair_sort = PAIR_SORT_BY_TURNS; },
         {"60-61", "40-41", "50-51"}},
        {"by factor",
         [](CustomReport& r) { r.pair_sort = PAIR_SORT_BY_FACTOR; },
         {"50-51", "40-41", "60-61"}},
        {"an order no report has: by sector",
         [](CustomReport& r) { r.pair_sort = 9; },
         {"40-41", "50-51", "60-61"}},
        {"equipment with organics or fuel",
         [](CustomReport& r) { r.pair_types = PAIRS_EQUIPMENT_WITH_ORGANICS_OR_FUEL; },
         {"40-41", "50-51"}},
        {"equipment with organics only",
         [](CustomReport& r) { r.pair_types = PAIRS_EQUIPMENT_WITH_ORGANICS; },
         {"50-51"}},
        // Stored values no report can hold (a file from elsewhere) are compared as they stand.
        {"pair types 0", [](CustomReport& r) { r.pair_types = 0; }, {"40-41", "50-51", "60-61"}},
        {"pair types 9", [](CustomReport& r) { r.pair_types = 9; }, {}},
        {"a minimum distance", [](CustomReport& r) { r.min_distance = 2; }, {"40-41", "50-51"}},
        {"a maximum of turns", [](CustomReport& r) { r.max_turns = 2; }, {"40-41", "60-61"}},
        {"a minimum factor no pair has", [](CustomReport& r) { r.min_factor = 5000; }, {}},
        {"either port meets the sector criteria",
         [](CustomReport& r) { r.min_mines = 1; },
         {"50-51"}},
        {"neither port meets them", [](CustomReport& r) { r.min_mines = 4; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        CustomReport r = open_report(CR_PAIRED_PORTS);
        c.report(r);
        EXPECT_EQ(paired_run(r, 1), 1);
        const std::string out = script::transcript_plain();
        EXPECT_EQ(listed_pairs(out), c.pairs) << out;
        EXPECT_EQ(out.find("None were found"), std::string::npos);
        EXPECT_EQ(out.find("Twarp"), std::string::npos);
    }
    // The entries are those of the paired-ports list.
    script::reset();
    EXPECT_EQ(paired_run(open_report(CR_PAIRED_PORTS), 1), 1);
    EXPECT_NE(script::transcript_plain().find("\n  50 and   51    Distance: 3  \n Factor: "),
              std::string::npos)
        << script::transcript_plain();
}

TEST_F(PairedRuns, TranswarpTurnsCountForTheMaximum) {
    // Fighters in 50: X is one jump away; Y (2 hops) would take 4 turns by a jump.
    deploy({50});
    transwarp_drive(true);
    main_universe().changed(CHANGE_FIGHTERS);
    CustomReport r = open_report(CR_PAIRED_PORTS);
    r.max_turns = 1;
    EXPECT_EQ(paired_run(r, 1), 1);
    const std::string out = script::transcript_plain();
    EXPECT_EQ(listed_pairs(out), (std::vector<std::string>{"50-51", "60-61"})) << out;
    EXPECT_NE(out.find("Computing transwarp information"), std::string::npos);
    EXPECT_NE(out.find(" 1 turns,  3 hops to sector 50"), std::string::npos) << out;

    // ESC during the annotation ends the run without a report.
    script::reset();
    active_session().pairs.forget();
    script::keys("\x1b");
    EXPECT_EQ(paired_run(r, 1), 1);
    EXPECT_NE(script::transcript().find("Detected ESC, aborting."), std::string::npos);
    EXPECT_TRUE(listed_pairs(script::transcript_plain()).empty());
}

// ---- The command -------------------------------------------------------------------------------

TEST_F(ExecuteTest, TheCommandAsksForAReportAndAStartSector) {
    chain(1, 3);
    sector(3).mines = 1;
    changed();
    CustomReport r = open_report(CR_SECTOR);
    r.min_mines = 1;
    custom_slot(active_session().custom.set, 4) = r;
    const CustomReportSet before = active_session().custom.set;
    struct Case {
        const char* what;
        std::string keys;
        uint16_t result;
        size_t rows;
    };
    const Case cases[] = {
        {"0 at the report choice", "0\r", 0, 0},
        {"0 at the start sector", "4\r0\r", 0, 0},
        {"the only report by default", "\r1\r", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        EXPECT_EQ(run(execute_custom_report, c.keys), c.result);
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find("Custom reports:\n\n"), std::string::npos);
        EXPECT_NE(t.find("Select report number to execute or 0 to abort [0/4]"), std::string::npos)
            << t;
        EXPECT_EQ(listed(t).size(), c.rows);
    }
    EXPECT_NE(script::transcript().find("Enter sector number or 0 to abort"), std::string::npos);
    EXPECT_EQ(active_session().custom.current, 4);
    EXPECT_EQ(std::memcmp(&before, &active_session().custom.set, sizeof before), 0)
        << "a run changes no report";
    EXPECT_FALSE(active_session().custom.modified);
}

// A custom reports file from elsewhere with orders and pair types no report can hold: the load
// warns, and the runs list in sector order, reading no table with the stored numbers.
TEST(CustomExecuteSession, StoredValuesNoReportCanHoldAreRunSafely) {
    using namespace custom_fixture;
    CustomSession s;
    write_file_bytes(s.work.file("DB.DAT"), database_file_bytes(small_universe()));
    CustomReportSet set = empty_set();
    CustomReport sectors = open_report(CR_SECTOR);
    require(sectors, SF_EXPLORED, true);
    sectors.sector_sort = 0;
    custom_slot(set, 1) = sectors;
    CustomReport pairs = open_report(CR_PAIRED_PORTS);
    pairs.pair_sort = 200;
    pairs.pair_types = 200;
    custom_slot(set, 2) = pairs;
    s.write_reports(set);
    s.run_keys(answers({"c", "e", "1", "4", "", "e", "2", "4", "", "q", "x", "n"}));
    EXPECT_EQ(s.exit_code, 0);
    const std::string t = script::transcript_plain();
    EXPECT_TRUE(has(t, "WARNING: Report #1 has an unknown sort order (0).")) << t;
    EXPECT_TRUE(has(t, "WARNING: Report #2 has an unknown sort order (200).")) << t;
    EXPECT_EQ(listed(t), (std::vector<std::string>{"1:3", "2:2", "3:1", "4:0", "5:1", "6:2"}));
}

}  // namespace

// ---- Universes of other sizes ----------------------------------------------------------------
// A corridor 1 - 2 - ... - N through a universe of N sectors, mines in both ends, a lock in 2:
// the run reaches the far end N - 1 hops away (only without a maximum of turns), its transwarp
// plan counts the whole corridor, the sector criteria stop at the last sector and the progress
// follows the sectors of the universe by whole percents up to 100.
TEST(CustomRunSizes, TheWholeUniverseWhateverItsSize) {
    struct Shown final : Progress {
        std::vector<int> percentages;
        void show(int percentage) override { percentages.push_back(percentage); }
        bool stop_wanted() override { return false; }
    };
    for (const uint16_t n : {FEWEST_SECTORS, uint16_t(5000), MOST_SECTORS}) {
        SCOPED_TRACE(std::to_string(n) + " sectors");
        OwnUniverse world(new Database(n));
        Database& db = *world.image;
        for (uint16_t s = 1; s < n; ++s) {
            SectorRecord& a = db.sectors[s];
            SectorRecord& b = db.sectors[s + 1];
            a.warps[a.warp_count++] = uint16_t(s + 1);
            b.warps[b.warp_count++] = s;
        }
        db.sectors[1].mines = db.sectors[n].mines = 1;
        db.sectors[2].fighters = 10;
        db.sectors[2].fighter_mode = 'D';
        db.sectors[0].fighters = 1;
        db.header.ship_flags = SHIP_TRANSWARP;
        world.u.changed(CHANGE_ALL);
        DistanceEngine engine;

        CustomReport r{};
        r.type = CR_SECTOR;
        r.min_mines = 1;
        r.sector_sort = SORT_BY_DISTANCE;
        r.options = CR_TWARP;
        EXPECT_TRUE(sector_passes(world.u, r, n));
        EXPECT_FALSE(sector_passes(world.u, r, uint16_t(n + 1)));

        for (const uint8_t max_turns : {uint8_t(254), NO_MAXIMUM_TURNS}) {
            r.max_turns = max_turns;
            Shown progress;
            const SectorRun run = find_report_sectors(world.u, engine, r, 1, progress);
            ASSERT_EQ(run.ended, Ended::Done);
            ASSERT_TRUE(run.transwarp);
            const bool far_listed = max_turns == NO_MAXIMUM_TURNS || n - 1 <= 254;
            ASSERT_EQ(run.rows.size(), far_listed ? 2u : 1u);
            EXPECT_EQ(run.rows[0].sector, 1);
            if (far_listed) {
                const CustomResultRow& far = run.rows[1];
                EXPECT_EQ(far.sector, n);
                EXPECT_EQ(far.distance, n - 1);
                EXPECT_EQ(far.lock_sector, 2);
                EXPECT_EQ(far.turns, n - 2 + 1);  // the jump, then the corridor from 2
                EXPECT_EQ(far.jump_hops, 1);
            }
            ASSERT_FALSE(progress.percentages.empty());
            EXPECT_EQ(progress.percentages.front(), 0);
            EXPECT_EQ(progress.percentages.back(), 100);
            EXPECT_TRUE(std::is_sorted(progress.percentages.begin(), progress.percentages.end()));
        }
    }
}
