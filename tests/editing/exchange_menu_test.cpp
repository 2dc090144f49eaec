// The import and export of the players' exchange files from the Modify Database menu, through
// the whole program: MINE.DAT is exported, a new database imports the file, and the saved
// database, the log and the screen are read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editing/exchange_fixture.h"
#include "editing/twx.h"
#include "editing/warp_list.h"
#include "platform/files.h"

namespace {

using namespace exchange;

// Builds on small_universe so that the exchanges have something to carry and something to leave
// behind: sector 3 holds a class 2 port with known trading status, sector 6 a class 9 port without
// it, and sector 5 an avoid mark. The counts in the expected messages, such as 6 sectors and 9
// warps, depend on this universe and change with it.
Database explored_universe() {
    Database db = small_universe();
    set_port(db, 3, 2, SF_SELLS_ORGANICS, true);
    set_port(db, 6, 9, 0, false);
    db.sectors[6].flags |= SF_STARDOCK;
    db.sectors[5].flags |= SF_AVOID;
    return db;
}

// Exports MINE.DAT from the menu in the format chosen (t or w) as name.
void run_export(ProgramRun& s, const std::string& format, const std::string& name,
                const std::string& answers = "") {
    // The last ENTER before save_and_exit answers the menu pause after the export. Any further
    // question the export asks must be answered through answers, or the keys after it fall out of
    // step with the prompts.
    s.run({"mine"}, into_modify_menu() + "x" + ENTER + format + ENTER + name + ENTER + answers +
                        ENTER + save_and_exit());
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
}

// Imports name into MINE.DAT from the menu and saves.
void run_import(ProgramRun& s, const std::string& name) {
    // The keys have room for the name and one menu pause only. An import that asks a question or
    // fills a page with warnings needs its own key sequence, as the later tests build.
    s.run({"mine"}, into_modify_menu() + "i" + ENTER + name + ENTER + ENTER + save_and_exit());
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
}

TEST(ExchangeMenu, TwxExportImportedIntoANewDatabase) {
    Database theirs_source = explored_universe();
    std::vector<uint8_t> exported;
    {
        // The exporting run ends with this scope. Its file crosses to the importing run as bytes
        // in exported, which are written again into the second run's directory.
        ProgramRun s;
        write_database_file(s, "MINE.DAT", theirs_source);
        // The name is typed in lower case, yet the message and the file on disk are expected as
        // OUT.TWX.
        run_export(s, "t", "out.twx");
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find("  (I)mport a TWX export or warpspec file\n"), std::string::npos) << t;
        EXPECT_NE(t.find("  e(X)port a TWX export or warpspec file\n"), std::string::npos);
        EXPECT_NE(t.find(
                      "Export as a (T)WX export v1 file or a (W)arpspec list, or (Q)uit? [T/w/q]"),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find("Wrote 6 sectors with warps (9 warps) and 3 ports to OUT.TWX.\n\n" +
                         MENU_PAUSE),
                  std::string::npos)
            << t;
        exported = read_file_bytes(s.work.file("OUT.TWX"));
        EXPECT_EQ(exported.size(), TWX_FILE_SIZE);
    }
    ProgramRun s;
    write_database_file(s, "MINE.DAT", fresh_image());
    write_file_bytes(s.work.file("OUT.TWX"), exported);
    run_import(s, "out.twx");
    const std::string t = script::transcript_plain();
    EXPECT_NE(t.find("Import complete with 0 warnings.\n"
                     "Copied warps for 6 sectors (9 warps) and 2 ports.\n\n" +
                     MENU_PAUSE),
              std::string::npos)
        << t;
    // The question shows that the import marked the database as changed; the y in save_and_exit
    // then writes the MINE.DAT that is loaded below.
    EXPECT_NE(t.find(SAVE_QUESTION), std::string::npos);
    const std::string log = read_file_text(s.work.file("MINE.LOG"));
    EXPECT_NE(log.find("FUNCTION:  Import a TWX export file\n    FILE:  OUT.TWX\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Copied warps for 6 sectors (9 warps) and 2 ports.\n"), std::string::npos);

