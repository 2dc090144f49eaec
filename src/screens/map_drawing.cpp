/*
 * Draws the sector map and the page that explains its symbols. draw_map goes through the placed
 * sectors, drawing each with draw_sector and its links with draw_warp; show_symbols feeds the same
 * two functions with sample records, so the legend looks like the map. Colour, fill, text style
 * and line style belong to the surface and carry over from call to call. Each function therefore
 * sets what it depends on, and draw_warp returns the line style to solid because nothing else here
 * sets it.
 */
#include "screens/map_drawing.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/console.h"
#include "platform/surface.h"
#include "ui/lines.h"

namespace {

constexpr int COLOR_TITLE = 2;       // green
constexpr int COLOR_NORMAL = 7;      // light grey
constexpr int COLOR_SHADE = 12;      // light red
constexpr int COLOR_HIGHLIGHT = 15;  // white
constexpr double ARROW_LENGTH = 10;
// The angle between a warp line and each of the two strokes of its arrow head, in radians.
constexpr double ARROW_ANGLE = 36 * std::numbers::pi / 180;

// The border of a sector symbol: solid for an explored sector, dotted when new warps are not
// checked, dashed when its warps are known from elsewhere, none when nothing is known.
void draw_border(const SectorRecord& record, int x, int y, int rx, int ry) {
    // The order of the tests matters: an explored sector is solid whatever else is known, and the
    // missing warp check comes before the known warps.
    if (record.flags & SF_EXPLORED) {
        surf_arc(x, y, 0, 360, rx, ry);
    } else if (record.flags & SF_NO_WARP_CHECK) {
        // Arcs of 5 degrees with gaps of 10 between them.
        for (int start = -12; start <= 348; start += 15) surf_arc(x, y, start, start + 5, rx, ry);
    } else if (record.warp_count != 0) {
        // Eight arcs of 25 degrees with gaps of 20. The last ends at 328, one gap before 348,
        // which is where the first began at -12.
        for (int start = -12; start <= 303; start += 45) surf_arc(x, y, start, start + 25, rx, ry);
    }
}

// A light-red box behind a text: white text on it from here on.
void shade(int left, int top, int right, int bottom) {
    surf_set_color(COLOR_HIGHLIGHT);
    surf_set_fill(FillStyle::Solid, COLOR_SHADE);
    surf_bar(left, top, right, bottom);
}

void legend_line(int x, int y, const char* text) {
    surf_text_style(TEXT_STYLE_LEGEND);
    surf_text_justify(TextAcross::Left, TextUpDown::Centre);
    surf_set_color(COLOR_NORMAL);
    surf_text(x, y, text);
}

// A legend entry: an example sector and up to three lines beside it.
void legend_entry(const MapMetrics& m, int x, int y, const SectorRecord& record, int text_height,
                  const char* first, const char* second, const char* third = nullptr) {
    draw_sector(m, 1000, x, y, record, 0);
    const int text_x = x + m.radius_x + 10;
    // The second line is level with the symbol's centre and the others lie one text height plus a
    // pixel above and below, so a two-line entry fills the upper two places.
    legend_line(text_x, y - text_height - 1, first);
    legend_line(text_x, y, second);
    if (third != nullptr) legend_line(text_x, y + text_height + 1, third);
}

// A legend entry of the warp lines: two explored sectors joined by a line, two lines below.
void legend_warp(const MapMetrics& m, int x, int y, const SectorRecord& far_end, uint16_t flags,
                 int text_height, const char* first, const char* second) {
    SectorRecord explored{};
    explored.flags = SF_EXPLORED;
    // Six radii between the centres leave four between the borders for the line; the text is
    // centred at three, under its middle.
    const int far_x = x + 6 * m.radius_x;
    draw_sector(m, 1000, x, y, explored, 0);
    draw_sector(m, 999, far_x, y, far_end, 0);
    draw_warp(m, x, y, far_x, y, flags);
    surf_text_style(TEXT_STYLE_LEGEND);
    surf_text_justify(TextAcross::Centre, TextUpDown::Bottom);
    surf_set_color(COLOR_NORMAL);
    surf_text(x + 3 * m.radius_x, y + m.radius_y + text_height + 2, first);
    surf_text(x + 3 * m.radius_x, y + m.radius_y + 2 * text_height + 3, second);
}

}  // namespace

// y is the bottom edge of the text: title_height puts a title at the top of the surface, and the
// largest y puts a footer at its foot.
void draw_title(const char* text, int y) {
    surf_text_style(TEXT_STYLE_TITLE);
    surf_text_justify(TextAcross::Centre, TextUpDown::Bottom);
    surf_set_color(COLOR_TITLE);
    surf_text(surf_max_x() / 2, y, text);
}

