// Paired ports: which neighbouring ports pair, what they trade, the factor's arithmetic, the
// orders of the list, the transwarp annotation with its ESC and its cache, and the command's
// dialogue and entries.
#include "ports/ports_fixture.h"

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "navigation/transwarp.h"
#include "ports/pairs.h"
#include "screens/port_screens.h"
#include "session/session.h"
#include "support/scripted_console.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

Pairs pairs_in_list() {
    Pairs out;
    for (const PortPair& p : active_session().pairs.pairs()) out.push_back({p.port_a, p.port_b});
    return out;
}

// ---- Which ports pair ----------------------------------------------------------------------

struct PortSpec {
    uint16_t sector;
    uint8_t port_class;
    uint16_t extra_flags = 0;  // products a hand-made record claims beside its class
    bool has_port = true;      // false: the class byte without SF_PORT
};

struct BuildCase {
    const char* what;
    std::vector<PortSpec> ports;
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> warps;
    Pairs pairs;  // in port order
};

TEST_F(PortsTest, NeighbouringPortsPairWhenEachSellsWhatTheOtherBuys) {
    const BuildCase cases[] = {
        {"equipment against organics", {{10, 1}, {11, 2}}, {{10, {11}}, {11, {10}}}, {{10, 11}}},
        {"the same products", {{10, 1}, {11, 1}}, {{10, {11}}, {11, {10}}}, {}},
        {"a one-way warp up", {{10, 1}, {11, 2}}, {{10, {11}}, {11, {12}}, {12, {11}}}, {}},
        {"a one-way warp down", {{10, 1}, {11, 2}}, {{10, {9}}, {9, {10}}, {11, {10}}}, {}},
        {"class 0 ports, whatever their flags",
         {{10, 0, SF_SELLS_FUEL}, {11, 2}, {12, 2}, {13, 0, SF_SELLS_FUEL}},
         {{10, {11}}, {11, {10}}, {12, {13}}, {13, {12}}},
         {}},
        {"a Stardock only by its product flags",
         {{10, 9}, {11, 7}, {12, 9, SF_SELLS_FUEL}, {13, 2}},
         {{10, {11}}, {11, {10}}, {12, {13}}, {13, {12}}},
         {{12, 13}}},
        {"a buyer of everything beside a seller of everything",
         {{10, 8}, {11, 7}},
         {{10, {11}}, {11, {10}}},
         {}},
        {"a warp listed twice on the way back",
         {{10, 1}, {11, 2}},
         {{10, {11}}, {11, {10, 10}}},
         {{10, 11}, {10, 11}}},
        {"a class byte without a port", {{10, 1}, {11, 2, 0, false}}, {{10, {11}}, {11, {10}}}, {}},
        {"every neighbour of a port",
         {{20, 1}, {21, 2}, {22, 3}},
         {{20, {22, 21}}, {21, {20}}, {22, {20}}},
         {{20, 21}, {20, 22}}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const PortSpec& p : c.ports) {
            port(p.sector, p.port_class);
            sector(p.sector).flags |= p.extra_flags;
            if (!p.has_port) sector(p.sector).flags &= uint16_t(~SF_PORT);
        }
        for (const auto& [s, list] : c.warps) {
            SectorRecord& r = sector(s);
            r.warp_count = 0;
            for (uint16_t w : list) r.warps[r.warp_count++] = w;
        }
        changed();
        ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 10,
                                    PAIRS_BY_PORT),
                  Ended::Done);
        EXPECT_EQ(pairs_in_list(), c.pairs);
        TearDown();
    }
}

TEST_F(PortsTest, APairKnowsItsTradesAndClass) {
    port(10, 6);  // organics and equipment
    port(11, 3);  // fuel ore
    link(10, 11);
    changed();
    prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_PORT);
    ASSERT_EQ(int(active_session().pairs.pairs().size()), 1);
    EXPECT_EQ(active_session().pairs.pairs()[0].trades, 7);
    EXPECT_EQ(active_session().pairs.pairs()[0].trade_class, 2);
    EXPECT_STREQ(pair_trade_name(active_session().pairs.pairs()[0].trades),
                 "Equipment, Organics, and Fuel ore");
}

