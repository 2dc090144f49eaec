// The database file's speed and the program's memory at every size of universe: for 1,000,
// 5,000, 20,000 and 30,000 sectors, a save plus a load of a full database (every sector with
// its warps and a port, every tenth with a note), the best of a few runs, beside the floor: the
// same bytes written and read back with plain stdio, no checks and no sync to the disk (the
// save syncs the new file and its directory before it renames it). Then the peak memory
// (maximum resident set) of the program itself, run as a batch command on the 30,000-sector
// database: the database summary, a normal route across the universe, the paired ports with
// their transwarp annotation and the dead ends. Not a test: it asserts nothing.
//
//   orbiteer_database_bench [--runs R] [--program PATH]   (PATH defaults to the orbiteer beside
//                                                           this program)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "best_of.h"
#include "database/database.h"
#include "database/dbfile.h"

namespace {

// A universe of n sectors in which every sector has warps to its neighbours on a ring and to
// two sectors further along, a port of a class by its number, and every tenth a note.
void fill(Database& image, NoteTable& notes) {
    const uint16_t n = image.sector_count();
    for (uint32_t s = 1; s <= n; ++s) {
        SectorRecord& r = image.sectors[s];
        const uint32_t to[4] = {s % n + 1, (s + n - 2) % n + 1, (s + 6) % n + 1,
                                (s + n - 8) % n + 1};
        for (int k = 0; k < 4; ++k) r.warps[k] = uint16_t(to[k]);
        r.warp_count = 4;
        r.flags = SF_EXPLORED | SF_PORT | SF_PORT_KNOWN;
        r.port_class = uint8_t(1 + s % 8);
        r.fuel_qty = uint16_t(s % 3000);
        if (s % 10 == 0) notes.slot[s] = "Note of sector " + std::to_string(s);
    }
}

// The plain copy of the file's bytes: written, then read back whole.
void raw_copy(const std::string& path, const std::vector<char>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::vector<char> back(bytes.size());
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return;
    if (std::fread(back.data(), 1, back.size(), in) != back.size()) std::fputs("short\n", stderr);
    std::fclose(in);
}

// The peak resident memory in MB of the program run with the arguments, or -1.
double peak_mb(const std::string& program, const std::vector<std::string>& args) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned runs = 5;
    std::string program = (std::filesystem::path(argv[0]).parent_path() / "orbiteer").string();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = unsigned(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) program = argv[++i];
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orbiteer-database-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf("Save plus load of a database (best of %u), beside the plain copy of its bytes\n",
                runs);
    std::printf("%8s %10s %12s %12s %8s %10s\n", "sectors", "file KB", "save+load ms", "plain ms",
                "ratio", "goal ms");
    for (uint16_t n : {uint16_t(1000), uint16_t(5000), uint16_t(20000), uint16_t(30000)}) {
        std::unique_ptr<Database> image(allocate_database(n));
        NoteTable notes(n);
        fill(*image, notes);
        const std::string path = (dir / ("U" + std::to_string(n) + ".DAT")).string();
        auto back = std::make_unique<Database>();
        NoteTable back_notes;
        const double ours = best_ms(runs, [&] {
            if (write_database(path, *image, notes).status != WriteStatus::Written ||
                read_database(path, *back, back_notes).status != LoadStatus::Loaded)
                std::fprintf(stderr, "the database of %u sectors did not round-trip\n", n);
        });
        std::vector<char> bytes(std::filesystem::file_size(path));
        const double plain = best_ms(runs, [&] { raw_copy(path + ".raw", bytes); });
        std::printf("%8u %10.0f %12.2f %12.2f %7.1fx %10s\n", unsigned(n),
                    double(bytes.size()) / 1024.0, ours, plain, ours / plain,
                    n == 20000 ? "< 20" : "");
    }
    const std::string big = (dir / "U30000").string();
    std::printf("\nPeak memory of the program on the database of 30000 sectors (goal < 32 MB)\n");
    const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
        {"--report summary", {"--report", "summary", big}},
        {"--report route 1 15000", {"--report", "route", "1", "15000", big}},
        {"--report pairs 1", {"--report", "pairs", "1", big}},
        {"--report deadends", {"--report", "deadends", big}},
    };
    for (const auto& [what, args] : commands) {
        const double mb = peak_mb(program, args);
        if (mb < 0) std::printf("  %-26s could not be run (%s)\n", what, program.c_str());
        else std::printf("  %-26s %6.1f MB\n", what, mb);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
