// What an extraction of a capture file returns: how it ended and what it read.
#pragma once
#include <cstdint>

#include "database/outcome.h"

// How an extraction ended and what it read.
struct ExtractResult {
    // Done: the file was read to its end. Stopped: the sink asked to stop (what was read before
    // is kept). Failed: the file could not be opened (open_error says why, and nothing was
    // listed), or a read error ended it (read_failed; what was read before it is kept).
    Ended ended = Ended::Done;
    int open_error = 0;  // the errno of a file that could not be opened; 0 once it was
    bool read_failed = false;
    uint32_t lines = 0;    // the number of the line the listing ended on (the last one read)
    unsigned screens = 0;  // the game screens handed to a section handler

    bool opened() const { return ended != Ended::Failed || read_failed; }
};
