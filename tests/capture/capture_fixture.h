// A scratch setting for extraction tests: a new run with a fresh main Database, a tall screen
// (no pauses unless a test wants them), the log beside a scratch database path, and helpers
// to extract a capture text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "capture/status_sink.h"
#include "database/dbfile.h"
#include "screens/extract_screens.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/pager.h"
#include "ui/report.h"
#include "ui/screen.h"

// A status listing kept by a test instead of the screen: its text ("\r" removed), the screen
// lines reserved for it, and a stop asked for at the given question (0: never).
class RecordingStatus final : public StatusSink {
public:
    std::string listing;
    int reserved = 0;
    unsigned questions = 0;
    unsigned stop_at = 0;
    bool began = false;
    bool ended = false;

    void begin(const std::string&) override { began = true; }
    void reserve(int n) override { reserved += n; }
    void text(std::string_view text) override {
        for (char c : text)
            if (c != '\r') listing += c;
    }
    bool stop_wanted() override { return ++questions == stop_at; }
    void end() override { ended = true; }
};

class CaptureTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { fresh(); }
    void TearDown() override { fresh_run(); }
    // Starts over from a new run, for a test that goes through several cases.
    void fresh() {
        fresh_run_with_database();
        screen().rows = UINT16_MAX;  // no pauses unless a test wants them
        active_session().paths.database = dir.file("GAME.DAT");
        active_session().paths.log = dir.file("GAME.LOG");
    }
    // Extracts text as a capture file and returns the listing as the screen got it, without
    // its header lines and with "\r" removed. keys answer the pauses of a test that set a
    // short page.
    std::string extract(const std::string& text, const std::string& keys = "") {
        write_file_text(dir.file("CAPTURE.TXT"), text);
        script::reset();
        script::keys(keys);
        extract_capture(active_session(), dir.file("CAPTURE.TXT"));
        std::string listing = script::transcript_plain();
        const std::string header =
            "\nLine #  Status message\n------  ----------------------------------------------------\n";
        size_t at = listing.find(header);
        return at == std::string::npos ? listing : listing.substr(at + header.size());
    }
    // The listing without its last line when that is the END OF FILE line.
    static std::string without_end_of_file(const std::string& listing) {
        size_t last = listing.rfind('\n', listing.size() - 2);
        last = last == std::string::npos ? 0 : last + 1;
        if (listing.find("  END OF FILE\n", last) == std::string::npos) return listing;
        return listing.substr(0, last);
    }
    SectorRecord& sector(uint16_t i) { return active_session().image().sectors[i]; }
};
