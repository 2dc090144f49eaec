// The extraction as the model runs it: a capture text into a universe of its own, the listing
// into a recording sink, without the screen. Each screen of the game changes what it carries
// and counts exactly those kinds of data, so derived data is recomputed when it must be.
#include "capture/capture_fixture.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

#include "capture/extract.h"
#include "database/universe.h"
#include "session/session.h"
#include "support/fixed_clock.h"
#include "support/own_universe.h"

namespace {

const std::string PROMPT = "Computer command [TL=00:00:00]:[1] (?=Help)? ^\n";

// A universe of the test's own over the image of a new database.
struct NewUniverse : OwnUniverse {
    NewUniverse() : OwnUniverse(allocate_database()) {}
};

// The kinds whose counts differ between two sets of counts.
unsigned kinds_moved(const ChangeCounts& before, const ChangeCounts& after) {
    return (before.warps != after.warps ? unsigned(CHANGE_WARPS) : 0u) |
           (before.ports != after.ports ? unsigned(CHANGE_PORTS) : 0u) |
           (before.fighters != after.fighters ? unsigned(CHANGE_FIGHTERS) : 0u) |
           (before.mines != after.mines ? unsigned(CHANGE_MINES) : 0u) |
           (before.avoids != after.avoids ? unsigned(CHANGE_AVOIDS) : 0u);
}

size_t line_count(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

using Extraction = CaptureTest;

TEST_F(Extraction, EachScreenChangesAndCountsItsKindOfData) {
    test_clock::set(2005, 12, 20);
    struct Case {
        const char* what;
        std::string capture;
        std::function<void(Database&)> before;  // the image before the extraction
        const char* listing;
        unsigned kinds;  // the counts that move
        bool modified;
        std::function<void(const Universe&)> check;
    };
    const auto nothing = [](Database&) {};
    const Case cases[] = {
        {"no screen of the game", "hello\n3 > 4 > 5\n", nothing, "(   3)  END OF FILE\n",
         CHANGE_NONE, false, [](const Universe&) {}},
        {"a listing of the known sectors",
         PROMPT + ": \n   2    7    9\n   7    2\n\n: \n: ENDINTERROG\n", nothing,
         "(   1)  Found computer interrogation mode.\n"
         "(   3)    Processing sector data.\n"
         "(   5)      Sector processing complete.  2 sectors listed.\n"
         "(   7)    End of computer interrogation mode.\n"
         "(   8)  END OF FILE\n",
         CHANGE_WARPS, true,
         [](const Universe& u) {
             EXPECT_EQ(u.sector(2).warp_count, 2);
             EXPECT_EQ(u.sector(2).warps[1], 9);
             EXPECT_TRUE(u.sector(7).flags & SF_EXPLORED);
             EXPECT_FALSE(dead_ends_valid(u.image()));
         }},
        {"a listing of the known ports",
         PROMPT + ": \n   2 - 2520 100%   1230  50% -  800  20%\n\n: ENDINTERROG\n", nothing,
         "(   1)  Found computer interrogation mode.\n"
         "(   3)    Processing port data.\n"
         "(   4)      Port processing complete.  1 ports listed.\n"
         "(   5)    End of computer interrogation mode.\n"
         "(   6)  END OF FILE\n",
         CHANGE_PORTS, true,
         [](const Universe& u) {
             EXPECT_EQ(u.sector(2).port_class, 2);
             EXPECT_EQ(u.sector(2).organics_qty, 1230);
         }},
        {"a fighter scan", "Deployed  Fighter  Scan\n\n 7  100  Personal  Defensive\n 100 Total\n",
         [](Database& db) { db.sectors[3].fighters = 5, db.sectors[3].fighter_mode = 'O'; },
         "(   1)  Found deployed fighter scan.\n"
         "          Lost fighters in sector    3.\n"
         "          New fighters in sector    7.\n"
         "(   4)    End of deployed fighter scan.\n"
         "(   5)  END OF FILE\n",
         CHANGE_FIGHTERS, true,
         [](const Universe& u) {
             EXPECT_EQ(u.sector(3).fighters, 0);
             EXPECT_EQ(u.sector(7).fighters, 100);
             EXPECT_EQ(u.sector(7).fighter_mode, 'D');
         }},
        {"a mine scan", "Deployed  Mine  Scan\n\n 12  4\n 4 Total\n", nothing,
         "(   1)  Found deployed mine scan.\n"
         "          New mines in sector   12.\n"
         "(   4)    End of deployed mine scan.\n"
         "(   5)  END OF FILE\n",
         CHANGE_MINES, true, [](const Universe& u) { EXPECT_EQ(u.sector(12).mines, 4); }},
        {"the avoided sectors", "<List Avoided Sectors>\n\n 4 9\n",
         [](Database& db) { db.sectors[5].flags |= SF_AVOID; },
         "(   1)  Found avoid sectors.\n"
         "(   3)    Avoid list.  Found 2 avoids.\n"
         "(   4)  END OF FILE\n",
         CHANGE_AVOIDS, true,
         [](const Universe& u) {
             EXPECT_TRUE(u.sector(4).flags & SF_AVOID);
             EXPECT_FALSE(u.sector(5).flags & SF_AVOID);
             EXPECT_TRUE(u.sector(9).flags & SF_AVOID);
         }},
        {"the status screen without the Stardock",
         "Game Configuration and Status\n This game has been running for 30 days.\n"
         "Command [TL=00:00:00]:[1] (?=Help)? \n",
         nothing,
         "(   1)  Found game configuration and status.\n"
         "(   2)    Game has been running for 30 days.\n"
         "(   3)    End of game status.\n"
         "          ** ERROR ** Missing stats date.  Maintenance cycle undetermined.\n"
         "(   4)  END OF FILE\n",
         CHANGE_NONE, true, [](const Universe& u) { EXPECT_EQ(u.header().game_days, 30); }},
        {"the Stardock moves",
         "Game Configuration and Status\n The StarDock is located in sector 345.\n"
         "Command [TL=00:00:00]:[1] (?=Help)? \n",
         [](Database& db) {
             db.sectors[20].flags |= SF_STARDOCK;
             db.sectors[345].flags |= SF_PORT;
             db.sectors[345].port_class = 8;
         },
         "(   1)  Found game configuration and status.\n"
         "(   2)    Stardock is in sector 345.\n"
         "          WARNING: Database had stardock at sector 20.\n"
         "(   3)    End of game status.\n"
         "(   4)  END OF FILE\n",
         CHANGE_PORTS, true,
         [](const Universe& u) {
             EXPECT_FALSE(u.sector(20).flags & SF_STARDOCK);
             EXPECT_TRUE(u.sector(345).flags & SF_STARDOCK);
             EXPECT_EQ(u.sector(345).port_class, 9);
         }},
        {"the Stardock where it was",
         "Game Configuration and Status\n The StarDock is located in sector 345.\n"
         "Command [TL=00:00:00]:[1] (?=Help)? \n",
         [](Database& db) { db.sectors[345].flags |= SF_STARDOCK; },
         "(   1)  Found game configuration and status.\n"
         "(   2)    Stardock is in sector 345.\n"
         "(   3)    End of game status.\n"
         "(   4)  END OF FILE\n",
         CHANGE_NONE, true,
         [](const Universe& u) { EXPECT_TRUE(u.sector(345).flags & SF_STARDOCK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewUniverse own;
        c.before(*own.image);
        const ChangeCounts before = own.counts;
        write_file_text(dir.file("C.TXT"), c.capture);
        RecordingStatus sink;
        ExtractResult result = extract_file(dir.file("C.TXT"), own.u, sink);
        EXPECT_EQ(result.ended, Ended::Done);
        EXPECT_EQ(sink.listing, c.listing);
        // Every message came with its count of screen lines, and the listing was closed.
        EXPECT_EQ(size_t(sink.reserved), line_count(sink.listing));
        EXPECT_TRUE(sink.began && sink.ended);
        EXPECT_EQ(kinds_moved(before, own.counts), c.kinds);
        EXPECT_EQ(own.modified, c.modified);
        EXPECT_EQ(result.screens, c.kinds == CHANGE_NONE && !c.modified ? 0u : 1u);
        EXPECT_EQ(result.lines, line_count(c.capture) + 1);
        c.check(own.u);
    }
    // Nothing of it reached the run's own database.
    EXPECT_FALSE(main_universe().modified());
}

// How an extraction ends: read to the end, stopped by the sink between two lines, cut short by
// a read error, or never begun.
TEST_F(Extraction, TheResultSaysHowItEnded) {
    std::string capture;
    for (int i = 0; i < 5000; ++i) capture += "line\n";
    write_file_text(dir.file("C.TXT"), capture);
    struct FailingDisk final : PieceFilter {
        PieceRead read_piece(LineSource& source, std::string_view& piece) override {
            if (++pieces > 3) return PieceRead::Error;
            return source.read_piece(piece);
        }
        int pieces = 0;
    };
    struct Case {
        const char* what;
        const char* file;
        unsigned stop_at;  // the sink's question that stops (0: none)
        bool fail;         // a read error after three pieces
        Ended ended;
        bool opened;
        bool read_failed;
        uint32_t lines;
        const char* last;  // the listing's last line
    };
    const Case cases[] = {
        {"to the end", "C.TXT", 0, false, Ended::Done, true, false, 5001, "(5001)  END OF FILE\n"},
        {"stopped", "C.TXT", 1, false, Ended::Stopped, true, false, 4096,
         "(4096)  Extraction stopped by ESC.\n"},
        {"a read error", "C.TXT", 0, true, Ended::Failed, true, true, 4,
         "(   4)  ** ERROR ** An error occurred while reading the file.\n"},
        {"no such file", "MISSING.TXT", 0, false, Ended::Failed, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewUniverse own;
        RecordingStatus sink;
        sink.stop_at = c.stop_at;
        FailingDisk disk;
        ExtractResult result =
            extract_file(dir.file(c.file), own.u, sink, c.fail ? &disk : nullptr);
        EXPECT_EQ(result.ended, c.ended);
        EXPECT_EQ(result.opened(), c.opened);
        EXPECT_EQ(result.read_failed, c.read_failed);
        EXPECT_EQ(result.open_error, c.opened ? 0 : ENOENT);
        EXPECT_EQ(result.lines, c.lines);
        EXPECT_EQ(sink.listing, c.last);
        EXPECT_EQ(sink.began, c.opened);
        EXPECT_FALSE(own.modified);
    }
}

// Every record is read within its line: the extraction is given each piece in a heap block of
// its own, the NUL after the text its last byte, so the address sanitizer stops at any read
// past a line's end. The records end at the file's end, without their line end, or with it.
TEST_F(Extraction, RecordsAreReadWithinTheirLine) {
    struct ExactPieces final : PieceFilter {
        std::unique_ptr<char[]> held;
        PieceRead read_piece(LineSource& source, std::string_view& piece) override {
            const PieceRead read = source.read_piece(piece);
            if (read != PieceRead::Text) return read;
            held.reset(new char[piece.size() + 1]);
            std::copy(piece.begin(), piece.end(), held.get());
            held[piece.size()] = '\0';
            piece = std::string_view(held.get(), piece.size());
            return read;
        }
    };
    const char* const records[] = {
        "1% 852%%  252%",  // the percentages where the fillers and marks stand
        "1% 852%%  252%\n", "1 - 100 10% - 200", "1   ", "1 -", "1 - 5", "1 2 3", "1 2 -",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        for (const std::string& start : {std::string(":\n"), PROMPT + ": \n"}) {
            write_file_text(dir.file("C.TXT"), start + record);
            NewUniverse own;
            RecordingStatus sink;
            ExactPieces pieces;
            const ExtractResult result = extract_file(dir.file("C.TXT"), own.u, sink, &pieces);
            EXPECT_EQ(result.ended, Ended::Done) << sink.listing;
        }
    }
}

}  // namespace
