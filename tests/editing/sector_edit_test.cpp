// The sector editors of the Modify Database menu, through the whole program: a database file is
// written, the program edits it by its menus and saves it, and the saved file is read back.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "database/database.h"
#include "screens/sector_edit_screens.h"
#include "session/session.h"
#include "support/fixed_clock.h"
#include "support/program_run.h"
#include "support/run_state.h"
#include "support/scripted_console.h"

namespace {

// The scripted console reads a carriage return as the Enter key, so each typed answer has to end
// with this one character.
const std::string ENTER = "\r";

// Each answer followed by Enter: "" is Enter alone (a pause, or a prompt's default).
std::string answers(const std::vector<std::string>& list) {
    // The list {"q", "y", "", "x"} becomes "q\ry\r\rx\r". An empty string still adds its Enter, so
    // a pause or an accepted default needs its own "" in the list, or every later answer moves up
    // by one prompt.
    std::string keys;
    for (const std::string& a : list) keys += a + ENTER;
    return keys;
}

// GameDate is filled in the order year, day, month, while the cases read better as year, month,
// day. The swap is made here: date(1993, 3, 10) gives {1993, 10, 3}.
GameDate date(int year, int month, int day) {
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}

bool same_date(GameDate a, GameDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The small universe of the support fixtures, saved before its dead ends were determined, so
// every run determines them at load and offers the database for saving when it leaves the
// Modify Database menu.
Database base_universe() { return small_universe(); }

// The flags of a sector without the marks the navigation sets when the menu is left.
uint16_t own_flags(const SectorRecord& r) {
    // The result is compared as a whole word, so a flag that an editor forgot to clear fails a
    // case just as a missing one does. A port that load also marked as a dead end still compares
    // equal to SF_PORT.
    return uint16_t(r.flags & ~(SF_SPACE_LANE | SF_DEAD_END | SF_BACK_DOOR));
}

// The flags are added to those the sector already has, while the class is overwritten. SF_PORT
// alone tells whether there is a port, because class 0 is a real class. Stock and busted date are
// left as they were.
void set_port(Database& db, uint16_t sector, uint8_t port_class, uint16_t extra_flags = 0) {
    SectorRecord& r = db.sectors[sector];
    r.flags |= SF_PORT | extra_flags;
    r.port_class = port_class;
}

// The outcome of one run_edit. The exit code is -1 until the program has returned, and saved stays
// a default Database when the file is shorter than IMAGE_SIZE, so the file's size has to be
// checked before saved is believed.
struct Edited {
    int exit_code = -1;
    std::string transcript;
    std::vector<uint8_t> file;
    ChangeCounts changes;  // of the run's session as the run left them
    std::unique_ptr<Database> saved = std::make_unique<Database>();
};

// Runs the program on the universe: the start-up pause, the Modify Database menu, the keys,
// leaving the menu with the save and its pause, and the exit. The saved file is read back.
Edited run_edit(const Database& image, const std::string& keys) {
    // The program is started with the name "ed" and works on ED.DAT in the run's work directory,
    // so the file written here before the run is also the one read back after it.
    ProgramRun s;
    write_file_bytes(s.work.file("ED.DAT"), database_file_bytes(image));
    Edited e;
    // The keys passed in must bring the program back to the Modify Database menu, with any pause
    // answered. One answer too few or too many would send the closing q and y to the wrong
    // prompts, and the edit would not be saved as the case expects.
    e.exit_code = s.run({"ed"}, ENTER + "m" + ENTER + keys + answers({"q", "y", "", "x"}));
    e.transcript = script::transcript();
    // The counts belong to the session that has just ended, so they are copied before another run
    // can replace them.
    e.changes = main_universe().changes();
    e.file = read_file_bytes(s.work.file("ED.DAT"));
    // Decoding needs a full image; a shorter file is left undecoded, and run_cases then stops at
    // its size check.
    if (e.file.size() >= IMAGE_SIZE) *e.saved = image_from_bytes(e.file.data());
    return e;
}

// One edit on the universe: its changes to the universe, the answers from the menu key on, the
// texts the screen must show (and one it must not), and what the saved file must hold.
struct EditCase {
    // The label for the failure trace. Of the other members, fixture, absent and check may be
    // null, which leaves out that step: the universe is used as it is, no text is forbidden, or
    // the saved file is not looked at.
    const char* what;
    std::function<void(Database&)> fixture;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
    const char* absent;
    std::function<void(const Database&)> check;
};

// Each case gets a fresh universe and a run of its own, so no edit reaches the next case. A failed
// ASSERT leaves this function and with it the remaining cases, while a missing text is reported
// and the case goes on.
void run_cases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        Database image = base_universe();
        // An empty std::function throws when it is called, so the null fixtures have to be passed
        // over.
        if (c.fixture) c.fixture(image);
        Edited e = run_edit(image, answers(c.keys));
        ASSERT_EQ(e.exit_code, 0) << e.transcript;
        // Each text is looked for in the whole transcript by itself, so the order of the texts is
        // not checked. Where the order matters, a case joins the pieces into one longer string.
        for (const std::string& text : c.shown)
            EXPECT_NE(e.transcript.find(text), std::string::npos) << text << "\n" << e.transcript;
        if (c.absent) {
            EXPECT_EQ(e.transcript.find(c.absent), std::string::npos) << c.absent;
        }
        // The check reads the decoded database, which would be a default one if the file were too
        // short, so the size has to hold first.
        ASSERT_GE(e.file.size(), IMAGE_SIZE);
        if (c.check) c.check(*e.saved);
    }
}