TEST_F(PortsTest, MoreThanTheListHoldsKeepsTheFirstPairsAndSaysSo) {
    // 1 - 2 - ... - 135 with classes 1 and 2 in turn: 134 pairs.
    for (uint16_t s = 1; s <= 135; ++s) port(s, s % 2 ? 1 : 2);
    chain(1, 135);
    changed();
    ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE),
              Ended::Done);
    const std::string message =
        "** ERROR ** Number of pairs exceeds program limit.\r\n"
        "            Notify author to compile with larger MAX_PAIRS value.\r\n"
        "            Using only 133 pairs.\r\n";
    EXPECT_EQ(occurrences(script::transcript(), message), 1) << script::transcript();
    ASSERT_EQ(int(active_session().pairs.pairs().size()), MAX_PAIRS);
    for (int i = 0; i < MAX_PAIRS; ++i) {
        EXPECT_EQ(active_session().pairs.pairs()[size_t(i)].port_a, i + 1);
        EXPECT_EQ(active_session().pairs.pairs()[size_t(i)].port_b, i + 2);
    }
    // The list is kept: the next use builds nothing and says nothing.
    prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE);
    EXPECT_EQ(occurrences(script::transcript(), message), 1);
}

// ---- Trade classes and the factor ----------------------------------------------------------

TEST(PairTradeClass, FollowsWhatEquipmentCanBeTradedAgainst) {
    struct Case {
        uint16_t trades, sells_a;
        uint8_t trade_class;
    };
    const Case cases[] = {
        {3, 1, 1}, {3, 2, 1},                        // no equipment
        {5, 1, 2}, {5, 4, 2},                        // equipment against fuel ore
        {6, 2, 3}, {6, 4, 3},                        // equipment against organics
        {7, 1, 2}, {7, 6, 2},                        // all three, equipment against fuel ore
        {7, 2, 3}, {7, 3, 3}, {7, 4, 3}, {7, 5, 3},  // all three, against organics
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trades " << c.trades << ", A sells " << c.sells_a);
        EXPECT_EQ(pair_trade_class(c.trades, c.sells_a), c.trade_class);
    }
    EXPECT_STREQ(pair_trade_name(3), "Organics and Fuel Ore");
    EXPECT_STREQ(pair_trade_name(5), "Equipment and Fuel Ore");
    EXPECT_STREQ(pair_trade_name(6), "Equipment and Organics");
}

