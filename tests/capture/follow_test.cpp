// Following a capture while it is written: the follower reads the complete lines appended
// between two looks, a screen or a line written in pieces is read once its lines are complete,
// a capture cut short or replaced is read again from its start, and a follow stopped goes on
// from its side file's point when the same file has grown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture/capture_fixture.h"
#include "capture/follow.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "support/own_universe.h"
#include "support/test_dirs.h"

namespace {

// Each follow test drives a CaptureFollower by hand: it writes a capture into a temporary
// directory, calls start(), then step() after each change to the file, and stop() where the resume
// point matters. What a step read shows in three places: the counts it returns, the warps stored
// in the universe given to the follower, and the listing gathered by a RecordingStatus. A point
// taken after stop() is handed to a second follower on a new universe, so only what that one reads
// can appear there. The last test needs no capture and checks the text form of a point alone.
const std::string PROMPT = "Computer command [TL=00:00:00]:[1] (?=Help)? ^\n";

struct NewUniverse : OwnUniverse {
    NewUniverse() : OwnUniverse(allocate_database()) {}
};

// Binary mode keeps "\n" a single byte on every platform, so the offsets and sizes checked below
// equal the string lengths. Closing the file flushes the text before the next step looks at it.
void append(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The warps of a sector as "7 9".
std::string warps(const Universe& u, uint16_t s) {
    std::string text;
    // The blank goes before every warp but the first, so a sector without warps gives "", which
    // the tests take as not read.
    for (int k = 0; k < u.sector(s).warp_count; ++k)
        text += (k ? " " : "") + std::to_string(u.sector(s).warps[k]);
    return text;
}

class Following : public ::testing::Test {
protected:
    // Must stay ahead of capture, whose initializer calls dir.file(): members are built in the
    // order they are declared.
    TempDir dir;
    std::string capture = dir.file("CAPTURE.TXT");
    NewUniverse world;
    RecordingStatus status;
};

TEST_F(Following, ReadsEachScreenAsItsLinesComplete) {
    write_file_text(capture, PROMPT + ": \n   2    7    9\n");
    CaptureFollower follower(world.u);
    ASSERT_TRUE(follower.start(capture, std::nullopt));
    EXPECT_FALSE(follower.resumed());

    FollowStep step = follower.step(status);
    EXPECT_EQ(step.lines, 3u);
    // The screen counts as soon as it is found, though its end has not been written yet.
    EXPECT_EQ(step.screens, 1u);
    EXPECT_EQ(warps(world.u, 2), "7 9");

    // Nothing new: nothing read, nothing said.
    step = follower.step(status);
    EXPECT_EQ(step.lines, 0u);
    EXPECT_EQ(step.screens, 0u);

    // A line written in two pieces is read once its end is there.
    append(capture, "   7   ");
    step = follower.step(status);
    EXPECT_EQ(step.lines, 0u);
    EXPECT_EQ(warps(world.u, 7), "");
    append(capture, " 2    8\n   8    7\n");
    step = follower.step(status);
    EXPECT_EQ(step.lines, 2u);
    EXPECT_EQ(warps(world.u, 7), "2 8");
    EXPECT_EQ(warps(world.u, 8), "7");

    // The end of the screen, then the next screen, in the same write.
    append(capture, "\n: ENDINTERROG\nDeployed  Fighter  Scan\n");
    step = follower.step(status);
    // Only the fighter scan is new here; the interrogation screen was counted by the first step.
    EXPECT_EQ(step.screens, 1u);
    follower.stop(status);
    EXPECT_FALSE(follower.following());
    // One recorder served all the steps, so this also shows that line numbers run on between them:
    // the blank line is 6, ENDINTERROG 7 and the scan 8, where the stop is reported.
    EXPECT_EQ(status.listing,
              "(   1)  Found computer interrogation mode.\n"
              "(   3)    Processing sector data.\n"
              "(   6)      Sector processing complete.  3 sectors listed.\n"
              "(   7)    End of computer interrogation mode.\n"
              "(   8)  Found deployed fighter scan.\n"
              "(   8)  Following stopped.\n");
}

TEST_F(Following, ReadsACaptureCutShortOrReplacedFromItsStart) {
    struct Case {
        const char* what;
        bool replace;  // another file renamed over it; otherwise the same file cut short
        const char* said;
    };
    const Case cases[] = {
        {"cut short", false,
         "(   5)  The capture file was cut short: reading it again from its start.\n"},
        {"replaced", true,
         "(   5)  The capture file was replaced: reading the new file from its start.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewUniverse fresh;
        RecordingStatus listing;
        // Five lines with the blank one, hence the "(   5)" in both expected messages.
        write_file_text(capture, PROMPT + ": \n   2    7    9\n   7    2\n\n");
        CaptureFollower follower(fresh.u);
        ASSERT_TRUE(follower.start(capture, std::nullopt));
        follower.step(listing);
        EXPECT_EQ(warps(fresh.u, 7), "2");
        // Drops the messages of the first step, so the comparison below sees only those of the
        // second reading.
        listing.listing.clear();
        const std::string again = PROMPT + ": \n   3    4\n";
        // The new text is shorter than the old in both cases, so length alone cannot tell them
        // apart: a renamed file must be reported as replaced, not as cut short.
        if (c.replace) {
            write_file_text(dir.file("NEW.TXT"), again);
            ASSERT_TRUE(rename_file(dir.file("NEW.TXT"), capture));
        } else {
            write_file_text(capture, again);
        }
        const FollowStep step = follower.step(listing);
        EXPECT_TRUE(step.restarted);
        EXPECT_EQ(step.lines, 3u);
        EXPECT_EQ(warps(fresh.u, 3), "4");
        EXPECT_EQ(warps(fresh.u, 7), "2");  // what was read before stays
        EXPECT_EQ(listing.listing, std::string(c.said) +
                                       "(   1)  Found computer interrogation mode.\n"
                                       "(   3)    Processing sector data.\n");
    }
}

TEST_F(Following, GoesOnWhereTheLastFollowOfTheSameFileStopped) {
    const std::string first = PROMPT + ": \n   2    7    9\n\n: ENDINTERROG\n";
    write_file_text(capture, first + "partial");
    FollowPoint point;
    {
        CaptureFollower follower(world.u);
        ASSERT_TRUE(follower.start(capture, std::nullopt));
        follower.step(status);
        follower.stop(status);
        point = follower.point();
    }
    // The point stands after the last complete line. The 7 bytes of "partial" count in the size
    // but not in the offset or the lines.
    EXPECT_EQ(point.offset, first.size());
    EXPECT_EQ(point.lines, 5u);
    EXPECT_EQ(point.size, first.size() + 7);
    EXPECT_TRUE(point.todays_layout);
    // Through its side file.
    const std::string side = dir.file("GAME.FLW");
    ASSERT_TRUE(write_follow_point(side, point));
    ASSERT_EQ(read_follow_point(side), point);

    append(capture, " line\n" + PROMPT + ": \n   5    6\n");
    struct Case {
        const char* what;
        std::function<void()> change;  // what became of the capture since
        bool resumed;
        uint32_t lines;  // read by the next follow
    };
    // The order matters, as each change works on the file the case before it left. The second
    // keeps the length and alters only the first byte; the third leaves the file ending exactly at
    // the point's offset, yet 7 bytes below its size, and must still be refused.
    const Case cases[] = {
        {"the same file grown", [] {}, true, 4},
        {"other bytes before the point",
         [&] { write_file_text(capture, "X" + read_file_text(capture).substr(1)); }, false, 9},
        {"shorter than at the stop", [&] { write_file_text(capture, first); }, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        NewUniverse again;
        RecordingStatus listing;
        CaptureFollower follower(again.u);
        ASSERT_TRUE(follower.start(capture, point));
        EXPECT_EQ(follower.resumed(), c.resumed);
        EXPECT_EQ(follower.step(listing).lines, c.lines);
        if (c.resumed) {
            EXPECT_EQ(warps(again.u, 5), "6");
            EXPECT_EQ(warps(again.u, 2), "");  // before the point: not read again
            // Position 0 means nothing is said before the resume message, and the "(   7)" shows
            // that numbering goes on from the point's 5 lines.
            EXPECT_EQ(listing.listing.find("        Going on after line 5, where the last "
                                           "follow of this capture stopped.\n"
                                           "(   7)  Found computer interrogation mode.\n"),
                      0u)
                << listing.listing;
        }
    }
}

TEST_F(Following, StoppedInsideAScreenGoesOnFromItsFirstLine) {
    const std::string before = "hello\n";
    write_file_text(capture, before + PROMPT + ": \n   2    7    9\n");
    FollowPoint point;
    {
        CaptureFollower follower(world.u);
        ASSERT_TRUE(follower.start(capture, std::nullopt));
        follower.step(status);
        follower.stop(status);
        point = follower.point();
    }
    // Four lines were read, but the point falls back to the prompt that opened the unfinished
    // screen, 6 bytes and one line in. Without that prompt the next follow would meet sector
    // records with no screen around them.
    EXPECT_EQ(point.offset, before.size());
    EXPECT_EQ(point.lines, 1u);
    append(capture, "   7    2\n\n");
    NewUniverse again;
    CaptureFollower follower(again.u);
    ASSERT_TRUE(follower.start(capture, point));
    EXPECT_TRUE(follower.resumed());
    follower.step(status);
    // The new universe started empty, so these warps come from reading the screen's first record a
    // second time.
    EXPECT_EQ(warps(again.u, 2), "7 9");
    EXPECT_EQ(warps(again.u, 7), "2");
}

TEST(FollowPointText, ReadsOnlyWhatItWrites) {
    const FollowPoint point{"games/CAPTURE.TXT", 1000, 900, 20, 0x0123456789abcdefULL, true};
    const std::string text = follow_point_text(point);
    EXPECT_EQ(text,
              "ORBITEER follow 1\ncapture games/CAPTURE.TXT\nsize 1000\noffset 900\nlines 20\n"
              "checksum 0123456789abcdef\nlayout today\n");
    EXPECT_EQ(parse_follow_point(text), point);
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Each case makes one change to a valid text. The two limits are passed by one: offset 1001
    // against size 1000, and 901 lines against offset 900, since a line takes at least one byte.
    const Case refused[] = {
        {"another first line", "follow 1", "follow 2"},
        {"a number with a letter", "size 1000", "size 10x0"},
        {"the point after the end", "offset 900", "offset 1001"},
        {"more lines than bytes", "lines 20", "lines 901"},
        {"a short checksum", "0123456789abcdef", "0123"},
        {"an unknown layout", "layout today", "layout new"},
        {"the last line without its end", "today\n", "today"},
        {"a line more", "today\n", "today\nmore\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        // The text to change must occur in the original: replace() throws std::out_of_range when
        // find() returns npos.
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        EXPECT_FALSE(parse_follow_point(changed).has_value());
    }
}

}  // namespace