// The echo of a confirmed edit. The question's default is N, so the cases must answer "y", which
// the screen shows as a capital Y. A case that expects no change gives no such answer.
const std::string CONFIRM = "\nModify database as shown? [y/N] Y\r\nDone.\r\n";
const std::string PAUSE = "\r\nPaused.  Press 'Enter' to return to the menu.";

// ---- Avoids ------------------------------------------------------------------------------

TEST(SectorEdit, AvoidList) {
    // Sectors 100 to 112 are thirteen avoids, one more than the twelve that fit on a line of the
    // listing, so the break between lines is exercised.
    auto thirteen = [](Database& db) {
        for (uint16_t s = 100; s <= 112; ++s) db.sectors[s].flags |= SF_AVOID;
    };
    std::string listing = "\nCurrent avoids:\r\n\r\n";
    // Every number takes six columns, three blanks and three digits here. The loop makes the full
    // first line, 100 to 111, and 112 is appended after the line break.
    for (int s = 100; s <= 111; ++s) listing += "   " + std::to_string(s);
    listing +=
        "\r\n   112\r\n\nThere are 13 avoids.\r\n\nWhich sector to add or remove from the list?\r\n";
    // One command both adds and removes: the question depends on whether the sector typed is in
    // the list already. Answering 0 goes straight back to the menu, so that case has no "" for a
    // pause and forbids the pause text.
    run_cases({
        {"an avoid added; thirteen avoids take two lines",
         thirteen,
         {"a", "7", "y", ""},
         {listing, "\nSector 7 is not in the avoid list.\r\nAdd it? [y/N] Y\r\nDone.\r\n" + PAUSE},
         nullptr,
         [](const Database& db) {
             // The new avoid must be there without the old ones being lost; 112 stands for the end
             // of the old list.
             EXPECT_TRUE(db.sectors[7].flags & SF_AVOID);
             EXPECT_TRUE(db.sectors[112].flags & SF_AVOID);
         }},
        {"an avoid removed",
         thirteen,
         {"a", "112", "y", ""},
         {"\nSector 112 is in the avoid list.\r\nRemove it? [y/N] Y\r\nDone.\r\n"},
         nullptr,
         [](const Database& db) {
             // Only the sector named may leave the list, so its neighbour 111 is checked as well.
             EXPECT_FALSE(db.sectors[112].flags & SF_AVOID);
             EXPECT_TRUE(db.sectors[111].flags & SF_AVOID);
         }},
        {"no avoids at all; 0 aborts",
         nullptr,
         {"a", "0"},
         {"\nCurrent avoids:\r\n\r\n\nThere are 0 avoids.\r\n"},
         "[0]: 0\r\n\r\nPaused.",
         nullptr},
    });
}

// ---- Fighters and mines --------------------------------------------------------------------

void stardock_without_port(Database& db) { db.sectors[500].flags |= SF_STARDOCK; }

// The fixtures that place fighters for a removal also set the count in record 0 to 1. After the
// edit fighters_known must be 1 while some sector still has fighters and 0 once the last are gone.
TEST(SectorEdit, FightersStayOutOfFederationSpaceAndKeepTheSummaryTrue) {
    // Sectors 10 and 11 lie on both sides of the border: 10 is refused and 11 accepted. A refusal
    // ends in a pause without asking for a number, so those cases give only the sector and one
    // Enter.
    run_cases({
        {"sector 10 is Federation space",
         nullptr,
         {"f", "10", ""},
         {"[0]: 10\r\nYou can not put fighters in Federation space.\r\n" + PAUSE},
         nullptr,
         [](const Database& db) { EXPECT_EQ(db.sectors[10].fighters, 0); }},
        {"the Stardock's sector is Federation space, port or not",
         stardock_without_port,
         {"f", "500", ""},
         {"[0]: 500\r\nSector 500 is the Federation Stardock.\r\n"
          "You can not put fighters in Federation space.\r\n"},
         nullptr,
         [](const Database& db) { EXPECT_EQ(db.sectors[500].fighters, 0); }},
        {"sector 11 takes toll fighters",
         nullptr,
         {"f", "11", "100", "t", "y", ""},
         {"\nSector 11 has 0  fighters.\r\n\nEnter new number of fighters [0]: 100\r\n"
          "\nSelect the fighter mode:\r\n    (D)efensive\r\n    (O)ffensive\r\n    (T)oll\r\n"
          "\nEnter mode [",
          "Fighters in sector 11:\r\n    Old: 0 \r\n    New: 100 toll\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // The mode is typed as a small t and stored as a capital T. These are the first
             // fighters of this universe, so the summary has to turn to 1 along with the sector's
             // own record.
             EXPECT_EQ(db.sectors[11].fighters, 100);
             EXPECT_EQ(db.sectors[11].fighter_mode, 'T');
             EXPECT_EQ(fighters_known(db), 1);
         }},
        {"none left here while sector 12 keeps its own",
         [](Database& db) {
             // Sector 12 is here to keep the summary at 1: after the 100 fighters of sector 11 are
             // gone, its 5 remain. An editor that cleared the summary whenever a count became 0
             // would fail.
             db.sectors[11].fighters = 100;
             db.sectors[11].fighter_mode = 'D';
             db.sectors[12].fighters = 5;
             db.sectors[12].fighter_mode = 'O';
             db.sectors[0].fighters = 1;
         },
         {"f", "11", "0", "y", ""},
         {"\nSector 11 has 100 defensive fighters.\r\n",
          "    Old: 100 defensive\r\n    New: 0 \r\n" + CONFIRM},
         "Select the fighter mode",
         [](const Database& db) {
             // A count of 0 also clears the mode to 0, and the mode is not asked for, which is why
             // the keys go from the "0" directly to the "y".
             EXPECT_EQ(db.sectors[11].fighters, 0);
             EXPECT_EQ(db.sectors[11].fighter_mode, 0);
             EXPECT_EQ(fighters_known(db), 1);
         }},
        {"the last fighters removed",
         [](Database& db) {
             // Sector 11 holds the only fighters, so taking them away must bring the summary from
             // 1 down to 0.
             db.sectors[11].fighters = 100;
             db.sectors[11].fighter_mode = 'D';
             db.sectors[0].fighters = 1;
         },
         {"f", "11", "0", "y", ""},
         {CONFIRM},
         nullptr,
         [](const Database& db) {
             EXPECT_EQ(db.sectors[11].fighter_mode, 0);
             EXPECT_EQ(fighters_known(db), 0);
         }},
        {"a mode the scan could not tell is kept by Enter",
         [](Database& db) {
             // The mode '?' is none of the three choices at the prompt. The keys give 60 as the
             // count and a bare Enter for the mode, and the record must come back with 60 and '?',
             // not with one of the choices.
             db.sectors[11].fighters = 50;
             db.sectors[11].fighter_mode = '?';
             db.sectors[0].fighters = 1;
         },
         {"f", "11", "60", "", "y", ""},
         {"\nSector 11 has 50 (mode unknown) fighters.\r\n",
          "    Old: 50 (mode unknown)\r\n    New: 60 (mode unknown)\r\n"},
         nullptr,
         [](const Database& db) {
             EXPECT_EQ(db.sectors[11].fighters, 60);
             EXPECT_EQ(db.sectors[11].fighter_mode, '?');
         }},
        {"count and mode unchanged: nothing to confirm",
         [](Database& db) {
             // The two blank answers take the defaults, 50 for the count and O for the mode. As
             // nothing differs from the record, no comparison is shown and no "y" is needed.
             db.sectors[11].fighters = 50;
             db.sectors[11].fighter_mode = 'O';
         },
         {"f", "11", "", ""},
         {"Enter mode [d/O/t] O\r\n"},
         "Fighters in sector 11:",
         nullptr},
    });
}

