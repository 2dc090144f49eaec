#include "screens/map_screens.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "database/database.h"
#include "database/universe.h"
#include "graphics/layout.h"
#include "navigation/distance.h"
#include "navigation/route.h"
#include "platform/console.h"
#include "platform/surface.h"
#include "screens/map_drawing.h"
#include "screens/map_graphics.h"
#include "screens/route_screens.h"
#include "session/session.h"
#include "ui/prompts.h"

namespace {

constexpr const char* MAP_FOOTER = "PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS";
constexpr const char* NO_ROOM = " NO ROOM FOR ADJACENT SECTORS";
// After the title of a map whose cells are sized for five-digit sector numbers.
constexpr const char* WIDE_CELLS = " (WIDE CELLS)";
constexpr int COLOR_WARNING = 12;  // light red

// Leaves graphics however the command ends, a break of the run included.
struct GraphicsOn {
    ~GraphicsOn() { leave_graphics(); }
};

void end_at_break(int key) {
    if (key == KEY_CODE_BREAK) throw RunInterrupted{con_break_signal()};
}

// Draws the map with its title and footer and shows it until Enter; "?" shows the legend and
// then the map again. The menu command's result: 0 after Enter, 1 (the menu pauses) when the
// picture could not be shown, its reason on the text screen.
AfterCommand show_map(Session& session, const MapLayout& layout,
                      const std::function<void()>& title) {
    for (;;) {
        surf_clear();
        title();
        draw_map(layout, session.universe().image());
        draw_title(MAP_FOOTER, surf_max_y());
        const int key = surf_show("?\r", MAP_FOOTER);
        end_at_break(key);
        if (key < 0) return AfterCommand::Pause;
        if (key != '?') return AfterCommand::Menu;
        const int legend = show_symbols(legend_metrics(layout.metrics));
        end_at_break(legend);
        if (legend < 0) return AfterCommand::Pause;
    }
}

}  // namespace

AfterCommand display_around_sector_command(Session& session) {
    DistanceEngine& engine = session.distances;
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    const std::vector<DistanceEntry> nearer =
        engine.rows(session.universe(), sector, sector, false, BY_NEARER);
    const uint16_t sectors = session.universe().sector_count();
    const std::optional<MapMetrics> metrics = enter_graphics(sectors);
    if (!metrics) return AfterCommand::Pause;
    GraphicsOn graphics;

    auto layout = std::make_unique<MapLayout>();
    const int distance =
        layout_around_sector(*layout, *metrics, session.universe().image(), nearer, sector);
    char title[100];
    std::snprintf(title, sizeof title, "DISPLAY AROUND SECTOR %u AT DISTANCE OF %u%s",
                  unsigned(sector), unsigned(distance), has_wide_cells(sectors) ? WIDE_CELLS : "");
    return show_map(session, *layout, [&] { draw_title(title, metrics->title_height); });
}

AfterCommand display_along_route_command(Session& session) {
    DistanceEngine& engine = session.distances;
    const uint16_t start = ask_start_sector();
    if (start == 0) return AfterCommand::Menu;
    const uint16_t dest = ask_dest_sector();
    if (dest == 0) return AfterCommand::Menu;
    if (start == dest) {
        con_write("\nYou don't get around much, do you?\r\n");
        return AfterCommand::Pause;
    }
    const Route route = extract_route(engine.compute(session.universe(), start, 0, true), dest);
    // A route not found ends with the route report's message: a way not known pauses for it
    // (unless the report was abandoned), a route too long has paused already.
    switch (show_route_status(route, start, dest)) {
    case RouteShown::List: break;
    case RouteShown::Unknown: return AfterCommand::Pause;
    case RouteShown::Ended: return AfterCommand::Menu;
    }
    const int length = route.length;
    const uint16_t sectors = session.universe().sector_count();
    const std::optional<MapMetrics> metrics = enter_graphics(sectors);
    if (!metrics) return AfterCommand::Pause;
    GraphicsOn graphics;

    const int capacity = route_capacity(*metrics);
    if (length > capacity) {
        leave_graphics();
        con_printf("\nRoute length of %d exceeds graphic capacity length of %d.\r\n", int(length),
                   capacity);
        return AfterCommand::Pause;
    }
    auto layout = std::make_unique<MapLayout>();
    const bool room =
        layout_route(*layout, *metrics, session.universe().image(), route.sectors.data(), length);
    char title[100];
    std::snprintf(title, sizeof title, "ROUTE FROM SECTOR %u TO %u WITH LENGTH %d%s",
                  unsigned(start), unsigned(dest), int(length),
                  has_wide_cells(sectors) ? WIDE_CELLS : "");
    return show_map(session, *layout, [&] {
        const int y = metrics->title_height;
        if (room) {
            draw_title(title, y);
            return;
        }
        // The title and the warning side by side, 2 pixels apart, centred together.
        surf_text_style(TEXT_STYLE_TITLE);
        const int middle = surf_max_x() / 2;
        const int title_width = surf_text_width(title);
        const int warning_width = surf_text_width(NO_ROOM);
        surf_text_justify(TextAcross::Centre, TextUpDown::Bottom);
        surf_set_color(2);
        surf_text(middle - (warning_width / 2 + 1), y, title);
        surf_set_color(COLOR_WARNING);
        surf_text(middle + title_width / 2 + 1, y, NO_ROOM);
    });
}

AfterCommand symbols_command(Session&) {
    // The legend's sample sectors have four digits, whatever the universe.
    const std::optional<MapMetrics> metrics = enter_graphics(CLASSIC_SECTORS);
    if (!metrics) return AfterCommand::Pause;
    GraphicsOn graphics;
    const int key = show_symbols(*metrics);
    end_at_break(key);
    return key < 0 ? AfterCommand::Pause : AfterCommand::Menu;
}