    const Loaded after = load(s.work.file("MINE.DAT"));
    for (uint16_t sector = 1; sector <= 7; ++sector) {
        SCOPED_TRACE(sector);
        const SectorRecord& got = after.sector(sector);
        const SectorRecord& want = theirs_source.sectors[sector];
        ASSERT_EQ(got.warp_count, want.warp_count);
        // All six slots are compared, not just the first warp_count, so the order of the warps and
        // the content of the unused slots must match too.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got.warps[k], want.warps[k]);
        EXPECT_EQ(got.port_class, want.port_class);
        // Seen sectors come back explored; what is the user's own never comes from a file.
        EXPECT_EQ(got.flags & SF_EXPLORED, want.warp_count > 0 ? want.flags & SF_EXPLORED : 0);
        // The source has an avoid mark on sector 5 and a known port in sector 3, so this fails if
        // either is carried over.
        EXPECT_EQ(got.flags & (SF_AVOID | SF_PORT_KNOWN), 0);
    }
    EXPECT_EQ(after.sector(6).flags & (SF_PORT | SF_STARDOCK), SF_PORT | SF_STARDOCK);
    EXPECT_EQ(after.sector(3).flags & (SF_PORT | SF_SELLS_ORGANICS), SF_PORT | SF_SELLS_ORGANICS);
}

TEST(ExchangeMenu, WarpspecExportAndImport) {
    ProgramRun s;
    const Database mine = explored_universe();
    write_database_file(s, "MINE.DAT", mine);
    run_export(s, "w", "warps.txt");
    EXPECT_EQ(read_file_text(s.work.file("WARPS.TXT")), warpspec_text(mine));

    // The same run goes on: MINE.DAT is replaced by a fresh image while the exported WARPS.TXT
    // stays in the directory for the import.
    write_database_file(s, "MINE.DAT", fresh_image());
    run_import(s, "warps.txt");
    // A warp list brings no ports, hence 0 here although the source universe has some.
    EXPECT_NE(script::transcript_plain().find("Copied warps for 6 sectors (9 warps) and 0 ports."),
              std::string::npos);
    EXPECT_NE(read_file_text(s.work.file("MINE.LOG")).find("FUNCTION:  Import a warpspec list\n"),
              std::string::npos);
    EXPECT_EQ(load(s.work.file("MINE.DAT")).sector(2).warps[1], 3);
}

TEST(ExchangeMenu, MistakesLeaveTheDatabaseAsItWas) {
    struct Case {
        const char* what;
        std::string name;
        std::string contents;  // empty: the file is not written
        std::string message;
    };
    const Case cases[] = {
        {"missing file", "none.twx", "",
         "** ERROR ** Unable to open NONE.TWX.\n          : No such file or directory\n"
         "            Your database was not changed.\n"},
        {"a directory", "sub/", "",
         "** ERROR ** Unable to open sub/.\n          : Is a directory\n"
         "            Your database was not changed.\n"},
        {"damaged list", "bad.txt", ":\n1 2\n2 x\n:\n",
         "** ERROR ** BAD.TXT: Line 3: \"x\" is not a sector number.\n"
         "            Your database was not changed.\n"},
        {"damaged TWX file", "bad.twx", "TWEX and then nothing",
         "** ERROR ** BAD.TWX: The file ends inside its header, after 21 of 256 bytes.\n"
         "            Your database was not changed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        // The program's own save first: its dead-end facts and space lanes are then up to date.
        write_database_file(s, "MINE.DAT", explored_universe());
        s.run({"mine"}, into_modify_menu() + save_and_exit());
        const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
        // The preparing run may have left a log. With it removed, a log found at the end can only
        // come from the failed import.
        std::remove(s.work.file("MINE.LOG").c_str());
        make_directories(s.work.file("sub"));
        // The file is stored under the upper-case name that the program reports, while run_import
        // types the name as given in the case.
        if (!c.contents.empty()) write_file_text(s.work.file(upper_file_part(c.name)), c.contents);
        run_import(s, c.name);
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find(c.message + "\n" + MENU_PAUSE), std::string::npos) << t;
        EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos);
        EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
        EXPECT_FALSE(file_exists(s.work.file("MINE.LOG")));
    }
}