// The same rules as for fighters, but without a mode and with a limit of 99. Here the Stardock's
// sector has its port, where the fighter case marks the sector without one, so both forms are
// refused somewhere.
TEST(SectorEdit, MinesStayOutOfFederationSpaceAndKeepTheSummaryTrue) {
    run_cases({
        {"sector 5 is Federation space",
         nullptr,
         {"m", "5", ""},
         {"[0]: 5\r\nYou can not put mines in Federation space.\r\n" + PAUSE},
         nullptr,
         nullptr},
        {"the Stardock's port is Federation space",
         [](Database& db) { set_port(db, 500, 9, SF_STARDOCK); },
         {"m", "500", ""},
         {"Sector 500 is the Federation Stardock.\r\nYou can not put mines in Federation space.\r\n"},
         nullptr,
         [](const Database& db) { EXPECT_EQ(db.sectors[500].mines, 0); }},
        {"sector 12 takes at most 99",
         nullptr,
         {"m", "12", "100", "7", "y", ""},
         {"\nSector 12 has 0 mines.\r\n\nEnter new number of mines [0]: 100\r\n"
          "Maximum value is 99.  Reenter.\r\n",
          "Mines in sector 12:\r\n    Old: 0\r\n    New: 7\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // The 100 is refused and the number asked for again within the same command, so the 7
             // that follows is the value stored.
             EXPECT_EQ(db.sectors[12].mines, 7);
             EXPECT_EQ(mines_known(db), 1);
         }},
        {"none left here while sector 13 keeps its own",
         [](Database& db) {
             // Sector 13 keeps its 2 mines after sector 12 is emptied, so the summary must stay at
             // 1.
             db.sectors[12].mines = 7;
             db.sectors[13].mines = 2;
             db.sectors[0].mines = 1;
         },
         {"m", "12", "0", "y", ""},
         {CONFIRM},
         nullptr,
         [](const Database& db) {
             EXPECT_EQ(db.sectors[12].mines, 0);
             EXPECT_EQ(mines_known(db), 1);
         }},
        {"the last mines removed",
         [](Database& db) {
             // No other sector has mines, so the summary must drop to 0 with these 7.
             db.sectors[12].mines = 7;
             db.sectors[0].mines = 1;
         },
         {"m", "12", "0", "y", ""},
         {CONFIRM},
         nullptr,
         [](const Database& db) { EXPECT_EQ(mines_known(db), 0); }},
    });
}

// ---- Ports -------------------------------------------------------------------------------

void three_class0_ports(Database& db) {
    // Two ports are placed here. The third one that fills the limit of three is in the universe
    // from the start.
    set_port(db, 40, 0);
    set_port(db, 41, 0);
}

// A known port with its stock and a recent bust.
void known_port(Database& db, uint16_t sector, uint8_t port_class, uint16_t sells) {
    // The amounts are the same for every port made here, so a case can tell what a class change
    // leaves alone. The trade flags come from the caller and have to agree with the class: class 3
    // is SBB and needs SF_SELLS_FUEL only.
    set_port(db, sector, port_class, SF_PORT_KNOWN | sells);
    SectorRecord& r = db.sectors[sector];
    r.fuel_qty = 1200;
    r.fuel_pct = 80;
    r.equipment_qty = 300;
    // Five days before the test's today, 15 March 1993.
    r.busted_date = date(1993, 3, 10);
}