TEST(PairFactor, CountsWhatCanBeCarriedBothWays) {
    struct Case {
        const char* what;
        uint16_t sells_a, sells_b;  // SF_SELLS_ bits; trades are those that differ
        Stock a, b;                 // fuel ore, organics, equipment
        uint16_t factor;
    };
    const Case cases[] = {
        // L = 500 (what A buys); equipment g = 500, m = 1300 / 50 + 50 = 76.
        {"one product each way", 4, 2, {0, 500, 1000}, {0, 2000, 800}, 380},
        // L = 1805; equipment 300 x 70 / 100 = 210, organics 805 x 50 / 100 = 402 (402.5),
        // fuel ore 700 x (8300 / 200 = 41, + 15) / 100 = 392.
        {"every product, each using up its part", 6, 1, {5000, 805, 1000}, {4000, 2000, 300}, 1004},
        // The volume is held at 32767: fuel ore g = 32747, not 32980.
        {"the 32767 limit", 1, 6, {33000, 10, 33000}, {33000, 33000, 10}, 59379},
        // qa + qb - g = 69900, beyond 16 bits: m = 1448.
        {"quantities whose sum exceeds 16 bits", 4, 2, {0, 100, 40000}, {0, 5000, 30000}, 1448},
        // A sells 40,000 + 30,000; the factor itself (260169) is beyond 16 bits.
        {"sums and factor beyond 16 bits",
         3,
         4,
         {30000, 40000, 35000},
         {30000, 40000, 35000},
         65535},
        {"nothing to carry back", 4, 2, {0, 500, 1000}, {0, 0, 800}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectorRecord a{}, b{};
        a.flags = SF_PORT | SF_PORT_KNOWN | c.sells_a;
        b.flags = SF_PORT | SF_PORT_KNOWN | c.sells_b;
        a.fuel_qty = c.a.fuel, a.organics_qty = c.a.organics, a.equipment_qty = c.a.equipment;
        b.fuel_qty = c.b.fuel, b.organics_qty = c.b.organics, b.equipment_qty = c.b.equipment;
        const uint16_t trades = c.sells_a ^ c.sells_b;
        EXPECT_EQ(pair_factor(a, b, trades), c.factor);
        // Either port's stock unknown: no estimate.
        b.flags &= uint16_t(~SF_PORT_KNOWN);
        EXPECT_EQ(pair_factor(a, b, trades), 0);
    }
}

// ---- Orders ------------------------------------------------------------------------------------

PortPair pair(uint16_t a, uint16_t b, uint16_t distance, uint16_t turns = UNREACHABLE,
              uint16_t jump_hops = UNREACHABLE, uint16_t factor = 0) {
    const uint16_t lock = turns == UNREACHABLE ? 0 : 99;
    return PortPair{.port_a = a,
                    .port_b = b,
                    .trades = 6,
                    .trade_class = 3,
                    .distance = distance,
                    .lock_sector = lock,
                    .turns = turns,
                    .jump_hops = jump_hops,
                    .factor = factor};
}

TEST(PairOrder, ComparesByTheOrderThenByThePorts) {
    struct Case {
        const char* what;
        int order;
        bool transwarp;
        PortPair a, b;
        int sign;  // of compare_pairs(a, b): -1 a first, 1 b first
    };
    const Case cases[] = {
        {"factor, highest first", 3, false, pair(5, 6, 1, UNREACHABLE, UNREACHABLE, 100),
         pair(7, 8, 1, UNREACHABLE, UNREACHABLE, 200), 1},
        {"factors 65535 apart", 3, false, pair(5, 6, 1, UNREACHABLE, UNREACHABLE, 0),
         pair(7, 8, 1, UNREACHABLE, UNREACHABLE, 65535), 1},
        {"equal factors: port_a", 3, false, pair(5, 6, 1, UNREACHABLE, UNREACHABLE, 70),
         pair(7, 8, 1, UNREACHABLE, UNREACHABLE, 70), -1},
        {"the same port_a: port_b", 3, false, pair(5, 9, 1), pair(5, 8, 1), 1},
        {"distance without a drive ignores jumps", 2, false, pair(5, 6, 4, 1, 3), pair(7, 8, 3), 1},
        {"a jump makes a pair nearer", 2, true, pair(5, 6, 4, 1, 3), pair(7, 8, 3), -1},
        {"equal cost, a needs the jump", 2, true, pair(5, 6, 5, 3, 2), pair(7, 8, 3), 1},
        {"equal cost, b needs the jump", 2, true, pair(7, 8, 3), pair(5, 6, 5, 3, 2), -1},
        {"both jump: the shorter jump", 2, true, pair(5, 6, 9, 2, 6), pair(7, 8, 9, 2, 4), 1},
        {"both jump the same: port_a", 2, true, pair(7, 8, 9, 2, 4), pair(5, 6, 9, 2, 4), 1},
        {"a plan no better than the warps is no jump", 2, true, pair(7, 8, 3, 3, 1), pair(5, 6, 3),
         1},
        {"unreachable pairs last", 2, true, pair(5, 6, UNREACHABLE), pair(7, 8, 254), 1},
        {"by port", 1, true, pair(7, 8, 1, UNREACHABLE, UNREACHABLE, 900), pair(5, 6, 9), 1},
        {"a pair and its copy", 2, true, pair(5, 6, 3), pair(5, 6, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compare_pairs(c.a, c.b, c.order, c.transwarp), c.sign);
        EXPECT_EQ(compare_pairs(c.b, c.a, c.order, c.transwarp), -c.sign);
    }
}

// ---- A small universe ----------------------------------------------------------------------
// 1 - 2 - ... - 8 in a row, start 1. Four pairs (port_a, port_b, trade class, distance):
//   X 50-51 (class 3, 3 hops) off 3;  Y 40-41 (class 2, 8) and Z 60-61 (class 3, 8) off 8;
//   W 70-71 (class 1) alone, out of reach. Fighters at 7, 60 and 71: Z is one jump away (lock
//   60), W one jump onto fighters the start cannot reach, Y three turns by a jump to 7 (as near
//   as X by warps), X gains nothing by a jump.
class PairsTest : public PortsTest {
public:
    void build() {
        chain(1, 8);
        link(3, 50);
        link(50, 51);
        link(8, 40);
        link(40, 41);
        link(8, 60);
        link(60, 61);
        link(70, 71);
        port(50, 1);
        port(51, 2);
        port(40, 3, {2000, 2000, 2000});
        port(41, 1, {2000, 2000, 2000});
        port(60, 1);
        port(61, 2);
        port(70, 3);
        port(71, 2);
        deploy({7, 60, 71});
        changed();
    }
    static const PortPair* find(uint16_t port_a) {
        for (const PortPair& p : active_session().pairs.pairs())
            if (p.port_a == port_a) return &p;
        return nullptr;
    }
    static std::vector<uint16_t> order() {
        std::vector<uint16_t> out;
        for (const PortPair& p : active_session().pairs.pairs()) out.push_back(p.port_a);
        return out;
    }
};

TEST_F(PairsTest, TheOrdersOfTheList) {
    build();
    struct Case {
        const char* what;
        bool drive;
        int order;
        std::vector<uint16_t> port_a;
    };
    const Case cases[] = {
        {"by distance", false, PAIRS_BY_DISTANCE, {50, 40, 60, 70}},
        // Z and W one turn (Z the shorter jump), X by warps before Y by a jump at 3.
        {"by distance with a transwarp drive", true, PAIRS_BY_DISTANCE, {60, 70, 50, 40}},
        // X's stock unknown: no factor, last.
        {"by factor", false, PAIRS_BY_FACTOR, {40, 60, 70, 50}},
        {"by port", true, PAIRS_BY_PORT, {40, 50, 60, 70}},
    };
    sector(51).flags &= uint16_t(~SF_PORT_KNOWN);
    main_universe().changed(CHANGE_PORTS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transwarp_drive(c.drive);
        ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, c.order),
                  Ended::Done);
        EXPECT_EQ(order(), c.port_a);
        EXPECT_EQ(active_session().pairs.order(), c.order);
    }
    EXPECT_EQ(find(40)->factor, 1800);
    EXPECT_EQ(find(60)->factor, 700);
    EXPECT_EQ(find(70)->factor, 400);
    EXPECT_EQ(find(50)->factor, 0);
}

