// The drawing surface of the maps: a 640 x 480 picture in the 16 colours of the text screen,
// with the operations the maps are drawn with (colours, line and fill styles, lines, elliptical
// arcs, filled bars, text in three styles with their measured sizes) and the ways the picture
// reaches the user: inside the terminal when it can show sixel pictures, otherwise in a window
// of its own when a display is open, otherwise as a PNG file whose name the text screen gives.
// Coordinates are pixels, x to the right and y downwards from 0,0 at the top left corner; both
// ends of a line and every edge of a bar are drawn. Shapes and text are drawn without
// smoothing, so every pixel of the picture is one of the 16 palette colours.
//
// The surface is opened before a picture is drawn and closed afterwards; while it is closed the
// drawing operations do nothing and the last error says so. Errors are kept until
// surf_result() reads them.
//
// A program without a terminal (the tests, the developer tools) shows its pictures to the
// capture instead: the picture is kept in memory and the keys are read from the console.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int SURFACE_WIDTH = 640;
inline constexpr int SURFACE_HEIGHT = 480;
inline constexpr int SURFACE_COLOR_COUNT = 16;

struct SurfaceRgb {
    uint8_t r, g, b;
    bool operator==(const SurfaceRgb&) const = default;
};

// The 16-colour palette by index, numbered like the text attributes (0 black, 2 green,
// 7 light grey, 12 light red, 15 white).
inline constexpr SurfaceRgb SURFACE_PALETTE[SURFACE_COLOR_COUNT] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The last error of the surface (surf_result), 0 when none.
enum SurfaceResult : int {
    SURF_OK = 0,
    SURF_NOT_OPEN = -1,      // drawing while the surface is closed
    SURF_NO_PICTURE = -2,    // the picture could not be made (memory)
    SURF_NO_FONT = -3,       // a font of the text styles could not be loaded
    SURF_BAD_STYLE = -4,     // a text style other than 0, 1 and 2
    SURF_CANNOT_SHOW = -5,   // no terminal, window or file can show the picture
    SURF_FILE_FAILED = -6,   // a PNG file could not be written or read
    SURF_BAD_ARGUMENT = -7,  // a colour outside 0..15 or another value out of range
};

// The text styles: 0 the sector numbers, 1 titles and footers, 2 the legend's lines.
inline constexpr int TEXT_STYLE_NUMBER = 0;
inline constexpr int TEXT_STYLE_TITLE = 1;
inline constexpr int TEXT_STYLE_LEGEND = 2;

enum class FillStyle : uint8_t { Empty, Solid };
enum class LineStyle : uint8_t { Solid, Dotted, Dashed };
// Where text stands relative to its point: across, its left edge, centre or right edge at x;
// up and down, its top row, middle or bottom row at y.
enum class TextAcross : uint8_t { Left, Centre, Right };
enum class TextUpDown : uint8_t { Top, Centre, Bottom };

// ---- Opening and errors ----------------------------------------------------------------------

// Makes a black picture, loads the fonts and makes sure the picture can be shown (a terminal
// that shows sixel pictures, a display for a window, or a directory for the PNG file): SURF_OK,
// or the error (also kept for surf_result). Colour 15, solid lines, empty fill, style 0, text
// left and top, background 0. Opening an open surface starts it afresh.
int surf_open();
// Closes the surface and the window, if one was opened; safe when closed.
void surf_close();
bool surf_is_open();
// The last error since the previous call, which clears it.
int surf_result();
// The text of an error, with the reason last given for it where one is known (e.g. "the picture
// cannot be shown: ... the directory /x cannot be written: Permission denied"). The text stays
// valid until the same error comes again.
const char* surf_error_text(int result);

// ---- Drawing ---------------------------------------------------------------------------------

int surf_max_x();  // the last pixel column, 639
int surf_max_y();  // the last pixel row, 479
void surf_set_background(int color);
void surf_clear();  // the whole picture in the background colour
void surf_set_color(int color);
int surf_get_color();
void surf_set_fill(FillStyle style, int color);
void surf_set_line_style(LineStyle style);  // lines one pixel thick
// A straight line in the drawing colour and line style.
void surf_line(int x1, int y1, int x2, int y2);
// The part of the ellipse around (x, y) with radii rx, ry from angle start to angle end, in
// degrees counted counter-clockwise from 3 o'clock (90 is straight up); always a solid line in
// the drawing colour. Negative angles and angles past 360 count round; from 0 to 360 is the
// whole ellipse.
void surf_arc(int x, int y, int start, int end, int rx, int ry);
// The rectangle from corner (x1, y1) to corner (x2, y2) filled in the fill style, no border.
void surf_bar(int x1, int y1, int x2, int y2);

// ---- Text ------------------------------------------------------------------------------------

// Selects a text style for measuring and drawing; SURF_BAD_STYLE leaves the style as it was.
void surf_text_style(int style);
int surf_text_width(const char* text);   // pixels across in the current style
int surf_text_height(const char* text);  // pixels of a line of the current style, any text
void surf_text_justify(TextAcross across, TextUpDown up_down);
// Draws text in the drawing colour at (x, y) as the justification says.
void surf_text(int x, int y, const char* text);

// ---- Pictures --------------------------------------------------------------------------------

// A picture as palette indexes, row by row; 255 marks a pixel that is none of the 16 colours.
struct SurfacePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool operator==(const SurfacePicture&) const = default;
};

// The picture drawn so far (empty when the surface is closed).
SurfacePicture surf_picture();
// Writes the picture drawn so far as a PNG file in place of path (a complete file or none):
// SURF_OK or SURF_FILE_FAILED, whose text gives the reason.
int surf_write_png(const std::string& path);
// The same for a picture of palette indexes.
int surf_write_picture_png(const SurfacePicture& picture, const std::string& path);
// Reads a PNG file as palette indexes: SURF_OK or SURF_FILE_FAILED.
int surf_read_png(const std::string& path, SurfacePicture& picture);

// ---- Showing ---------------------------------------------------------------------------------

// Shows the picture drawn so far and waits for one of the keys of `keys` ("\r" is Enter),
// compared without regard to case; prompt is the line the terminal shows beside the picture
// (e.g. the picture's footer). Returns the key upper-cased as its console code (Enter 13), or
// KEY_CODE_BREAK when the run is to end. "P", unless it is one of the keys, saves the picture as
// a new PNG file in the current directory and says where. When the picture cannot be shown at
// all (nothing but the file could show it, and the file cannot be written), the reason is on
// the text screen and SURF_CANNOT_SHOW is returned at once, without a key read.
int surf_show(const char* keys, const char* prompt);

// How surf_show shows a picture.
enum class SurfacePresenter : uint8_t {
    Auto,      // the terminal, a window or a PNG file, whichever can (the program's choice)
    Terminal,  // sixel picture inside the terminal
    Window,    // a window of its own
    File,      // a PNG file, named on the text screen
    Capture,   // kept in memory (surf_shown), keys from the console: the tests' choice
};

// The presenter surf_show uses; Auto finds out when the surface opens. Tests set it.
void surf_set_presenter(SurfacePresenter presenter);
// The presenter chosen by the last surf_open (Auto before any).
SurfacePresenter surf_presenter();
// The pictures shown to the capture since the last reset, in order.
const std::vector<SurfacePicture>& surf_shown();
// The PNG files the user saved with "P" and the file presenter's file, newest last.
const std::vector<std::string>& surf_saved_files();
// Back to the start of a run: surface closed, presenter Auto, nothing shown or saved, the
// terminal's answer forgotten.
void surf_reset();
