// capgen: writes the capture file of a synthetic universe.
//
//   capgen --seed N --out FILE [--sectors S] [--repeat K] [--crlf] [--modern]
//
// --sectors S makes a universe of S sectors (100 to 30000; 1000 without it).
// The same seed always gives the same universe and the same file. --repeat K writes K complete
// sets of listings and scans with the rest of a session between them (a few thousand K make a
// capture of over 100 MB); --crlf ends the lines with "\r\n" as DOS terminal programs did;
// --modern writes today's layout, as a raw capture of today's game servers and terminal
// programs (colour codes, listings of the known sectors, chat, scans in any order with
// abbreviated counts).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capgen/capture_writer.h"
#include "capgen/universe.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: capgen --seed N --out FILE [--sectors S] [--repeat K] [--crlf] "
                 "[--modern]\n");
    return 2;
}

bool number(const char* text, unsigned long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 10);
    return errno == 0 && end != text && *end == 0 && value <= 0xFFFFFFFFul;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = 0, repeat = 1, sectors = CLASSIC_SECTORS;
    bool have_seed = false;
    std::string out;
    CaptureOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--seed" && has_value) {
            if (!number(argv[++i], seed)) return usage();
            have_seed = true;
        } else if (arg == "--repeat" && has_value) {
            if (!number(argv[++i], repeat) || repeat == 0) return usage();
        } else if (arg == "--sectors" && has_value) {
            if (!number(argv[++i], sectors) || sectors < FEWEST_SECTORS || sectors > MOST_SECTORS)
                return usage();
        } else if (arg == "--out" && has_value) {
            out = argv[++i];
        } else if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--modern") {
            options.modern = true;
        } else {
            return usage();
        }
    }
    if (!have_seed || out.empty()) return usage();
    options.repeat = unsigned(repeat);

    GeneratedUniverse universe = make_universe(uint32_t(seed), uint16_t(sectors));
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "capgen: cannot create %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    bool ok = write_capture(universe, options, file);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "capgen: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf(
        "%s: seed %lu, Stardock in sector %u, class 0 ports in sectors %u, %u and %u, "
        "%zu avoided sectors.\n",
        out.c_str(), seed, universe.stardock, universe.class0[0], universe.class0[1],
        universe.class0[2], universe.avoids.size());
    return 0;
}
