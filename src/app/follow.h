// The batch command --follow CAPTURE: the capture is extracted as --extract extracts it, then
// followed while the terminal program writes it. Each screen read is saved into the database
// (dead ends and space lanes brought up to date first, as leaving the Modify Database menu
// does) as soon as its lines are there, once a second at most; the listing goes to standard
// output and into NAME.LOG (kept whole on the disk at every save), and NAME.FLW keeps where the
// follow stands. SIGINT, SIGTERM or SIGHUP end it: what was read is saved, the log closed
// whole, and the exit code is 0.
#pragma once
#include "app/options.h"
#include "app/startup.h"

class Session;

// The capture file a batch command names, its file part upper-cased as (E)xtract names what is
// typed; false after the message on standard error (before any listing) when it cannot be
// opened for reading.
bool open_batch_capture(const Options& options, std::string& path);

// Follows options.file into the run's main Database until a stop signal; EXIT_DONE, or
// EXIT_FILE_ERROR when the capture cannot be read (at its start, or a read error later) or a
// save failed.
ExitCode follow_in_batch(Session& session, const Options& options);
