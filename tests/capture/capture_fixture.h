// A scratch setting for extraction tests: a fresh main Database, a tall screen (no pauses
// unless a test wants them), the log beside a scratch database path, and helpers to extract
// a capture text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "capture/extract.h"
#include "database/dbfile.h"
#include "ui/report.h"
#include "app/startup.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"

class CaptureTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        script::reset();
        reset_report_state();
        release_database();
        MainDatabase = allocate_database();
        DatabaseModified = false;
        ScreenRows = UINT16_MAX;  // no pauses unless a test wants them
        DatabasePath = dir.file("GAME.DAT");
        LogPath = dir.file("GAME.LOG");
    }
    void TearDown() override {
        release_database();
        ScreenRows = 25;
    }
    // Extracts text as a capture file and returns the listing as the screen got it, without
    // its header lines and with "\r" removed.
    std::string extract(const std::string& text, const char* name = "CAPTURE.TXT") {
        write_file_text(dir.file(name), text);
        script::reset();
        extract_file(dir.file(name));
        std::string listing = script::transcript_plain();
        const std::string header =
            "\nLine #  Status message\n------  ----------------------------------------------------\n";
        size_t at = listing.find(header);
        return at == std::string::npos ? listing : listing.substr(at + header.size());
    }
    SectorRecord& sector(uint16_t i) { return MainDatabase->sectors[i]; }
};
