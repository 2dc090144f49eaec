// The custom reports menu as the user meets it: the slot list and the entries offered, the
// modify dialogue for the three report types, the display of a definition, copying a report
// and reading reports from another file.
#include <gtest/gtest.h>

#include <cstring>

#include "custom/custom_fixture.h"
#include "custom/editor.h"
#include "custom/report_set.h"
#include "platform/files.h"
#include "support/scripted_console.h"

namespace {

using namespace custom_fixture;

// The single-port report of the fixtures: lower limits on fuel ore sold and equipment bought.
CustomReport port_report() {
    CustomReport r;
    // The tests compare reports as raw bytes, so every byte, padding included, must start from a
    // known value.
    std::memset(&r, 0, sizeof r);
    set_title(r, "Fuel sellers");
    r.type = CR_SINGLE_PORT;
    r.min_distance = 2;
    r.max_turns = 9;
    r.min_fighters = 300;
    r.min_mines = 4;
    r.min_dead_end_depth = 2;
    // Y and S put the bit into both mask and values; N and B put it into the mask alone. An
    // attribute never set, such as organics here, stays out of the mask and is shown as X.
    set_attribute_letter(r, SF_DEAD_END, 'Y');
    set_attribute_letter(r, SF_AVOID, 'N');
    set_attribute_letter(r, SF_EXPLORED, 'Y');
    set_attribute_letter(r, SF_PORT, 'Y');
    set_attribute_letter(r, SF_PORT_KNOWN, 'Y');
    set_attribute_letter(r, SF_SELLS_FUEL, 'S');
    set_attribute_letter(r, SF_SELLS_EQUIPMENT, 'B');
    // CR_LIMITS without CR_UPPER means lower limits. CR_BUSTED_TEST without CR_BUSTED_REQUIRED
    // means the port must not have a busted date, which the dialogue shows as N.
    r.options = CR_TWARP | CR_LIMITS | CR_BUSTED_TEST;
    r.fuel_qty_limit = 1500;
    r.fuel_pct_limit = 40;
    // Organics is "don't care", yet it has limits stored, so the tests can tell whether unasked
    // limits are kept or cleared.
    r.organics_qty_limit = 700;
    r.organics_pct_limit = 30;
    r.equipment_qty_limit = 200;
    r.equipment_pct_limit = 10;
    r.sector_sort = SORT_BY_DISTANCE;
    return r;
}

// Compares more strictly than field by field: bytes left behind in a field that no question
// touches show up as well.
std::vector<uint8_t> bytes(const CustomReport& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

TEST(CustomMenu, WithoutReportsOnlyModifyReadAndQuitAreOffered) {
    // No reports file is written beside the database, so all six slots must come up unused.
    CustomSession s;
    // D and C are no keys of this menu: they are ignored.
    EXPECT_EQ(s.run_keys(answers({"c"}) + "dc" + answers({"q", "x"})), 0);
    const std::string t = script::transcript();
    // The ignored d and c leave no trace: the prompt is followed directly by the Q that was
    // accepted.
    EXPECT_TRUE(has(t,
                    "\nCustom Reports:\r\n\n"
                    "     1:  <UNUSED>\r\n     2:  <UNUSED>\r\n     3:  <UNUSED>\r\n"
                    "     4:  <UNUSED>\r\n     5:  <UNUSED>\r\n     6:  <UNUSED>\r\n"
                    "\r\nCustom Reports Menu:\r\n\r\n"
                    "     (M)odify a report\r\n"
                    "     (R)ead reports from another file\r\n"
                    "     (Q)uit custom reports\r\n"
                    "\nYour selection? Q\r\n"))
        << t;
}

TEST(CustomMenu, WithAReportEveryEntryIsOfferedAndExecuteRunsIt) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 5) = port_report();
    // Only the type changes; the port fields keep their values. A sector run takes no notice of
    // the stored limits and busted test.
    custom_slot(set, 5).type = CR_SECTOR;
    s.write_reports(set);
    // The first defined slot is the default; the run starts from sector 1.
    EXPECT_EQ(s.run_keys(answers({"c", "e", "", "1", "", "q", "x"})), 0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t,
                    "     5:  Fuel sellers\r\n"
                    "     6:  <UNUSED>\r\n"
                    "\r\nCustom Reports Menu:\r\n\r\n"
                    "     (C)opy a report\r\n"
                    "   * (D)isplay a report\r\n"
                    "   * (E)xecute a report\r\n"
                    "     (M)odify a report\r\n"
                    "     (R)ead reports from another file\r\n"
                    "     (Q)uit custom reports\r\n"))
        << t;
    // The empty answer took slot 5, the only defined one and therefore the only choice besides 0.
    EXPECT_TRUE(has(t, "Select report number to execute or 0 to abort [0/5] 5\r\n")) << t;
    EXPECT_TRUE(has(t, " SCTR DIS")) << t;
    // Running a report leaves the set unmodified, so Q goes straight back without a save question.
    EXPECT_FALSE(has(t, "Save to disk?"));
}

