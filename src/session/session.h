// The session of a run: everything the run knows and keeps, owned in one place. The main
// Database's image and notes with their change counts (changed only through the universe), the
// paths of its files, the first-save backup due, the configuration, the custom reports, and the
// engines and caches derived from the universe. A new run is a new session; nothing of an
// earlier run survives it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "capture/follow.h"
#include "custom/report_set.h"
#include "database/config_file.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/sector_edit.h"
#include "navigation/distance.h"
#include "ports/pairs.h"

// A capture followed while the menus run: its follower, the watch on its file, and what came in
// since the last menu's selection.
struct FollowedCapture {
    explicit FollowedCapture(Universe& u) : follower(u) {}
    CaptureFollower follower;
    FileWatch watch;
    unsigned screens = 0;
    uint32_t lines = 0;
    bool log = false;  // its status lines go into the log
};

class Session {
public:
    // A session with the image of a new database. Throws std::bad_alloc when there is no
    // memory for it.
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The main Database, read and changed through here.
    Universe& universe() { return universe_; }
    const Universe& universe() const { return universe_; }
    // The image and notes themselves, for what fills or saves them whole (a load, a save); a
    // load is followed by universe().replaced().
    Database& image() { return *image_; }
    const Database& image() const { return *image_; }
    NoteTable& notes() { return notes_; }
    const NoteTable& notes() const { return notes_; }

    RunPaths paths;
    // The first save of a loaded database keeps the old file as ".BAK".
    BackupStatus backup = BACKUP_NOT_DUE;
    Configuration config;
    CustomReportBook custom;
    DistanceEngine distances;
    PairCache pairs;
    SectorEditState sector_edit;

private:
    std::unique_ptr<Database> image_;
    NoteTable notes_;
    ChangeCounts changes_;
    bool modified_ = false;
    Universe universe_;

public:
    // The capture followed from the menus (none when none is), stopped before the universe it
    // writes into goes; where a follow stopped, until a save of the main Database makes it
    // the point of the side file; and the capture last followed, the default of the next.
    std::unique_ptr<FollowedCapture> followed;
    std::optional<FollowPoint> follow_stopped;
    std::string last_followed;
};

// The session of the run in progress, for the code that drives the program's parts from outside
// a run of its own (the tests, the fuzz targets, the benchmarks look at the run they started
// through it); the program hands its session to every command as a parameter. ActiveSession
// makes a session the run's for as long as it lives.
Session& active_session();
// The universe of the run's session.
inline Universe& main_universe();

class ActiveSession {
public:
    explicit ActiveSession(Session& session);
    ~ActiveSession();
    ActiveSession(const ActiveSession&) = delete;
    ActiveSession& operator=(const ActiveSession&) = delete;

private:
    Session* previous_;
};

inline Universe& main_universe() { return active_session().universe(); }