void draw_sector(const MapMetrics& m, uint16_t number, int x, int y, const SectorRecord& record,
                 uint16_t flags) {
    surf_set_color(flags & PLACE_HIGHLIGHT ? COLOR_HIGHLIGHT : COLOR_NORMAL);
    surf_text_style(TEXT_STYLE_NUMBER);
    surf_set_fill(FillStyle::Empty, 0);
    draw_border(record, x, y, m.radius_x, m.radius_y);
    // A dead end's border is doubled.
    if (record.dead_end_depth != 0) draw_border(record, x, y, m.radius_x + 3, m.radius_y + 3);

    surf_text_justify(TextAcross::Centre, TextUpDown::Centre);
    if (record.flags & SF_AVOID) {
        // The box reaches one pixel past the number on both sides: for a number 20 wide at x 100
        // it runs from 89 to 111. It has to be drawn before the number, which it would otherwise
        // cover.
        const int left = x - m.number_width / 2 - 1;
        const int top = y - 1 - m.number_height / 2;
        shade(left, top, left + m.number_width + 2, top + m.number_height + 1);
    }
    surf_text(x, y - 1, std::to_string(number).c_str());

    // The colour may be white here, from the highlight or the shade, and the label above the
    // number is to stay grey.
    surf_set_color(COLOR_NORMAL);
    std::string label;
    if (record.mines != 0) label += 'M';
    if (record.fighters != 0) {
        label += 'F';
        // A zero mode is left out, as it would end the string early. Mines with fighters in mode D
        // give "MFD".
        if (record.fighter_mode != 0) label += record.fighter_mode;
    }
    if (!label.empty()) surf_text(x, y - 1 - m.number_height - 1, label.c_str());

    if (date_is_set(record.busted_date)) {
        // The box is made wide enough for three letters, measured in the number style still in
        // force. Its white colour lasts for the port type drawn next; without a bust that text is
        // grey.
        const int w = surf_text_width("SSS");
        const int left = x - w / 2 - 1;
        const int top = y + m.number_height - m.number_height / 2;
        shade(left, top, left + w + 2, top + m.number_height + 1);
    }
    if (record.flags & SF_PORT)
        surf_text(x, y + m.number_height, port_type_text(record.port_class));
    surf_set_color(COLOR_NORMAL);
}

void draw_warp(const MapMetrics& m, int x1, int y1, int x2, int y2, uint16_t flags) {
    // Two ends on the same point give no direction to draw in.
    if (x1 == x2 && y1 == y2) return;
    const double theta = std::atan2(double(y2 - y1), double(x2 - x1));
    const double c = std::cos(theta), s = std::sin(theta);
    // The line runs from border to border (outside the double border of a dead end).
    const int start_gap = flags & WARP_DEAD_START ? 4 : 1;
    const int end_gap = flags & WARP_DEAD_END ? 4 : 1;
    // Each end moves from the sector's centre to just outside its border. With radius_x 20 and a
    // line to the right, it starts at x1 + 21, or at x1 + 24 for a dead end, whose second border
    // is at 23.
    const int sx = x1 + int((m.radius_x + start_gap) * c);
    const int sy = y1 + int((m.radius_y + start_gap) * s);
    const int ex = x2 - int((m.radius_x + end_gap) * c);
    const int ey = y2 - int((m.radius_y + end_gap) * s);

    surf_set_color(flags & PLACE_HIGHLIGHT ? COLOR_HIGHLIGHT : COLOR_NORMAL);
    // Unknown is tested first, so such a warp is dotted even if an arrow flag is set too.
    if (flags & WARP_UNKNOWN) surf_set_line_style(LineStyle::Dotted);
    else if (flags & (WARP_ARROW_START | WARP_ARROW_END)) surf_set_line_style(LineStyle::Dashed);
    else surf_set_line_style(LineStyle::Solid);
    surf_line(sx, sy, ex, ey);
    // The arrow strokes, and the borders drawn afterwards, need the solid style.
    surf_set_line_style(LineStyle::Solid);

    // The offsets of the two strokes, turned to either side of the line. For a line to the right
    // they come to (8, -5) and (8, 5) once cut to whole pixels.
    const double left_x = ARROW_LENGTH * std::cos(theta - ARROW_ANGLE);
    const double left_y = ARROW_LENGTH * std::sin(theta - ARROW_ANGLE);
    const double right_x = ARROW_LENGTH * std::cos(theta + ARROW_ANGLE);
    const double right_y = ARROW_LENGTH * std::sin(theta + ARROW_ANGLE);
    // At the start the offsets are added and at the end subtracted, so either way the tip touches
    // the border and the strokes open along the line.
    if (flags & WARP_ARROW_START) {
        surf_line(sx, sy, sx + int(left_x), sy + int(left_y));
        surf_line(sx, sy, sx + int(right_x), sy + int(right_y));
    }
    if (flags & WARP_ARROW_END) {
        surf_line(ex - int(left_x), ey - int(left_y), ex, ey);
        surf_line(ex - int(right_x), ey - int(right_y), ex, ey);
    }
}