TEST(CustomModify, AFreshSectorReportStartsFromZeroWithTheShipsTranswarp) {
    // With the drive on the ship, the fresh report offers yes for transwarp, so an empty answer
    // there sets CR_TWARP.
    CustomSession s(SHIP_TRANSWARP);
    CustomReportSet set = empty_set();
    // Slot 4 was made unused: its old bytes go when it is chosen again.
    custom_slot(set, 4) = port_report();
    // The other bytes of the old report are still in the file. If they were not cleared, the
    // fighters question below would offer 300 instead of 0.
    custom_slot(set, 4).type = CR_UNUSED;
    s.write_reports(set);
    // After slot 4 and type 3 come distance 5, transwarp by default, turns 0, fighters 25, mines
    // 1, depth 3, then avoid n, back door by default, space lane y, explored x, sort 1 and the
    // title. The two empty answers after q are needed only because the set has changed.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "4", "3", "5", "",  "0", "25",
                                  "1", "3", "n", "",  "y", "x", "1", "Near fighters",
                                  "q", "",  "",  "x"})),
              0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t, "Enter report type or Q to quit [0]: 3\r\n")) << t;
    EXPECT_TRUE(has(t, "Consider twarp in max turns? [Y/n] Y\r\n")) << t;
    EXPECT_TRUE(has(t, "Enter number of fighters [0]: 25\r\n")) << t;
    EXPECT_TRUE(has(t,
                    "\n\n\nDefault title: Custom Sector\r\n"
                    "Enter a title for this report or press return to use the default.\r\n"
                    "|<----------------------------------- Max characters ---->|\r\n"))
        << t;
    EXPECT_TRUE(has(t, "     4:  Near fighters\r\n")) << t;

    CustomReport expected;
    // Fields the dialogue does not ask for must be zero in the saved slot, so the expected report
    // starts from zero too.
    std::memset(&expected, 0, sizeof expected);
    set_title(expected, "Near fighters");
    expected.type = CR_SECTOR;
    expected.min_distance = 5;
    // The answer 0 means no maximum and is stored as 255.
    expected.max_turns = 255;
    expected.min_fighters = 25;
    expected.min_mines = 1;
    expected.min_dead_end_depth = 3;
    // No question asks for this attribute directly; it follows from the minimum depth of 3.
    set_attribute_letter(expected, SF_DEAD_END, 'Y');
    set_attribute_letter(expected, SF_AVOID, 'N');
    set_attribute_letter(expected, SF_SPACE_LANE, 'Y');
    expected.options = CR_TWARP;
    expected.sector_sort = SORT_BY_SECTOR;
    EXPECT_EQ(bytes(custom_slot(s.saved_reports(), 4)), bytes(expected));
}

