/*
 * Gives the fuzz targets their scratch files, a fresh run state and the checks of a database
 * image, and ends the process on a broken expectation. The scratch directory is made when a path
 * in it is first asked for and is then kept, so later runs overwrite the same file names. Keys and
 * changes to the active session belong after new_run(), which discards earlier ones. The checks
 * leave the image untouched; record_fault() hands its finding to the caller, while
 * expect_round_trip() stops through fail().
 */
#include "harness.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/startup.h"
#include "database/dbfile.h"
#include "quiet_console.h"

namespace fuzz {

namespace {

std::string Scratch;  // ends in '/'

// Runs as an exit handler, where the error_code overload keeps a failed removal from throwing. The
// trap in fail() runs no exit handlers, so the directory then stays.
void remove_scratch() {
    std::error_code ignored;
    if (!Scratch.empty()) std::filesystem::remove_all(Scratch, ignored);
}

const std::string& scratch_dir() {
    if (!Scratch.empty()) return Scratch;
    std::string base;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) base = tmp;
    else if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
    else base = std::filesystem::temp_directory_path().string();
    // mkdtemp() replaces the six X in place, so the string must be writable and holds the real
    // name afterwards.
    std::string pattern = base + "/orbiteer-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail("cannot make a scratch directory under %s", base.c_str());
    Scratch = pattern + "/";
    std::atexit(remove_scratch);
    return Scratch;
}

// An unset date passes. A set one is held to its ranges alone, whatever the month's length: day 31
// of month 2 passes.
bool valid_date(GameDate d) {
    if (!date_is_set(d)) return true;
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

}  // namespace

std::string scratch_file(const std::string& name) { return scratch_dir() + name; }

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) fail("cannot write the scratch file %s", path.c_str());
    // An empty input skips fwrite() and leaves a file of zero bytes.
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        fail("short write of %s", path.c_str());
    // Buffered bytes may reach the disk only here, so a write error can first show at the close.
    if (std::fclose(out) != 0) fail("cannot close %s", path.c_str());
}

void new_run() {
    static std::optional<OwnRun> run;
    run.reset();
    run.emplace();
    quiet_console::forget_keys();
    active_session().paths.database = scratch_file("GAME.DAT");
    active_session().paths.log = scratch_file("GAME.LOG");
    active_session().paths.custom_reports = scratch_file("GAME.CUS");
    active_session().config.directory = scratch_dir();
}

void type_keys(const std::string& keys) { quiet_console::keys(keys); }

void fail(const char* format, ...) {
    std::fflush(stdout);
    std::fprintf(stderr, "\n==== broken expectation ====\n");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
    __builtin_trap();
}

// Leaves sector at 0 for a fault in the header, else at the first faulty record; record 0 is not
// looked at. With a count of 2, the warps 1, 3, 0, 0, 0, 0 pass, while 0, 3, 0, 0, 0, 0 fail at
// slot 0.
const char* record_fault(const Database& image, uint16_t& sector) {
    sector = 0;
    const DatabaseHeader& h = image.header;
    if (h.stats_date[sizeof h.stats_date - 1] != 0) return "the stats date text has no terminator";
    if (!valid_date(h.last_clear)) return "the last clearing is no calendar date";
    if (!valid_date(h.next_clear)) return "the next clearing is no calendar date";
    for (uint16_t i = 1; i <= image.sector_count(); ++i) {
        sector = i;
        const SectorRecord& s = image.sectors[i];
        if (s.warp_count > 6) return "a warp count above 6";
        for (int k = 0; k < 6; ++k) {
            if (s.warps[k] > image.sector_count()) return "a warp beyond the last sector";
            // The navigation reads the first warp_count slots: the warps stand packed there.
            if ((s.warps[k] != 0) != (k < s.warp_count)) return "warps not packed from slot 0";
        }
        if (s.port_class > 9) return "a port class above 9";
        if (!valid_date(s.busted_date)) return "a busted date that is no calendar date";
    }
    sector = 0;
    return nullptr;
}

void expect_round_trip(const Database& image, const NoteTable& notes) {
    static Database back;
    static NoteTable back_notes;
    const std::string path = scratch_file("SAVED.DAT");
    const WriteResult written = write_database(path, image, notes);
    FUZZ_EXPECT(written.status == WriteStatus::Written, "the save failed (%d, errno %d)",
                int(written.status), written.error_number);
    // Of another size than the image's, so that the size read back is the file's own.
    back = Database(image.sector_count() == FEWEST_SECTORS ? MOST_SECTORS : FEWEST_SECTORS);
    back_notes = NoteTable(back.sector_count());
    const LoadResult loaded = read_database(path, back, back_notes);
    FUZZ_EXPECT(loaded.status == LoadStatus::Loaded,
                "the saved file was refused (status %d: %s; note sector %u length %u)",
                int(loaded.status), loaded.why.c_str(), unsigned(loaded.note_sector),
                loaded.note_length);
    FUZZ_EXPECT(loaded.warps_packed == 0, "%u sectors of the saved file needed their warps packed",
                loaded.warps_packed);
    const std::vector<uint8_t> image_bytes_saved = image_bytes(image);
    const std::vector<uint8_t> back_bytes = image_bytes(back);
    FUZZ_EXPECT(back.sector_count() == image.sector_count(), "%u sectors read back, %u saved",
                unsigned(back.sector_count()), unsigned(image.sector_count()));
    if (image_bytes_saved != back_bytes) {
        const uint8_t* a = image_bytes_saved.data();
        const uint8_t* b = back_bytes.data();
        // The scan has no bound of its own: it relies on equal lengths and on the difference just
        // found to stop it.
        size_t at = 0;
        while (a[at] == b[at]) ++at;
        fail("the image read back differs at byte %zu (%u, saved %u)\n", at, unsigned(b[at]),
             unsigned(a[at]));
    }
    // Compared before the loop, which indexes both tables by the size of the saved one.
    FUZZ_EXPECT(back_notes.slot.size() == notes.slot.size(), "%zu note slots read back, %zu saved",
                back_notes.slot.size(), notes.slot.size());
    for (size_t i = 0; i < notes.slot.size(); ++i)
        FUZZ_EXPECT(notes.slot[i] == back_notes.slot[i], "the note of sector %zu read back differs",
                    i);
}

}  // namespace fuzz