TEST_F(PairsTest, TheTranswarpFieldsHoldTheBetterPlanOfTheTwoPorts) {
    build();
    transwarp_drive(true);
    ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE),
              Ended::Done);
    struct Want {
        uint16_t port_a;
        uint16_t distance;
        uint16_t lock;
        uint16_t turns, jump_hops;
    };
    const Want wants[] = {
        {60, 8, 60, 1, 8},
        {70, UNREACHABLE, 71, 1, UNREACHABLE},  // the jump to 71 beats 70's two turns
        {50, 3, 7, 6, 6},
        {40, 8, 7, 3, 6},  // 40's three turns beat 41's four
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.port_a);
        const PortPair* p = find(w.port_a);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->distance, w.distance);
        EXPECT_EQ(p->lock_sector, w.lock);
        EXPECT_EQ(p->turns, w.turns);
        EXPECT_EQ(p->jump_hops, w.jump_hops);
    }
    std::string t = script::transcript();
    EXPECT_NE(t.find(std::string(32, ' ') +
                     " Press ESC to abort\r\nComputing transwarp information "),
              std::string::npos)
        << t;
    EXPECT_NE(script::find("Computing transwarp information").y, 0);
    EXPECT_NE(t.find(" 100%\r\n"), std::string::npos);
    EXPECT_EQ(active_session().pairs.transwarp_sector(), 1);
}

