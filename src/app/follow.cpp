#include "app/follow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "capture/follow.h"
#include "capture/source.h"
#include "database/dbfile.h"
#include "database/progress.h"
#include "navigation/deadends.h"
#include "navigation/lanes.h"
#include "platform/console_batch.h"
#include "platform/file_watch.h"
#include "platform/files.h"
#include "platform/text.h"
#include "screens/follow_screens.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/report.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto SAVE_INTERVAL = std::chrono::seconds(1);
// How long the capture stays still before what came is saved: the pieces of one screen come
// closer together than this.
constexpr auto SETTLE = std::chrono::milliseconds(25);
// The longest wait between two looks at a stop signal that came just before a wait began.
constexpr int SIGNAL_LOOK_MS = 200;

// The listing on standard output and into the log, as --extract writes it.
class FollowListing final : public StatusSink {
public:
    void begin(const std::string& path) override {
        restart_page(0);
        begin_log("Follow a capture file", path, "capture file being followed");
        report_write("\nLine #  Status message\r\n");
        report_write("------  ----------------------------------------------------\r\n");
    }
    void reserve(int) override {}
    void text(std::string_view text) override { report_write(std::string(text)); }
    bool stop_wanted() override { return false; }
    void end() override { end_report(false); }
};

// One save while following: the derived facts brought up to date without a word, the database
// written (the first save of the run with its messages and the backup, as --extract saves),
// then the side file. False when the database could not be written.
class Saver {
public:
    Saver(Session& session, const CaptureFollower& follower)
        : session_(session), follower_(follower) {}

    bool save() {
        Universe& u = session_.universe();
        if (!dead_ends_valid(u.image())) {
            QuietProgress quiet;
            determine_dead_ends(u, quiet);
        }
        correct_space_lane_flags(u, find_space_lanes(session_.distances, u));
        const std::string& path = session_.paths.database;
        if (saved_once_ &&
            write_database(path, u.image(), u.notes()).status == WriteStatus::Written) {
            u.saved();
        } else {
            // The first save, or a failed one said with its messages.
            batch_stream(BatchStream::Messages);
            const SaveOutcome outcome = save_main_database(u, path, session_.backup, AskFirst::No);
            batch_stream(BatchStream::Report);
            if (outcome == SAVE_FAILED) return false;
            saved_once_ = true;
        }
        report_printf("(%4u)  Saved %s.\r\n", unsigned(follower_.lines()), path.c_str());
        batch_flush();
        const std::string side = follow_point_path(session_);
        if (!write_follow_point(side, follower_.point())) {
            const int error = errno;
            batch_stream(BatchStream::Messages);
            show_message(format_text("** ERROR ** Unable to write %s.\r\n", side.c_str()));
            show_system_error(LABEL_TEN, error);
            batch_stream(BatchStream::Report);
        }
        keep_log_so_far();
        return true;
    }

private:
    Session& session_;
    const CaptureFollower& follower_;
    bool saved_once_ = false;
};

}  // namespace

bool open_batch_capture(const Options& options, std::string& path) {
    path = upper_file_part(options.file);
    if (LineSource probe; probe.open(path)) return true;
    const int error = errno;
    show_message("** ERROR ** Unable to open file.\r\n");
    show_system_error(LABEL_TEN, error);
    return false;
}

ExitCode follow_in_batch(Session& session, const Options& options) {
    std::string path;
    if (!open_batch_capture(options, path)) return EXIT_FILE_ERROR;
    CaptureFollower follower(session.universe());
    if (!follower.start(path, read_follow_point(follow_point_path(session)))) {
        const int error = errno;
        show_message("** ERROR ** Unable to open file.\r\n");
        show_system_error(LABEL_TEN, error);
        return EXIT_FILE_ERROR;
    }
    FileWatch watch;
    watch.watch(path);
    batch_stream(BatchStream::Report);
    FollowListing listing;
    listing.begin(path);
    batch_flush();
    Saver saver(session, follower);
    Clock::time_point last_save = Clock::now() - SAVE_INTERVAL;
    Clock::time_point last_lines = last_save;     // when lines last came
    Clock::time_point first_unsaved = last_save;  // when the oldest unsaved change came
    bool unsaved = false;
    bool failed = false;
    for (;;) {
        const FollowStep step = follower.step(listing);
        const Clock::time_point now = Clock::now();
        // The listing reaches a script reading it as it comes.
        if (step.lines || step.restarted) {
            batch_flush();
            last_lines = now;
        }
        if (step.failed) {
            failed = true;
            break;
        }
        if (session.universe().modified() && !unsaved) {
            unsaved = true;
            first_unsaved = now;
        }
        int wait_ms = SIGNAL_LOOK_MS;
        if (unsaved) {
            // Once a second at most, and when the capture has been still for a moment, so that
            // a screen written in a few pieces is saved whole; a capture that never rests is
            // saved all the same.
            const Clock::time_point due =
                std::max(last_save + SAVE_INTERVAL,
                         std::min(last_lines + SETTLE, first_unsaved + SAVE_INTERVAL));
            if (now >= due) {
                if (!saver.save()) {
                    failed = true;
                    break;
                }
                last_save = now;
                unsaved = false;
            } else {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
                if (left < wait_ms) wait_ms = int(left);
            }
        }
        if (batch_stop_signal()) break;
        watch.wait(wait_ms);
    }
    // The end: what was read is saved, the listing and the log end whole.
    follower.stop(listing);
    if (session.universe().modified() && !saver.save()) failed = true;
    listing.end();
    batch_stream(BatchStream::Messages);
    return failed ? EXIT_FILE_ERROR : EXIT_DONE;
}
