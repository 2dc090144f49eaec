// The drawing half of the surface: a Cairo picture of 640 x 480 pixels drawn without smoothing,
// and text through FreeType from the built-in fonts with unsmoothed glyphs, so that the picture
// holds the 16 palette colours only and every run draws the same pixels.
#include "platform/surface.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <freetype/freetype.h>
#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/files.h"
#include "platform/surface_fonts.h"
#include "platform/surface_internal.h"

namespace {

// One text style: its font and its size in pixels across and up.
struct StyleFont {
    BuiltInFont font;
    double across;
    double up;
};

// 0 the numbers, 1 titles and footers (like the screen's fixed-width characters), 2 the
// legend, half as tall again as it is wide.
constexpr StyleFont STYLE_FONTS[3] = {
    {BuiltInFont::SansBold, 10, 10},
    {BuiltInFont::MonoBold, 12, 12},
    {BuiltInFont::Sans, 9, 13.5},
};

// A square end adds half the line width, half a pixel, to both ends of a dash, so a dash of 1
// paints 1 + 1 = 2 pixels and the gap of 3 shrinks to 3 - 1 = 2. The lengths hold only for a line
// one pixel wide with square caps.
constexpr double DOTTED[] = {1, 3};  // with square ends: 2 pixels on, 2 off
// By the same sum 5 + 1 = 6 pixels are painted and 5 - 1 = 4 left free.
constexpr double DASHED[] = {5, 5};  // 6 pixels on, 4 off

FT_Library Library = nullptr;
cairo_font_face_t* Faces[3] = {};     // by BuiltInFont; kept for the whole run
cairo_scaled_font_t* Scaled[3] = {};  // by text style; kept for the whole run
// The first call of load_fonts decides both flags for the whole run; surf_reset leaves them alone.
bool FontsTried = false;
bool FontsLoaded = false;

// Both are set or both are null between calls. Cr is what tells an open surface from a closed one.
cairo_surface_t* Picture = nullptr;
cairo_t* Cr = nullptr;

// Holds the newest error only: a later one replaces it, and surf_result or surf_reset clears it.
int LastError = SURF_OK;
// The text of each error with the reason last given for it, kept until that error comes again.
std::map<int, std::string> Texts;

// The drawing state lives here and not in Cairo's context, so the setters work on a closed surface
// too. surf_open puts the defaults back, so whatever is set before it is lost.
int Background = 0;
int Color = 15;
FillStyle Fill = FillStyle::Empty;
int FillColor = 15;
LineStyle Line = LineStyle::Solid;
int Style = TEXT_STYLE_NUMBER;
TextAcross Across = TextAcross::Left;
TextUpDown UpDown = TextUpDown::Top;

// Returns string literals, so these pointers stay valid for the whole run, unlike the texts with a
// reason.
const char* plain_error_text(int result) {
    switch (result) {
    case SURF_OK: return "no error";
    case SURF_NOT_OPEN: return "the picture is not open";
    case SURF_NO_PICTURE: return "the picture cannot be made";
    case SURF_NO_FONT: return "the fonts cannot be loaded";
    case SURF_BAD_STYLE: return "no such text style";
    case SURF_CANNOT_SHOW: return "the picture cannot be shown";
    case SURF_FILE_FAILED: return "the PNG file cannot be written";
    case SURF_BAD_ARGUMENT: return "a value out of range";
    }
    return "unknown error";
}

// Cairo calls this when it drops a font face, because Cairo does not free a FreeType face that was
// handed to it.
void release_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }
// Cairo tells user data apart by the address of the key; its content is not used.
const cairo_user_data_key_t FaceKey{};

