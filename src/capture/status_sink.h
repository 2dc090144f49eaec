// Where the extraction's numbered status listing goes, line by line as it is produced: the
// screens put it on the screen and into the log (pausing at a full page, looking for ESC), a
// test records it. The extraction prints nothing itself and reads no key.
#pragma once
#include <string>
#include <string_view>

class StatusSink {
public:
    virtual ~StatusSink() = default;
    // The capture file was opened and the listing begins (its header is the sink's own).
    virtual void begin(const std::string& path) = 0;
    // Comes before a status message of n screen lines, so the listing can pause when the page
    // cannot hold them.
    virtual void reserve(int n) = 0;
    // A line (or the part of a line) of the listing, with its "\r\n" line end.
    virtual void text(std::string_view text) = 0;
    // Asked between two lines every few thousand pieces of the capture: true when the user
    // asked to stop, which ends the extraction as the end of the file would.
    virtual bool stop_wanted() = 0;
    // The listing is complete (the file was read to its end, or the extraction stopped).
    virtual void end() = 0;
};