// The trades of class 7, type SSS. The letters of a type stand for fuel, organics and equipment in
// that order, S where the port sells.
const uint16_t SELLS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

// A class at its limit is left out of the choices, unless the sector being edited is the one that
// holds it. A port that keeps its trades keeps its known status, one whose trades change loses it,
// and class 9 and the Stardock flag go together.
TEST(SectorEdit, PortClassesWithinTheLimits) {
    // The prompt takes a single key and passes over keys that it does not offer. In the answer
    // "98" the 9 is such a key, because the Stardock is already placed, and the 8 is the choice.
    run_cases({
        {"three class 0 ports: a sector without a port is offered none",
         three_class0_ports,
         // The 0 has no effect at the prompt.
         {"p", "50", "05", "y", ""},
         {"\nThere is no port in sector 50.\r\n\nClass   Type\r\n-----   ----\r\n"
          "  0     HFS   (Maximum of 3 all ready defined.)\r\n  1     BBS\r\n",
          "  8     BBB\r\n  9     BBB  Stardock\r\n  N     No Port\r\n\n"
          "Enter new port class [1/2/3/4/5/6/7/8/9/N] 5\r\n",
          "Port for sector 50:\r\n    Old:  NONE\r\n    New:  Class 5, type SBS\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // Class 5 is SBS, so the new port sells fuel and equipment but not organics.
             // SF_PORT_KNOWN must be absent, since nothing is known yet of its stock.
             EXPECT_EQ(db.sectors[50].port_class, 5);
             EXPECT_EQ(own_flags(db.sectors[50]), SF_PORT | SF_SELLS_FUEL | SF_SELLS_EQUIPMENT);
         }},
        {"three class 0 ports: one of them keeps its class",
         three_class0_ports,
         {"p", "40", ""},
         {"\nSector 40 has a port:  Class 0, type HFS\r\n\n", "  0     HFS\r\n  1     BBS\r\n",
          "Enter new port class [0/1/2/3/4/5/6/7/8/9/n] 0\r\n"},
         "Port for sector 40:",
         nullptr},
        {"the Stardock named by the status screen, without its port: no second one",
         stardock_without_port,
         {"p", "60", "98", "y", ""},
         {"  9     BBB  Stardock   (Already defined.)\r\n",
          "Enter new port class [0/1/2/3/4/5/6/7/8/N] 8\r\n"},
         nullptr,
         [](const Database& db) {
             // Class 8 buys all three goods, so SF_PORT stands alone with no trade flag. Sector
             // 500 must keep its Stardock mark although it has no port and was not edited.
             EXPECT_EQ(db.sectors[60].port_class, 8);
             EXPECT_EQ(own_flags(db.sectors[60]), SF_PORT);
             EXPECT_EQ(own_flags(db.sectors[500]), SF_STARDOCK);
         }},
        {"the Stardock's own sector gets its port",
         stardock_without_port,
         {"p", "500", "9", "y", ""},
         {"\nThere is no port in sector 500.\r\n", "  9     BBB  Stardock\r\n  N     No Port",
          "    Old:  NONE\r\n    New:  Class 9, type BBB  Stardock\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // Class 9 is offered here because the existing Stardock is this very sector; the port
             // is added and the mark stays.
             EXPECT_EQ(db.sectors[500].port_class, 9);
             EXPECT_EQ(own_flags(db.sectors[500]), SF_PORT | SF_STARDOCK);
         }},
        {"a known class 8 port becomes the Stardock and stays known",
         [](Database& db) { known_port(db, 70, 8, 0); },
         {"p", "70", "9", "y", ""},
         {"\nSector 70 has a port:  Class 8, type BBB\r\n\n"},
         nullptr,
         [](const Database& db) {
             // Classes 8 and 9 are both BBB, so the trades do not change: the port stays known and
             // its stock of 1200 remains valid.
             const SectorRecord& r = db.sectors[70];
             EXPECT_EQ(r.port_class, 9);
             EXPECT_EQ(own_flags(r), SF_PORT | SF_STARDOCK | SF_PORT_KNOWN);
             EXPECT_EQ(r.fuel_qty, 1200);
         }},
        {"a known class 3 port becomes class 4 of unknown status",
         [](Database& db) { known_port(db, 71, 3, SF_SELLS_FUEL); },
         {"p", "71", "4", "y", ""},
         {"    Old:  Class 3, type SBB\r\n    New:  Class 4, type SSB\r\n"},
         nullptr,
         [](const Database& db) {
             // From SBB to SSB the port starts to sell organics, so the known flag goes. The old
             // amounts and the busted date stay in the record all the same.
             const SectorRecord& r = db.sectors[71];
             EXPECT_EQ(r.port_class, 4);
             EXPECT_EQ(own_flags(r), SF_PORT | SF_SELLS_FUEL | SF_SELLS_ORGANICS);
             EXPECT_EQ(r.fuel_qty, 1200);
             EXPECT_EQ(r.fuel_pct, 80);
             EXPECT_TRUE(same_date(r.busted_date, date(1993, 3, 10)));
         }},
        {"the port removed, and its bust with it",
         [](Database& db) {
             // The avoid mark has nothing to do with the port and is there to show that removal
             // clears the port's flags only.
             known_port(db, 72, 7, SELLS);
             db.sectors[72].flags |= SF_AVOID;
         },
         {"p", "72", "n", "y", ""},
         {"    Old:  Class 7, type SSS\r\n    New:  NONE\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // The port, known and trade flags are all gone and the bust is cleared, but the
             // equipment amount of 300 stays in the record. Without SF_PORT that number does not
             // mean there is a port.
             const SectorRecord& r = db.sectors[72];
             EXPECT_EQ(own_flags(r), SF_AVOID);
             EXPECT_EQ(r.port_class, 0);
             EXPECT_FALSE(date_is_set(r.busted_date));
             EXPECT_EQ(r.equipment_qty, 300);
         }},
        {"the Stardock's port back to class 8 is no Stardock any more",
         [](Database& db) { set_port(db, 500, 9, SF_STARDOCK | SF_PORT_KNOWN); },
         {"p", "500", "8", "y", ""},
         {"\nSector 500 has a port:  Class 9, type BBB  Stardock\r\n\n",
          "  9     BBB  Stardock\r\n  N", "    Old:  Class 9, type BBB  Stardock\r\n"},
         nullptr,
         [](const Database& db) {
             // The step down from 9 to 8 takes away the Stardock mark. The trades are BBB before
             // and after, so the port stays known.
             EXPECT_EQ(own_flags(db.sectors[500]), SF_PORT | SF_PORT_KNOWN);
             EXPECT_EQ(db.sectors[500].port_class, 8);
         }},
    });
}