TEST_F(PairsTest, EscStopsTheTranswarpComputationAndItsPlansAreNotTakenForFinished) {
    build();
    transwarp_drive(true);
    // Keys typed during the computation are read and ignored.
    script::keys("xy");
    ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE),
              Ended::Done);
    EXPECT_EQ(script::pending(), 0);
    ASSERT_EQ(find(60)->jump_hops, 8);

    // ESC behind more keys than there are pairs, with one more key behind it: every key
    // waiting is read at once, so the computation for 8 stops after the first pair (Z, now
    // planned from 8: a jump of one hop), and the key behind ESC is left.
    script::reset();
    script::keys(
        "abcde\x1b"
        "f");
    EXPECT_EQ(prepare_run_pairs(active_session(), active_session().distances, 8, PAIRS_BY_DISTANCE),
              Ended::Stopped);
    EXPECT_NE(script::transcript().find("\r\nDetected ESC, aborting."), std::string::npos);
    EXPECT_EQ(script::pending(), 1);
    EXPECT_EQ(find(60)->jump_hops, 1);
    EXPECT_EQ(active_session().pairs.transwarp_sector(), 0);

    // Back to 1: computed again, not "OK" over plans of two start sectors.
    script::reset();
    ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE),
              Ended::Done);
    EXPECT_EQ(script::transcript().find("Transwarp information is OK."), std::string::npos);
    EXPECT_NE(script::transcript().find("Computing transwarp information"), std::string::npos);
    EXPECT_EQ(find(60)->jump_hops, 8);

    // And once more for 1: kept.
    script::reset();
    ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE),
              Ended::Done);
    EXPECT_EQ(script::transcript(), "Transwarp information is OK.\r\n");
}

TEST_F(PairsTest, CtrlCDuringTheTranswarpComputationEndsTheRun) {
    build();
    transwarp_drive(true);
    prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE);
    // Not a key to ignore: the run ends from where it waited, and the plans half made for 8
    // are not taken for finished.
    script::keys("a");
    script::signal_break(SIGINT);
    EXPECT_THROW(prepare_run_pairs(active_session(), active_session().distances, 8,
                                   PAIRS_BY_DISTANCE),
                 RunInterrupted);
    EXPECT_EQ(active_session().pairs.transwarp_sector(), 0);
}

TEST_F(PairsTest, ChangesOfWhatThePairsRestOnComputeThemAgain) {
    struct Case {
        const char* what;
        void (*notify)();
    };
    const Case cases[] = {
        {"warps", [] { main_universe().changed(CHANGE_WARPS); }},
        {"ports", [] { main_universe().changed(CHANGE_PORTS); }},
        {"fighters (and the ship's transwarp settings)",
         [] { main_universe().changed(CHANGE_FIGHTERS); }},
        {"avoids", [] { main_universe().changed(CHANGE_AVOIDS); }},
        {"a forced rebuild", [] { active_session().pairs.forget(); }},
    };
    build();
    transwarp_drive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_DISTANCE);
        c.notify();
        script::reset();
        ASSERT_EQ(prepare_run_pairs(active_session(), active_session().distances, 1,
                                    PAIRS_BY_DISTANCE),
                  Ended::Done);
        EXPECT_NE(script::transcript().find("Computing transwarp information"), std::string::npos);
    }
    // What changed shows: 61 now sells what 60 sells.
    port(61, 1);
    main_universe().changed(CHANGE_PORTS);
    prepare_run_pairs(active_session(), active_session().distances, 1, PAIRS_BY_PORT);
    EXPECT_EQ(order(), (std::vector<uint16_t>{40, 50, 70}));
}

// ---- The command ---------------------------------------------------------------------------

const char* const SELECTION =
    "\r\n"
    "Select the types of trades to display:\r\n"
    "  1 = Match all trades  (4 pairs).\r\n"
    "  2 = Match Equipment with Organics or Fuel  (3 pairs).\r\n"
    "  3 = Match Equipment with Organics only  (2 pairs).\r\n"
    "  Q = Abort\r\n"
    "\r\n"
    "Enter selection [3]: ";

const char* const PORT_60 = "BBS  F: 1000 (  0%) O: 1000 (  0%) E: 1000 (  0%)\r\n";
const char* const PORT_61 = "BSB  F: 1000 (  0%) O: 1000 (  0%) E: 1000 (  0%)\r\n";

