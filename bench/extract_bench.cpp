// The extraction's speed beside `wc -l` on the same capture, in the same run: generates two
// captures of at least 100 MB each of one synthetic universe (many complete listings and
// scans), one in the old layout and one in today's (a raw capture of today's game servers and
// terminal programs: colour codes, listings of the known sectors, chat, scans in any order),
// into a scratch directory, times `wc -l` and then the extraction into a new database on
// each, and prints them side by side with their ratios. The best of a few runs counts for each,
// so both read the file from the page cache. Not a test: it asserts nothing.
//
//   orbiteer_extract_bench [--mb N] [--seed S] [--runs R] [--keep] [--capture FILE]
//
// --keep leaves the scratch directory with the captures; --capture times one capture made
// before instead of generating them (for profiling the extraction alone).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/capture_writer.h"
#include "capgen/universe.h"
#include "database/dbfile.h"
#include "quiet_console.h"
#include "screens/extract_screens.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `wc -l` on the file; its count, or -1 when it failed.
long wc_lines(const std::string& path) {
    std::string command = "wc -l < '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    long lines = -1;
    if (std::fscanf(pipe, "%ld", &lines) != 1) lines = -1;
    return ::pclose(pipe) == 0 ? lines : -1;
}

// One extraction of the capture into a new database, as the extract command does it.
void extract_once(const std::string& capture, const std::string& dir) {
    std::optional<OwnRun> run;
    run.emplace();
    active_session().paths.database = dir + "/BENCH.DAT";
    active_session().paths.log = dir + "/BENCH.LOG";
    screen().rows = 25;  // the listing pauses every screenful; the console answers Enter
    extract_capture(active_session(), capture);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long megabytes = 100, seed = 1, runs = 3;
    bool keep = false;
    std::string given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--mb" && i + 1 < argc) megabytes = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc) seed = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--runs" && i + 1 < argc) runs = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--keep") keep = true;
        else if (arg == "--capture" && i + 1 < argc) given = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: orbiteer_extract_bench [--mb N] [--seed S] [--runs R] [--keep] [--capture FILE]\n");
            return 2;
        }
    }
    if (runs == 0) runs = 1;

    std::string dir = (std::filesystem::temp_directory_path() / "orbiteer-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::perror("orbiteer_extract_bench: scratch directory");
        return 1;
    }
    struct Row {
        const char* layout;
        std::string capture;
        double size_mb = 0;
        long lines = 0;
        unsigned sets = 0;
        double wc = 1e30;
        double extraction = 1e30;
    };
    std::vector<Row> rows;
    if (given.empty()) {
        rows.push_back({"old", dir + "/OLD.TXT"});
        rows.push_back({"today's", dir + "/TODAY.TXT"});
    } else {
        rows.push_back({"given", given});
    }
    GeneratedUniverse universe = make_universe(uint32_t(seed));
    for (Row& row : rows) {
        if (!given.empty()) break;
        CaptureOptions options;
        options.modern = &row != &rows.front();
        // The noise between the screens varies, so the size of one set comes from twenty.
        CaptureOptions sample = options;
        sample.repeat = 20;
        double per_set = double(capture_text(universe, sample).size()) / sample.repeat;
        options.repeat = unsigned(double(megabytes) * 1e6 * 1.02 / per_set) + 1;
        row.sets = options.repeat;
        std::FILE* out = std::fopen(row.capture.c_str(), "wb");
        bool written = out && write_capture(universe, options, out);
        if (out) written = std::fclose(out) == 0 && written;
        if (!written) {
            std::perror("orbiteer_extract_bench: writing the capture");
            return 1;
        }
    }
    for (Row& row : rows) row.size_mb = double(std::filesystem::file_size(row.capture)) / 1e6;

    // The runs take turns between the captures, so a busy moment of the machine does not
    // fall on one of them only.
    for (unsigned long r = 0; r < runs; ++r) {
        for (Row& row : rows) {
            Clock::time_point start = Clock::now();
            row.lines = wc_lines(row.capture);
            row.wc = std::min(row.wc, seconds_since(start));
            if (row.lines < 0) {
                std::fprintf(stderr, "orbiteer_extract_bench: wc -l failed\n");
                return 1;
            }
            start = Clock::now();
            extract_once(row.capture, dir);
            row.extraction = std::min(row.extraction, seconds_since(start));
        }
    }

    std::printf("best of %lu runs, seed %lu\n", runs, seed);
    std::printf("%-9s %9s %10s %6s %9s %9s %9s %9s %7s\n", "layout", "size MB", "lines", "sets",
                "wc -l s", "MB/s", "extract s", "MB/s", "ratio");
    for (const Row& row : rows)
        std::printf("%-9s %9.1f %10ld %6u %9.3f %9.0f %9.3f %9.0f %7.2f\n", row.layout, row.size_mb,
                    row.lines, row.sets, row.wc, row.size_mb / row.wc, row.extraction,
                    row.size_mb / row.extraction, row.extraction / row.wc);
    std::printf("(ratio: extraction time over wc -l time on the same capture; goal 10 or less)\n");
    if (keep) {
        std::printf("kept %s\n", dir.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return 0;
}
