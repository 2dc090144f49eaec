// Runs the whole program on the scripted console, the way a user meets it: in a scratch
// working directory with a scratch configuration directory, with a key script, and reports the
// exit code. A script that runs out of keys fails the test with the screen it stopped at.
#pragma once
#include <string>
#include <vector>

#include "database/database.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"

struct ProgramRun {
    TempDir work;        // the current directory while the program runs
    TempDir config;      // XDG_CONFIG_HOME
    int exit_code = -1;  // -1 when the script ran out of keys

    // A new run: the run state reset, a clean console, the clock at its default time. A test
    // that wants another date sets it after this. The end of the ProgramRun resets the run again.
    ProgramRun();
    ~ProgramRun();
    // Runs the program with the given command-line arguments (none: it asks for the name)
    // and key script. Returns the exit code.
    int run(const std::vector<std::string>& args, const std::string& keys);
    // As run, with the key script in parts: each part after the first is typed only once the
    // program waits for a key (script::hold), so a program that reads the keys waiting while
    // it works does not take the answers meant for its next prompt.
    int run_in_parts(const std::vector<std::string>& args, const std::vector<std::string>& parts);
    // The same with the keys the test queued itself on a clean console (script::reset, then
    // script::keys, script::signal_break, script::resize in order).
    int run_queued(const std::vector<std::string>& args);
    // The configuration file's path inside the scratch configuration directory.
    std::string config_file(const char* name = "ORBITEER.CFG") const;
};

// A fresh image as a new database saves it (its dead-end facts valid), for building fixtures.
Database fresh_image();
// A small universe whose answers can be checked by hand: 1 - 2 - 3 - 4 in a row, a one-way warp
// 4 > 5, and 5 - 6, all explored; a class 2 port in sector 3 beside the class 0 port every new
// database has in sector 1. Its dead-end facts are not determined yet (loading determines them).
Database small_universe();
// The bytes of a database file holding image and the given notes (sector, text), in order.
std::vector<uint8_t> database_file_bytes(
    const Database& image, const std::vector<std::pair<uint16_t, std::string>>& notes = {});
// Writes bytes over a copy at an offset.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t at,
                             const std::vector<uint8_t>& with);
// The four bytes of a little-endian float, and the two of a 16-bit number.
std::vector<uint8_t> f32le(float value);
std::vector<uint8_t> u16le(uint16_t value);