TEST_F(PairsTest, TheCommandListsThePairsOfTheChosenTrades) {
    build();
    transwarp_drive(true);
    run_port_menu({"p\r1\r", "1\r\r", "p\r1\r3\r\r", "p\r1\rq\rq\r"});
    const std::string t = script::transcript();
    EXPECT_NE(t.find(SELECTION), std::string::npos) << t;
    // The whole entry of Z: one jump onto its own fighters.
    const std::string z =
        std::string("\r\n") +
        "  60 and   61    Distance: 8     Twarp:  1 turns,  8 hops to sector 60\r\n" +
        " Factor:  700    Trading:  Equipment and Organics\r\n" + "                   60  " +
        PORT_60 + "                   61  " + PORT_61;
    EXPECT_EQ(occurrences(t, z), 2) << t;  // in the first listing and the third-class one
    EXPECT_EQ(occurrences(script::written_in(LIGHTCYAN),
                          "  60 and   61    Distance: 8     Twarp:  1 turns,  8 hops to sector 60"),
              2);
    EXPECT_NE(t.find("  70 and   71    Distance: ???   Twarp:  1 turns, ?? hops to sector 71\r\n"),
              std::string::npos);
    EXPECT_NE(t.find("  50 and   51    Distance: 3     Twarp:  No benefit.\r\n"),
              std::string::npos);
    EXPECT_NE(t.find("  40 and   41    Distance: 8     Twarp:  3 turns,  6 hops to sector 7\r\n"),
              std::string::npos);
    // Listed nearest first, the second and third time from the kept plans.
    EXPECT_LT(t.find("  60 and   61"), t.find("  70 and   71"));
    EXPECT_LT(t.find("  70 and   71"), t.find("  50 and   51"));
    EXPECT_LT(t.find("  50 and   51"), t.find("  40 and   41"));
    EXPECT_EQ(occurrences(t, "Computing transwarp information"), 1);
    EXPECT_EQ(occurrences(t, "Transwarp information is OK.\r\n"), 2);
    // Only the third-class pairs the second time, nothing after Q.
    EXPECT_EQ(occurrences(t, "  70 and   71"), 1);
    EXPECT_EQ(occurrences(t, "  40 and   41"), 1);
    EXPECT_EQ(occurrences(t, "Paused.  Press 'Enter' to return to the menu."), 2);
}

TEST_F(PairsTest, EntriesWithoutATranswarpDriveOrFighters) {
    build();
    run_port_menu({"p\r1\r1\r\rq\r"});
    std::string t = script::transcript();
    EXPECT_NE(t.find("\r\n  60 and   61    Distance: 8  \r\n Factor:  700"), std::string::npos)
        << t;
    EXPECT_EQ(t.find("Twarp"), std::string::npos);
    EXPECT_EQ(t.find("Computing transwarp information"), std::string::npos);

    script::reset();
    transwarp_drive(true);
    deploy({});
    for (uint16_t s : {7, 60, 71}) sector(s).fighters = 0;
    main_universe().changed(CHANGE_FIGHTERS);
    run_port_menu({"p\r1\r", "1\r\rq\r"});
    t = script::transcript();
    EXPECT_NE(t.find("  60 and   61    Distance: 8     Twarp:  No deployed fighters.\r\n"),
              std::string::npos)
        << t;
}

TEST_F(PairsTest, EachEntryIsAPageOfSevenLines) {
    build();
    screen().rows = 12;  // two entries of 5 lines fit, the third asks
    run_port_menu({"p\r1\r1\rn\rq\r"});
    const std::string t = script::transcript();
    EXPECT_EQ(occurrences(t, "More?"), 1);
    EXPECT_NE(t.find("  40 and   41"), std::string::npos);
    EXPECT_EQ(t.find("  60 and   61"), std::string::npos);
    EXPECT_LT(t.find("  40 and   41"), t.find("More?"));
}

TEST_F(PairsTest, TheReportFileHoldsTheEntriesWithoutCarriageReturns) {
    build();
    screen().to_file = true;
    run(paired_ports_command, "1\r3\r\r");
    const std::string file = report_file();
    EXPECT_EQ(file.find(file_header("Paired Ports, Match Equipment with Organics only", 1)), 0u)
        << file;
    EXPECT_NE(file.find("\n  50 and   51    Distance: 3  \n Factor:  700    Trading:  "
                        "Equipment and Organics\n                   50  BBS  F: 1000"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find('\r'), std::string::npos);
    EXPECT_EQ(file.find("Partial report."), std::string::npos);
}

}  // namespace
