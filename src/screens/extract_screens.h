// The screens of the extraction: the (E)xtract dialogue of the Modify Database menu, and the
// status listing on the screen and into the log (NAME.LOG), paused at every full page
// ("Paused.  Press 'Enter' to continue.", C running on without pauses) and stopped by ESC.
#pragma once
#include <cstdint>
#include <string>

#include "capture/extract_result.h"
#include "capture/source.h"
#include "capture/status_sink.h"
#include "database/outcome.h"
#include "screens/listing_pager.h"

class Session;

// The listing on the screen and into the log. One for each extraction: C at a pause lets the
// rest of that extraction run on without pausing.
class ScreenStatus final : public StatusSink {
public:
    void begin(const std::string& path) override;
    void reserve(int n) override;
    void text(std::string_view text) override;
    bool stop_wanted() override;
    void end() override;

private:
    ListingPager pages_;  // C at a pause: no more pauses in this extraction
    std::string line_;    // the line being written
};

// Extracts the named capture file into the main Database of the run, the listing on the screen
// and into the log; a file that cannot be opened is said on the screen (no log is opened).
ExtractResult extract_capture(Session& session, const std::string& path,
                              PieceFilter* filter = nullptr);
// The same with the listing going to the sink given (the batch run's, which never pauses).
ExtractResult extract_capture(Session& session, const std::string& path, StatusSink& listing,
                              PieceFilter* filter = nullptr);
// The menu command: asks for the capture file and extracts it; always 1 (the menu pauses).
AfterCommand extract_command(Session& session);