// ---- Warps -------------------------------------------------------------------------------

void expect_warps(const SectorRecord& r, std::vector<uint16_t> warps) {
    // The count is compared before the list is padded with zeros to the six slots. For {12} that
    // means a count of 1 and slots 12, 0, 0, 0, 0, 0, so a warp left over from the old list is
    // noticed.
    EXPECT_EQ(r.warp_count, warps.size());
    warps.resize(6, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.warps[k], warps[size_t(k)]) << "slot " << k;
    // Warps typed by hand take away the explored mark, whatever it was before, so every saved warp
    // edit must end without it.
    EXPECT_FALSE(r.flags & SF_EXPLORED);
}

// The text ends at the input prompt, so a case can append the echo of its first answer and check
// that the two follow each other directly.
const std::string WARP_HELP =
    "\r\nCurrent warps for sector 2:     1     3\r\n\nDo you want to change them? [y/N] Y\r\n"
    "\nEnter the new warps separating each warp with a space.\r\n"
    "A blank line removes the warps and sector will be marked unexplored.\r\n"
    "Example:  12 345 88\r\n\nNew Warps: ";
// Shown only for an explored sector. Sector 2 is one; the case on sector 100, which is not,
// forbids this text.
const std::string EXPLORED_NOTE =
    "\nNOTE:  Sector is explored.  If you save the warp changes\r\n"
    "       the sector will be marked unexplored.\r\n";

// The number is passed as text because the message repeats it as typed, which also works for one
// too long for any integer type.
std::string invalid_warp(const std::string& number) {
    return "** Invalid warps: " + number +
           "\r\nWarps must be in the range of 1 to 1000.  Try again.\r\n";
}

// Sector 2 starts explored with the warps 1 and 3, so every saved line changes both its list and
// its mark. A refused line stores nothing and brings the prompt back, where the next answer of the
// case is read.
TEST(SectorEdit, WarpLines) {
    run_cases({
        {"the warps end at the first 0",
         nullptr,
         {"w", "2", "y", "12 0 88", "y", ""},
         {WARP_HELP + "12 0 88\r\n",
          "Warps for sector 2:\r\n    Old:     1     3\r\n    New:    12\r\n" + EXPLORED_NOTE +
              CONFIRM},
         nullptr,
         [](const Database& db) { expect_warps(db.sectors[2], {12}); }},
        {"a blank line removes them",
         nullptr,
         {"w", "2", "y", "", "y", ""},
         {"    New: <unknown>\r\n" + EXPLORED_NOTE},
         nullptr,
         [](const Database& db) { expect_warps(db.sectors[2], {}); }},
        {"numbers beyond the universe, and beyond 16 bits, are refused",
         nullptr,
         {"w", "2", "y", "1001", "5 65537", "99999999999999999999", "3 1", "y", ""},
         {"1001\r\n" + invalid_warp("1001") + "\nNew Warps: 5 65537\r\n" + invalid_warp("65537"),
          invalid_warp("99999999999999999999")},
         nullptr,
         [](const Database& db) {
             // 65537 cut down to 16 bits would be 1, a valid sector, so the range has to be
             // checked before the number is narrowed. The accepted line "3 1" is stored in the
             // order typed, not sorted.
             expect_warps(db.sectors[2], {3, 1});
         }},
        {"anything but digits and blanks is refused",
         nullptr,
         {"w", "2", "y", "12,5", "-3", "4 5", "y", ""},
         {"12,5\r\n** Invalid characters in input. **\r\n\nNew Warps: -3\r\n"
          "** Invalid characters in input. **\r\n"},
         nullptr,
         [](const Database& db) {
             // A line with one bad character is refused as a whole. The 12 and the 5 around the
             // comma leave no trace, and only the later "4 5" is stored.
             expect_warps(db.sectors[2], {4, 5});
         }},
        {"blanks and leading zeros; six warps at most",
         nullptr,
         {"w", "2", "y", "  007  8 9   10 11 12 13", "y", ""},
         {"    New:     7     8     9    10    11    12\r\n"},
         nullptr,
         [](const Database& db) {
             // Seven numbers are typed, 7 to 13, and the sector has six slots, so the 13 is
             // dropped. The leading zeros of "007" do not make it anything but 7.
             expect_warps(db.sectors[2], {7, 8, 9, 10, 11, 12});
         }},
        {"the same warps up to the first 0: nothing to confirm",
         nullptr,
         {"w", "2", "y", " 01  3 0 77"},
         {WARP_HELP},
         "Warps for sector 2:",
         [](const Database& db) {
             // " 01  3 0 77" reads as 1 and 3, because the 0 ends the list before the 77. That
             // equals the old list, so nothing is asked, nothing is saved and the sector stays
             // explored.
             EXPECT_EQ(db.sectors[2].warp_count, 2);
             EXPECT_TRUE(db.sectors[2].flags & SF_EXPLORED);
         }},
        {"a sector of unknown warps, not explored",
         nullptr,
         {"w", "100", "y", "50 60", "y", ""},
         {"\r\nCurrent warps for sector 100: <unknown>\r\n",
          "    Old: <unknown>\r\n    New:    50    60\r\n\nModify database as shown?"},
         "NOTE:  Sector is explored",
         [](const Database& db) {
             // The sector had no warps and was not explored, so the old list shows as <unknown>
             // and there is no mark to warn about.
             expect_warps(db.sectors[100], {50, 60});
         }},
    });
}

