/*
 * Reads a growing capture on a second thread and keeps the place where reading stopped in a small
 * text file. The caller's thread finds new line ends through its own stream, moves limit_ past the
 * last one and lends the turn; the reading thread works up to limit_, perhaps halting inside a
 * screen's handler, and gives the turn back. The two share their fields because one waits while
 * the other works, the mutex ordering each handover. A thread must be joined through finish before
 * launch makes another. A saved place is used again only if the checksum of the bytes before it
 * still matches.
 */
#include "capture/follow.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "capture/extract.h"
#include "capture/outlook.h"
#include "capture/reader.h"
#include "capture/sections.h"
#include "platform/text.h"

namespace {

constexpr std::string_view FIRST_LINE = "ORBITEER follow 1";
constexpr size_t SCAN_BLOCK = 65536;

// The caller passes the starting hash, so a hash could be carried on over several blocks.
uint64_t fnv1a(const char* data, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The value of "name value" on its line, or nothing.
std::optional<std::string_view> field(std::string_view line, std::string_view name) {
    // The name must be followed by a blank, and the value is the whole rest of the line: a path
    // with blanks in it comes through uncut.
    if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 ||
        line[name.size()] != ' ')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

// Strict on purpose: no sign, blank or capital hex digit is taken, and value is left alone on
// failure. Twenty characters are enough for the largest 64-bit number in decimal.
bool parse_number(std::string_view text, uint64_t& value, int base) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9') d = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
        else return false;
        // Tests before multiplying, so v cannot wrap. In base 10 with v = 1844674407370955161, a
        // digit 5 still fits (the limit is equal to v), while a 6 lowers the limit by one and is
        // refused.
        if (v > (UINT64_MAX - d) / unsigned(base)) return false;
        v = v * unsigned(base) + d;
    }
    value = v;
    return true;
}

}  // namespace

std::string follow_point_text(const FollowPoint& point) {
    // The order of the lines and the checksum's padding to 16 digits are part of the format:
    // parse_follow_point expects each field at its fixed line and refuses a shorter checksum.
    return format_text("%s\ncapture %s\nsize %" PRIu64 "\noffset %" PRIu64
                       "\nlines %u\nchecksum %016" PRIx64 "\nlayout %s\n",
                       std::string(FIRST_LINE).c_str(), point.capture.c_str(), point.size,
                       point.offset, unsigned(point.lines), point.checksum,
                       point.todays_layout ? "today" : "old");
}

std::optional<FollowPoint> parse_follow_point(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() != 7 || lines[0] != FIRST_LINE) return std::nullopt;
    FollowPoint point;
    uint64_t lines_before = 0;
    const auto capture = field(lines[1], "capture");
    const auto size = field(lines[2], "size");
    const auto offset = field(lines[3], "offset");
    const auto count = field(lines[4], "lines");
    const auto checksum = field(lines[5], "checksum");
    const auto layout = field(lines[6], "layout");
    if (!capture || !size || !offset || !count || !checksum || !layout) return std::nullopt;
    if (!parse_number(*size, point.size, 10) || !parse_number(*offset, point.offset, 10) ||
        !parse_number(*count, lines_before, 10) || checksum->size() != 16 ||
        !parse_number(*checksum, point.checksum, 16))
        return std::nullopt;
    // Each line takes at least its line end, one byte, so there cannot be more lines than bytes
    // before offset. The last test keeps the narrowing to 32 bits below from losing anything.
    if (point.offset > point.size || lines_before > point.offset || lines_before > UINT32_MAX)
        return std::nullopt;
    if (*layout != "today" && *layout != "old") return std::nullopt;
    point.capture = std::string(*capture);
    point.lines = uint32_t(lines_before);
    point.todays_layout = *layout == "today";
    return point;
}

std::optional<FollowPoint> read_follow_point(const std::string& path) {
    // Declared before file, so that it outlives the stream that was opened with it.
    char buffer[FILE_BUFFER_SIZE];
    FilePtr file(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!file) return std::nullopt;
    std::string text;
    char block[512];
    size_t got;
    // A side file is a few lines: anything larger is not one.
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0 && text.size() < 8192)
        text.append(block, got);
    // fread returns 0 for an error as for the end, so the two are told apart here.
    if (std::ferror(file.get())) return std::nullopt;
    return parse_follow_point(text);
}

bool write_follow_point(const std::string& path, const FollowPoint& point) {
    AtomicFile file;
    char buffer[FILE_BUFFER_SIZE];
    if (!atomic_open(file, resolve_existing(path), buffer, sizeof buffer)) return false;
    const std::string text = follow_point_text(point);
    if (!atomic_write(file, text.data(), text.size())) {
        // The write's error is set aside because the calls made while discarding may change errno.
        const int error = file.error;
        atomic_discard(file);
        errno = error;
        return false;
    }
    return atomic_commit(file);
}

