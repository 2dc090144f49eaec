// The SQLite copy of the database at every size of universe: for 1,000, 5,000, 20,000 and 30,000
// sectors, a generated universe with every sector seen (warps, ports with their stock, fighters,
// mines, avoids) and a note on every tenth sector, written by --export-sqlite's export, beside
// the baseline of the database's own save of the same universe (which syncs and renames its file
// too), the best of a few runs. Not a test: it asserts nothing.
//
//   orbiteer_sqlite_bench [--runs R]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "best_of.h"
#include "capgen/image.h"
#include "capgen/universe.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/sqlite_export.h"

namespace {}  // namespace

int main(int argc, char** argv) {
    unsigned runs = 5;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = unsigned(std::atoi(argv[++i]));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("orbiteer-sqlite-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf("The SQLite copy of a database (best of %u), beside the database's own save\n",
                runs);
    std::printf("%8s %8s %10s %10s %10s %8s %8s\n", "sectors", "warps", "file KB", "sqlite ms",
                "save ms", "ratio", "goal ms");
    for (uint16_t n : {uint16_t(1000), uint16_t(5000), uint16_t(20000), uint16_t(30000)}) {
        const std::unique_ptr<Database> image = universe_image(make_universe(11, n));
        NoteTable notes(n);
        for (uint32_t s = 10; s <= n; s += 10)
            notes.slot[s] = "Note of sector " + std::to_string(s) + ": 'quoted' \"twice\"";
        ChangeCounts counts;
        bool modified = false;
        const Universe u(*image, notes, counts, modified);
        const std::string copy = (dir / ("U" + std::to_string(n) + ".DB")).string();
        const std::string own = (dir / ("U" + std::to_string(n) + ".DAT")).string();
        int warps = 0;
        const double sqlite = best_ms(runs, [&] {
            const ExchangeResult r = export_sqlite(u, copy, own);
            if (r.status != ExchangeStatus::Done)
                std::fprintf(stderr, "the export of %u sectors failed: %s\n", n, r.reason.c_str());
            warps = r.warps;
        });
        const double save = best_ms(runs, [&] {
            if (write_database(own, *image, notes).status != WriteStatus::Written)
                std::fprintf(stderr, "the save of %u sectors failed\n", n);
        });
        std::printf("%8u %8d %10.0f %10.2f %10.2f %7.1fx %8s\n", unsigned(n), warps,
                    double(std::filesystem::file_size(copy)) / 1024.0, sqlite, save, sqlite / save,
                    n == 30000 ? "< 300" : "");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
