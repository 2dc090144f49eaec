// The extraction's speed beside `wc -l` on the same capture, in the same run: generates a
// capture of at least 100 MB (many complete listings and scans of one synthetic universe) into
// a scratch directory, times `wc -l` on it and then the extraction into a new database, and
// prints both with their ratio. The best of a few runs counts for each, so both read the file
// from the page cache. Not a test: it asserts nothing.
//
//   orbiteer_extract_bench [--mb N] [--seed S] [--runs R] [--keep] [--capture FILE]
//
// --keep leaves the scratch directory with the capture; --capture times a capture made before
// instead of generating one (for profiling the extraction alone).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "capgen/capture_writer.h"
#include "capgen/universe.h"
#include "capture/extract.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "quiet_console.h"
#include "ui/report.h"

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
    reset_report_state();
    reset_config_state();
    release_database();
    MainDatabase = allocate_database();
    DatabasePath = dir + "/BENCH.DAT";
    LogPath = dir + "/BENCH.LOG";
    ScreenRows = 25;  // the listing pauses every screenful; the console answers Enter
    extract_file(capture);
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
    std::string capture = given.empty() ? dir + "/CAPTURE.TXT" : given;
    CaptureOptions options;
    double generated = 0;
    if (given.empty()) {
        // The noise between the screens varies, so the size of one set comes from twenty.
        Universe universe = make_universe(uint32_t(seed));
        CaptureOptions sample;
        sample.repeat = 20;
        double per_set = double(capture_text(universe, sample).size()) / sample.repeat;
        options.repeat = unsigned(double(megabytes) * 1e6 * 1.02 / per_set) + 1;
        Clock::time_point start = Clock::now();
        std::FILE* out = std::fopen(capture.c_str(), "wb");
        bool written = out && write_capture(universe, options, out);
        if (out) written = std::fclose(out) == 0 && written;
        if (!written) {
            std::perror("orbiteer_extract_bench: writing the capture");
            return 1;
        }
        generated = seconds_since(start);
    }
    double size_mb = double(std::filesystem::file_size(capture)) / 1e6;

    double wc_best = 1e30, extract_best = 1e30;
    long lines = 0;
    for (unsigned long r = 0; r < runs; ++r) {
        Clock::time_point start = Clock::now();
        lines = wc_lines(capture);
        wc_best = std::min(wc_best, seconds_since(start));
        if (lines < 0) {
            std::fprintf(stderr, "orbiteer_extract_bench: wc -l failed\n");
            return 1;
        }
        start = Clock::now();
        extract_once(capture, dir);
        extract_best = std::min(extract_best, seconds_since(start));
    }
    release_database();

    std::printf("capture     %8.1f MB  %ld lines", size_mb, lines);
    if (given.empty())
        std::printf("  %u sets of listings and scans, generated in %.2f s", options.repeat,
                    generated);
    std::printf("\n");
    std::printf("wc -l       %8.3f s   %8.0f MB/s\n", wc_best, size_mb / wc_best);
    std::printf("extraction  %8.3f s   %8.0f MB/s\n", extract_best, size_mb / extract_best);
    std::printf("ratio       %8.2f     (goal: 3 or less)\n", extract_best / wc_best);
    if (keep) {
        std::printf("kept %s\n", dir.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return 0;
}
