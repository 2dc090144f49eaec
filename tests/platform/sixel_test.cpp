// Pictures inside the terminal: the sixel form of a picture, read back by a small decoder, and
// the terminal's answer to the device attributes request.
#include "platform/sixel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace {

// Decodes the sixel form written by sixel_encode: raster size, colour selection (with and
// without a definition), "!n" repeats, "$" back to the band's start and "-" to the next band.
SurfacePicture decode(const std::string& sixel, std::vector<std::string>& colors) {
    SurfacePicture picture;
    size_t i = sixel.find('q');
    EXPECT_EQ(sixel.compare(0, 2, "\033P"), 0);
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\033\\");
    auto number = [&] {
        int value = 0;
        while (i < sixel.size() && std::isdigit(static_cast<unsigned char>(sixel[i])))
            value = value * 10 + (sixel[i++] - '0');
        return value;
    };
    ++i;
    int x = 0, top = 0, color = 0;
    while (i < sixel.size() - 2) {
        char ch = sixel[i];
        if (ch == '"') {
            ++i;
            number(), ++i, number(), ++i;
            picture.width = number();
            ++i;
            picture.height = number();
            picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 255);
        } else if (ch == '#') {
            ++i;
            color = number();
            if (sixel[i] == ';') {
                size_t end = sixel.find_first_not_of("0123456789;", i);
                colors.push_back(sixel.substr(i + 1, end - i - 1));
                i = end;
            }
        } else if (ch == '$') {
            x = 0, ++i;
        } else if (ch == '-') {
            x = 0, top += 6, ++i;
        } else {
            int repeat = 1;
            if (ch == '!') {
                ++i;
                repeat = number();
                ch = sixel[i];
            }
            ++i;
            int bits = ch - '?';
            EXPECT_TRUE(bits >= 0 && bits < 64) << "at " << i;
            for (int r = 0; r < repeat; ++r, ++x)
                for (int k = 0; k < 6; ++k)
                    if (bits & (1 << k) && x < picture.width && top + k < picture.height)
                        picture.pixels[size_t(top + k) * size_t(picture.width) + size_t(x)] =
                            uint8_t(color);
        }
    }
    return picture;
}

TEST(Sixel, APictureDecodesBackToItsPixelsAndPalette) {
    SurfacePicture picture{23, 8, {}};
    picture.pixels.assign(23 * 8, 0);
    for (int x = 0; x < 23; ++x) picture.pixels[size_t(x)] = 15;           // a white top row
    for (int y = 0; y < 8; ++y) picture.pixels[size_t(y) * 23 + 11] = 12;  // a red column
    picture.pixels[size_t(7) * 23 + 22] = 2;   // a green corner, in the second band
    picture.pixels[size_t(3) * 23 + 4] = 255;  // no palette colour: drawn black
    std::vector<std::string> colors;
    SurfacePicture back = decode(sixel_encode(picture), colors);
    picture.pixels[size_t(3) * 23 + 4] = 0;
    EXPECT_TRUE(back == picture);
    ASSERT_EQ(colors.size(), 16u);
    EXPECT_EQ(colors[0], "2;0;0;0");
    EXPECT_EQ(colors[7], "2;67;67;67");
    EXPECT_EQ(colors[12], "2;100;33;33");
    EXPECT_NE(sixel_encode(picture).find("!11"), std::string::npos) << "long runs are repeats";
}

TEST(Sixel, TheDeviceAttributesSayWhetherTheTerminalShowsSixels) {
    struct Case {
        const char* answer;
        bool sixel;
    };
    const Case cases[] = {
        {"\033[?62;4;6;22c", true},  // a VT220-class terminal with sixels
        {"\033[?63;1;2;4;6;9;15;22c", true},
        {"\033[?1;2;4c", true},
        {"\033[?1;2c", false},  // a VT100 with advanced video, no sixels
        {"\033[?64;1;2;6;9;15;18;21;22c", false},
        {"\033[?4;6c", false},  // 4 as the terminal's class is not the attribute
        {"\033[?62;44c", false},
        {"\033[?62;4", false},  // cut off
        {"junk\033[?65;1;4cmore", true},
        {"", false},
        {"\033[>1;4c", false},  // a secondary answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.answer)));
        EXPECT_EQ(da1_has_sixel(c.answer), c.sixel);
    }
}

TEST(Sixel, APictureFitsATerminalWithALineToSpareOrOfUnknownSize) {
    struct Case {
        const char* what;
        int x_pixels, y_pixels, rows;
        bool fits;
    };
    const Case cases[] = {
        {"110 x 48 cells of 7 x 13", 770, 624, 48, true},
        {"exactly the picture and one row", 640, 496, 31, true},
        {"one pixel too short", 640, 495, 31, false},
        {"80 x 24 cells of 6 x 13", 480, 312, 24, false},
        {"too narrow", 639, 900, 50, false},
        {"size not told", 0, 0, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sixel_fits(c.x_pixels, c.y_pixels, c.rows, 640, 480), c.fits);
    }
}

TEST(Sixel, TheQuestionIsAskedAndTheAnswerWaitedForAtMostTheTimeout) {
    int to_terminal[2], from_terminal[2];
    ASSERT_EQ(pipe(to_terminal), 0);
    ASSERT_EQ(pipe(from_terminal), 0);
    std::string answer;

    // Typed keys before the answer are part of what is read; the answer ends the wait.
    ASSERT_EQ(write(from_terminal[1], "x\033[?62;4c", 10), 10);
    EXPECT_TRUE(da1_ask(from_terminal[0], to_terminal[1], 1000, answer));
    EXPECT_TRUE(da1_has_sixel(answer));
    char asked[8] = {};
    ASSERT_EQ(read(to_terminal[0], asked, sizeof asked), 3);
    EXPECT_STREQ(asked, "\033[c");

    // A terminal that says nothing.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(da1_ask(from_terminal[0], to_terminal[1], 150, answer));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(140));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));

    // A terminal that goes away.
    close(from_terminal[1]);
    EXPECT_FALSE(da1_ask(from_terminal[0], to_terminal[1], 1000, answer));
    for (int fd : {to_terminal[0], to_terminal[1], from_terminal[0]}) close(fd);
}

}  // namespace