void draw_map(const MapLayout& layout, const Database& db) {
    const MapMetrics& m = layout.metrics;
    for (uint16_t i = 1, last = db.sector_count(); i <= last; ++i) {
        if (!is_placed(layout, i)) continue;
        const MapPlacement& from = layout.placement[i];
        const SectorRecord& record = db.sectors[i];
        const int x = column_x(m, from.column), y = row_y(m, from.row);
        draw_sector(m, i, x, y, record, from.flags);
        for (int w = 0; w < MAX_LINKS; ++w) {
            const uint16_t g = record.warps[w];
            // Links to sectors outside this layout are passed over before their numbers are used
            // as indexes.
            if (!is_placed(layout, g)) continue;
            const MapPlacement& to = layout.placement[g];
            const SectorRecord& target = db.sectors[g];
            uint16_t flags = 0;
            // A warp is highlighted only when both of its sectors are.
            if ((from.flags & PLACE_HIGHLIGHT) && (to.flags & PLACE_HIGHLIGHT))
                flags |= PLACE_HIGHLIGHT;
            // A target without recorded warps cannot show whether a way back exists, so this comes
            // before the one-way mask, whose bit w belongs to warps[w]. Both flags also make this
            // end draw the line: a one-way warp from 9 to 5 is drawn at 9, although 9 is the
            // higher number.
            if (target.warp_count == 0) flags |= WARP_UNKNOWN;
            else if (record.one_way_mask & (1u << w)) flags |= WARP_ARROW_END;
            if (record.flags & SF_DEAD_END) flags |= WARP_DEAD_START;
            if (target.flags & SF_DEAD_END) flags |= WARP_DEAD_END;
            // A two-way warp is drawn once, from its lower-numbered end.
            if (i < g || (flags & (WARP_UNKNOWN | WARP_ARROW_END)))
                draw_warp(m, x, y, column_x(m, to.column), row_y(m, to.row), flags);
        }
    }
}

int show_symbols(const MapMetrics& m) {
    surf_clear();
    draw_title("GRAPHICS SYMBOLS", m.title_height);

    // The style is set first because the measured height depends on it; "Xy" has both a capital
    // and a descender.
    surf_text_style(TEXT_STYLE_LEGEND);
    const int h = surf_text_height("Xy");
    const int max_x = surf_max_x(), max_y = surf_max_y();
    // Three symbol heights and three title heights are taken off, and the rest is split into four
    // gaps. With max_y 479, radius_y 10 and title_height 20 the gap is 90, the step 110 and the
    // rows stand at 120, 230 and 340.
    const int step_y = (max_y - 6 * m.radius_y - 3 * m.title_height + 1) / 4 + 2 * m.radius_y;
    const int step_x = (max_x + 1) / 4;
    const int first_y = m.title_height + step_y - m.radius_y;

    SectorRecord explored{};
    explored.flags = SF_EXPLORED;
    SectorRecord with_warps{};
    with_warps.warp_count = 1;
    with_warps.warps[0] = 999;
    // All zero: no flags and no warps, so draw_border draws nothing.
    const SectorRecord nothing{};

    int x = m.radius_x, y = first_y;
    legend_entry(m, x, y, explored, h, "Explored sector", "has a solid", "border line");
    legend_entry(m, x, y + step_y, with_warps, h, "Unexplored sector", "with warps has a",
                 "dashed border line");
    legend_entry(m, x, y + 2 * step_y, nothing, h, "Unexplored sector", "without warps has",
                 "no border line");

    x += step_x;
    // The later samples are copies of the explored one, so each keeps the solid border and differs
    // only in the feature its text explains.
    SectorRecord dead_end = explored;
    dead_end.dead_end_depth = 1;
    SectorRecord guarded = explored;
    guarded.mines = 1;
    guarded.fighters = 1;
    guarded.fighter_mode = 'D';
    SectorRecord port = explored;
    port.flags |= SF_PORT;
    port.port_class = 1;
    legend_entry(m, x, y, dead_end, h, "Dead ends have", "double lines", "(solid or dashed)");
    legend_entry(m, x, y + step_y, guarded, h, "'M' for mines,", "'Fx' for fighters",
                 "and their mode");
    legend_entry(m, x, y + 2 * step_y, port, h, "Lower text shows", "the port type");

    x += step_x;
    SectorRecord avoided = port;
    avoided.flags |= SF_AVOID;
    SectorRecord busted = port;
    // Any set date would do, since draw_sector only asks whether there is one.
    busted.busted_date = GameDate{1993, 1, 1};
    legend_entry(m, x, y, avoided, h, "Avoids shade", "behind the", "sector number");
    legend_entry(m, x, y + step_y, busted, h, "Busted ports", "shade behind", "the port type");

    x += step_x;
    legend_warp(m, x, y, explored, 0, h, "A two way warp", "is a solid line");
    legend_warp(m, x, y + step_y, explored, WARP_ARROW_START, h, "A one way warp is a",
                "dashed line with arrow");
    // The far sector is the empty record, as on the map, where a target without warps is what
    // makes a warp unknown.
    legend_warp(m, x, y + 2 * step_y, nothing, WARP_UNKNOWN, h, "A warp unknown to be one way",
                "or two way, is a dotted line");

    static const char FOOTER[] = "PRESS ENTER TO END SYMBOL DISPLAY";
    draw_title(FOOTER, max_y);
    // Enter is the only key handed over to end the display, and the result goes straight to the
    // caller.
    return surf_show("\r", FOOTER);
}
