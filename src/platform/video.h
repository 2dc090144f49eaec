// The video modes a map can be drawn in, as driver and mode numbers, and the detection of the
// mode this machine offers. The maps are drawn on a 640 x 480 16-colour picture here, so the
// detected mode is always the VGA 640 x 480 one.
#pragma once
#include <cstdint>

struct VideoMode {
    int16_t driver;
    int16_t mode;
    const char* name;
};

inline constexpr int VIDEO_MODE_COUNT = 4;  // entries 0..3 can be chosen
inline constexpr VideoMode VIDEO_MODES[VIDEO_MODE_COUNT + 1] = {
    {0, 0, "Auto"},           {9, 2, "VGA  640 x 480"},        {9, 1, "VGA  640 x 350"},
    {3, 1, "EGA  640 x 350"}, {-1, -1, "UNKNOWN/UNSUPPORTED"},
};

struct AdapterMode {
    int16_t driver;  // negative when none is recognised
    int16_t mode;
};

// The driver and mode of the drawing surface this machine offers.
AdapterMode detect_adapter();
// The index of the entry (0..3) with this driver and mode, or VIDEO_MODE_COUNT for none.
int video_mode_index(int16_t driver, int16_t mode);