// The built-in fonts as Cairo faces and the three styles as scaled fonts; false with the
// reason kept when one cannot be made.
bool load_fonts() {
    if (FontsTried) return FontsLoaded;
    // Set before the work starts, so that a failed attempt is not repeated by each measuring call.
    FontsTried = true;
    if (FT_Init_FreeType(&Library) != 0) {
        surface_fail(SURF_NO_FONT, "the font library cannot start");
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The index counts through BuiltInFont in its declared order, so Faces[i] is later found
        // again by int(sf.font). Reordering the enum is harmless here, but adding a font means
        // enlarging Faces and this loop.
        FontFile file = font_file(BuiltInFont(i));
        FT_Face face = nullptr;
        // FreeType reads a memory face from the given bytes without copying them, so they must
        // outlive the face; the built-in files are part of the program and do.
        if (file.data == nullptr ||
            FT_New_Memory_Face(Library, file.data, FT_Long(file.size), 0, &face) != 0) {
            surface_fail(SURF_NO_FONT, "a built-in font cannot be read");
            return false;
        }
        Faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
        // Ties the FreeType face to the Cairo face, so that it is released only once Cairo has
        // finished with it.
        if (cairo_font_face_set_user_data(Faces[i], &FaceKey, face, release_face) !=
            CAIRO_STATUS_SUCCESS) {
            FT_Done_Face(face);
            surface_fail(SURF_NO_FONT, "a built-in font cannot be used");
            return false;
        }
    }
    cairo_font_options_t* options = cairo_font_options_create();
    // Smoothed glyph edges would bring in mixed colours, which picture_of could only report as
    // 255.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    // Rounds the font's measures to whole pixels, so that glyphs advance by whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    for (int style = 0; style < 3; ++style) {
        const StyleFont& sf = STYLE_FONTS[style];
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, sf.across, sf.up);
        // The identity matrix makes one unit one pixel. It has to agree with the matrix of Cr,
        // which is never changed, since Cairo expects a scaled font to be used under the matrix it
        // was made for.
        Scaled[style] = cairo_scaled_font_create(Faces[int(sf.font)], &size, &identity, options);
        if (cairo_scaled_font_status(Scaled[style]) != CAIRO_STATUS_SUCCESS) {
            cairo_font_options_destroy(options);
            surface_fail(SURF_NO_FONT, "a built-in font cannot be scaled");
            return false;
        }
    }
    cairo_font_options_destroy(options);
    FontsLoaded = true;
    return true;
}

// Guards the index into SURFACE_PALETTE: use_color and pixel_value do not check it themselves.
bool valid_color(int color) { return color >= 0 && color < SURFACE_COLOR_COUNT; }

// The common guard of the operations that need the picture; it has already kept SURF_NOT_OPEN when
// it returns false, so callers just leave.
bool ready() {
    if (Cr != nullptr) return true;
    surface_fail(SURF_NOT_OPEN, "");
    return false;
}

void use_color(int color) {
    const SurfaceRgb& rgb = SURFACE_PALETTE[color];
    cairo_set_source_rgb(Cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
}

// Text as Cairo accepts it: valid UTF-8 of printable characters; anything else becomes "?",
// so that no text can put the picture into Cairo's error state.
std::string printable(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        // The leading bits of the first byte give the length of the character; 0 marks a byte that
        // cannot start one, such as a stray 0x80.
        int length = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        bool ok = length > 0;
        // The closing zero byte fails this test too, so a character cut off at the end of the text
        // stops the loop before anything behind the end is read.
        for (int i = 1; ok && i < length; ++i) ok = (p[i] & 0xC0) == 0x80;
        if (ok && length == 2) ok = c >= 0xC2;  // no overlong forms
        if (ok && length == 1 && (c < 0x20 || c == 0x7F)) ok = false;
        if (!ok) {
            out += '?';
            // Only one byte is skipped, so the bytes after a bad one are judged afresh: 0xE9
            // followed by "t" gives "?t" and the "t" is not lost.
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), size_t(length));
        p += length;
    }
    return out;
}

// The 16 colours as Cairo stores them in a pixel.
uint32_t pixel_value(int color) {
    const SurfaceRgb& rgb = SURFACE_PALETTE[color];
    // Colour 6 (AA, 55, 00) becomes 0xFFAA5500. The top byte means opaque in a format with alpha
    // and is ignored in RGB24.
    return 0xFF000000u | uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | uint32_t(rgb.b);
}

// Palette indexes of a Cairo image; 255 for other colours and for see-through pixels.
SurfacePicture picture_of(cairo_surface_t* image) {
    // Cairo may still hold drawing back; the pixels may be read directly only after a flush.
    cairo_surface_flush(image);
    SurfacePicture picture;
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    // In RGB24 the top byte is unused and may hold anything, so it is tested only for ARGB32.
    const bool has_alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Every pixel starts as 255, so the loop below writes only where it finds a palette colour.
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height), 255);
    if (data == nullptr) return picture;
    uint32_t values[SURFACE_COLOR_COUNT];
    for (int i = 0; i < SURFACE_COLOR_COUNT; ++i) values[i] = pixel_value(i) & 0xFFFFFFu;
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the stride, as Cairo may pad them beyond four bytes a pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < picture.width; ++x) {
            uint32_t value = row[x];
            if (has_alpha && (value >> 24) != 0xFF) continue;
            value &= 0xFFFFFFu;
            for (int i = 0; i < SURFACE_COLOR_COUNT; ++i) {
                if (values[i] == value) {
                    picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = uint8_t(i);
                    break;
                }
            }
        }
    }
    return picture;
}

