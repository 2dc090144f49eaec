// The standard pieces of report lines: flags column, port column, distance, notes.
#include <gtest/gtest.h>

#include <cstring>

#include "database/dbfile.h"
#include "session/session.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "ui/lines.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// Checks the text pieces that report lines are built from: flags, port column, distance, notes and
// the column heading. Each test starts from a fresh database and writes sector records or note
// slots straight into the active session. It then calls a formatter and compares its returned
// string, or what the scripted console recorded, with the exact text. The screen's line counter
// and its report file are shared state that the writing functions also use, so some tests check or
// set these too.
class Lines : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    void TearDown() override { fresh_run(); }
    // Returns a reference into the loaded image, so an assignment through it changes the record
    // the formatters read. It needs the database that SetUp loads.
    SectorRecord& sector(uint16_t i) { return active_session().image().sectors[i]; }
};

TEST_F(Lines, FlagsColumn) {
    struct Case {
        const char* what;
        void (*set)(SectorRecord&);
        const char* text;
    };
    // The text is 18 characters wide in every case, with dots for whatever does not apply, so the
    // port column after it stays aligned. Where two facts share a place one wins: a dead end over
    // a back door, StarDock over a space lane.
    const Case cases[] = {
        {"explored, nothing else", [](SectorRecord&) {}, ". . . . .. ... .. "},
        {"unexplored", [](SectorRecord& s) { s.flags &= uint16_t(~SF_EXPLORED); },
         "U . . . .. ... .. "},
        {"avoid", [](SectorRecord& s) { s.flags |= SF_AVOID; }, ". A . . .. ... .. "},
        {"busted",
         [](SectorRecord& s) {
             s.busted_date = {1993, 2, 3};
         },
         ". . B . .. ... .. "},
        {"mines", [](SectorRecord& s) { s.mines = 4; }, ". . . M .. ... .. "},
        {"toll fighters",
         [](SectorRecord& s) {
             s.fighters = 3;
             s.fighter_mode = 'T';
         },
         ". . . . FT ... .. "},
        {"mode undetermined",
         [](SectorRecord& s) {
             s.fighters = 3;
             s.fighter_mode = '?';
         },
         ". . . . F? ... .. "},
        {"mode byte missing",
         [](SectorRecord& s) {
             // A zero mode byte must come out as '?', the same as an undetermined mode, and not as
             // a NUL inside the text.
             s.fighters = 3;
             s.fighter_mode = 0;
         },
         ". . . . F? ... .. "},
        {"dead end hides back door",
         [](SectorRecord& s) {
             s.flags |= SF_DEAD_END | SF_BACK_DOOR;
             s.dead_end_depth = 2;
         },
         ". . . . .. DE2 .. "},
        {"back door", [](SectorRecord& s) { s.flags |= SF_BACK_DOOR; }, ". . . . .. BD  .. "},
        {"stardock on a lane", [](SectorRecord& s) { s.flags |= SF_STARDOCK | SF_SPACE_LANE; },
         ". . . . .. ... SD "},
        {"space lane", [](SectorRecord& s) { s.flags |= SF_SPACE_LANE; }, ". . . . .. ... SL "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectorRecord& s = sector(7);
        // All cases reuse sector 7 within one test, so the record is wiped first; otherwise the
        // mines or fighters of one case would show in the next.
        std::memset(&s, 0, sizeof s);
        s.flags = SF_EXPLORED;
        c.set(s);
        EXPECT_EQ(sector_flags_text(7), c.text);
    }
}

TEST_F(Lines, PortColumn) {
    // A sector without a port still gets its line end, because this piece is the one that closes
    // the row.
    EXPECT_EQ(port_info_text(2), "\r\n");
    EXPECT_EQ(port_info_text(1), "HFS  \r\n");  // a new database's class 0 port
    SectorRecord& s = sector(3);
    s.flags = SF_PORT;
    s.port_class = 3;
    EXPECT_EQ(port_info_text(3), "SBB         ** PORT STATUS UNKNOWN **\r\n");
    // This flag switches the text from the unknown notice to the quantities. Each quantity is
    // padded to five characters and each percentage to three, so 65535 fills its field and 7
    // becomes "(  7%)".
    s.flags |= SF_PORT_KNOWN;
    s.fuel_qty = 2450;
    s.fuel_pct = 100;
    s.organics_qty = 65535;
    s.organics_pct = 7;
    s.equipment_qty = 0;
    s.equipment_pct = 0;
    EXPECT_EQ(port_info_text(3), "SBB  F: 2450 (100%) O:65535 (  7%) E:    0 (  0%)\r\n");
    // Three characters for each of these classes keep the columns after the type aligned.
    for (uint8_t k = 0; k <= 9; ++k) EXPECT_EQ(std::strlen(port_type_text(k)), 3u);
    EXPECT_STREQ(port_type_text(9), port_type_text(8));
}

TEST_F(Lines, SectorLinesAndHeading) {
    sector(12).flags = SF_EXPLORED;
    active_session().notes().slot[12] = "near the dock";
    EXPECT_EQ(write_sector_line_dist(12, UINT16_MAX), 0);
    EXPECT_EQ(write_sector_line_dist(12, 7), 0);
    // A route of a large universe may be longer than a byte counts.
    EXPECT_EQ(write_sector_line_dist(12, 255), 0);
    // Without the distance column the row is four characters shorter, and the note moves with it:
    // indent 6 instead of 10.
    EXPECT_EQ(write_sector_line(12), 0);
    EXPECT_EQ(script::transcript(),
              "   12 ??? . . . . .. ... .. \r\n          near the dock\r\n"
              "   12   7 . . . . .. ... .. \r\n          near the dock\r\n"
              "   12 255 . . . . .. ... .. \r\n          near the dock\r\n"
              "   12 . . . . .. ... .. \r\n      near the dock\r\n");
    // Four calls, each writing a sector row and a note row, make 8; the heading below adds 2 more.
    EXPECT_EQ(screen().lines_on_page, 8);
    write_column_header(true, false);
    EXPECT_NE(script::written_in(WHITE).find(" SCTR DIS       FLAGS"), std::string::npos);
    EXPECT_EQ(screen().lines_on_page, 10);
}

std::string words(int count) {  // "abcdefghi " repeated, without the last blank
    std::string text;
    for (int i = 0; i < count; ++i) text += "abcdefghi ";
    // Ten words give 99 characters, which is why w100 adds one letter. For a count of 0, size() -
    // 1 wraps around to npos and the result is "".
    return text.substr(0, text.size() - 1);
}

TEST_F(Lines, NoteWrapping) {
    struct Case {
        const char* what;
        std::string note;
        int indent;
        std::string first, second;  // second empty: one line
    };
    const std::string x100(100, 'x');
    const std::string w100 = words(10) + "z";  // 100 characters, blanks every tenth
    // Indent and text together fill at most 78 columns: 68 characters at indent 10, 72 at indent
    // 6. A longer note breaks at the last blank that fits, and that blank is dropped. In w100 the
    // blanks are at offsets 9, 19 and so on up to 89, so indent 10 breaks at 59 and the rest
    // starts at 60.
    const Case cases[] = {
        {"68 at indent 10 fits", std::string(68, 'a'), 10, std::string(68, 'a'), ""},
        {"69 at indent 10 is cut", std::string(69, 'a'), 10, std::string(68, 'a'), "a"},
        {"72 at indent 6 fits", std::string(72, 'b'), 6, std::string(72, 'b'), ""},
        {"100 without blanks", x100, 10, x100.substr(0, 68), x100.substr(68)},
        {"100 with blanks", w100, 10, w100.substr(0, 59), w100.substr(60)},
        {"100 with blanks at indent 6", w100, 6, w100.substr(0, 69), w100.substr(70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        // The line counter belongs to the screen and not to the scripted console, so it is zeroed
        // separately for the count below.
        screen().lines_on_page = 0;
        ASSERT_EQ(write_note(&c.note, c.indent, nullptr), 0);
        std::string lead(size_t(c.indent), ' ');
        std::string expected = lead + c.first + "\r\n";
        if (!c.second.empty()) expected += lead + c.second + "\r\n";
        EXPECT_EQ(script::transcript(), expected);
        EXPECT_EQ(screen().lines_on_page, c.second.empty() ? 1 : 2);
        EXPECT_LE(script::row_text(2).size(), 78u);
    }
}

TEST_F(Lines, SearchHighlightsTheMatchingLetters) {
    struct Case {
        const char* what;
        std::string note, search, lit;
    };
    // The lit text keeps the spelling of the note, not of the search. In the second case the note
    // breaks at offset 59 and "DockYard" starts at offset 80, so the match lies wholly on the
    // second line.
    const Case cases[] = {
        {"any case", "Stardock nearby", "DOCK", "dock"},
        {"second line after a break", words(8) + " DockYard", "dockyard", "DockYard"},
        {"no match", "Stardock", "port", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        ASSERT_EQ(write_note(&c.note, 10, &c.search), 0);
        // written_in joins everything written in that colour, so one extra highlighted letter
        // anywhere would also fail here.
        EXPECT_EQ(script::written_in(LIGHTCYAN), c.lit);
        std::string plain = script::transcript();
        EXPECT_EQ(plain.find('\0'), std::string::npos);
    }
}

TEST_F(Lines, PiecesReachTheFileWithoutCarriageReturns) {
    std::string path = testing::TempDir() + "lines_test.rpt";
    screen().report_file = std::fopen(path.c_str(), "w");
    ASSERT_NE(screen().report_file, nullptr);
    active_session().notes().slot[1] = "class 0 here";
    write_column_header(false, false);
    write_column_header(false, true);  // the repeat after a page break stays on the screen
    write_sector_line(1);
    // The report is ended before the file is read back, since text still in the stdio buffer would
    // be missing from it.
    end_report(false);
    std::FILE* f = std::fopen(path.c_str(), "r");
    char text[1024] = {0};
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    std::string file(text, n);
    // The heading appears once although it was written twice, and every "\r\n" has become "\n".
    EXPECT_EQ(file,
              "\n SCTR       FLAGS                         PORT INFORMATION                 \n"
              " ---- ----------------- -------------------------------------------------\n"
              "    1 U . . . .. ... SL HFS  \n      class 0 here\n");
    std::remove(path.c_str());
}

}  // namespace