// Each question offers the stored value as its default, so 23 empty answers must rebuild the same
// report. The number of answers has to match the questions exactly, or the keys after them would
// land in the wrong prompt.
TEST(CustomModify, EnterAtEveryQuestionKeepsTheReportAndAsksNoSave) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 2) = port_report();
    s.write_reports(set);
    // Type, distance, twarp, turns, fighters, mines, depth, four attributes, busted, status,
    // three products, limit kind, two limits for each of two products, sort, title.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "2"}) + answers(std::vector<std::string>(23, "")) +
                         answers({"q", "x"})),
              0);
    const std::string t = script::transcript();
    // Each line shows a stored value coming back both as the default and as the accepted answer.
    // The letter in capitals is the default: organics has no bit in the mask, so X is offered, and
    // its limits are not asked.
    for (const char* shown : {
             "Enter minimum distance [2]: 2\r\n",
             "Enter maximum turns [9]: 9\r\n",
             "Enter number of fighters [300]: 300\r\n",
             "Enter number of mines [4]: 4\r\n",
             "Enter minimum DE depth [2]: 2\r\n",
             "        Sector is avoid:  [y/N/x] N\r\n",
             "   Port has busted date:  [y/N/x] N\r\n",
             "Fuel Ore :  [b/S/x] S\r\n",
             "Organics :  [b/s/X] X\r\n",
             "Equipment:  [B/s/x] B\r\n",
             "Product limit type? [u/L/x] L\r\n",
             "\nSpecify lower limits for quantities and percentages:\r\n"
             "     Fuel  Selling  quantity   [1500]: 1500\r\n"
             "     Fuel  Selling  percentage [40]: 40\r\n"
             " Organics  Don't care\r\n"
             "Equipment  Buying   quantity   [200]: 200\r\n"
             "Equipment  Buying   percentage [10]: 10\r\n",
             "Enter sort type [2]: 2\r\n",
             "\n\n\nCurrent title: Fuel sellers\r\n",
         }) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(has(t, shown)) << t;
    }
    // Going through the dialogue is not a change in itself; a report with the same values leaves
    // the set unmodified.
    EXPECT_FALSE(has(t, "Save to disk?"));
}

// The 12 empty answers after type 3 are distance, transwarp, turns, fighters, mines, depth, four
// attributes, sort and title. The busted date, product and limit questions do not appear for a
// sector report.
TEST(CustomModify, ASinglePortReportMadeASectorReportLosesItsPortSettings) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 1) = port_report();
    s.write_reports(set);
    EXPECT_EQ(s.run_keys(answers({"c", "m", "1", "3"}) + answers(std::vector<std::string>(12, "")) +
                         answers({"q", "", "", "x"})),
              0);
    const CustomReport r = custom_slot(s.saved_reports(), 1);
    EXPECT_EQ(r.type, CR_SECTOR);
    // CR_LIMITS and CR_BUSTED_TEST are dropped with the port questions; transwarp applies to both
    // types and stays.
    EXPECT_EQ(r.options, CR_TWARP);
    // The port, status and product bits are gone from the mask. Avoid stays in the mask but is
    // missing from the values below, since its answer is N.
    EXPECT_EQ(r.attr_mask, SF_DEAD_END | SF_AVOID | SF_EXPLORED);
    EXPECT_EQ(r.attr_values, SF_DEAD_END | SF_EXPLORED);
    // All six limits are cleared, the 700 and 30 of organics included, which the dialogue would
    // not have asked for even in a single-port report.
    for (unsigned limit : {unsigned(r.fuel_qty_limit), unsigned(r.organics_qty_limit),
                           unsigned(r.equipment_qty_limit), unsigned(r.fuel_pct_limit),
                           unsigned(r.organics_pct_limit), unsigned(r.equipment_pct_limit)})
        EXPECT_EQ(limit, 0u);
    // The title survives the change of type, because the empty answer keeps the current title and
    // not the default for the new type.
    EXPECT_EQ(report_title(r), "Fuel sellers");
}

TEST(CustomModify, PairedPortsDialogueAndUnknownStoredValues) {
    CustomSession s;
    CustomReportSet set = empty_set();
    CustomReport& r = custom_slot(set, 6);
    set_title(r, "Pairs");
    r.type = CR_PAIRED_PORTS;
    // Transwarp and the avoid test below are settings the paired-ports dialogue never asks about;
    // they are stored here to see that they get cleared.
    r.options = CR_TWARP;
    r.pair_types = 7;  // from elsewhere: no type of pairs
    // No valid order either. The dialogue must offer a usable default in place of both stored
    // numbers: 3 for the pair types and 2 for the sort.
    r.pair_sort = 0;
    r.min_factor = 120;
    set_attribute_letter(r, SF_AVOID, 'Y');
    s.write_reports(set);
    // Type, distance, turns, fighters, mines, depth; then pair types, factor, sort, title.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "6", "", "", "12", "", "", "", "2", "", "3", ""}) +
                         answers({"q", "", "", "x"})),
              0);
    const std::string t = script::transcript();
    EXPECT_FALSE(has(t, "Consider twarp")) << t;
    EXPECT_FALSE(has(t, "Sector is avoid")) << t;
    // The stored 7 is not offered back; the default is 3, and the typed 2 replaces it.
    EXPECT_TRUE(has(t, "Enter number for type [3]: 2\r\n")) << t;
    EXPECT_TRUE(has(t, "Enter minimum factor [120]: 120\r\n")) << t;
    EXPECT_TRUE(has(t, "Enter sort type [2]: 3\r\n")) << t;
    const CustomReport saved = custom_slot(s.saved_reports(), 6);
    // What the dialogue cannot show must not stay hidden in the report, so the transwarp option
    // and the attribute mask end up empty.
    EXPECT_EQ(saved.options, 0);
    EXPECT_EQ(saved.attr_mask, 0);
    EXPECT_EQ(saved.max_turns, 12);
    EXPECT_EQ(saved.pair_types, PAIRS_EQUIPMENT_WITH_ORGANICS_OR_FUEL);
    EXPECT_EQ(saved.pair_sort, PAIR_SORT_BY_FACTOR);
}