// Cairo hands over the PNG in pieces, through this callback; closure is the string that collects
// them.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Writes a Cairo image as a PNG file: the whole file or, on failure, none.
int write_png(cairo_surface_t* image, const std::string& path) {
    std::string bytes;
    // The PNG is made in memory first, so a failure in Cairo comes before any file is touched.
    if (cairo_surface_write_to_png_stream(image, append_bytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        surface_fail(SURF_FILE_FAILED, "the picture cannot be made into a PNG file");
        return SURF_FILE_FAILED;
    }
    AtomicFile file;
    char buffer[8192];
    // The steps run in this order and the first failure skips the rest; the commit is reached only
    // after all bytes were accepted.
    if (!atomic_open(file, path, buffer, sizeof buffer) ||
        !atomic_write(file, bytes.data(), bytes.size()) || !atomic_commit(file)) {
        int error = file.error != 0 ? file.error : errno;
        surface_fail(SURF_FILE_FAILED, system_error_text(path.c_str(), error));
        return SURF_FILE_FAILED;
    }
    return SURF_OK;
}

// Serves an open, a half-made and a closed surface alike. Clearing both pointers is what makes
// surf_is_open false and a second call do nothing.
void close_picture() {
    if (Cr != nullptr) cairo_destroy(Cr);
    if (Picture != nullptr) cairo_surface_destroy(Picture);
    Cr = nullptr;
    Picture = nullptr;
}

// Draws the current path as a one-pixel line in the drawing colour.
void stroke(LineStyle style) {
    use_color(Color);
    cairo_set_line_width(Cr, 1);
    switch (style) {
    case LineStyle::Solid: cairo_set_dash(Cr, nullptr, 0, 0); break;
    case LineStyle::Dotted: cairo_set_dash(Cr, DOTTED, 2, 0); break;
    case LineStyle::Dashed: cairo_set_dash(Cr, DASHED, 2, 0); break;
    }
    cairo_stroke(Cr);
    cairo_set_dash(Cr, nullptr, 0, 0);
}

// Pixel (x, y) is the square from x to x + 1 and y to y + 1, so this fills exactly one pixel,
// whatever the line style.
void dot(int x, int y) {
    use_color(Color);
    cairo_rectangle(Cr, x, y, 1, 1);
    cairo_fill(Cr);
}

// What a new picture starts with: a black background, white lines and text in the number
// style at the top left of its point, no fill.
void default_drawing_state() {
    // The same values as the initialisers at the top of the file; change both together.
    Background = 0;
    Color = 15;
    Fill = FillStyle::Empty;
    FillColor = 15;
    Line = LineStyle::Solid;
    Style = TEXT_STYLE_NUMBER;
    Across = TextAcross::Left;
    UpDown = TextUpDown::Top;
}

}  // namespace

void surface_fail(int result, const std::string& reason) {
    LastError = result;
    Texts[result] = plain_error_text(result);
    // For example "no such text style" stays as it is, while a missing terminal ability gives "the
    // picture cannot be shown: this terminal does not show sixel pictures".
    if (!reason.empty()) Texts[result] += ": " + reason;
}

// The presenter starts last, when the picture is complete, so a failure there has only the picture
// to drop. Each failure after the fonts goes through close_picture and leaves the surface closed.
int surf_open() {
    close_picture();
    presenter_stop();
    if (!load_fonts()) return SURF_NO_FONT;
    Picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SURFACE_WIDTH, SURFACE_HEIGHT);
    Cr = Picture != nullptr ? cairo_create(Picture) : nullptr;
    // A surface that could not be made passes its error on to the context, so this one check
    // covers both.
    if (Cr == nullptr || cairo_status(Cr) != CAIRO_STATUS_SUCCESS) {
        close_picture();
        surface_fail(SURF_NO_PICTURE, "no memory for the picture");
        return SURF_NO_PICTURE;
    }
    cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
    // The dash lengths and the end pixels of surf_line both rely on square ends.
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_MITER);
    default_drawing_state();
    // Needs Cr and the default Background, so it comes after both.
    surf_clear();
    int started = presenter_start();
    if (started != SURF_OK) {
        close_picture();
        return started;
    }
    return SURF_OK;
}

