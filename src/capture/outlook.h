// What a look over a whole capture file tells before it is read: whether its screens are of
// today's layout (today's game servers and terminal programs), and how many sectors the
// game's status screen says its universe has. The extraction decides the layout from it for
// every screen, those before the first sign of today's layout too; the sector count is for
// sizing a universe before the capture is read into it.
//
// The layout is today's when a sign of today's layout comes before the first computer prompt
// of the old layout: a terminal control sequence (colours, cursor moves), or today's
// computer prompt "Computer command [TL=" at the start of a line. A capture whose first sign
// is the old prompt "Computer command (?=Help) ? :", or that has none, is of the old layout
// until a sign of today's comes (the reader notes it there). The sector count is read from
// the first line "Maximum players 100, sectors 5,000, ports 400, planets 150." of the
// capture, with or without the thousands comma, colour codes between its words taken out.
//
// The look reads the raw bytes in blocks and stops as soon as both are known; otherwise it
// reads to the end, at the speed of a search for two bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct CaptureOutlook {
    bool todays_layout = false;  // a sign of today's layout before the old computer prompt
    uint32_t sectors = 0;        // the status screen's sector count; 0 = not said
};

// The look over a capture, given in pieces of whole lines in the order of the file.
class OutlookScan {
public:
    // Looks over the next piece of the capture: lines, the last one ended by its "\n" (or cut
    // where a line is too long to be kept whole). at_line_start: the piece begins a line.
    void scan(std::string_view lines, bool at_line_start);
    // True once both are known: nothing later in the capture changes the outlook.
    bool settled() const { return layout_known_ && outlook_.sectors != 0; }
    const CaptureOutlook& outlook() const { return outlook_; }

private:
    void look_for_layout(const char* begin, const char* end, bool at_line_start);
    void look_for_sectors(const char* begin, const char* end);

    CaptureOutlook outlook_;
    bool layout_known_ = false;
};

// The outlook of the capture file at path; that of an empty capture when it cannot be read
// (the extraction's own open says why).
CaptureOutlook capture_outlook(const std::string& path);

// The sector count of a status screen line "Maximum players 100, sectors 5,000, ..." (or of the
// old games' "Maximum of 200 traders and 1000 sectors.") (control
// sequences and carriage returns taken out before); 0 when the line is no such line or says
// no number. A count too large for 32 bits reads as the largest 32-bit value.
uint32_t said_sector_count(std::string_view line);
