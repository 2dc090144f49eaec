// One extraction of a given capture file, for measuring a long capture from outside (under
// `/usr/bin/time -v`, beside `wc -l` on the same file; see bench/run_long_capture.sh). The
// extraction is the extract command's own, into a new database, with the status listing going
// to the log file given and to a console that writes nothing; its pauses at every screenful are
// answered with Enter at once. Not a test: it asserts nothing.
//
//   orbiteer_long_capture_bench --capture FILE --log FILE
//
// Prints the seconds the extraction took, the resident set size just before it (the program
// with its database allocated) and the peak resident set size after it, both from
// /proc/self/status, so the growth during the extraction itself can be read off directly.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/startup.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "quiet_console.h"
#include "screens/extract_screens.h"
#include "session/session.h"
#include "ui/pager.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// A "Vm...:" figure of /proc/self/status in kB; -1 when it cannot be read.
long status_kb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture, log;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--capture" && i + 1 < argc) capture = argv[++i];
        else if (arg == "--log" && i + 1 < argc) log = argv[++i];
        else capture.clear(), i = argc;
    }
    if (capture.empty() || log.empty()) {
        std::fprintf(stderr, "usage: orbiteer_long_capture_bench --capture FILE --log FILE\n");
        return 2;
    }
    std::optional<OwnRun> run;
    run.emplace();
    active_session().paths.database = log + ".DAT";
    active_session().paths.log = log;
    screen().rows = 25;  // the program's window until measured: the listing pauses every screenful

    long before_kb = status_kb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    extract_capture(active_session(), capture);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peak_kb = status_kb("VmHWM");

    std::printf("extraction %.3f s\n", seconds);
    std::printf("rss before extraction %ld kB\n", before_kb);
    std::printf("peak rss %ld kB\n", peak_kb);
    return 0;
}