// Three visits to slot 3: type 0 declined by the default answer, type question left with q, then
// type 0 confirmed with y. Only the last one changes the set.
TEST(CustomModify, MakingAReportUnusedAsksFirst) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 3) = port_report();
    s.write_reports(set);
    EXPECT_EQ(s.run_keys(answers(
                  {"c", "m", "3", "0", "", "m", "3", "q", "m", "3", "0", "y", "q", "", "", "x"})),
              0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t,
                    "\nMaking the report unused will delete all the parameters.\r\n"
                    "Are you sure you want to do this? [y/N] N\r\n"))
        << t;
    // The declined visit still made 3 the current report, so the next visit offers it as the
    // default.
    EXPECT_TRUE(has(t, "Select report number to modify or 0 to abort [3]: 3\r\n")) << t;
    // First and last occurrence are the same, so the question was not repeated. That would also
    // hold if it never appeared; the saved type below shows that the change did reach the file.
    EXPECT_EQ(t.find("Save to disk?"), t.rfind("Save to disk?"));
    const CustomReport saved = custom_slot(s.saved_reports(), 3);
    EXPECT_EQ(saved.type, CR_UNUSED);
    EXPECT_EQ(report_title(saved), "Fuel sellers");  // the bytes stay until the slot is reused
}

TEST(CustomModify, AProductNotCaredForKeepsItsLimitsAndTheDisplayHidesThem) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 1) = port_report();
    s.write_reports(set);
    // Fuel ore becomes don't care; upper limits are chosen, so all start at the maximum and
    // only equipment's are asked; maximum turns 0 means none.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "1", "",  "", "", "0", "",    "",   "", "", "",  "",
                                  "",  "",  "",  "x", "", "", "u", "150", "90", "", "", "d", "1"}) +
                         answers({"", "q", "", "", "x"})),
              0);
    const std::string t = script::transcript();
    // Changing from lower to upper limits drops the old numbers as defaults: equipment is offered
    // 32767 and 100, not its former 200 and 10. Products marked "don't care" get a line but no
    // question.
    EXPECT_TRUE(has(t,
                    "\nSpecify upper limits for quantities and percentages:\r\n"
                    "     Fuel  Don't care\r\n"
                    " Organics  Don't care\r\n"
                    "Equipment  Buying   quantity   [32767]: 150\r\n"
                    "Equipment  Buying   percentage [100]: 90\r\n"))
        << t;
    // The display repeats the answers in words: turns 0 appears as NONE, and the depth of 2 is
    // shown beside Dead End. Fuel ore has limits stored, as checked below, but they are not
    // printed.
    EXPECT_TRUE(has(t,
                    "                               CUSTOM REPORT #1\r\n\n"
                    "          Title:  Fuel sellers\r\n"
                    "           Type:  Single Port\r\n"
                    "        Sort by:  Distance to sector\r\n\n"
                    "          Min. distance:  2\r\n"
                    "              Max turns:  NONE  (consider transwarp)\r\n"
                    "          Min. fighters:  300\r\n"
                    "          Minimum mines:  4\r\n"
                    "               Dead End:  YES  (min. depth = 2)\r\n\n"
                    "        Sector is avoid:  N\r\n"
                    "   Sector has back door:  X\r\n"
                    "Sector is in space lane:  X\r\n"
                    "     Sector is explored:  Y\r\n"
                    "   Port has busted date:  N\r\n"
                    "Product status is known:  Y\r\n\n"
                    "         Product limits:  Upper limits\r\n"
                    "                   Fuel:  Don't care\r\n"
                    "               Organics:  Don't care\r\n"
                    "              Equipment:  Buying        150   90%\r\n"))
        << t;
    const CustomReport saved = custom_slot(s.saved_reports(), 1);
    EXPECT_EQ(saved.fuel_qty_limit, 32767);  // set with the new kind, kept though not asked
    EXPECT_EQ(saved.fuel_pct_limit, 100);
    // Choosing u adds CR_UPPER to CR_LIMITS; the busted test is untouched because its question was
    // answered with the default.
    EXPECT_EQ(saved.options, CR_TWARP | CR_LIMITS | CR_UPPER | CR_BUSTED_TEST);
}

