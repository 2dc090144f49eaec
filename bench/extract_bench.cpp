// The extraction's speed beside two baselines on the same capture, in the same run: generates
// two captures of at least 100 MB each of one synthetic universe (many complete listings and
// scans), one in the old layout and one in today's (a raw capture of today's game servers and
// terminal programs: colour codes, listings of the known sectors, chat, scans in any order),
// into a scratch directory, times `wc -l`, the floor loop and then the extraction into a new
// database on each, and prints them side by side with their ratios. The floor loop is the
// least any reading of a capture does: it reads the file in blocks of 1 MB, takes the colour
// codes and carriage returns out (today's layout), finds the line ends and parses every
// number; the extraction's goal is 1.3 times its time or less. The best of a few runs counts
// for each, so all read the file from the page cache. Not a test: it asserts nothing.
//
//   orbiteer_extract_bench [--mb N] [--seed S] [--runs R] [--keep] [--capture FILE]
//
// --keep leaves the scratch directory with the captures; --capture times one capture made
// before instead of generating them (for profiling the extraction alone).
#include <algorithm>
#include <chrono>
#include <cstdint>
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

// What the floor loop read: its sums keep the compiler from leaving any of the work out.
struct FloorCount {
    uint64_t lines = 0;
    uint64_t numbers = 0;
    uint64_t sum = 0;
};

// The floor loop: the capture in blocks of 1 MB, every byte looked at once; strip takes out
// the control sequences (ESC "[", parameters, the final byte) and the carriage returns of a
// raw capture of today's layout. Every run of digits is a number, every "\n" a line end.
FloorCount floor_loop(const std::string& path, bool strip) {
    FloorCount count;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return count;
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::vector<unsigned char> block(1 << 20);
    bool in_code = false;
    bool in_number = false;
    uint32_t value = 0;
    for (size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
        for (size_t i = 0; i < got; ++i) {
            unsigned c = block[i];
            if (strip) {
                if (in_code) {
                    in_code = c < 0x40 || c > 0x7E || c == '[';
                    continue;
                }
                if (c == 27 || c == '\r') {
                    in_code = c == 27;
                    continue;
                }
            }
            unsigned digit = c - '0';
            if (digit <= 9) {
                value = value * 10 + digit;
                in_number = true;
                continue;
            }
            if (in_number) {
                count.sum += value;
                ++count.numbers;
                value = 0;
                in_number = false;
            }
            count.lines += c == '\n';
        }
    }
    std::fclose(file);
    return count;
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
        double floor = 1e30;
        double extraction = 1e30;
        bool strip = false;
    };
    std::vector<Row> rows;
    if (given.empty()) {
        rows.push_back({"old", dir + "/OLD.TXT"});
        rows.push_back({"today's", dir + "/TODAY.TXT"});
        rows.back().strip = true;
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
    for (Row& row : rows) {
        row.size_mb = double(std::filesystem::file_size(row.capture)) / 1e6;
        // A given capture is stripped when its first megabyte holds a control sequence.
        if (!given.empty()) {
            std::FILE* file = std::fopen(row.capture.c_str(), "rb");
            std::vector<char> start(1 << 20);
            size_t got = file ? std::fread(start.data(), 1, start.size(), file) : 0;
            if (file) std::fclose(file);
            row.strip = std::memchr(start.data(), 27, got) != nullptr;
        }
    }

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
            FloorCount count = floor_loop(row.capture, row.strip);
            row.floor = std::min(row.floor, seconds_since(start));
            if (count.lines == 0 && row.size_mb > 0) {
                std::fprintf(stderr, "orbiteer_extract_bench: the floor loop read nothing\n");
                return 1;
            }
            start = Clock::now();
            extract_once(row.capture, dir);
            row.extraction = std::min(row.extraction, seconds_since(start));
        }
    }

    std::printf("best of %lu runs, seed %lu\n", runs, seed);
    std::printf("%-9s %8s %9s %5s %8s %8s %9s %6s %9s %6s %7s %7s\n", "layout", "size MB", "lines",
                "sets", "wc -l s", "floor s", "floor/100", "MB/s", "extract s", "MB/s", "x wc",
                "x floor");
    for (const Row& row : rows)
        std::printf("%-9s %8.1f %9ld %5u %8.3f %8.3f %9.3f %6.0f %9.3f %6.0f %7.2f %7.2f\n",
                    row.layout, row.size_mb, row.lines, row.sets, row.wc, row.floor,
                    row.floor * 100 / row.size_mb, row.size_mb / row.floor, row.extraction,
                    row.size_mb / row.extraction, row.extraction / row.wc,
                    row.extraction / row.floor);
    std::printf(
        "(x wc: extraction time over wc -l time, goal 10 or less; x floor: over the floor loop's\n"
        " time on the same capture, goal 1.3 or less; floor/100: the floor loop's seconds per\n"
        " 100 MB)\n");
    if (keep) {
        std::printf("kept %s\n", dir.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return 0;
}
