/*
 * Answers with fixed mode numbers and searches the mode table, passing over its last entry.
 */
#include "platform/video.h"

AdapterMode detect_adapter() { return AdapterMode{9, 2}; }

int video_mode_index(int16_t driver, int16_t mode) {
    for (int i = 0; i < VIDEO_MODE_COUNT; ++i)
        if (VIDEO_MODES[i].driver == driver && VIDEO_MODES[i].mode == mode) return i;
    return VIDEO_MODE_COUNT;
}