uint64_t checksum_before(std::FILE* stream, uint64_t offset) {
    // With offset 100000 the bytes 34464 to 99999 are hashed; with offset 0 none are, and the
    // result is the starting hash. A short read hashes what it got.
    const uint64_t from = offset > FOLLOW_CHECKED_BYTES ? offset - FOLLOW_CHECKED_BYTES : 0;
    std::vector<char> bytes(size_t(offset - from));
    const size_t got = read_at(stream, from, bytes.data(), bytes.size());
    return fnv1a(bytes.data(), got, 0xcbf29ce484222325ULL);
}

// ---- The follower ----------------------------------------------------------------------------

bool CaptureFollower::open_scan() {
    scan_.reset(open_buffered(resolve_existing(path_), "rb", nullptr, 0));
    return scan_ != nullptr;
}

bool CaptureFollower::start(const std::string& path, const std::optional<FollowPoint>& resume) {
    // An earlier follow's thread still uses the fields reset below, so it is ended first.
    finish();
    path_ = path;
    resumed_ = false;
    stopped_point_.reset();
    screens_ = 0;
    if (!open_scan()) return false;
    const FileIdentity id = stream_identity(scan_.get());
    size_ = id.size;
    uint64_t offset = 0;
    uint32_t lines = 0;
    bool todays = false;
    // The checksum, which has to read the file, comes last, after the sizes show that the bytes
    // before the point should be there. When one test fails, the follow begins at offset 0.
    if (resume && same_file(resume->capture, path) && id.size >= resume->size &&
        resume->offset <= resume->size &&
        checksum_before(scan_.get(), resume->offset) == resume->checksum) {
        offset = resume->offset;
        lines = resume->lines;
        todays = resume->todays_layout;
        resumed_ = true;
    }
    // Set before the thread starts, since wait_for_more returns limit_ to it: the lines already in
    // the file wait for the first step.
    limit_ = offset;
    lines_ = lines;
    launch(offset, lines, todays);
    if (!running_) {
        // errno belongs to each thread, so what the follower's thread met is not visible here and
        // a general error is given.
        errno = EIO;
        return false;
    }
    if (resumed_)
        lines_out_.text(format_text(
            "        Going on after line %u, where the last follow of this capture stopped.\r\n",
            unsigned(lines)));
    return true;
}

void CaptureFollower::run(uint64_t offset, uint32_t lines, bool todays) {
    try {
        CaptureReader r(lines_out_);
        if (r.open_following(path_, offset, lines, *this)) {
            if (todays) r.note_todays_layout();
            // A capture followed from its start is looked over as an extraction looks over it:
            // what it holds so far decides its layout and may say the universe's size.
            if (offset == 0) {
                const CaptureOutlook outlook = capture_outlook(path_);
                if (outlook.todays_layout) r.note_todays_layout();
                if (outlook.sectors) take_universe_size(r, u_, outlook.sectors, 0);
            }
            // Points at a local of this thread: it is cleared before r goes away, and point()
            // reads it only while this thread waits.
            reader_ = &r;
            while (!r.input_ended()) {
                // At the end of the permitted lines this call, like those inside a handler, can
                // wait in wait_for_more until the next step.
                if (r.read_next_line() != LineRead::Line) break;
                const SectionHandler handler = section_for(r.text());
                if (!handler) continue;
                ++screens_;
                // Stays true while the handler waits for lines of an unfinished screen; step and
                // point see by it that a screen is half read.
                in_section_ = true;
                section_line_ = r.line_number();
                handler(r, u_);
                in_section_ = false;
            }
            failed_ = r.read_failed();
            // Kept for point(), which can no longer ask the reader once this thread has ended.
            todays_ = r.todays_layout();
            reader_ = nullptr;
        } else {
            failed_ = true;
        }
    } catch (...) {
        // No memory for a line or a message: the following ends with what was read.
        reader_ = nullptr;
        failed_ = true;
    }
    // Reached after an exception too: giving up the turn here wakes launch or give_turn, which
    // would otherwise wait for good.
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    follower_turn_ = false;
    turn_changed_.notify_all();
}

uint64_t CaptureFollower::wait_for_more(uint64_t read_to) {
    std::unique_lock<std::mutex> lock(mutex_);
    follower_turn_ = false;
    turn_changed_.notify_all();
    turn_changed_.wait(lock, [this] { return follower_turn_; });
    // On a stop the reader gets back the position it already has, so nothing more is offered to
    // it.
    return stop_ ? read_to : limit_;
}

void CaptureFollower::launch(uint64_t offset, uint32_t lines, bool todays) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
        running_ = true;
        // The turn is given before the thread exists, so that the wait below cannot pass until the
        // thread has reached its first wait or ended.
        follower_turn_ = true;
        in_section_ = false;
        failed_ = false;
    }
    thread_ = std::thread([this, offset, lines, todays] { run(offset, lines, todays); });
    // It opens the capture and waits for its first lines.
    std::unique_lock<std::mutex> lock(mutex_);
    turn_changed_.wait(lock, [this] { return !follower_turn_; });
}

void CaptureFollower::give_turn() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return;
    follower_turn_ = true;
    turn_changed_.notify_all();
    turn_changed_.wait(lock, [this] { return !follower_turn_; });
}

