// Reading capture files: line numbers, pieces of long lines, line ends, and the dispatch of
// lines to sections.
#include "capture/capture_fixture.h"

#include <cstring>

#include "capture/reader.h"
#include "capture/source.h"
#include "platform/files.h"
#include "session/session.h"
#include "ui/screen.h"

namespace {

using Reader = CaptureTest;

TEST_F(Reader, EndOfFileIsNumberedWithTheLineAfterTheLast) {
    struct Case {
        const char* what;
        std::string text;
        const char* listing;
    };
    const Case cases[] = {
        {"empty", "", "(   1)  END OF FILE\n"},
        {"two lines", "a\nb\n", "(   3)  END OF FILE\n"},
        {"last line without its end", "a\nb", "(   2)  END OF FILE\n"},
        {"CR LF", "a\r\nb\r\n", "(   3)  END OF FILE\n"},
        {"Ctrl-Z with line ends after it ends the file", "a\n\x1a\r\n\x1a\n\x1a",
         "(   2)  END OF FILE\n"},
        {"Ctrl-Z with text after it is a character",
         "a\n\x1a"
         "b\nc\n",
         "(   4)  END OF FILE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(extract(c.text), c.listing);
    }
}

TEST_F(Reader, HeaderGoesToTheScreenInWhiteAndTheLogGetsTheListing) {
    extract("nothing here\n");
    EXPECT_NE(script::written_in(WHITE).find("Line #  Status message"), std::string::npos);
    std::string log = read_file_text(dir.file("GAME.LOG"));
    EXPECT_NE(log.find("FUNCTION:  Extract data from a capture file\n"), std::string::npos);
    EXPECT_NE(log.find("    FILE:  " + dir.file("CAPTURE.TXT") + "\n"), std::string::npos);
    EXPECT_NE(log.find("------  ------"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 20), "(   2)  END OF FILE\n");
    EXPECT_FALSE(main_universe().modified());
}

TEST_F(Reader, PiecesAndLineNumbers) {
    std::string text =
        std::string(300, 'x') + "\n" + std::string(128, 'y') + "\nlast\r\nlone\rcr\n";
    write_file_text(dir.file("C.TXT"), text);
    RecordingStatus sink;
    CaptureReader r(sink);
    ASSERT_TRUE(r.open(dir.file("C.TXT")));
    struct Piece {
        size_t size;
        uint32_t line;
    };
    const Piece pieces[] = {{128, 1}, {128, 1}, {45, 1}, {128, 2}, {1, 2}, {5, 3}, {3, 4}};
    for (const Piece& p : pieces) {
        ASSERT_EQ(r.read_next_line(), LineRead::Line);
        EXPECT_EQ(r.line().size(), p.size);
        EXPECT_EQ(r.line_number(), p.line);
    }
    EXPECT_EQ(r.line(), "cr\n");  // a lone CR returns to the line's start, as on screen
    EXPECT_EQ(r.read_next_line(), LineRead::Ended);
    EXPECT_TRUE(r.input_ended());
    r.close();
}

TEST_F(Reader, CrLfAcrossTheReadBlocksIsOneLineEnd) {
    // The reader takes the file in blocks of a megabyte: put a CR LF on every boundary there.
    std::string text;
    for (size_t block = 1; block <= 3; ++block) {
        while (text.size() < block * (1u << 20) - 1) text += text.size() % 90 == 89 ? '\n' : 'a';
        text += "\r\n";
    }
    text += "last\r";  // a lone CR at the very end stays
    write_file_text(dir.file("C.TXT"), text);
    RecordingStatus sink;
    CaptureReader r(sink);
    ASSERT_TRUE(r.open(dir.file("C.TXT")));
    std::string all;
    while (r.read_next_line() == LineRead::Line) all += r.line();
    r.close();
    EXPECT_EQ(all.find('\r'), all.size() - 1);
    EXPECT_EQ(all.size(), text.size() - 3);
}

TEST_F(Reader, EveryPieceEndsWithANulAndTheTextStaysAsInTheFile) {
    // Lines of every length up to past a piece, so some end on a block boundary, some cross
    // it and some are cut there into pieces; digits after each line end, which a number
    // reader would take if the NUL after the piece were missing.
    std::string text;
    for (size_t n = 0; text.size() < 3 * (1u << 20) + 500; n = (n + 1) % 300)
        text += std::string(n, 'a') + "\n7";
    write_file_text(dir.file("C.TXT"), text);
    RecordingStatus sink;
    CaptureReader r(sink);
    ASSERT_TRUE(r.open(dir.file("C.TXT")));
    // Every third line, when it can, is taken where the source holds it, as a listing does.
    std::string all;
    size_t pieces = 0, without_nul = 0, taken_ahead = 0;
    auto take = [&] {
        std::string_view piece = r.text();
        ++pieces;
        if (piece.data()[piece.size()] != '\0') ++without_nul;
        all += piece;
    };
    while (r.read_next_line() == LineRead::Line) {
        take();
        if (pieces % 3 != 0) continue;
        const char* ahead = r.text_ahead();
        if (!ahead) continue;
        const char* end = std::strchr(ahead, '\n');
        if (!end || size_t(end - ahead) >= CAPTURE_PIECE) continue;
        r.take_line_ahead(size_t(end - ahead) + 1);
        ++taken_ahead;
        take();
    }
    r.close();
    EXPECT_GT(pieces, 20000u);
    EXPECT_GT(taken_ahead, 1000u);
    EXPECT_EQ(without_nul, 0u);
    EXPECT_EQ(all, text);
}

TEST_F(Reader, LineNumbersGoPast65535) {
    std::string text(70000, '\n');
    EXPECT_EQ(extract(text), "(70001)  END OF FILE\n");
}

TEST_F(Reader, UnreadableFileSaysWhyAndOpensNoLog) {
    script::reset();
    extract_capture(active_session(), dir.file("MISSING.TXT"));
    EXPECT_EQ(script::transcript(),
              "** ERROR ** Unable to open file.\r\n          : No such file or directory\r\n");
    EXPECT_FALSE(file_exists(dir.file("GAME.LOG")));
}

// The disk fails after two lines: the extraction says so, keeps what was read before, and tells
// its caller (the batch command's exit code depends on it).
TEST_F(Reader, AReadErrorEndsTheExtractionAndIsReported) {
    struct FailingDisk final : PieceFilter {
        int pieces = 0;
        PieceRead read_piece(LineSource& source, std::string_view& piece) override {
            if (++pieces > 2) return PieceRead::Error;
            return source.read_piece(piece);
        }
    } disk;
    write_file_text(dir.file("CAPTURE.TXT"), "a\nb\nc\nd\n");
    script::reset();
    ExtractResult failed = extract_capture(active_session(), dir.file("CAPTURE.TXT"), &disk);
    EXPECT_EQ(failed.ended, Ended::Failed);
    EXPECT_TRUE(failed.opened());
    EXPECT_TRUE(failed.read_failed);
    EXPECT_NE(script::transcript_plain().find(
                  "(   3)  ** ERROR ** An error occurred while reading the file.\n"),
              std::string::npos)
        << script::transcript_plain();
    ExtractResult read = extract_capture(active_session(), dir.file("CAPTURE.TXT"));
    EXPECT_EQ(read.ended, Ended::Done);
    EXPECT_FALSE(read.read_failed);
    ExtractResult missing = extract_capture(active_session(), dir.file("MISSING.TXT"));
    EXPECT_EQ(missing.ended, Ended::Failed);
    EXPECT_FALSE(missing.opened());
}

TEST_F(Reader, DispatchTakesTheFirstMarkerAndIgnoresCourses) {
    struct Case {
        const char* what;
        std::string text;
        const char* starts;
    };
    const Case cases[] = {
        {"two markers", "Deployed  Mine  Scan Deployed  Fighter  Scan\n",
         "Found deployed fighter scan."},
        {"course", "3 > Game Configuration and Status\n", nullptr},
        {"course after a letter", "x3 > Game Configuration and Status\n",
         "Found game configuration"},
        {"marker split across pieces", std::string(110, '.') + "Game Configuration and Status\n",
         nullptr},
        {"single blanks in a scan title", "Deployed Fighter Scan\n", nullptr},
        {"a marker after a false start", "Deployed  Mines Deployed  Mine  Scan\n",
         "Found deployed mine scan."},
        {"a marker at the line's end", "      <List Avoided Sectors>\n", "Found avoid sectors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string listing = extract(c.text);
        if (c.starts) EXPECT_NE(listing.find(c.starts), std::string::npos) << listing;
        else EXPECT_EQ(listing, "(   2)  END OF FILE\n");
    }
}

// A line is a text, or ends with one, with blanks allowed before its line end.
TEST(LineTexts, BlanksMayStandBeforeTheLineEnd) {
    struct Case {
        const char* line;
        const char* text;
        bool is, ends_with;
    };
    const Case cases[] = {
        {"\n", "\n", true, true},
        {"   \n", "\n", true, true},
        {" x\n", "\n", false, true},
        {": \n", ": \n", true, false},  // the blank of the text is taken for padding
        {":    \n", ": \n", true, false},
        {":\n", ": \n", false, false},
        {"x: \n", ": \n", false, false},
        {"  1000 Total  \n", " Total\n", false, true},
        {" Total\n", " Total\n", true, true},
        {"Total\n", " Total\n", false, false},
        {" Totals\n", " Total\n", false, false},
        {" total\n", " Total\n", false, false},
        {" Total", " Total\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + "|" + c.text);
        EXPECT_EQ(line_is(c.line, c.text), c.is);
        EXPECT_EQ(line_ends_with(c.line, c.text), c.ends_with);
    }
}

TEST_F(Reader, FullScreenPausesTheListing) {
    screen().rows = 6;
    std::string text;
    for (int i = 0; i < 3; ++i) text += ": \n: ENDINTERROG\n";
    script::reset();
    script::keys("\r\r\r\r");
    write_file_text(dir.file("C.TXT"), text);
    extract_capture(active_session(), dir.file("C.TXT"));
    EXPECT_NE(script::transcript().find("Paused.  Press 'Enter' to continue."), std::string::npos);
    EXPECT_LT(script::pending(), 4);
}

}  // namespace