// ---- Busted dates ------------------------------------------------------------------------

const std::string UNKNOWN_CYCLE =
    "The game cycle for clearing port names in unknown, but since\r\n"
    "the cycle has a period of 14 days you will not be able to\r\n"
    "enter a date more than 14 days old.  The earliest date you\r\n";

// The universe already has a port in sector 3, which a busted date needs. The date lies five days
// before today, within the 14 days allowed.
void busted_on_3(Database& db) { db.sectors[3].busted_date = date(1993, 3, 10); }

// The dates used with it are 14 days apart, one full cycle: 5 and 19 March, or 20 March and 3
// April.
void cleared_on(Database& db, GameDate last, GameDate next) {
    db.header.last_clear = last;
    db.header.next_clear = next;
}

// A date is typed as month and day and must lie between the earliest allowed day and today, both
// included. With the cycle unknown, the earliest day is 15 March less 14 days, 1 March; 28
// February is one day too old. With a known last clearing, that day is the limit instead.
TEST(SectorEdit, BustedDatesWithinTheGamesCycle) {
    // Today is 15 March 1993 unless a case says otherwise.
    run_cases({
        {"no port, no bust",
         nullptr,
         {"b", "100", ""},
         {"[0]: 100\r\nThere is no port in sector 100.  You must defined a port first.\r\n" +
          PAUSE},
         nullptr,
         nullptr},
        {"cycle unknown: 15 days ago and tomorrow are refused, 14 days ago is not",
         nullptr,
         {"b", "3", "02/28", "03/16", "03/01", "y", ""},
         {"\nSector 3 does not have a busted date.  Enter one.\r\n\r\n" + UNKNOWN_CYCLE +
              "enter is 03/01.\r\n\nDate busted? [03/15] 02/28\r\n"
              "The busted date preceeds the earliest allowed date.  Reenter.\r\n"
              "\nDate busted? [03/15] 03/16\r\n"
              "The busted date is in the future.  Without a time machine\r\n"
              "you could not have done this.  Reenter.\r\n"
              "\nDate busted? [03/15] 03/01\r\n",
          "Busted date for sector 3:\r\n    Old:  <NONE>\r\n    New:  03/01\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // The year is not typed; the program has to supply 1993 from today's date.
             EXPECT_TRUE(same_date(db.sectors[3].busted_date, date(1993, 3, 1)));
         }},
        {"the last clearing is the earliest date",
         [](Database& db) { cleared_on(db, date(1993, 3, 5), date(1993, 3, 19)); },
         {"b", "3", "03/04", "03/05", "y", ""},
         {"The last time busted names were cleared was during maintenance\r\n"
          "on 03/05.  You can not enter busted dates prior to this.\r\n"
          "\nDate busted? [03/15] 03/04\r\n"
          "The busted date preceeds the earliest allowed date.  Reenter.\r\n"},
         nullptr,
         [](const Database& db) {
             // The day of the clearing is itself allowed. 4 March is only 11 days old and would
             // pass the 14-day rule, so its refusal shows that the clearing date is the limit in
             // force.
             EXPECT_TRUE(same_date(db.sectors[3].busted_date, date(1993, 3, 5)));
         }},
        {"a last clearing after today leaves no date to enter",
         [](Database& db) { cleared_on(db, date(1993, 3, 20), date(1993, 4, 3)); },
         {"b", "3", ""},
         {"on 03/20.  You can not enter busted dates prior to this.\r\n"
          "That is later than today's date, 03/15, so no busted date can be\r\n"
          "entered.  Check the system date and the game information.\r\n" +
          PAUSE},
         "Date busted?",
         [](const Database& db) { EXPECT_FALSE(date_is_set(db.sectors[3].busted_date)); }},
        {"a bust deleted",
         busted_on_3,
         {"b", "3", "d", ""},
         {"\nBusted date for sector 3 is 03/10.\r\n"
          "\nSelect  (d)elete the date, (c)hange the date, (q)uit [d/c/Q] D\r\nDone\r\n" +
          PAUSE},
         nullptr,
         [](const Database& db) { EXPECT_FALSE(date_is_set(db.sectors[3].busted_date)); }},
        {"a bust kept by Enter",
         busted_on_3,
         {"b", "3", ""},
         {"(q)uit [d/c/Q] Q\r\n"},
         "[d/c/Q] Q\r\n\r\nPaused.",
         [](const Database& db) {
             // Q is the default, so the last "" answers the question and is not for a pause; the
             // forbidden text makes sure that none follows.
             EXPECT_TRUE(same_date(db.sectors[3].busted_date, date(1993, 3, 10)));
         }},
        {"a bust changed",
         busted_on_3,
         {"b", "3", "c", "03/12", "y", ""},
         {"(q)uit [d/c/Q] C\r\n\r\n" + UNKNOWN_CYCLE,
          "    Old:  03/10\r\n    New:  03/12\r\n" + CONFIRM},
         nullptr,
         [](const Database& db) {
             // The new date passes through the same limits as a first one and then replaces the
             // old date once confirmed.
             EXPECT_TRUE(same_date(db.sectors[3].busted_date, date(1993, 3, 12)));
         }},
    });
}

