/*
 * Drives the whole program from tests and builds the database images and bytes they feed it. Both
 * key-script forms end in run_queued, which enters the scratch directories, starts a new session
 * and leaves the result in exit_code. The builders stack up: small_universe starts from
 * fresh_image, and database_file_bytes turns an image into bytes that patched can alter.
 */
#include "support/program_run.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "database/dbfile.h"
#include "support/run_state.h"

ProgramRun::ProgramRun() { fresh_run(); }

ProgramRun::~ProgramRun() { fresh_run(); }

int ProgramRun::run(const std::vector<std::string>& args, const std::string& key_script) {
    return run_in_parts(args, {key_script});
}

int ProgramRun::run_in_parts(const std::vector<std::string>& args,
                             const std::vector<std::string>& parts) {
    // Drops keys left by an earlier run; run_queued does not reset the console, since that would
    // lose the keys queued for it.
    script::reset();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) script::hold();
        script::keys(parts[i]);
    }
    return run_queued(args);
}

int ProgramRun::run_queued(const std::vector<std::string>& args) {
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    char previous[4096];
    // An empty previous marks a failed getcwd, and the way back at the end is then skipped.
    if (!::getcwd(previous, sizeof previous)) previous[0] = 0;
    if (::chdir(work.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << work.path();
    std::vector<std::string> owned{"orbiteer"};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of owned, so owned must not change until the program
    // returns.
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    exit_code = -1;
    try {
        // A new session for each run, which the test looks at afterwards as the run's.
        new_test_session();
        exit_code = run_program(active_session(), screen(), int(owned.size()), argv.data());
    } catch (const ScriptExhausted& e) {
        ADD_FAILURE() << e.what();
    }
    if (previous[0] && ::chdir(previous) != 0) ADD_FAILURE() << "cannot return to " << previous;
    return exit_code;
}

std::string ProgramRun::config_file(const char* name) const {
    return config.path() + "/orbiteer/" + name;
}

Database fresh_image() {
    Database* image = allocate_database();
    Database copy = *image;
    delete image;
    // A new database has no warps, so its dead-end facts are valid from the start.
    copy.sectors[0].flags |= SF_DEAD_END;
    return copy;
}

Database small_universe() {
    Database image = fresh_image();
    auto link = [&](uint16_t from, std::initializer_list<uint16_t> to) {
        SectorRecord& r = image.sectors[from];
        r.flags |= SF_EXPLORED;
        int k = 0;
        for (uint16_t w : to) r.warps[k++] = w;
        r.warp_count = uint8_t(k);
    };
    link(1, {2});
    link(2, {1, 3});
    link(3, {2, 4});
    link(4, {3, 5});
    link(5, {6});
    link(6, {5});
    image.sectors[3].flags |= SF_PORT;
    image.sectors[3].port_class = 2;
    // Takes back the SF_DEAD_END that fresh_image set, since the links above changed the warps.
    image.sectors[0].flags = 0;
    return image;
}

std::vector<uint8_t> database_file_bytes(
    const Database& image, const std::vector<std::pair<uint16_t, std::string>>& notes) {
    std::vector<uint8_t> bytes = image_bytes(image);
    for (const auto& [sector, text] : notes) {
        bytes.push_back(uint8_t(sector & 0xFF));
        bytes.push_back(uint8_t(sector >> 8));
        // The length counts the closing zero byte and its high byte is fixed at 0, so a text may
        // have at most 254 bytes. Sector 300 with "Hi" gives 44, 1, 3, 0, H, i, 0.
        bytes.push_back(uint8_t(text.size() + 1));
        bytes.push_back(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t at,
                             const std::vector<uint8_t>& with) {
    // A patch past the end grows the copy, zero-filling any gap: 2 bytes at offset 5 of 4 bytes
    // make 7.
    if (bytes.size() < at + with.size()) bytes.resize(at + with.size());
    std::memcpy(bytes.data() + at, with.data(), with.size());
    return bytes;
}

std::vector<uint8_t> f32le(float value) {
    uint8_t b[4];
    std::memcpy(b, &value, 4);
    return {b[0], b[1], b[2], b[3]};
}

std::vector<uint8_t> u16le(uint16_t value) { return {uint8_t(value & 0xFF), uint8_t(value >> 8)}; }
