// The closest place to buy class 0 items: which places are compared (the Stardock only in a
// registered game, the three lowest class 0 ports), the ties, and when a transwarp jump is the
// answer.
#include "ports/ports_fixture.h"

#include <string>

#include "ports/class0_supply.h"
#include "session/session.h"
#include "support/scripted_console.h"
#include "ui/screen.h"

namespace {

const std::string HEADING =
    "\n                       Distance\n"
    "   Port     Sector     To  From\n"
    " --------   ------     --  ----\n";
// Takes the place of HEADING when the ship has a transwarp drive and fighters are deployed.
const std::string TRANSWARP_HEADING =
    "\n                       Distance    ----  Transwarp  ----\n"
    "   Port     Sector     To  From    Fighter   Turns  Hops\n"
    " --------   ------     --  ----    -------   -----  ----\n";

class Class0Test : public PortsTest {
public:
    // The base class sets up the game first; the flag is then added to its header, so the Stardock
    // counts unless a test takes the flag away.
    void SetUp() override {
        PortsTest::SetUp();
        active_session().image().header.game_flags |= GF_REGISTERED;
    }
    // Sets the record directly: a port whose class is 0, told from a sector without a port by
    // SF_PORT alone.
    void class0(uint16_t s) {
        sector(s).flags |= SF_PORT;
        sector(s).port_class = 0;
    }
    // Both parts matter: a class 9 port and the flag that marks the sector as the Stardock.
    void stardock(uint16_t s) {
        port(s, 9);
        sector(s).flags |= SF_STARDOCK;
    }
    // From 10: the Stardock 9 next to it, class 0 ports at 5 (a one-way warp from 11 leads
    // in, none out), 7 (two hops, two back) and 30 (out of reach); a fourth class 0 port, 40,
    // beside 10. Sector 3 also claims the Stardock.
    void build() {
        chain(10, 14);
        link(10, 9);
        add_warp(11, 5);
        link(11, 7);
        link(10, 40);
        stardock(9);
        sector(3).flags |= SF_STARDOCK;
        // Only the three lowest of these are compared, so 40 stays out of the report although it
        // is one hop from 10.
        for (uint16_t s : {5, 7, 30, 40}) class0(s);
        // Comes after all the edits, so that the report works from the finished map.
        changed();
    }
    // The default keys answer the prompt with sector 10. The script is reset first, so each call
    // returns the text of its own report only.
    std::string report(const std::string& keys = "10\r") {
        script::reset();
        EXPECT_EQ(run(class0_supply_command, keys), 1);
        return after_prompt();
    }
};

TEST_F(Class0Test, ComparesTheStardockOfARegisteredGameAndThreeClass0Ports) {
    build();
    // 5 is reached by 10 - 11 - 5 but has no way out, 7 is two hops each way through 11, and 30
    // has no warps at all.
    const std::string rows =
        " Class 0        5       2   ??     \n"
        " Class 0        7       2    2     \n"
        " Class 0       30      ??   ??     \n";
    struct Case {
        const char* what;
        bool registered;
        bool stardock_known;
        std::string report;
    };
    const Case cases[] = {
        {"registered", true, true,
         "Stardock can be used.\n"
         "Locations for 3 of 3 class 0 ports are known.\n" +
             HEADING + " Stardock       9       1    1     \n" + rows +
             "\nThe closest place to buy holds/fighters/shields is the\n"
             "Stardock at sector 9.\n"},
        // 5 and 7 are both two hops away: 7, with its way back, is the closer.
        {"unregistered", false, true,
         "Stardock can NOT be used.\n"
         "Locations for 3 of 3 class 0 ports are known.\n" +
             HEADING + rows +
             "\nThe closest place to buy holds/fighters/shields is the\n"
             "Class 0 port at sector 7.\n"},
        {"Stardock not known", true, false,
         "Stardock location is unknown.\n"
         "Locations for 3 of 3 class 0 ports are known.\n" +
             HEADING + rows +
             "\nThe closest place to buy holds/fighters/shields is the\n"
             "Class 0 port at sector 7.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t& flags = active_session().image().header.game_flags;
        // The bit operations give an int, which is cast back to the 16 bits of the header field.
        flags = c.registered ? uint16_t(flags | GF_REGISTERED) : uint16_t(flags & ~GF_REGISTERED);
        // Sectors 3 and 9 both carry the flag, so both must lose it before the location is
        // unknown. When it is known the report names 9: sector 3 has the flag but no port.
        for (uint16_t s : {3, 9}) {
            if (c.stardock_known) sector(s).flags |= SF_STARDOCK;
            else sector(s).flags &= uint16_t(~SF_STARDOCK);
        }
        EXPECT_EQ(report(), c.report);
    }
}

TEST_F(Class0Test, NowhereToBuy) {
    // With nothing to compare, the table and its heading are left out.
    EXPECT_EQ(report(),
              "Stardock location is unknown.\n"
              "Locations for 0 of 3 class 0 ports are known.\n"
              "\nYou don't know where to buy holds/fighters/shields.\n");
    // The port is known but no warp leads to it, so the table appears and the closing sentence
    // speaks of the way and not of the place.
    class0(30);
    changed();
    EXPECT_EQ(report(),
              "Stardock location is unknown.\n"
              "Locations for 1 of 3 class 0 ports are known.\n" +
                  HEADING + " Class 0       30      ??   ??     \n" +
                  "\nYou don't know how to get to any place to buy holds/fighters/shields.\n");
}

// From 10 along 10 - 11 - ... - 16: the Stardock at 16, fighters at 11 and 15, a class 0
// port at 30 beside 11 (or beside 15).
class Class0TranswarpTest : public Class0Test {
public:
    // Hides the build of the base class. The argument decides whether the port at 30 is two hops
    // from 10 (beside 11) or six (beside 15).
    void build(uint16_t class0_beside) {
        chain(10, 16);
        link(class0_beside, 30);
        stardock(16);
        class0(30);
        // The fighters are what the drive can jump to, so these two sectors are the possible
        // landing places.
        deploy({11, 15});
        transwarp_drive(true);
        changed();
    }
};

TEST_F(Class0TranswarpTest, AJumpAsLongAsTheWarpsIsNotTaken) {
    // 30 is two hops away by 10 - 11 - 30, and a jump to 11 with one warp after it also takes two
    // turns. The tie goes to normal movement, and also wins over the Stardock's two turns by a
    // jump to 15.
    build(11);
    EXPECT_EQ(report(),
              "Stardock can be used.\n"
              "Locations for 1 of 3 class 0 ports are known.\n" +
                  TRANSWARP_HEADING +
                  " Stardock      16       6    6       15       2      5\n"
                  " Class 0       30       2    2       11       2     Adjacent\n"
                  "\nThe closest place to buy holds/fighters/shields is the\n"
                  "Class 0 port at sector 30 using normal movement.\n");
}

TEST_F(Class0TranswarpTest, AShorterJumpIsTheAnswer) {
    // The Stardock is six hops away by warps, but a jump to 15 and one more warp take two turns.
    // 30 is just as near by the same jump, and the Stardock is the one named.
    build(15);
    const std::string t = report();
    EXPECT_NE(t.find(" Stardock      16       6    6       15       2      5\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find("\nThe closest place to buy holds/fighters/shields is the\n"
                     "Stardock at sector 16 by transwarping to 15.\n"),
              std::string::npos)
        << t;
}

TEST_F(Class0TranswarpTest, NoFightersNoTranswarp) {
    build(15);
    // The fighters are taken out of the sector records as well as the deployed list, and the
    // change is announced afterwards, since build had already reported its own.
    for (uint16_t s : {11, 15}) sector(s).fighters = 0;
    deploy({});
    main_universe().changed(CHANGE_FIGHTERS);
    const std::string t = report();
    // Without a fighter to jump to, the plain heading returns although the drive is still there.
    EXPECT_NE(t.find("You don't have any deployed fighters to use for transwarp.\n" + HEADING),
              std::string::npos)
        << t;
    // The answer then names only the place, with no words about how to travel.
    EXPECT_NE(t.find("is the\nStardock at sector 16.\n"), std::string::npos) << t;
}

TEST_F(Class0Test, TheReportFileBeginsWithAnEmptyLine) {
    build();
    screen().to_file = true;
    report("10\r\r");
    const std::string file = report_file();
    // Position 0 means that nothing comes before the file header; the empty line stands between
    // the header and the first line of the report.
    EXPECT_EQ(file.find(file_header("Closest place to buy class 0 items", 10) +
                        "\nStardock can be used.\n"),
              0u)
        << file;
    // The closing answer reaches the file too, and not just the screen.
    EXPECT_NE(file.find("Stardock at sector 9.\n"), std::string::npos);
}

}  // namespace