// Today is 5 January 1993, so 14 days back is 22 December 1992. The year of a typed date therefore
// depends on the month: 12/22 taken as 1993 would lie in the future and be refused.
TEST(SectorEdit, BustedDatesAcrossTheTurnOfTheYear) {
    ProgramRun s;
    write_file_bytes(s.work.file("ED.DAT"), database_file_bytes(base_universe()));
    // The program takes today's date from this clock, so it is set before the run starts. run_edit
    // leaves no place for that, which is why the steps are written out here.
    test_clock::set(1993, 1, 5);
    s.run({"ed"}, ENTER + answers({"m", "b", "3", "12/21", "12/22", "y", "", "q", "y", "", "x"}));
    ASSERT_EQ(s.exit_code, 0);
    std::string t = script::transcript();
    EXPECT_NE(t.find("enter is 12/22.\r\n\nDate busted? [01/05] 12/21\r\n"
                     "The busted date preceeds the earliest allowed date.  Reenter.\r\n"),
              std::string::npos)
        << t;
    // The temporary vector of bytes lives until the end of this statement, so the pointer passed
    // from data() is valid during the decoding.
    Database saved = image_from_bytes(read_file_bytes(s.work.file("ED.DAT")).data());
    EXPECT_TRUE(same_date(saved.sectors[3].busted_date, date(1992, 12, 22)));
}

TEST(SectorEdit, TheBustedDatePromptRemembersTheLastDateForTheRun) {
    Database image = base_universe();
    // Sector 72 needs a port before it can be given a busted date.
    set_port(image, 72, 4);
    // Today at the first prompt; then the date saved, not one declined; the next run starts
    // from today again.
    Edited first = run_edit(image, answers({"b", "3", "03/10", "y", "", "b", "72", "03/11", "n",
                                            "b", "72", "", "y", ""}));
    ASSERT_EQ(first.exit_code, 0);
    const std::string& t = first.transcript;
    // The default in brackets tells the story: 03/15 is today, 03/10 the date just saved, and the
    // third prompt still offers 03/10 because 03/11 was declined.
    size_t one = t.find("\nDate busted? [03/15] 03/10\r\n");
    size_t two = t.find("\nDate busted? [03/10] 03/11\r\n");
    size_t three = t.find("\nDate busted? [03/10] \r\n");
    EXPECT_NE(one, std::string::npos) << t;
    // A text that is not found gives npos, the largest size_t, so the comparisons alone would let
    // a missing last text pass. That is why the third position is checked against npos as well.
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_NE(three, std::string::npos);
    // Sector 72 was answered with a bare Enter, so it must hold the remembered date and not
    // today's.
    EXPECT_TRUE(same_date(first.saved->sectors[3].busted_date, date(1993, 3, 10)));
    EXPECT_TRUE(same_date(first.saved->sectors[72].busted_date, date(1993, 3, 10)));

    // The same universe in a second run: the prompt is back to today, so Enter stores 15 March and
    // not the 10 March of the first run.
    Edited next = run_edit(image, answers({"b", "72", "", "y", ""}));
    EXPECT_NE(next.transcript.find("\nDate busted? [03/15] \r\n"), std::string::npos);
    EXPECT_TRUE(same_date(next.saved->sectors[72].busted_date, date(1993, 3, 15)));
}

// ---- Writes and notifications ------------------------------------------------------------

ChangeCounts operator-(const ChangeCounts& a, const ChangeCounts& b) {
    // The values are listed in the order warps, ports, fighters, avoids, the order in which the
    // cases below write their expected counts too. A change to the fields of ChangeCounts has to
    // be followed in both places.
    return ChangeCounts{a.warps - b.warps, a.ports - b.ports, a.fighters - b.fighters,
                        a.avoids - b.avoids};
}

// The change counts one run of the program on the universe adds (each run has a session of its
// own, whose counts start afresh).
ChangeCounts counted(const std::string& keys, std::vector<uint8_t>* file = nullptr) {
    // The exit code is checked with EXPECT because ASSERT can only be used in a function that
    // returns nothing. The saved bytes are handed out only to a caller that gives a place for
    // them.
    Edited e = run_edit(base_universe(), keys);
    EXPECT_EQ(e.exit_code, 0) << e.transcript;
    if (file) *file = e.file;
    return e.changes - ChangeCounts{};
}