TEST(ExchangeMenu, ExportAsksBeforeReplacingAFileAndRefusesTheOwnDatabase) {
    ProgramRun s;
    write_database_file(s, "MINE.DAT", explored_universe());
    write_file_text(s.work.file("OLD.TWX"), "someone else's file");
    // The n that declines the overwrite is followed directly by the x of the next export, with no
    // ENTER for a pause between them. The refusal of mine.dat does pause, which takes the extra
    // ENTER before save_and_exit.
    s.run({"mine"}, into_modify_menu() + "x" + ENTER + "t" + ENTER + "old.twx" + ENTER + "n" +
                        ENTER + "x" + ENTER + "w" + ENTER + "mine.dat" + ENTER + ENTER +
                        save_and_exit());
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
    EXPECT_EQ(read_file_text(s.work.file("OLD.TWX")), "someone else's file");
    const std::string t = script::transcript_plain();
    EXPECT_NE(t.find("File already exists, overwrite? [y/N]"), std::string::npos) << t;
    EXPECT_NE(t.find("** ERROR ** That is the file of your own database; the export needs a name "
                     "of its own.\n            Nothing was written.\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(load(s.work.file("MINE.DAT")).sector(3).port_class, 2);
}

TEST(ExchangeMenu, WarningsPauseAtTheFullPageAndStayWhole) {
    ProgramRun s;
    Database mine = fresh_image();
    std::string list = ":\n";
    // Each round makes one contradiction: for i = 1 sector 10 warps to 1 in the database and to 2
    // in the list. Eleven rounds reach sector 110, whose warning is the first one past the full
    // page.
    for (uint16_t i = 1; i <= 11; ++i) {
        set_warps(mine, uint16_t(10 * i), {1}, false);
        list += std::to_string(10 * i) + " 2\n";
    }
    write_database_file(s, "MINE.DAT", mine);
    write_file_text(s.work.file("W.TXT"), list + ":\n");
    // After the name, one ENTER continues from the full page and the next leaves the menu pause.
    // There is no answer to a question about another game, so this data must not raise it.
    s.run({"mine"},
          into_modify_menu() + "i" + ENTER + "w.txt" + ENTER + ENTER + ENTER + save_and_exit());
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
    const std::string t = script::transcript_plain();
    EXPECT_EQ(occurrences(t, CONTINUE_PAUSE), 2);  // the start-up pause and this one
    // The match spans the pause: the tenth warning ends before it and the eleventh starts right
    // after it, so neither is split.
    EXPECT_NE(t.find("Keeping yours.\n\n" + CONTINUE_PAUSE +
                     "\nWARNING: Sector 110 warp information differs."),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Import complete with 11 warnings."), std::string::npos);
}

TEST(ExchangeMenu, NoNameReturnsAtOnce) {
    ProgramRun s;
    write_database_file(s, "MINE.DAT", fresh_image());
    // The empty name ends the import and q ends the export at its format question. Neither is
    // followed by a key for a pause.
    s.run({"mine"},
          into_modify_menu() + "i" + ENTER + ENTER + "x" + ENTER + "q" + ENTER + save_and_exit());
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
    EXPECT_EQ(script::transcript_plain().find(MENU_PAUSE), std::string::npos);
}

}  // namespace

namespace {

// Thirty sectors in a ring, each warping to the sector `step` ahead.
Database ring_universe(uint16_t step) {
    Database db = fresh_image();
    // The remainder wraps the ring while keeping sectors in 1 to 30: with step 1, sector 30 gives
    // 30 % 30 + 1 = 1; with step 2, sector 29 gives 1 and sector 30 gives 2.
    for (uint16_t s = 1; s <= 30; ++s) set_warps(db, s, {uint16_t((s + step - 1) % 30 + 1)}, true);
    return db;
}

// A file of another game contradicts every sector both know: the question comes before
// anything is taken, No leaves the database as it was and Yes takes what the rules allow.
TEST(ExchangeMenu, AFileOfAnotherGameIsTakenOnlyWhenTheUserSaysSo) {
    // Yes, then C at the first pause of the 30 warnings: the listing runs on to its end.
    for (const std::string& answer : {"n" + ENTER, "y" + ENTER + "c"}) {
        SCOPED_TRACE(answer);
        ProgramRun s;
        // With steps 1 and 2 no sector agrees: sector 1 warps to 2 here and to 3 in the file, and
        // so on through all 30.
        write_database_file(s, "MINE.DAT", ring_universe(1));
        write_file_text(s.work.file("OTHER.TXT"), warpspec_text(ring_universe(2)));
        const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
        // The ENTER after answer is for the menu pause in both rounds. The c carries no ENTER of
        // its own, since it acts as a single key at the page pause.
        s.run({"mine"}, into_modify_menu() + "i" + ENTER + "other.txt" + ENTER + answer + ENTER +
                            save_and_exit());
        ASSERT_EQ(s.exit_code, 0) << script::transcript();
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find("WARNING: The warps of OTHER.TXT contradict yours in 30 of the 30 "
                         "sectors you both know.\n         It may come from another game.\n"
                         "Import it all the same? [y/N]"),
                  std::string::npos)
            << t;
        if (answer[0] == 'n') {
            EXPECT_NE(t.find("Your database was not changed.\n"), std::string::npos) << t;
            EXPECT_EQ(t.find("Import complete"), std::string::npos) << t;
            EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
        } else {
            // Only the text between the question and the completion message is searched, which
            // keeps the start-up pause out of the count. One pause there means that c let the
            // remaining warnings run through.
            const size_t asked = t.find("Import it all the same?");
            EXPECT_EQ(occurrences(t.substr(asked, t.find("Import complete") - asked),
                                  "Paused.  Press 'Enter' to continue."),
                      1)
                << t;
            EXPECT_NE(t.find("Import complete with 30 warnings."), std::string::npos) << t;
        }
    }
}

}  // namespace