void surf_close() {
    presenter_stop();
    close_picture();
}

bool surf_is_open() { return Cr != nullptr; }

// Clears the code but not its text, so surf_error_text(surf_result()) still finds the reason.
int surf_result() {
    int result = LastError;
    LastError = SURF_OK;
    return result;
}

// The pointer may lead into Texts, where the next surface_fail with the same code rewrites it;
// other codes do not disturb it.
const char* surf_error_text(int result) {
    auto text = Texts.find(result);
    return text != Texts.end() ? text->second.c_str() : plain_error_text(result);
}

int surf_max_x() { return SURFACE_WIDTH - 1; }
int surf_max_y() { return SURFACE_HEIGHT - 1; }

void surf_set_background(int color) {
    if (!valid_color(color)) return surface_fail(SURF_BAD_ARGUMENT, "no such colour");
    Background = color;
}

void surf_clear() {
    if (!ready()) return;
    use_color(Background);
    cairo_paint(Cr);
}

void surf_set_color(int color) {
    if (!valid_color(color)) return surface_fail(SURF_BAD_ARGUMENT, "no such colour");
    Color = color;
}

int surf_get_color() { return Color; }

void surf_set_fill(FillStyle style, int color) {
    if (!valid_color(color)) return surface_fail(SURF_BAD_ARGUMENT, "no such colour");
    Fill = style;
    FillColor = color;
}

// Applies to surf_line only; surf_arc passes Solid itself.
void surf_set_line_style(LineStyle style) { Line = style; }

void surf_line(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    if (x1 == x2 && y1 == y2) return dot(x1, y1);
    // Through the pixel centres; the square ends take in both end pixels.
    cairo_move_to(Cr, x1 + 0.5, y1 + 0.5);
    // From (2, 5) to (4, 5) the path runs from 2.5 to 4.5, and the ends stretch it to 2..5: pixels
    // 2, 3 and 4.
    cairo_line_to(Cr, x2 + 0.5, y2 + 0.5);
    stroke(Line);
}

void surf_arc(int x, int y, int start, int end, int rx, int ry) {
    if (!ready()) return;
    if (rx < 0 || ry < 0) return surface_fail(SURF_BAD_ARGUMENT, "negative radius");
    // With only one radius zero the ellipse is a flat line and goes through the code below.
    if (rx == 0 && ry == 0) return dot(x, y);
    // Counted round into start..start + 360; a span of 360 or more is the whole ellipse.
    long span = long(end) - long(start);
    // The remainder keeps the minus sign, so adding 360 makes it positive: from 350 to 10 the span
    // is -340, which becomes 20.
    if (span < 0) span = span % 360 + 360;
    if (span > 360) span = 360;
    if (span == 0 && end != start) span = 360;
    // A polygon through points at most about two pixels apart, in steps of equal angle.
    const double perimeter = M_PI * (rx + ry);
    // With both radii 100 the perimeter is about 628, so a whole circle takes 315 steps and a
    // quarter 79. At least 8 keep small arcs round.
    const int steps = std::max(8, int(std::ceil(perimeter * double(span) / 360.0 / 2.0)));
    const double first = start * M_PI / 180.0;
    const double sweep = double(span) * M_PI / 180.0;
    for (int i = 0; i <= steps; ++i) {
        double a = first + sweep * i / steps;
        double px = x + 0.5 + rx * std::cos(a);
        // Subtracted because y grows downwards while angles count counter-clockwise: 90 degrees
        // lands above the centre.
        double py = y + 0.5 - ry * std::sin(a);
        if (i == 0) cairo_move_to(Cr, px, py);
        else cairo_line_to(Cr, px, py);
    }
    // Joins the last point to the first, so that a whole ellipse has no loose ends.
    if (span == 360) cairo_close_path(Cr);
    stroke(LineStyle::Solid);
}

void surf_bar(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // An empty fill still paints: it wipes the rectangle with the background colour.
    use_color(Fill == FillStyle::Solid ? FillColor : Background);
    // Both edges belong to the bar, so columns 10 to 12 are 3 wide. The change to double comes
    // before the subtraction, so far corners cannot overflow an int.
    cairo_rectangle(Cr, left, top, double(right) - left + 1, double(bottom) - top + 1);
    cairo_fill(Cr);
}