// A run without any edit still determines the dead ends and saves the file, so both its bytes and
// its counts serve as the base line. What an editor did is the difference from that run.
TEST(SectorEdit, EveryEditorWritesOnlyWhenAskedToAndNotifiesWhatItChanged) {
    struct Case {
        const char* what;
        std::vector<std::string> to_question;  // up to the last question, which gets y or N
        ChangeCounts notified;                 // once confirmed
    };
    // A busted date counts as a change to ports. Mines move none of the four counts, though the
    // saved file must still differ.
    const Case cases[] = {
        {"avoids", {"a", "7"}, {0, 0, 0, 1}},
        {"busted", {"b", "3", "03/10"}, {0, 1, 0, 0}},
        {"fighters", {"f", "11", "100", "d"}, {0, 0, 1, 0}},
        {"mines", {"m", "12", "5"}, {0, 0, 0, 0}},
        {"ports", {"p", "50", "5"}, {0, 1, 0, 0}},
        {"warps", {"w", "2", "y", "4 5"}, {1, 0, 0, 0}},
    };
    // The base is the file as saved by a run with no edit, not the image written before it, which
    // lacks the dead ends.
    std::vector<uint8_t> untouched;
    const ChangeCounts quiet = counted("", &untouched);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> declined, confirmed;
        // The two runs differ in the last question only. A bare Enter takes its default, N, and
        // returns to the menu at once; "y" carries out the edit and needs one more Enter for the
        // pause.
        std::vector<std::string> no = c.to_question, yes = c.to_question;
        no.push_back("");
        yes.insert(yes.end(), {"y", ""});
        const ChangeCounts after_no = counted(answers(no), &declined);
        // The whole file is compared byte by byte, so a declined edit may not leave a trace in any
        // record, the summary in record 0 included.
        EXPECT_EQ(declined, untouched);
        EXPECT_EQ(after_no.warps, quiet.warps);
        EXPECT_EQ(after_no.ports, quiet.ports);
        EXPECT_EQ(after_no.fighters, quiet.fighters);
        EXPECT_EQ(after_no.avoids, quiet.avoids);

        const ChangeCounts after_yes = counted(answers(yes), &confirmed);
        // Without this check an editor that notified a change but never wrote it would pass.
        EXPECT_NE(confirmed, untouched);
        EXPECT_EQ(after_yes.warps - quiet.warps, c.notified.warps);
        EXPECT_EQ(after_yes.ports - quiet.ports, c.notified.ports);
        EXPECT_EQ(after_yes.fighters - quiet.fighters, c.notified.fighters);
        EXPECT_EQ(after_yes.avoids - quiet.avoids, c.notified.avoids);
    }
}

// Both questions are asked within a single run, because a route kept from the first one could only
// give a wrong second answer inside the same session.
TEST(SectorEdit, ARouteAskedBeforeAnEditIsWorkedOutAgainAfterIt) {
    struct Case {
        const char* what;
        std::vector<std::string> edit;
        const char* after;
    };
    // The first edit keeps the warp to 2 and adds one to 4, which shortens the way from 3 hops to
    // 1. The second puts sector 3, which the way needs, among the avoids, and no way is left.
    const Case cases[] = {
        {"a warp straight to 4", {"w", "1", "y", "2 4", "y", ""}, "Distance is 1.\r\n"},
        {"sector 3 avoided", {"a", "3", "y", ""}, "You don't know how to get from 1 to 4.\r\n"},
    };
    const std::string route = answers({"r", "n", "1", "4", "n", "q"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_file_bytes(s.work.file("ED.DAT"), database_file_bytes(base_universe()));
        // The first "" passes the start-up pause. The route is asked from 1 to 4 before the edit,
        // and the same answers follow again after the Modify Database menu has been left.
        std::vector<std::string> keys = {"", "r", "n", "1", "4", "n", "q", "m"};
        keys.insert(keys.end(), c.edit.begin(), c.edit.end());
        keys.insert(keys.end(), {"q", "y", "", "r", "n", "1", "4", "n", "q", "x"});
        s.run({"ed"}, answers(keys));
        ASSERT_EQ(s.exit_code, 0);
        std::string t = script::transcript();
        // The three positions must rise: old distance, confirmed edit, new answer. A missing first
        // or second text breaks the comparisons, and the last one is checked against npos by
        // itself.
        size_t before = t.find("Distance is 3.\r\n");
        size_t edit = t.find("Done.\r\n");
        size_t after = t.find(c.after);
        EXPECT_LT(before, edit) << t;
        EXPECT_LT(edit, after);
        EXPECT_NE(after, std::string::npos);
    }
}

// In a universe of another size the warp prompt's range is the universe's own.
TEST(SectorEdit, TheWarpRangeFollowsTheUniversesSize) {
    // The command is called directly, without menus or a database file, so the shared universe and
    // session have to be set up first and resized before the command runs.
    fresh_run_with_database();
    Universe& u = main_universe();
    u.resize(100);
    script::reset();
    // Sector 2, yes to the change, a refused 150, then "99 100" and the confirmation. In a
    // universe of 1000 sectors 150 would be accepted; 100 is the highest number allowed here.
    script::keys("2\ry\r150\r99 100\ry\r");
    warps_command(active_session());
    EXPECT_NE(
        script::transcript().find(
            "** Invalid warps: 150\r\nWarps must be in the range of 1 to 100.  Try again.\r\n"),
        std::string::npos)
        << script::transcript();
    // The result is read from the universe in memory, as nothing is saved in this test.
    expect_warps(u.sector(2), {99, 100});
    // The universe is shared by the whole process, so it is started afresh and does not stay at
    // 100 sectors for the tests that follow.
    fresh_run();
}

}  // namespace
