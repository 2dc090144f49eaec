// Following a capture file while the terminal program writes it: the capture is read as an
// extraction reads it, then every complete line appended to it is read when the follower is
// told to look (step), and each game screen is written into the universe as its lines come.
// A line written in pieces is read once it is complete; a capture cut short or replaced by
// another file under its name is read again from its start.
//
// The extraction's section handlers read their lines one after the other, so a screen whose
// end has not been written yet leaves its handler waiting for the next line: the follower runs
// them on a thread of its own, which waits at the end of the capture's complete lines until
// step hands it the lines written since. The two take turns, never running at once: the
// universe changes only during a step, and the caller's thread sees a universe at rest
// between steps.
//
// Where a follow stopped is kept in a side file beside the database (FollowPoint), so the next
// follow of the same file grown goes on from there.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "capture/reader.h"
#include "capture/source.h"
#include "capture/status_sink.h"
#include "database/universe.h"
#include "platform/file_watch.h"
#include "platform/files.h"

// The bytes before the point of a follow that its checksum covers (fewer at the file's start).
inline constexpr size_t FOLLOW_CHECKED_BYTES = 65536;

// Where a follow of a capture stopped, as its side file keeps it.
struct FollowPoint {
    std::string capture;         // the capture file, as it was named
    uint64_t size = 0;           // its size at the stop
    uint64_t offset = 0;         // where the next follow goes on: the start of a line
    uint32_t lines = 0;          // the lines before offset
    uint64_t checksum = 0;       // FNV-1a (64 bits) of the FOLLOW_CHECKED_BYTES before offset
    bool todays_layout = false;  // the capture showed today's layout before offset

    bool operator==(const FollowPoint&) const = default;
};

// The side file's text: "ORBITEER follow 1", then one line per field (capture, size, offset,
// lines, checksum in 16 hex digits, layout "today" or "old").
std::string follow_point_text(const FollowPoint& point);
// The point the text holds; nothing when it is not such a text or its values do not fit.
std::optional<FollowPoint> parse_follow_point(std::string_view text);
// The point in the side file at path; nothing when there is none or it cannot be read.
std::optional<FollowPoint> read_follow_point(const std::string& path);
// Writes the side file at path whole or not at all; false with errno set on failure.
bool write_follow_point(const std::string& path, const FollowPoint& point);
// The checksum of the FOLLOW_CHECKED_BYTES before offset in the stream's file.
uint64_t checksum_before(std::FILE* stream, uint64_t offset);

// What one look at the capture brought.
struct FollowStep {
    unsigned screens = 0;    // game screens begun
    uint32_t lines = 0;      // complete lines read
    bool restarted = false;  // the capture was cut short or replaced: read from its start
    bool failed = false;     // a read error ended the following
};

class CaptureFollower final : private CaptureGrowth {
public:
    explicit CaptureFollower(Universe& u) : u_(u) {}
    ~CaptureFollower() { finish(); }
    CaptureFollower(const CaptureFollower&) = delete;
    CaptureFollower& operator=(const CaptureFollower&) = delete;

    // Starts following the capture at path: from where resume stopped when it names this file
    // grown (as large at least, with the same bytes before the point), otherwise from its
    // start. Nothing is read before the first step. false with errno set when the file cannot
    // be read.
    bool start(const std::string& path, const std::optional<FollowPoint>& resume);
    // True when start went on from the point it was given; the lines before it are skipped.
    bool resumed() const { return resumed_; }
    // Reads the complete lines written since the last step (all of them at the first), the
    // status lines of what was read going to sink. A step that read into a screen counts a
    // change of every kind and marks the universe modified.
    FollowStep step(StatusSink& sink);
    // Where the next follow of this capture goes on: after the last complete line read, or at
    // the first line of the screen still being read, so that it is read whole again.
    FollowPoint point() const;
    // Stops following: the screen being read ends as it stands; the last status lines go to
    // sink. point() still tells where it stopped.
    void stop(StatusSink& sink);
    // True between start and stop (a read error ends it too).
    bool following() const { return running_; }
    const std::string& path() const { return path_; }
    // The number of the last complete line read.
    uint32_t lines() const { return lines_; }

private:
    // The status lines of the follower's thread, kept until step hands them on.
    class Lines final : public StatusSink {
    public:
        void begin(const std::string&) override {}
        void reserve(int) override {}
        void text(std::string_view text) override {
            if (!quiet) texts.emplace_back(text);
        }
        bool stop_wanted() override { return false; }
        void end() override {}
        std::vector<std::string> texts;
        // While a stop unwinds the screen being read: its complaints about the end of its
        // lines are no news (a follow that goes on reads that screen again whole).
        bool quiet = false;
    };

    uint64_t wait_for_more(uint64_t read_to) override;       // on the follower's thread
    void run(uint64_t offset, uint32_t lines, bool todays);  // the follower's thread
    void launch(uint64_t offset, uint32_t lines, bool todays);
    void give_turn();
    void finish();
    void hand_on(StatusSink& sink);
    bool open_scan();
    uint64_t line_start(uint32_t line) const;

    Universe& u_;
    std::string path_;
    FilePtr scan_;        // the file followed, as the follower looks at it
    uint64_t limit_ = 0;  // how far the reader may read: the end of the last complete line
    uint32_t lines_ = 0;  // the lines before limit_
    uint64_t size_ = 0;   // the file's size at the last look
    bool resumed_ = false;
    std::optional<FollowPoint> stopped_point_;  // where stop found the follow

    // The turns: the follower's thread runs only while follower_turn_ is set, and the
    // caller's thread waits meanwhile.
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    bool follower_turn_ = false;
    bool stop_ = false;
    bool running_ = false;
    std::thread thread_;

    // The follower's side, read by the caller's thread only while it has the turn.
    Lines lines_out_;
    const CaptureReader* reader_ = nullptr;
    unsigned screens_ = 0;
    bool in_section_ = false;
    uint32_t section_line_ = 0;  // the first line of the screen being read
    bool todays_ = false;
    bool failed_ = false;
};
