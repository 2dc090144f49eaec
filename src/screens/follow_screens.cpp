/*
 * Starts, polls and stops the following of a capture file. The session owns the FollowedCapture
 * and the screen owns the FollowWatcher, which looks the follow up in the session at each call, so
 * both are set and cleared together. Each look steps the follower, adds to the counts that the
 * news line shows and passes the status lines through a LogStatus into the log. Stopping leaves
 * the position in session.follow_stopped, which the save step then carries into the side file.
 */
#include "screens/follow_screens.h"

#include <cerrno>
#include <memory>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

const char* const LISTING_HEADER =
    "\nLine #  Status message\r\n"
    "------  ----------------------------------------------------\r\n";

// What the menus watch while a capture is followed.
class FollowWatcher final : public MenuWatcher {
public:
    explicit FollowWatcher(Session& session) : session_(session) {}

    void look() override {
        FollowedCapture* f = session_.followed.get();
        if (!f) return;
        // Draining comes before reading: a change reported while step reads stays pending and
        // brings another look, where draining afterwards could swallow it.
        f->watch.drain();
        LogStatus log;
        const FollowStep step = f->follower.step(log);
        f->screens += step.screens;
        f->lines += step.lines;
        // Without a log the lines gathered are dropped together with the local LogStatus.
        if (f->log) log.write_out();
    }
    std::string news() override {
        const FollowedCapture* f = session_.followed.get();
        if (!f) return std::string();
        // A failed follow stays in the session, so this message returns until the user stops it.
        if (!f->follower.following())
            return "Following " + f->follower.path() + " ended: the file could not be read.";
        return follow_news(f->follower.path(), f->screens, f->lines);
    }
    int descriptor() override {
        return session_.followed ? session_.followed->watch.descriptor() : -1;
    }
    int wait_limit_ms() override {
        return session_.followed ? session_.followed->watch.wait_limit_ms() : -1;
    }
    void selected() override {
        // The counts start again at each selection, so the news tells what came in since the last
        // one.
        if (FollowedCapture* f = session_.followed.get()) f->screens = f->lines = 0;
    }

private:
    Session& session_;
};

std::string plural(unsigned n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

AfterCommand start_following(Session& session) {
    // The name offered is the one last followed in this session, else the one in the side file,
    // else CAPTURE.TXT.
    std::string fallback = session.last_followed;
    if (fallback.empty())
        if (const auto point = read_follow_point(follow_point_path(session)))
            fallback = point->capture;
    if (fallback.empty()) fallback = "CAPTURE.TXT";
    con_printf("Enter the name of the capture file to follow [%s].\r\n", fallback.c_str());
    con_write(": ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    name = name.empty() ? fallback : upper_file_part(name);

    // Built in a local pointer, so that a failed open leaves the session and the screen's watcher
    // untouched.
    auto followed = std::make_unique<FollowedCapture>(session.universe());
    // Where a follow stopped since the last save is newer than the side file.
    const std::optional<FollowPoint> resume = session.follow_stopped
                                                  ? session.follow_stopped
                                                  : read_follow_point(follow_point_path(session));
    if (!followed->follower.start(name, resume)) {
        // errno is kept first, since writing the message may change it.
        const int error = errno;
        show_message("** ERROR ** Unable to open file.\r\n");
        show_system_error(LABEL_TEN, error);
        return AfterCommand::Pause;
    }
    followed->watch.watch(name);
    // The log gets its header once; the lines follow as they come.
    begin_log("Follow a capture file", name, "capture file being followed");
    // Noted before end_report, because later looks need to know whether this follow has a log.
    followed->log = screen().report_file != nullptr;
    if (followed->log) report_file_write(LISTING_HEADER);
    end_report(false);
    session.last_followed = name;
    con_printf("Following %s", name.c_str());
    if (followed->follower.resumed())
        con_printf(" after line %u, where the last follow stopped",
                   unsigned(followed->follower.lines()));
    con_write(".\r\n");
    con_write("What the capture brings is read whenever a menu waits for its selection.\r\n");
    // The messages above still use the local pointer, which is empty after this move.
    session.followed = std::move(followed);
    screen().watcher = std::make_unique<FollowWatcher>(session);
    return AfterCommand::Pause;
}

AfterCommand stop_following(Session& session) {
    // A follow must be running, which follow_command checks. f refers into the session's object,
    // so the point, path and line number are all taken before the reset below.
    FollowedCapture& f = *session.followed;
    LogStatus log;
    f.follower.stop(log);
    if (f.log) log.write_out();
    session.follow_stopped = f.follower.point();
    con_printf("Stopped following %s after line %u.\r\n", f.follower.path().c_str(),
               unsigned(f.follower.lines()));
    screen().watcher.reset();
    session.followed.reset();
    return AfterCommand::Pause;
}

}  // namespace

void LogStatus::text(std::string_view text) { texts_.append(text); }

void LogStatus::write_out() {
    // Nothing gathered means the log is not opened at all; if it cannot be reopened, the lines
    // stay in texts_.
    if (texts_.empty() || !reopen_log()) return;
    report_file_write(texts_);
    end_report(false);
    texts_.clear();
}

std::string follow_news(const std::string& capture, unsigned screens, uint32_t lines) {
    return "Following " + capture + ": " + plural(screens, "screen", "screens") + ", " +
           plural(lines, "line", "lines") + " read.";
}

std::string follow_point_path(const Session& session) {
    return with_extension(session.paths.database, ".FLW");
}

AfterCommand follow_command(Session& session) {
    return session.followed ? stop_following(session) : start_following(session);
}

void note_follow_saved(Session& session) {
    std::optional<FollowPoint> point = session.follow_stopped;
    // A running follow wins over one stopped earlier: after stopping one file and starting
    // another, the save records the second.
    if (session.followed) point = session.followed->follower.point();
    if (!point) return;
    session.follow_stopped.reset();
    const std::string path = follow_point_path(session);
    if (write_follow_point(path, *point)) return;
    const int error = errno;
    show_message(format_text("** ERROR ** Unable to write %s.\r\n", path.c_str()));
    show_system_error(LABEL_TEN, error);
}