void CaptureFollower::finish() {
    // Asks the thread object, not running_: a thread that ended by itself must still be joined
    // before another is assigned to thread_.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the turn is given, because wait_for_more looks at it on waking.
        stop_ = true;
    }
    lines_out_.quiet = true;
    give_turn();
    thread_.join();
    lines_out_.quiet = false;
}

void CaptureFollower::hand_on(StatusSink& sink) {
    for (const std::string& text : lines_out_.texts) sink.text(text);
    lines_out_.texts.clear();
}

FollowStep CaptureFollower::step(StatusSink& sink) {
    FollowStep result;
    if (!running_) {
        hand_on(sink);
        return result;
    }
    // A file cut short, or another file under the name, is a capture begun anew. A name
    // without a file (the terminal program is about to write a new one) is waited for.
    const FileIdentity named = path_identity(path_);
    FileIdentity open = stream_identity(scan_.get());
    const bool replaced = named.exists && !named.same_file(open);
    // A file smaller than limit_ has lost bytes already read, as when 5000 were read and 3000 are
    // left.
    if (replaced || open.size < limit_) {
        const unsigned screens = screens_;
        finish();
        lines_out_.text(format_text(replaced ? "(%4u)  The capture file was replaced: reading "
                                               "the new file from its start.\r\n"
                                             : "(%4u)  The capture file was cut short: "
                                               "reading it again from its start.\r\n",
                                    unsigned(lines_)));
        result.restarted = true;
        resumed_ = false;
        limit_ = 0;
        lines_ = 0;
        if (!open_scan()) {
            // No thread runs from here on, so later steps only hand on status lines.
            result.failed = true;
            hand_on(sink);
            return result;
        }
        open = stream_identity(scan_.get());
        launch(0, 0, false);
        // The count is put back to its value before finish, so what ending the old thread added
        // does not show in this step's screens.
        screens_ = screens;
    }
    size_ = open.size;
    // The complete lines written since: up to the last line end.
    uint64_t last_end = limit_;
    uint32_t count = 0;
    std::vector<char> block(SCAN_BLOCK);
    // Starts at limit_ each time, not where the last scan ended, so a line completed in pieces is
    // seen whole. With limit_ 100 and "abc\nde" appended, count is 1 and last_end 104; "de" waits
    // for its line end.
    for (uint64_t at = limit_; at < open.size;) {
        const size_t got = read_at(scan_.get(), at, block.data(),
                                   size_t(std::min<uint64_t>(SCAN_BLOCK, open.size - at)));
        if (got == 0) break;
        for (const char* p = block.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', size_t(block.data() + got - p))));
             ++p) {
            ++count;
            last_end = at + uint64_t(p - block.data()) + 1;
        }
        at += got;
    }
    if (last_end > limit_) {
        const unsigned before = screens_;
        // Moved before the turn is given: it is what wait_for_more returns to the reader.
        limit_ = last_end;
        lines_ += count;
        result.lines = count;
        give_turn();
        result.screens = screens_ - before;
        // A screen read over several steps writes into the image after its first change was
        // counted (a listing counts its kind once, at its start): what a step read into a
        // screen is counted again, so that derived data and the question before leaving see it.
        if (result.screens != 0 || in_section_ || !running_) u_.changed(CHANGE_ALL);
    }
    if (!running_ && failed_) result.failed = true;
    hand_on(sink);
    return result;
}

// The start of the line numbered line (1 for the first), found by walking back from limit_
// over the line ends after it.
uint64_t CaptureFollower::line_start(uint32_t line) const {
    const uint64_t ends_after = uint64_t(lines_) - (line - 1);  // in [start, limit_)
    uint64_t seen = 0;
    std::vector<char> block(SCAN_BLOCK);
    for (uint64_t end = limit_; end > 0;) {
        const uint64_t from = end > SCAN_BLOCK ? end - SCAN_BLOCK : 0;
        const size_t got = read_at(scan_.get(), from, block.data(), size_t(end - from));
        if (got != size_t(end - from)) return limit_;  // unreadable: after what was read
        for (size_t i = got; i-- > 0;) {
            if (block[i] != '\n') continue;
            if (++seen == ends_after + 1) return from + i + 1;
        }
        end = from;
    }
    return 0;
}

FollowPoint CaptureFollower::point() const {
    // Once stopped, the thread has left its screen and in_section_ no longer tells of it, so the
    // point taken beforehand is used.
    if (!running_ && stopped_point_) return *stopped_point_;
    FollowPoint p;
    p.capture = path_;
    p.size = size_;
    if (running_ && in_section_ && section_line_ >= 1 && section_line_ <= lines_) {
        p.offset = line_start(section_line_);
        p.lines = section_line_ - 1;
    } else {
        p.offset = limit_;
        p.lines = lines_;
    }
    p.checksum = checksum_before(scan_.get(), p.offset);
    p.todays_layout = reader_ ? reader_->todays_layout() : todays_;
    return p;
}

void CaptureFollower::stop(StatusSink& sink) {
    if (running_) {
        // Taken before finish, which makes the handler return and so loses where the unfinished
        // screen began.
        stopped_point_ = point();
        finish();
        lines_out_.text(format_text("(%4u)  Following stopped.\r\n", unsigned(lines_)));
    }
    hand_on(sink);
}
