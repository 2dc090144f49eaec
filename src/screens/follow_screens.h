// The live capture in the menus: key L of the Modify Database menu starts following a capture
// file (asking its name as (E)xtract does) and, pressed again, stops. While a capture is
// followed, what the terminal program appends to it is read whenever a menu waits for its
// selection (never in the middle of a command or a report), its status lines go into the log
// only, and every menu shows one line of what came in ("Following CAPTURE.TXT: 3 screens, 412
// lines read."). The database counts as modified and is saved as always; each save of it
// writes the side file NAME.FLW, so that the next follow of the same file goes on from there.
#pragma once
#include <string>

#include "capture/follow.h"
#include "capture/status_sink.h"
#include "database/outcome.h"

class Session;

// The menu command of key L: starts following a capture, or stops the one followed; always
// Pause.
AfterCommand follow_command(Session& session);
// The side file of the main Database: NAME.FLW beside NAME.DAT.
std::string follow_point_path(const Session& session);
// After the main Database was saved: the side file gets where the follow stands (or where it
// stopped since the last save); a file that cannot be written is said.
void note_follow_saved(Session& session);
// "Following CAPTURE.TXT: 3 screens, 412 lines read."
std::string follow_news(const std::string& capture, unsigned screens, uint32_t lines);

// A follow's status lines into the log only (the menus), opened for each look that brings
// some and closed whole after them.
class LogStatus final : public StatusSink {
public:
    void begin(const std::string&) override {}
    void reserve(int) override {}
    void text(std::string_view text) override;
    bool stop_wanted() override { return false; }
    void end() override {}
    // Writes the lines taken into the log and closes it.
    void write_out();

private:
    std::string texts_;
};