TEST(CustomModify, ATitleOfFiftyNineCharactersIsTakenWhole) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 1) = port_report();
    // As a sector report there are fewer questions: 12 empty answers from type to sort lead up to
    // the title, which is the thirteenth.
    custom_slot(set, 1).type = CR_SECTOR;
    s.write_reports(set);
    const std::string title(59, 'w');
    // The sixtieth character is not taken.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "1"}) + answers(std::vector<std::string>(12, "")) +
                         answers({title + "z", "d", "1", "", "q", "", "", "x"})),
              0);
    // Sixty characters were typed and 59 saved: the z at the end is missing and nothing before it
    // is lost.
    EXPECT_EQ(report_title(custom_slot(s.saved_reports(), 1)), title);
    EXPECT_TRUE(has(script::transcript(), "          Title:  " + title + "\r\n"));
}

TEST(CustomCopy, ReplacingADefinedReportAsksFirst) {
    CustomSession s;
    CustomReportSet set = empty_set();
    custom_slot(set, 1) = port_report();
    custom_slot(set, 2) = port_report();
    // A different title makes slots 1 and 2 differ, so the byte comparison at the end proves that
    // slot 2 was replaced.
    set_title(custom_slot(set, 2), "Second");
    s.write_reports(set);
    // Declined onto 2, then copied onto 2 and onto 5; the last destination is current.
    EXPECT_EQ(s.run_keys(answers({"c", "c", "1", "2", "", "c", "1", "2", "y", "c", "", "5", "m", "",
                                  "q", "q", "", "", "x"})),
              0);
    const std::string t = script::transcript();
    // Only defined slots can be a source, so 3 to 6 are not offered.
    EXPECT_TRUE(has(t, "Select report number of source or 0 to abort [0/1/2] 1\r\n")) << t;
    // The chosen source, 1, is left out of the destinations, while unused slots are allowed.
    EXPECT_TRUE(has(t, "\r\nSelect report number of destination or 0 to abort [0/2/3/4/5/6] "))
        << t;
    EXPECT_TRUE(has(t,
                    "\nReport #2 is currently defined.\r\n"
                    "Are you sure you want to replace it? [y/N] N\r\n"))
        << t;
    EXPECT_TRUE(has(t, "Select report number of source or 0 to abort [0/1/2] ")) << t;
    // The copy made its destination current, so the empty answer at Modify picks 5. The q after it
    // leaves the type question without changing the new copy.
    EXPECT_TRUE(has(t, "Select report number to modify or 0 to abort [5]: 5\r\n")) << t;
    const CustomReportSet saved = s.saved_reports();
    EXPECT_EQ(bytes(custom_slot(saved, 2)), bytes(custom_slot(set, 1)));
    // The source of this copy was taken by default. Slot 2 is already equal to slot 1 by then, so
    // the result is the same whichever of the two was used.
    EXPECT_EQ(bytes(custom_slot(saved, 5)), bytes(custom_slot(set, 1)));
}

TEST(CustomRead, WarningsAboutTheFileWaitForTheUser) {
    CustomSession s;
    CustomReportSet other = empty_set();
    // Types 12 and the zero sort order of report 3 are two different problems: the first makes the
    // slot unused, the second only draws a warning and leaves the report usable.
    custom_slot(other, 2).type = 12;
    custom_slot(other, 3).type = CR_SECTOR;
    s.write_reports(other, "ODD.CUS");
    // The empty answer after the file name ends the pause that the warnings cause; without
    // warnings, the next key would already answer the report choice.
    EXPECT_EQ(s.run_keys(answers({"c", "r", "odd.cus", "", "0", "q", "x"})), 0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t,
                    "WARNING: Report #2 is of an unknown type (12); it is taken as unused.\r\n"
                    "WARNING: Report #3 has an unknown sort order (0).\r\n"
                    "Load complete.\r\n\n\r\n"
                    "Paused.  Press 'Enter' to continue."))
        << t;
    // Only 3 is on offer: report 2 was taken as unused, report 3 kept in spite of its sort order.
    EXPECT_TRUE(has(t, "Select report number to view or 0 to quit [0/3] 0\r\n")) << t;
}

