// The Graphic Displays commands as the user meets them on the menu: the questions and messages
// on the text screen, the keys at the pictures, and the pictures themselves compared pixel for
// pixel with the approved ones in tests/graphics/golden/ (a map around a sector, a map along a
// route and the legend). After a deliberate change of the drawing, approve the new pictures with
//   ORBITEER_UPDATE_GOLDEN=1 orbiteer_tests --gtest_filter='MapPictures*'
// which writes them over the old ones; look at them before committing them.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "graphics/layout.h"
#include "navigation/sector_reports_fixture.h"
#include "platform/surface.h"
#include "screens/dead_end_screens.h"
#include "screens/map_drawing.h"
#include "screens/map_graphics.h"
#include "screens/map_screens.h"
#include "session/session.h"
#include "support/test_dirs.h"
#include "ui/prompts.h"

namespace {

const MenuEntry GRAPHIC_MENU[] = {
    {'S', display_around_sector_command, "  Display around a (S)ector"},
    {'R', display_along_route_command, "  Display along  a (R)oute"},
    {'?', symbols_command, "  (?) Symbols"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

const char* const PAUSED = "Paused.  Press 'Enter' to return to the menu.";

class DisplaysTest : public SectorReportTest {
protected:
    void SetUp() override {
        SectorReportTest::SetUp();
        surf_set_presenter(SurfacePresenter::Capture);
    }
    // Runs the menu with the keys, then leaves it; the screen as written.
    std::string run(const std::string& keys) {
        script::reset();
        script::keys(keys + "q" + ENTER);
        run_menu(active_session(), "Graphic Displays Menu:", GRAPHIC_MENU);
        return script::transcript_plain();
    }
    size_t shown() const { return surf_shown().size(); }
    // The metrics graphics starts with for a universe of this size, graphics left again.
    static MapMetrics started_metrics(uint16_t sectors = CLASSIC_SECTORS) {
        const std::optional<MapMetrics> metrics = enter_graphics(sectors);
        leave_graphics();
        EXPECT_TRUE(metrics);
        return metrics.value_or(MapMetrics{});
    }

    // A neighbourhood with every kind of symbol: sector 100 in the middle, a port with
    // fighters and mines, an avoided sector, a busted port, sectors unexplored with and without
    // known warps, one whose warps are not checked, a one-way warp out and a back door in, and
    // a dead-end tunnel 103 - 110 - 111 - 112; further out a second and third ring. Beside it a
    // chain 200 - ... - 209 with side sectors for the routes.
    void build_neighbourhood() {
        warps(100, {101, 102, 103, 104, 105});
        warps(101, {100, 120, 121});
        sector(101).flags |= SF_PORT;
        sector(101).port_class = 2;
        sector(101).mines = 5;
        sector(101).fighters = 10;
        sector(101).fighter_mode = 'O';
        warps(102, {100, 122});
        sector(102).flags |= SF_AVOID;
        warps(103, {100, 110, 123});
        sector(104).flags = 0;  // seen only as a warp: nothing known
        warps(105, {106});      // 100 > 105 is one-way
        warps(106, {105, 107, 124});
        sector(106).flags |= SF_PORT;
        sector(106).port_class = 3;
        sector(106).busted_date = GameDate{1993, 5, 12};
        warps(107, {100, 106});  // 107 > 100 is one-way: 100 is a back door
        warps(110, {103, 111});
        warps(111, {110, 112});
        warps(112, {111});
        sector(112).flags |= SF_PORT;
        sector(112).port_class = 9;
        warps(120, {101, 130});
        warps(121, {101, 131});
        warps(122, {102});
        warps(123, {103});
        sector(124).warps[0] = 106;  // warps known from elsewhere, not explored
        sector(124).warp_count = 1;
        sector(130).flags = SF_NO_WARP_CHECK;
        sector(130).warps[0] = 120;
        sector(130).warp_count = 1;
        warps(131, {121});

        for (uint16_t s = 200; s < 209; ++s) link(s, s + 1);
        link(203, 250);
        link(206, 251);
        link(251, 252);
        warps(253, {205});  // a back door into the route
        sector(207).fighters = 200;
        sector(207).fighter_mode = 'T';
        derive_one_way();
        show_dead_end_determination(active_session());
        script::reset();
    }
};

// ---- Pictures ----------------------------------------------------------------------------------

std::string golden_path(const char* name) {
    const char* source = std::getenv("ORBITEER_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/graphics/golden/" + name;
}

// The picture against its approved file, or written as the approved file when asked to.
void expect_golden(const SurfacePicture& picture, const char* name) {
    const std::string path = golden_path(name);
    if (std::getenv("ORBITEER_UPDATE_GOLDEN") != nullptr) {
        ASSERT_EQ(surf_write_picture_png(picture, path), SURF_OK) << path;
        return;
    }
    SurfacePicture approved;
    ASSERT_EQ(surf_read_png(path, approved), SURF_OK) << path;
    ASSERT_EQ(picture.width, approved.width);
    ASSERT_EQ(picture.height, approved.height);
    int differ = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != approved.at(x, y) && differ++ == 0) {
                first_x = x;
                first_y = y;
            }
    EXPECT_EQ(differ, 0) << name << " differs from the approved picture in " << differ
                         << " pixels, the first at " << first_x << "," << first_y;
}

// How many pixels of a colour lie inside a rectangle of the picture.
int count_color(const SurfacePicture& p, int color, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = std::max(0, y1); y <= std::min(p.height - 1, y2); ++y)
        for (int x = std::max(0, x1); x <= std::min(p.width - 1, x2); ++x) n += p.at(x, y) == color;
    return n;
}

class MapPictures : public DisplaysTest {};

TEST_F(MapPictures, MapAroundASector) {
    build_neighbourhood();
    run("s" + ENTER + "100" + ENTER + ENTER);
    ASSERT_EQ(shown(), 1u);
    const SurfacePicture& map = surf_shown()[0];
    for (int i = 0; i < int(map.pixels.size()); ++i)
        ASSERT_LT(map.pixels[size_t(i)], SURFACE_COLOR_COUNT) << "pixel " << i;
    expect_golden(map, "around_sector.png");
}

TEST_F(MapPictures, MapAlongARoute) {
    build_neighbourhood();
    run("r" + ENTER + "200" + ENTER + "209" + ENTER + ENTER);
    ASSERT_EQ(shown(), 1u);
    expect_golden(surf_shown()[0], "along_route.png");
}

// A universe of 30,000 sectors: the same neighbourhood on a grid of fewer, wider cells, which
// the titles name, and five-digit neighbours of the route in their cells.
TEST_F(MapPictures, MapsOfTheLargestUniverseHaveWideCells) {
    main_universe().resize(MOST_SECTORS);
    build_neighbourhood();
    link(204, 29999);
    link(29999, 205);
    link(208, 12345);
    struct Case {
        const char* what;
        std::string keys;
        const char* golden;
    };
    const Case cases[] = {
        {"around a sector", "s" + ENTER + "100" + ENTER + ENTER, "around_sector_wide.png"},
        {"along a route", "r" + ENTER + "200" + ENTER + "209" + ENTER + ENTER,
         "along_route_wide.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = shown();
        run(c.keys);
        ASSERT_EQ(shown(), before + 1);
        expect_golden(surf_shown().back(), c.golden);
    }
    // The legend of such a map is the legend of the menu's command, its samples of four digits.
    run("s" + ENTER + "100" + ENTER + "?" + ENTER + ENTER);
    run("?" + ENTER + ENTER);
    const std::vector<SurfacePicture>& pictures = surf_shown();
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(pictures[3], pictures[5]);
}

TEST_F(MapPictures, SymbolsLegend) {
    run("?" + ENTER + ENTER);
    ASSERT_EQ(shown(), 1u);
    expect_golden(surf_shown()[0], "symbols.png");
}

// ---- The commands --------------------------------------------------------------------------

TEST_F(DisplaysTest, QuestionMarkShowsTheLegendThenTheMapAgain) {
    build_neighbourhood();
    run("s" + ENTER + "100" + ENTER + "x?" + ENTER + ENTER);
    ASSERT_EQ(shown(), 3u);
    EXPECT_EQ(surf_shown()[0], surf_shown()[2]);
    EXPECT_NE(surf_shown()[0], surf_shown()[1]);
    EXPECT_FALSE(surf_is_open());
    // The legend of the map is the legend of the menu's command.
    run("?" + ENTER + ENTER);
    ASSERT_EQ(shown(), 4u);
    EXPECT_EQ(surf_shown()[3], surf_shown()[1]);
}

TEST_F(DisplaysTest, AnswersOnTheTextScreenEndTheCommandWithoutAPicture) {
    build_neighbourhood();
    struct Case {
        const char* what;
        std::string keys;
        const char* message;  // nullptr: none
        bool pauses;
    };
    const Case cases[] = {
        {"0 at the sector prompt", "s" + ENTER + "0" + ENTER, nullptr, false},
        {"0 at the start", "r" + ENTER + "0" + ENTER, nullptr, false},
        {"0 at the destination", "r" + ENTER + "200" + ENTER + "0" + ENTER, nullptr, false},
        {"the same sector twice", "r" + ENTER + "200" + ENTER + "200" + ENTER,
         "\nYou don't get around much, do you?\n", true},
        {"no known way", "r" + ENTER + "200" + ENTER + "999" + ENTER,
         "\nYou don't know how to get from 200 to 999.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string screen = run(c.keys + ENTER);
        if (c.message != nullptr) {
            EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
        }
        EXPECT_EQ(screen.find(PAUSED) != std::string::npos, c.pauses) << screen;
        EXPECT_EQ(shown(), 0u);
        EXPECT_FALSE(surf_is_open());
    }
}

TEST_F(DisplaysTest, RouteLongerThanTheMapHoldsIsRefused) {
    const int capacity = route_capacity(started_metrics());
    ASSERT_GT(capacity, 3);
    chain(300, uint16_t(300 + capacity + 1));
    std::string screen =
        run("r" + ENTER + "300" + ENTER + std::to_string(300 + capacity + 1) + ENTER + ENTER);
    char message[100];
    std::snprintf(message, sizeof message,
                  "\nRoute length of %d exceeds graphic capacity length of %d.\n", capacity + 1,
                  capacity);
    EXPECT_NE(screen.find(message), std::string::npos) << screen;
    EXPECT_NE(screen.find(PAUSED), std::string::npos);
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(surf_is_open());
    // One hop less fits.
    run("r" + ENTER + "300" + ENTER + std::to_string(300 + capacity) + ENTER + ENTER);
    EXPECT_EQ(shown(), 1u);
}

// In the largest universe: the map around its last sector is shown, and a route of more than a
// hundred hops is refused by the grid as any route longer than the map holds.
TEST_F(DisplaysTest, MapsOfTheLargestUniverse) {
    main_universe().resize(MOST_SECTORS);
    chain(29880, MOST_SECTORS);
    run("s" + ENTER + "30000" + ENTER + ENTER);
    EXPECT_EQ(shown(), 1u);
    const int capacity = route_capacity(started_metrics(MOST_SECTORS));
    const std::string screen = run("r" + ENTER + "29880" + ENTER + "30000" + ENTER + ENTER);
    char message[100];
    std::snprintf(message, sizeof message,
                  "\nRoute length of 120 exceeds graphic capacity length of %d.\n", capacity);
    EXPECT_NE(screen.find(message), std::string::npos) << screen;
    EXPECT_EQ(shown(), 1u);
}

// Too many neighbours: the title says so in light red beside the route's title, both centred
// together at the top.
TEST_F(DisplaysTest, RouteWithoutRoomForItsNeighboursSaysSoInTheTitle) {
    build_neighbourhood();
    run("r" + ENTER + "200" + ENTER + "209" + ENTER + ENTER);
    ASSERT_EQ(shown(), 1u);
    const SurfacePicture plain = surf_shown()[0];
    const int title_rows = started_metrics().title_height;
    EXPECT_EQ(count_color(plain, 12, 0, 0, 639, title_rows), 0);

    // Every route sector gets more neighbours than the map has free cells.
    uint16_t next = 400;
    for (uint16_t s = 200; s <= 209; ++s)
        for (int k = sector(s).warp_count; k < 6; ++k) add_warp(s, next++);
    derive_one_way();
    run("r" + ENTER + "200" + ENTER + "209" + ENTER + ENTER);
    ASSERT_EQ(shown(), 2u);
    const SurfacePicture crowded = surf_shown()[1];
    const int red = count_color(crowded, 12, 0, 0, 639, title_rows);
    EXPECT_GT(red, 0);
    // The green title moved left by half the warning's width; the warning stands right of it.
    int green_left = 640, red_left = 640, green_right = -1, red_right = -1;
    for (int y = 0; y <= title_rows; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = crowded.at(x, y);
            if (c == 2)
                green_left = std::min(green_left, x), green_right = std::max(green_right, x);
            if (c == 12) red_left = std::min(red_left, x), red_right = std::max(red_right, x);
        }
    EXPECT_LT(green_right, red_left);
    EXPECT_LT(std::abs((green_left + red_right) - 639), 16);  // centred together
}

// The fewest pixels between a number drawn in a sector's cell and the cell's border on the same
// pixel row; negative when the border crosses the number.
int number_margin(const MapMetrics& m, uint16_t number) {
    SectorRecord explored{};
    explored.flags = SF_EXPLORED;
    const int x = 320, y = 240;
    surf_clear();
    draw_sector(m, number, x, y, SectorRecord{}, 0);  // nothing known: the number alone
    const SurfacePicture text = surf_picture();
    surf_clear();
    draw_sector(m, number, x, y, explored, 0);
    const SurfacePicture both = surf_picture();
    int margin = 1000;
    for (int row = 0; row < text.height; ++row) {
        int left = text.width, right = -1;
        for (int col = 0; col < text.width; ++col)
            if (text.at(col, row) != 0) left = std::min(left, col), right = std::max(right, col);
        if (right < 0) continue;
        for (int col = 0; col < both.width; ++col) {
            if (both.at(col, row) == 0 || text.at(col, row) != 0) continue;
            margin = std::min(margin, col < left    ? left - col - 1
                                      : col > right ? col - right - 1
                                                    : -1);
        }
    }
    return margin;
}

// The cells of a universe hold its highest sector number with room to spare: four digits up to
// 9,999 sectors, on the grid of 1,000; five beyond, on fewer, wider cells.
TEST_F(DisplaysTest, CellsHoldTheHighestSectorNumberOfTheUniverse) {
    const MapMetrics classic = started_metrics(CLASSIC_SECTORS);
    struct Case {
        uint16_t sectors;
        uint16_t number;
        bool classic_grid;
    };
    const Case cases[] = {
        {CLASSIC_SECTORS, 1000, true},
        {MOST_FOUR_DIGIT_SECTORS, 9999, true},
        {MOST_FOUR_DIGIT_SECTORS + 1, 10000, false},
        {MOST_SECTORS, 30000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors);
        const std::optional<MapMetrics> m = enter_graphics(c.sectors);
        ASSERT_TRUE(m);
        EXPECT_GE(number_margin(*m, c.number), 2);
        EXPECT_EQ(m->columns == classic.columns && m->radius_x == classic.radius_x, c.classic_grid);
        if (!c.classic_grid) {
            EXPECT_LT(m->columns, classic.columns);
        }
        leave_graphics();
    }
    // Five digits in a cell of four touch its border.
    ASSERT_TRUE(enter_graphics(CLASSIC_SECTORS));
    EXPECT_LT(number_margin(classic, 30000), 2);
    leave_graphics();
}

TEST_F(DisplaysTest, GraphicsStartsWithAGridOfTheMeasuredTextAndLeavesOnAStyleError) {
    const std::optional<MapMetrics> started = enter_graphics(CLASSIC_SECTORS);
    ASSERT_TRUE(started);
    EXPECT_TRUE(surf_is_open());
    const MapMetrics& m = *started;
    EXPECT_EQ(m.max_x, 639);
    EXPECT_EQ(m.max_y, 479);
    for (int count : {int(m.columns), int(m.rows)}) {
        EXPECT_EQ(count % 2, 1);
        EXPECT_GE(count, 3);
        EXPECT_LE(count, 13);
    }
    // Every ellipse fits the surface, the outer rows clear of the title and the footer.
    EXPECT_GE(column_x(m, 1) - m.radius_x, 0);
    EXPECT_LE(column_x(m, m.columns) + m.radius_x, 639);
    EXPECT_GT(row_y(m, 1) - m.radius_y, m.title_height);
    EXPECT_LT(row_y(m, m.rows) + m.radius_y, 479 - m.title_height);

    script::reset();
    EXPECT_EQ(select_text_style(3), 1);
    EXPECT_FALSE(surf_is_open());
    EXPECT_EQ(script::transcript(), "\nError setting graphics font: no such text style\r\n");
}

TEST_F(DisplaysTest, PictureCannotBeShownLeavesTheReasonOnTheTextScreen) {
    surf_set_presenter(SurfacePresenter::Window);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = driver != nullptr ? driver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const std::string screen = run("?" + ENTER + ENTER);
    if (driver != nullptr) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(screen.find("\nError initializing graphics: "), std::string::npos) << screen;
    EXPECT_NE(screen.find(PAUSED), std::string::npos) << screen;
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(surf_is_open());
}

// Without a terminal or a window to show it and with MAP.PNG that cannot be written (a folder
// of that name), each command ends as when the graphics cannot start: the reason, then the
// menu's pause, without the picture's footer or the key that would save a copy.
TEST_F(DisplaysTest, AMapThatCannotBeWrittenEndsTheCommandAtTheMenusPause) {
    build_neighbourhood();
    TempDir dir;
    std::filesystem::create_directory(dir.file("MAP.PNG"));
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    surf_set_presenter(SurfacePresenter::File);
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"around a sector", "s" + ENTER + "100" + ENTER + ENTER},
        {"along a route", "r" + ENTER + "200" + ENTER + "205" + ENTER + ENTER},
        {"the symbols", "?" + ENTER + ENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string screen = run(c.keys);
        const size_t reason = screen.find("The picture could not be written:\n  ");
        EXPECT_NE(reason, std::string::npos) << screen;
        EXPECT_NE(screen.find(PAUSED, reason), std::string::npos) << screen;
        EXPECT_EQ(screen.find("PRESS ENTER TO END"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("P saves"), std::string::npos) << screen;
        EXPECT_FALSE(surf_is_open());
    }
    std::filesystem::current_path(old);
}

TEST_F(DisplaysTest, BreakAtAPictureEndsTheRunWithGraphicsLeft) {
    script::reset();
    script::keys("?" + ENTER);
    script::signal_break(SIGINT);
    EXPECT_THROW(run_menu(active_session(), "Graphic Displays Menu:", GRAPHIC_MENU),
                 RunInterrupted);
    EXPECT_FALSE(surf_is_open());
}

}  // namespace
