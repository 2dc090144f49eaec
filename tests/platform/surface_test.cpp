// The drawing surface: the pixels of its primitives, its text sizes, its errors, its PNG files
// and the ways a picture is shown (capture, file, window).
#include "platform/surface.h"
#include "platform/surface_internal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scripted_console.h"
#include "support/test_dirs.h"

namespace {

// Each test starts on a freshly reset, open surface under the capture presenter. Tests about
// another presenter reset, choose it and open again themselves, because a presenter that cannot
// start makes surf_open fail.
class SurfaceTest : public ::testing::Test {
protected:
    // The presenter is chosen after the reset, which would drop it, and before the opening, which
    // uses it. A failed ASSERT here keeps the test body from running on a closed surface.
    void SetUp() override {
        surf_reset();
        script::reset();
        surf_set_presenter(SurfacePresenter::Capture);
        ASSERT_EQ(surf_open(), SURF_OK) << surf_error_text(SURF_OK);
    }
    // GoogleTest runs this also after a body that stopped at an ASSERT, so no presenter or kept
    // picture reaches the next test.
    void TearDown() override { surf_reset(); }
};

// The pixels of one colour, as (x, y) pairs.
std::vector<std::pair<int, int>> pixels_of(const SurfacePicture& picture, int color) {
    // Scanned row by row, so the pairs are ordered by y and then by x; a colour that was not drawn
    // gives an empty list.
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == color) found.emplace_back(x, y);
    return found;
}