void surf_text_style(int style) {
    if (style < 0 || style > 2) return surface_fail(SURF_BAD_STYLE, "");
    // Loads the fonts on demand, so styles can be chosen and text measured before surf_open.
    if (!load_fonts()) return;
    Style = style;
}

int surf_text_width(const char* text) {
    if (!load_fonts()) return 0;
    std::string shown = printable(text);
    if (shown.empty()) return 0;
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(Scaled[Style], shown.c_str(), &extents);
    // The advance, not the inked width, so spaces at the end count as well.
    return int(std::lround(extents.x_advance));
}

// The text is ignored: the height comes from the font, so lines of one style are spaced evenly.
int surf_text_height(const char*) {
    if (!load_fonts()) return 0;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(Scaled[Style], &extents);
    return int(std::lround(extents.height));
}

void surf_text_justify(TextAcross across, TextUpDown up_down) {
    Across = across;
    UpDown = up_down;
}

void surf_text(int x, int y, const char* text) {
    if (!ready()) return;
    std::string shown = printable(text);
    if (shown.empty()) return;
    // Measures the cleaned text, the one that is drawn; cleaning it a second time changes nothing.
    const int width = surf_text_width(shown.c_str());
    const int height = surf_text_height(shown.c_str());
    int left = x, top = y;
    switch (Across) {
    case TextAcross::Left: break;
    // A width of 7 at x = 100 starts at 97 and ends at 103, three pixels to either side.
    case TextAcross::Centre: left = x - width / 2; break;
    // The + 1 makes x the last column: a width of 7 at x = 100 covers 94 to 100. Bottom works the
    // same way for rows.
    case TextAcross::Right: left = x - width + 1; break;
    }
    switch (UpDown) {
    case TextUpDown::Top: break;
    case TextUpDown::Centre: top = y - height / 2; break;
    case TextUpDown::Bottom: top = y - height + 1; break;
    }
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(Scaled[Style], &extents);
    cairo_set_scaled_font(Cr, Scaled[Style]);
    use_color(Color);
    // Cairo places text by its baseline, so the ascent is added to the top row.
    cairo_move_to(Cr, left, top + std::lround(extents.ascent));
    cairo_show_text(Cr, shown.c_str());
    // Drawing text leaves a current point behind it; this clears it for the next shape.
    cairo_new_path(Cr);
}

// Returns a copy, so later drawing does not change it.
SurfacePicture surf_picture() {
    if (Picture == nullptr) return {};
    return picture_of(Picture);
}

int surf_write_png(const std::string& path) {
    if (!ready()) return SURF_NOT_OPEN;
    return write_png(Picture, path);
}

int surf_write_picture_png(const SurfacePicture& picture, const std::string& path) {
    // The size must match exactly, because at() below does not check its index.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        surface_fail(SURF_BAD_ARGUMENT, "the picture has no pixels");
        return SURF_BAD_ARGUMENT;
    }
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        surface_fail(SURF_NO_PICTURE, "no memory for the picture");
        return SURF_NO_PICTURE;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < picture.width; ++x) {
            int index = picture.at(x, y);
            // Indexes outside the palette, 255 among them, are written as black, so reading the
            // file back gives 0 for them.
            row[x] = valid_color(index) ? pixel_value(index) : 0xFF000000u;
        }
    }
    // Tells Cairo that the pixels were changed behind its back, before it reads them for the PNG.
    cairo_surface_mark_dirty(image);
    int result = write_png(image, path);
    cairo_surface_destroy(image);
    return result;
}

int surf_read_png(const std::string& path, SurfacePicture& picture) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    cairo_status_t status = cairo_surface_status(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even on failure, and it has to be released too. The
        // caller's picture stays as it was.
        cairo_surface_destroy(image);
        surface_fail(SURF_FILE_FAILED, path + ": " + cairo_status_to_string(status));
        return SURF_FILE_FAILED;
    }
    picture = picture_of(image);
    cairo_surface_destroy(image);
    return SURF_OK;
}

// Closing comes first, while the presenter still has its window; the loaded fonts are kept for the
// next opening.
void surf_reset() {
    surf_close();
    presenter_reset();
    LastError = SURF_OK;
    Texts.clear();
    default_drawing_state();
}