// The name typed at Read: without an extension it is the .CUS file of that name, found
// whatever its case; the file tried is named.
TEST(CustomRead, ANameWithoutExtensionIsACustomReportsFile) {
    CustomSession s;
    CustomReportSet other = empty_set();
    set_title(custom_slot(other, 2), "From a friend");
    custom_slot(other, 2).type = CR_SECTOR;
    // A valid order keeps the load free of warnings, so there is no pause, and the 0 typed right
    // after the name answers the report choice.
    custom_slot(other, 2).sector_sort = SORT_BY_DISTANCE;
    s.write_reports(other, "friend.cus");
    EXPECT_EQ(s.run_keys(answers({"c", "r", "nothere", "", "r", "friend", "0", "q", "x"})), 0);
    const std::string t = script::transcript();
    // When nothing matches, the name tried is shown in capitals with .CUS added.
    EXPECT_TRUE(has(t,
                    "Loading custom report file: NOTHERE.CUS\r\n"
                    "** ERROR ** Unable to open the file for reading.\r\n"))
        << t;
    // When a file matches, the name shown is the one it has on disk, here in lower case.
    EXPECT_TRUE(has(t, "Loading custom report file: friend.cus\r\nLoad complete.\r\n")) << t;
    EXPECT_TRUE(has(t, "     (1)  <UNUSED>\r\n     (2)  From a friend\r\n")) << t;
}

// Covers copying between two sets: the user's own one, which is changed and saved, and the one
// read from the other file, which only serves as a source.
TEST(CustomRead, ReportsFromAnotherFileAreShownAndCopiedWithoutChangingTheCurrentReport) {
    CustomSession s;
    CustomReportSet own = empty_set();
    custom_slot(own, 1) = port_report();
    s.write_reports(own);
    CustomReportSet other = empty_set();
    custom_slot(other, 3) = port_report();
    set_title(custom_slot(other, 3), "From a friend");
    custom_slot(other, 3).type = CR_SECTOR;
    s.write_reports(other, "friend.cus");
    // A missing file (named as typed, with its extension) pauses; then report 3 is viewed, copied onto 1 (replacing it) and onto 4.
    EXPECT_EQ(s.run_keys(
                  answers({"c", "r", "nothere.cus", "",  "r", "friend.cus", "3", "y", "1", "y",
                           "3", "y", "4",           "0", "m", "0",          "q", "",  "",  "x"})),
              0);
    const std::string t = script::transcript();
    // A name typed with its extension is tried and shown as it stands, not turned into capitals.
    EXPECT_TRUE(has(t,
                    "Loading custom report file: nothere.cus\r\n"
                    "** ERROR ** Unable to open the file for reading.\r\n"))
        << t;
    EXPECT_TRUE(has(t,
                    "Custom reports from file:\r\n\n"
                    "     (1)  <UNUSED>\r\n     (2)  <UNUSED>\r\n     (3)  From a friend\r\n"))
        << t;
    EXPECT_TRUE(has(t, "Select report number to view or 0 to quit [0/3] 3\r\n")) << t;
    EXPECT_TRUE(has(t, "\r\nCopy this report? [y/N] Y\r\n")) << t;
    EXPECT_TRUE(has(t, "Source report:\r\n\n  (3)  From a friend\r\n\n")) << t;
    // Replacing a defined slot asks first here too. The copy onto the unused slot 4 needs no such
    // answer, which is why the keys have a y after 1 but none after 4.
    EXPECT_TRUE(has(t, "\nReport #1 is currently defined.\r\n")) << t;
    // The current report is still 0, although two slots were filled. This differs from copying
    // within the set, where the destination becomes current.
    EXPECT_TRUE(has(t, "Select report number to modify or 0 to abort [0]: 0\r\n")) << t;
    const CustomReportSet saved = s.saved_reports();
    // Both copies must match the source byte for byte, settings the sector type does not use
    // included: copying does not tidy up the report as Modify does.
    EXPECT_EQ(bytes(custom_slot(saved, 1)), bytes(custom_slot(other, 3)));
    EXPECT_EQ(bytes(custom_slot(saved, 4)), bytes(custom_slot(other, 3)));
}

}  // namespace
