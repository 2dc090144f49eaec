// The navigation reports reached through the program's own menus, on a small universe whose
// answers can be checked by hand: 1 - 2 - 3 - 4 in a row, a one-way warp 4 > 5, and 5 - 6.
#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

const std::string ENTER = "\r";

void write_universe(ProgramRun& s) {
    write_file_bytes(s.work.file("NAV.DAT"), database_file_bytes(small_universe()));
}

TEST(NavigationMenus, ReportsRunFromTheirMenus) {
    ProgramRun s;
    write_universe(s);
    std::string keys = ENTER;  // start-up pause
    keys += "r" + ENTER + "n" + ENTER + "1" + ENTER + "5" + ENTER + "y" + ENTER + ENTER;
    keys += "q" + ENTER;                                      // Route Reports
    keys += "s" + ENTER + "f" + ENTER + "4" + ENTER + ENTER;  // full report on 4
    keys += "d" + ENTER + "0" + ENTER;                        // dead ends, then quit
    keys += "q" + ENTER;
    keys += "p" + ENTER + "n" + ENTER + "1" + ENTER + ENTER + "q" + ENTER;  // nearest ports
    keys += "x" + ENTER + "n" + ENTER;                                      // exit, do not save
    s.run({"nav"}, keys);
    ASSERT_EQ(s.exit_code, 0);
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find("Determining dead end"), std::string::npos);
    EXPECT_NE(t.find("Route from 1 to 5:"), std::string::npos) << t;
    EXPECT_NE(t.find("Distance is 4."), std::string::npos);
    // The way back does not exist: 5 only leads to 6.
    EXPECT_NE(t.find("You don't know how to get from 5 to 1."), std::string::npos);
    EXPECT_NE(t.find("\xC2\xBB   5"), std::string::npos);  // the one-way warp in the full report
    EXPECT_NE(t.find("There are 2 dead end sectors."), std::string::npos);
    EXPECT_NE(t.find("    3"), std::string::npos);
    EXPECT_EQ(t.find("This command is not available yet"), std::string::npos);
}

}  // namespace
