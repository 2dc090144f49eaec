#include "screens/map_graphics.h"

#include "database/database.h"
#include "platform/console.h"
#include "platform/surface.h"
#include "platform/video.h"

namespace {

// The modes a map can be drawn in: entries 1 to 3 of the video-mode table.
bool supported_mode(AdapterMode adapter) {
    const int index = video_mode_index(adapter.driver, adapter.mode);
    return index >= 1 && index < VIDEO_MODE_COUNT;
}

}  // namespace

std::optional<MapMetrics> enter_graphics(uint16_t sector_count) {
    // The text screen needs no saving: the surface lends the terminal to the picture and
    // draws the screen again when it takes it back.
    if (!supported_mode(detect_adapter())) {
        con_write("\nDetected an unsupported graphics mode.\r\n");
        return std::nullopt;
    }
    surf_result();  // forget errors of earlier pictures
    const int opened = surf_open();
    if (opened != SURF_OK) {
        con_printf("\nError initializing graphics: %s\r\n", surf_error_text(opened));
        return std::nullopt;
    }
    surf_set_background(0);
    surf_clear();

    if (select_text_style(0)) return std::nullopt;
    const char* number = cell_number_text(sector_count);
    const int number_height = surf_text_height(number);
    const int number_width = surf_text_width(number);
    if (select_text_style(1)) return std::nullopt;
    const int title_height = surf_text_height("1000");
    if (select_text_style(2)) return std::nullopt;

    const std::optional<MapMetrics> metrics =
        compute_map_metrics(surf_max_x(), surf_max_y(), number_width, number_height, title_height);
    if (!metrics) {
        leave_graphics();
        con_printf("\nThe graphics screen of %d x %d has no room for a map of 3 x 3 sectors.\r\n",
                   surf_max_x() + 1, surf_max_y() + 1);
    }
    return metrics;
}

MapMetrics legend_metrics(const MapMetrics& map) {
    const char* number = cell_number_text(CLASSIC_SECTORS);
    surf_text_style(TEXT_STYLE_NUMBER);
    const int number_width = surf_text_width(number);
    if (number_width == map.number_width) return map;
    // Cells no wider than the map's fit wherever the map's did.
    return compute_map_metrics(map.max_x, map.max_y, number_width, map.number_height,
                               map.title_height)
        .value_or(map);
}

int select_text_style(int style) {
    surf_text_style(style);
    const int result = surf_result();
    if (result == SURF_OK) return 0;
    leave_graphics();
    con_printf("\nError setting graphics font: %s\r\n", surf_error_text(result));
    return 1;
}

void leave_graphics() { surf_close(); }

void reset_graphics_state() { surf_reset(); }