// Starts inside out, so that the first pixel replaces all four sides through min and max. A box
// that met no pixel keeps left greater than right.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// All four sides are inclusive: ink in columns 10 to 30 gives left 10 and right 30, which is 21
// columns.
Box ink_box(const SurfacePicture& picture, int color) {
    Box box;
    for (auto [x, y] : pixels_of(picture, color)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// Every primitive once, in several colours.
void draw_scene() {
    // The scene sets the colour, fill, text style and line style before the primitives that depend
    // on them, so it can be drawn twice whatever was left set before. The first arcs need no line
    // style, since arcs are solid in any style.
    surf_set_color(7);
    surf_arc(100, 100, 0, 360, 19, 24);
    // Eight arcs of 25 degrees with gaps of 20, starting at -12, 33, 78 and so on up to 303. The
    // first one crosses the zero direction, which takes in negative angles.
    for (int a = -12; a <= 303; a += 45) surf_arc(200, 100, a, a + 25, 19, 24);
    surf_set_fill(FillStyle::Solid, 12);
    surf_bar(80, 90, 120, 105);
    surf_set_color(15);
    surf_text_justify(TextAcross::Centre, TextUpDown::Centre);
    for (int style = 0; style < 3; ++style) {
        surf_text_style(style);
        surf_text(100 + 150 * style, 300, "1000 Xy BBS");
    }
    surf_set_color(2);
    for (LineStyle style : {LineStyle::Solid, LineStyle::Dotted, LineStyle::Dashed}) {
        surf_set_line_style(style);
        // The left ends differ in height by style and the right ends meet at (630, 350), so the
        // three patterns also run at different slopes.
        surf_line(10, 400 + 10 * int(style), 630, 350);
    }
}

TEST_F(SurfaceTest, APictureHoldsOnlyPaletteColoursAndIsDrawnTheSameEveryTime) {
    draw_scene();
    // The copy must be taken now: opening the surface again below wipes it.
    SurfacePicture first = surf_picture();
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    // 255 lies outside the colours 0 to 15 that are drawn with here, so one such pixel would mean
    // ink that was not matched to the palette.
    EXPECT_EQ(std::count(first.pixels.begin(), first.pixels.end(), 255), 0);
    // Lines, arcs, bar and text each use a colour of their own. Without this check two blank
    // pictures would pass the comparison at the end.
    for (int color : {2, 7, 12, 15}) EXPECT_FALSE(pixels_of(first, color).empty()) << color;

    ASSERT_EQ(surf_open(), SURF_OK);
    // Opening a surface that is already open is allowed and leaves every pixel in colour 0.
    EXPECT_EQ(pixels_of(surf_picture(), 0).size(), 640u * 480u) << "opening starts afresh";
    draw_scene();
    EXPECT_TRUE(surf_picture() == first);
}

TEST_F(SurfaceTest, LineStylesLeaveTheirPatternAndBothEnds) {
    struct Case {
        const char* what;
        LineStyle style;
        const char* row;  // x = 10..29, '#' drawn
    };
    // Dotted repeats every 4 pixels, two on and two off; dashed every 10, six on and four off. The
    // 20 columns therefore hold five whole dotted periods or two whole dashed ones.
    const Case cases[] = {
        {"solid", LineStyle::Solid, "####################"},
        {"dotted", LineStyle::Dotted, "##..##..##..##..##.."},
        {"dashed", LineStyle::Dashed, "######....######...."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, the solid line of the first case would show through the gaps of the
        // next two.
        surf_clear();
        surf_set_color(7);
        surf_set_line_style(c.style);
        // Both end columns belong to the line, so 10 to 29 is 20 pixels, and the pattern starts
        // with its "on" part at the first point.
        surf_line(10, 20, 29, 20);
        SurfacePicture picture = surf_picture();
        std::string row;
        for (int x = 10; x <= 29; ++x) row += picture.at(x, 20) == 7 ? '#' : '.';
        EXPECT_EQ(row, c.row);
        // Counts the colour over the whole picture: 20, 10 and 12 pixels for the three styles. A
        // pixel above or below row 20 would make the count larger than the row's.
        EXPECT_EQ(pixels_of(picture, 7).size(), size_t(std::count(row.begin(), row.end(), '#')))
            << "nothing beside the line";
    }
}

TEST_F(SurfaceTest, ASlopingLineHasNoGaps) {
    surf_set_color(15);
    surf_line(100, 100, 160, 130);  // two columns for every row
    SurfacePicture picture = surf_picture();
    EXPECT_EQ(picture.at(100, 100), 15);
    EXPECT_EQ(picture.at(160, 130), 15);
    // The line covers 61 columns and 31 rows, so it must put ink in each column. Two pixels are
    // allowed where it steps to the next row; none would be a gap.
    for (int x = 100; x <= 160; ++x) {
        int in_column = 0;
        // Adds 1 for each matching pixel. The rows reach ten beyond the line on both sides, so
        // stray ink near it is counted too.
        for (int y = 90; y <= 140; ++y) in_column += picture.at(x, y) == 15;
        EXPECT_TRUE(in_column == 1 || in_column == 2) << "column " << x << ": " << in_column;
    }
    surf_clear();
    // A line of no length still draws its one point. The colour set before surf_clear is still in
    // force.
    surf_line(50, 50, 50, 50);
    EXPECT_EQ(pixels_of(surf_picture(), 15), (std::vector<std::pair<int, int>>{{50, 50}}));
}

TEST_F(SurfaceTest, ArcsRunCounterClockwiseFromThreeOClock) {
    struct Case {
        const char* what;
        int start, end;
        std::pair<int, int> inside, outside;  // a pixel on the arc, one on the rest of the ellipse
    };
    // Centre (100, 100) with radii 30 and 40 puts 0 degrees at (130, 100), 90 at (100, 60), 180 at
    // (70, 100) and 270 at (100, 140), as y grows downwards. The last two cases name the same 25
    // degrees, once from -12 and once from 348.
    const Case cases[] = {
        {"first quarter is up and right", 0, 90, {130, 100}, {100, 140}},
        {"second quarter is up and left", 90, 180, {70, 100}, {130, 100}},
        {"negative start counts round", -12, 13, {130, 100}, {100, 60}},
        {"past 360 counts round", 348, 373, {130, 100}, {70, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surf_clear();
        surf_set_color(7);
        surf_arc(100, 100, c.start, c.end, 30, 40);
        SurfacePicture picture = surf_picture();
        EXPECT_EQ(picture.at(c.inside.first, c.inside.second), 7);
        EXPECT_EQ(picture.at(c.outside.first, c.outside.second), 0);
    }
    // The whole ellipse: its four extreme pixels, and every pixel near the ellipse's line.
    surf_clear();
    surf_set_line_style(LineStyle::Dotted);  // arcs are always solid
    surf_arc(100, 100, 0, 360, 30, 40);
    SurfacePicture picture = surf_picture();
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{130, 100}, {70, 100}, {100, 60}, {100, 140}})
        EXPECT_EQ(picture.at(x, y), 7) << x << "," << y;
    auto drawn = pixels_of(picture, 7);
    // The outline is about 221 pixels long, so an arc that took over the dotted style, with half
    // its pixels missing, would fall well short of 200.
    EXPECT_GT(drawn.size(), 200u);
    for (auto [x, y] : drawn) {
        // Dividing by the radii turns the ellipse into a circle of radius 1: (130, 100) gives dx =
        // 1 and dy = 0. The tolerance of 0.05 is 1.5 pixels across and 2 pixels down.
        double dx = (x - 100) / 30.0, dy = (y - 100) / 40.0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.05) << x << "," << y;
    }
}

TEST_F(SurfaceTest, BarsFillTheirCornersInTheFillColourOrTheBackground) {
    surf_set_fill(FillStyle::Solid, 12);
    // Both corners are given the wrong way round and both belong to the bar, so it covers columns
    // 10 to 30 and rows 20 to 25.
    surf_bar(30, 25, 10, 20);  // corners in any order
    Box box = ink_box(surf_picture(), 12);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 25);
    // 21 columns by 6 rows is 126 pixels. A bar with only its outline drawn would have the same
    // box but fewer pixels.
    EXPECT_EQ(pixels_of(surf_picture(), 12).size(), 21u * 6u);

    surf_set_background(1);
    // An empty fill paints in the background colour and not in the 12 passed with it.
    surf_set_fill(FillStyle::Empty, 12);
    surf_bar(15, 21, 16, 22);
    // Four pixels are the 2 x 2 bar alone, so setting the background did not repaint the rest of
    // the surface.
    EXPECT_EQ(pixels_of(surf_picture(), 1).size(), 4u);
}

TEST_F(SurfaceTest, TextSizesAreMeasuredPerStyle) {
    // The sizes the map grid follows from: 11 columns and 9 rows on 640 x 480.
    surf_text_style(TEXT_STYLE_NUMBER);
    EXPECT_EQ(surf_text_width("1000"), 28);
    EXPECT_EQ(surf_text_height("1000"), 12);
    EXPECT_LT(surf_text_width("999"), surf_text_width("1000"));
    EXPECT_EQ(surf_text_width(""), 0);
    surf_text_style(TEXT_STYLE_TITLE);
    EXPECT_EQ(surf_text_height("1000"), 14);
    // The prompt has 43 characters at 7 pixels each, 301 in all.
    EXPECT_EQ(surf_text_width("PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS"), 43 * 7);
    surf_text_style(TEXT_STYLE_LEGEND);
    EXPECT_EQ(surf_text_height("Xy"), 16);
    // The height belongs to the style and not to the letters, so a full stop is as high as a
    // capital with a descender beside it.
    EXPECT_EQ(surf_text_height("Xy"), surf_text_height("."));
    EXPECT_LE(surf_text_width("or two way, is a dotted line"), 160);
    // Measuring, the empty string included, leaves no error behind.
    EXPECT_EQ(surf_result(), SURF_OK);
}

TEST_F(SurfaceTest, TextStandsWhereItsJustificationSays) {
    surf_text_style(TEXT_STYLE_TITLE);
    const int width = surf_text_width("HELLO 1000");
    const int height = surf_text_height("HELLO 1000");
    struct Case {
        const char* what;
        TextAcross across;
        TextUpDown up_down;
        int left, top;  // of the text's box
    };
    // The anchor (300, 200) is itself the last column or row for Right and Bottom, hence the + 1:
    // with a height of 14, bottom text covers rows 187 to 200. Centring halves the size in whole
    // numbers.
    const Case cases[] = {
        {"left top", TextAcross::Left, TextUpDown::Top, 300, 200},
        {"centre centre", TextAcross::Centre, TextUpDown::Centre, 300 - width / 2,
         200 - height / 2},
        {"centre bottom", TextAcross::Centre, TextUpDown::Bottom, 300 - width / 2,
         200 - height + 1},
        {"right bottom", TextAcross::Right, TextUpDown::Bottom, 300 - width + 1, 200 - height + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surf_clear();
        surf_set_color(14);
        surf_text_justify(c.across, c.up_down);
        surf_text(300, 200, "HELLO 1000");
        Box ink = ink_box(surf_picture(), 14);
        // The glyphs need not touch the edges of their box, so the ink is only held inside it. The
        // two checks at the end of the loop limit the slack, leaving 4 rows at the bottom for
        // descenders that this text does not have.
        EXPECT_GE(ink.left, c.left);
        EXPECT_LE(ink.right, c.left + width - 1);
        EXPECT_GE(ink.top, c.top);
        EXPECT_LE(ink.bottom, c.top + height - 1);
        EXPECT_LE(ink.left - c.left, 2) << "the ink starts at the box";
        EXPECT_LE(c.top + height - 1 - ink.bottom, 4) << "capitals reach down to the baseline";
    }
}

TEST_F(SurfaceTest, TextThatIsNoValidUtf8IsDrawnWithQuestionMarks) {
    surf_text_style(TEXT_STYLE_TITLE);
    // One mark stands for each bad byte. \xff can occur nowhere in UTF-8, while \x01 is valid
    // UTF-8 but a control character.
    EXPECT_EQ(surf_text_width("A\xff\x01Z"), surf_text_width("A??Z"));
    surf_set_color(15);
    // A lead byte without its continuation, a continuation byte without a lead, and a tab.
    surf_text(10, 10, "\xc3(\x80\t");
    surf_line(0, 100, 10, 100);  // the surface still draws
    EXPECT_EQ(surf_picture().at(5, 100), 15);
    EXPECT_EQ(surf_result(), SURF_OK);
}

TEST_F(SurfaceTest, ErrorsAreKeptUntilReadAndSayWhat) {
    struct Case {
        const char* what;
        void (*act)();
        int result;
    };
    // The actions capture nothing, which lets them convert to plain function pointers; they work
    // on the one global surface.
    const Case cases[] = {
        {"style 3", [] { surf_text_style(3); }, SURF_BAD_STYLE},
        {"colour 16", [] { surf_set_color(16); }, SURF_BAD_ARGUMENT},
        {"fill colour -1", [] { surf_set_fill(FillStyle::Solid, -1); }, SURF_BAD_ARGUMENT},
        {"drawing while closed",
         [] {
             surf_close();
             surf_line(0, 0, 5, 5);
         },
         SURF_NOT_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, because an action may close the surface.
        ASSERT_EQ(surf_open(), SURF_OK);
        surf_text_style(TEXT_STYLE_TITLE);
        surf_set_color(7);
        c.act();
        // The first read returns the error and clears it, so the second finds SURF_OK. The colour
        // must still be 7 afterwards, even when the action closed the surface.
        EXPECT_EQ(surf_result(), c.result);
        EXPECT_EQ(surf_result(), SURF_OK) << "reading clears it";
        EXPECT_STRNE(surf_error_text(c.result), surf_error_text(SURF_OK));
        EXPECT_EQ(surf_get_color(), 7) << "a refused value changes nothing";
    }
    ASSERT_EQ(surf_open(), SURF_OK);
    surf_text_style(TEXT_STYLE_TITLE);
    const int title_width = surf_text_width("1000");
    // Refused like style 3 above; the width measured next must still be that of the title style.
    surf_text_style(7);
    EXPECT_EQ(surf_text_width("1000"), title_width) << "the style stays";
    EXPECT_TRUE(surf_picture().pixels.size() == 640u * 480u);
    surf_close();
    EXPECT_TRUE(surf_picture().pixels.empty());
}

TEST_F(SurfaceTest, PngFilesHoldThePictureWholeOrNotAtAll) {
    TempDir dir;
    draw_scene();
    const std::string path = dir.file("MAP.PNG");
    ASSERT_EQ(surf_write_png(path), SURF_OK);
    SurfacePicture back;
    ASSERT_EQ(surf_read_png(path, back), SURF_OK);
    EXPECT_TRUE(back == surf_picture());
    // The second byte of a PNG signature is the letter P. The size is checked first so that a
    // short file fails the test and is not read past its end.
    EXPECT_EQ(read_file_bytes(path).size() > 8 ? read_file_bytes(path)[1] : 0, 'P');

    const std::string missing = dir.file("no/such/dir/MAP.PNG");
    // The failure is both returned and kept for surf_result, and its text names the path that
    // could not be written.
    EXPECT_EQ(surf_write_png(missing), SURF_FILE_FAILED);
    EXPECT_EQ(surf_result(), SURF_FILE_FAILED);
    EXPECT_NE(std::string(surf_error_text(SURF_FILE_FAILED)).find(missing), std::string::npos)
        << surf_error_text(SURF_FILE_FAILED);

    write_file_text(dir.file("NOT.PNG"), "not a picture");
    EXPECT_EQ(surf_read_png(dir.file("NOT.PNG"), back), SURF_FILE_FAILED);
    // A picture without pixels is refused before a file is created.
    EXPECT_EQ(surf_write_picture_png(SurfacePicture{}, dir.file("EMPTY.PNG")), SURF_BAD_ARGUMENT);
    EXPECT_FALSE(std::filesystem::exists(dir.file("EMPTY.PNG")));
    // The two entries are MAP.PNG and NOT.PNG; a file left over from a failed or refused write
    // would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no temporary file is left";
}

// Runs the body in a directory of its own, as the current directory.
class InDirectory {
public:
    // The old directory is taken in the initialiser, before the body changes it.
    explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    // Declared after its TempDir, an object of this class is destroyed first, so the process has
    // left the directory before the TempDir goes.
    ~InDirectory() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied, because setenv may invalidate
    // the pointer getenv returned, and had_ tells an unset variable from an empty one.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST_F(SurfaceTest, TheCaptureKeepsEveryPictureAndReturnsTheKeyThatEndedIt) {
    // Drops the presenter that SetUp chose, so that opening has to pick one itself.
    surf_reset();
    ASSERT_EQ(surf_open(), SURF_OK);
    EXPECT_EQ(surf_presenter(), SurfacePresenter::Capture) << "no terminal: the capture";
    surf_set_color(15);
    surf_line(0, 0, 10, 0);
    // x and ESC are not among the accepted keys and are passed over; the question mark ends the
    // showing.
    script::keys("x\x1b?");
    EXPECT_EQ(surf_show("\r?", "PRESS ENTER"), '?');
    surf_clear();
    script::keys("a\r");
    EXPECT_EQ(surf_show("\r", ""), KEY_CODE_ENTER);
    script::keys("y");
    EXPECT_EQ(surf_show("\rY", ""), 'Y') << "upper-cased";
    // A break ends the showing with a code of its own, and its picture is still kept: the four
    // calls give four pictures.
    script::signal_break(SIGTERM);
    EXPECT_EQ(surf_show("\r", ""), KEY_CODE_BREAK);
    ASSERT_EQ(surf_shown().size(), 4u);
    // The kept pictures are copies: the first still has its line after surf_clear, and the second
    // does not.
    EXPECT_EQ(surf_shown()[0].at(5, 0), 15);
    EXPECT_EQ(surf_shown()[1].at(5, 0), 0);
    surf_reset();
    EXPECT_TRUE(surf_shown().empty());
}

TEST_F(SurfaceTest, TheFilePresenterNamesItsFileAndPSavesNumberedCopies) {
    TempDir dir;
    InDirectory here(dir.path());
    surf_reset();
    surf_set_presenter(SurfacePresenter::File);
    ASSERT_EQ(surf_open(), SURF_OK);
    surf_set_color(12);
    surf_line(0, 0, 100, 100);
    // Takes the first number, so the copies must start at MAP0002.PNG and leave this file as it
    // is.
    write_file_text(dir.file("MAP0001.PNG"), "the user's own file");
    // Either case of P saves a copy without ending the showing; Enter ends it.
    script::keys("pP\r");
    EXPECT_EQ(surf_show("\r?", "PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS"), KEY_CODE_ENTER);

    // Resolved, because the temporary directory may be reached through a symbolic link while the
    // screen shows the real path.
    const std::string shown = std::filesystem::canonical(dir.path()).string() + "/MAP.PNG";
    // A y of 0 from find means that the text is not on the screen.
    EXPECT_NE(script::find(shown).y, 0) << script::dump();
    EXPECT_NE(script::find("PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS").y, 0);
    EXPECT_NE(script::find("Saved as " + std::filesystem::canonical(dir.path()).string() +
                           "/MAP0003.PNG")
                  .y,
              0)
        << script::dump();
    EXPECT_EQ(read_file_text(dir.file("MAP0001.PNG")), "the user's own file");
    for (const char* name : {"MAP.PNG", "MAP0002.PNG", "MAP0003.PNG"}) {
        SurfacePicture back;
        ASSERT_EQ(surf_read_png(dir.file(name), back), SURF_OK) << name;
        EXPECT_TRUE(back == surf_picture()) << name;
    }
    // MAP.PNG and the two numbered copies; the user's own file is not counted.
    EXPECT_EQ(surf_saved_files().size(), 3u);
}

TEST_F(SurfaceTest, AFileThatCannotBeWrittenIsReportedWithoutWaitingForAKey) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("gone"));
    InDirectory here(dir.file("gone"));
    surf_reset();
    surf_set_presenter(SurfacePresenter::File);
    ASSERT_EQ(surf_open(), SURF_OK);
    // Removed only after the opening succeeded, so the showing is what fails. On POSIX systems a
    // process may keep a removed directory as its current one, but no file can be created there.
    std::filesystem::remove(dir.file("gone"));
    script::keys("?\r");
    EXPECT_EQ(surf_show("\r", "PRESS ENTER TO END SYMBOL DISPLAY"), SURF_CANNOT_SHOW);
    EXPECT_NE(script::find("The picture could not be written:").y, 0) << script::dump();
    // The prompt must not appear, since no key is waited for.
    EXPECT_EQ(script::find("PRESS ENTER TO END SYMBOL DISPLAY").y, 0) << script::dump();
    EXPECT_EQ(script::pending(), 2);  // the keys are left for the menu
}

TEST_F(SurfaceTest, TheWindowShowsThePictureAndTakesTheTerminalsKeys) {
    // SDL's dummy driver opens windows without a display. It has to be set before surf_open.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    surf_reset();
    surf_set_presenter(SurfacePresenter::Window);
    ASSERT_EQ(surf_open(), SURF_OK) << surf_error_text(SURF_CANNOT_SHOW);
    EXPECT_EQ(surf_presenter(), SurfacePresenter::Window);
    surf_set_color(2);
    surf_bar(0, 0, 10, 10);
    // The keys come from the scripted terminal and not from the window; z is not accepted and is
    // passed over.
    script::keys("z?");
    EXPECT_EQ(surf_show("\r?", "PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS"), '?');
    EXPECT_NE(script::find("shown in a window").y, 0) << script::dump();
    EXPECT_NE(script::find("PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS").y, 0);
    EXPECT_TRUE(window_picture() == surf_picture());
    surf_clear();
    script::keys("\r");
    EXPECT_EQ(surf_show("\r?", ""), KEY_CODE_ENTER) << "the window stays open for the next";
    EXPECT_TRUE(window_picture() == surf_picture());
    // Closed here while the dummy driver is still set: the variable gets its old value back at the
    // end of the body, before TearDown runs.
    surf_close();
}

TEST_F(SurfaceTest, AWayOfShowingThatCannotStartRefusesToOpenWithItsReason) {
    struct Case {
        const char* what;
        SurfacePresenter presenter;
        const char* driver;
        const char* reason;
    };
    const Case cases[] = {
        {"no terminal for sixels", SurfacePresenter::Terminal, nullptr, "does not show sixel"},
        {"no video for a window", SurfacePresenter::Window, "no-such-driver", "no window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null driver unsets the variable for that case. The old value returns at the end of
        // each pass, so the cases do not affect one another.
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        surf_reset();
        surf_set_presenter(c.presenter);
        EXPECT_EQ(surf_open(), SURF_CANNOT_SHOW);
        EXPECT_FALSE(surf_is_open());
        // The refusal is returned by surf_open and also kept, while the surface stays closed.
        EXPECT_EQ(surf_result(), SURF_CANNOT_SHOW);
        EXPECT_NE(std::string(surf_error_text(SURF_CANNOT_SHOW)).find(c.reason), std::string::npos)
            << surf_error_text(SURF_CANNOT_SHOW);
    }
}

}  // namespace
