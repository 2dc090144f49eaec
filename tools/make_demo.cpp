// orbiteer_make_demo: builds the demo database the way a user would, by the program's own
// extraction of a capture file. It runs the whole program on a console without a terminal and
// types: create the new database, pass the pause, (E)xtract the capture, leave the Modify
// Database menu saving the database, and (x) exit.
//
//   orbiteer_make_demo CAPTURE DIR [--show]
//
// writes DIR/ORBITEER.DAT (and the extraction's log DIR/ORBITEER.LOG). DIR/ORBITEER.DAT must not
// exist yet. The user's configuration is not touched: the program's configuration directory is
// a scratch one for the run. --show prints everything the program wrote to the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "database/database.h"
#include "platform/files.h"
#include "quiet_console.h"
#include "ui/prompts.h"

namespace {

constexpr long OVERRUN_LIMIT = 10000;
// Tall enough that the extraction's listing never fills the window and pauses for a key the
// script does not hold.
constexpr int DEMO_ROWS = 1000;

int fail(const std::string& message) {
    std::fprintf(stderr, "orbiteer_make_demo: %s\n", message.c_str());
    return 1;
}

// The database file's image (its first bytes are the image itself); false when unreadable.
bool read_image(const std::string& path, Database& image) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::vector<uint8_t> bytes(IMAGE_SIZE);
    bool ok = std::fread(bytes.data(), bytes.size(), 1, in) == 1;
    if (ok) image = image_from_bytes(bytes.data());
    std::fclose(in);
    return ok;
}

struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbiteer-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool show = argc == 4 && std::strcmp(argv[3], "--show") == 0;
    if (argc != 3 && !show) {
        std::fprintf(stderr, "usage: orbiteer_make_demo CAPTURE DIR [--show]\n");
        return 2;
    }
    std::string capture = argv[1];
    std::string dir = argv[2];
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    std::string database = dir + "/ORBITEER";
    if (!file_exists(capture)) return fail("no capture file " + capture);
    if (capture.size() > PATH_EDIT_LIMIT)
        return fail(
            "the capture path is longer than the program's prompt takes; give a shorter one");
    if (file_exists(database + ".DAT")) return fail(database + ".DAT exists already");

    ScratchDir config;
    if (config.path.empty()) return fail("cannot create a scratch configuration directory");
    ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);

    const std::string enter = "\r";
    quiet_console::keys("y" + enter  // create the new database
                        + enter      // the pause after start-up; the Modify Database menu follows
                        + "e" + enter + capture + enter  // extract the capture
                        + enter                          // the pause after the extraction
                        + "q" + enter + "y" + enter      // leave the menu, saving the database
                        + enter                          // the pause back at the top-level menu
                        + "x" + enter);
    quiet_console::set_overrun_limit(OVERRUN_LIMIT);
    quiet_console::set_rows(DEMO_ROWS);
    quiet_console::keep_transcript(true);

    std::vector<std::string> args{"orbiteer", database};
    std::vector<char*> argv_run;
    for (auto& a : args) argv_run.push_back(a.data());
    argv_run.push_back(nullptr);
    int code = run_program(int(args.size()), argv_run.data());

    const std::string& screen = quiet_console::transcript();
    auto show_screen = [&]() { std::fprintf(stderr, "%s\n", screen.c_str()); };
    if (show) std::printf("%s\n", screen.c_str());
    if (code != 0) {
        show_screen();
        return fail("the program ended with exit code " + std::to_string(code));
    }
    if (quiet_console::pending() != 0) {
        show_screen();
        return fail("the program ended before its key script did");
    }
    if (screen.find("** ERROR **") != std::string::npos ||
        screen.find("WARNING") != std::string::npos) {
        show_screen();
        return fail("the extraction reported errors or warnings on the demo capture");
    }
    Database image;
    if (!read_image(database + ".DAT", image))
        return fail(database +
                    ".DAT was not written: is (E)xtract of the Modify Database menu in place?");
    int explored = 0, ports = 0, fighters = 0;
    for (int s = 1; s <= CLASSIC_SECTORS; ++s) {
        uint16_t flags = image.sectors[s].flags;
        if (flags & SF_EXPLORED) ++explored;
        if (flags & SF_PORT) ++ports;
        if (image.sectors[s].fighters) ++fighters;
    }
    if (explored == 0)
        return fail(database + ".DAT holds no explored sector: the extraction found nothing");
    std::printf("%s.DAT: %d sectors explored, %d ports, fighters in %d sectors.\n",
                database.c_str(), explored, ports, fighters);
    return 0;
}
