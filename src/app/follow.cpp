#include "app/follow.h"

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

ExitCode follow_in_batch(Session& session, const Options& options) {
    const std::string path = upper_file_part(options.file);
    if (LineSource probe; !probe.open(path)) {
        const int error = errno;
        show_message("** ERROR ** Unable to open file.\r\n");
        show_system_error(LABEL_TEN, error);
        return EXIT_FILE_ERROR;
    }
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
    Saver saver(session, follower);
    Clock::time_point last_save = Clock::now() - SAVE_INTERVAL;
    bool failed = false;
    for (;;) {
        if (follower.step(listing).failed) {
            failed = true;
            break;
        }
        int wait_ms = SIGNAL_LOOK_MS;
        if (session.universe().modified()) {
            const Clock::time_point now = Clock::now();
            if (now - last_save >= SAVE_INTERVAL) {
                if (!saver.save()) {
                    failed = true;
                    break;
                }
                last_save = now;
            } else {
                const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     last_save + SAVE_INTERVAL - now)
                                     .count() +
                                 1;
                if (due < wait_ms) wait_ms = int(due);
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
