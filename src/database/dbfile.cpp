#include "database/dbfile.h"

#include "navigation/deadends.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/backup.h"
#include "shell/messages.h"
#include "shell/prompts.h"
#include "shell/startup.h"

int BackupState = 0;

namespace {

constexpr char MAGIC[8] = {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R'};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool valid_date(GameDate d) {
    if (!date_is_set(d)) return true;
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

// Refuses an image holding values no record can hold, naming the first one found.
bool check_image(const Database& image) {
    std::string why;
    const DatabaseHeader& h = image.header;
    if (h.stats_date[sizeof(h.stats_date) - 1] != 0) {
        why = "The stats date text has no terminator.";
    } else if (!valid_date(h.last_clear) || !valid_date(h.next_clear)) {
        why = "The busted-name clearing dates are not calendar dates.";
    }
    for (uint16_t i = 1; i <= SECTOR_COUNT && why.empty(); ++i) {
        const SectorRecord& s = image.sectors[i];
        char line[96];
        if (s.warp_count > 6) {
            std::snprintf(line, sizeof line, "Sector %u has a warp count of %u.", unsigned(i),
                          unsigned(s.warp_count));
            why = line;
        } else if (s.port_class > 9) {
            std::snprintf(line, sizeof line, "Sector %u has a port of class %u.", unsigned(i),
                          unsigned(s.port_class));
            why = line;
        } else if (!valid_date(s.busted_date)) {
            std::snprintf(line, sizeof line, "Sector %u has a busted date that is not a date.",
                          unsigned(i));
            why = line;
        } else {
            for (int k = 0; k < 6; ++k) {
                uint16_t w = s.warps[k];
                if (w > SECTOR_COUNT) {
                    std::snprintf(line, sizeof line, "Sector %u has a warp to sector %u.",
                                  unsigned(i), unsigned(w));
                    why = line;
                    break;
                }
            }
        }
    }
    if (why.empty()) return true;
    show_message("** ERROR ** The file holds data that no database can hold.\r\n");
    show_message("            " + why + "\r\n");
    return false;
}

// Packs the warps of every sector from slot 0 and recounts them where a 0 stands between
// warps, a warp stands beyond the count or the count is wrong: the navigation reads the first
// warp_count slots. A one-way bit moves with its warp. The summary record is no sector and
// keeps its slots as they are.
unsigned pack_warps(Database& image) {
    unsigned repaired = 0;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        SectorRecord& s = image.sectors[i];
        uint16_t packed[6] = {0, 0, 0, 0, 0, 0};
        uint8_t mask = 0;
        uint8_t count = 0;
        bool changed = false;
        for (int k = 0; k < 6; ++k) {
            uint16_t w = s.warps[k];
            if (w == 0) continue;
            if (count != k) changed = true;
            if (s.one_way_mask & (1u << k)) mask = uint8_t(mask | 1u << count);
            packed[count++] = w;
        }
        if (count != s.warp_count) changed = true;
        if (!changed) continue;
        std::memcpy(s.warps, packed, sizeof packed);
        s.warp_count = count;
        s.one_way_mask = uint8_t((s.one_way_mask & 0xC0) | mask);
        ++repaired;
    }
    if (repaired) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "WARNING: Packed and recounted the warps of %u sectors.\r\n", repaired);
        show_message(line);
    }
    return repaired;
}

int read_notes(std::FILE* f, NoteTable& notes) {
    for (;;) {
        uint8_t header[4];
        if (std::fread(header, 1, 4, f) != 4) {
            show_message("** ERROR ** Ran out of data while checking for notes in the file.\r\n");
            return 3;
        }
        uint16_t sector = uint16_t(header[0] | header[1] << 8);
        size_t length = header[2];
        if (sector == 0) return 0;
        if (sector > SECTOR_COUNT || length == 0 || length > NOTE_BLOCK_SIZE) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "            Sector %u, length %u.\r\n", unsigned(sector),
                          unsigned(length));
            show_message("** ERROR ** A note record in the file is not valid.\r\n");
            show_message(line);
            return 3;
        }
        char block[NOTE_BLOCK_SIZE];
        if (std::fread(block, 1, length, f) != length) {
            show_message("** ERROR ** Ran out of data while reading notes from the file.\r\n");
            return 3;
        }
        if (block[length - 1] != '\0') {
            char line[96];
            std::snprintf(line, sizeof line, "            Sector %u: the text has no end.\r\n",
                          unsigned(sector));
            show_message("** ERROR ** A note record in the file is not valid.\r\n");
            show_message(line);
            return 3;
        }
        // A later record for the same sector replaces the earlier one.
        notes.slot[sector] = std::string(block);
    }
}

}  // namespace

void clear_notes(NoteTable& notes) {
    for (auto& s : notes.slot) s.reset();
}

void reset_database_state() {
    BackupState = 0;
    DatabaseModified = false;
}

std::FILE* open_buffered(const std::string& path, const char* mode, char* buffer, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (f && buffer) {
        bool tty = ::isatty(::fileno(f));
        std::setvbuf(f, buffer, tty ? _IOLBF : _IOFBF, size);
    }
    return f;
}

Database* allocate_database() {
    Database* image = new (std::nothrow) Database{};
    if (!image) {
        show_message("** ERROR **  Unable to get memory.\r\n");
        return nullptr;
    }
    std::memcpy(image->header.magic, MAGIC, sizeof MAGIC);
    std::memcpy(image->header.file_type, "DAT", 4);
    image->header.format_version = FORMAT_VERSION;
    image->header.planets = 2;
    image->header.citadels = 1;
    image->header.citadel_pct = 50;
    image->header.sector_count = SECTOR_COUNT;
    image->sectors[1].flags |= SF_SPACE_LANE | SF_PORT;
    return image;
}

void release_database() {
    clear_notes(MainNotes);
    delete MainDatabase;
    MainDatabase = nullptr;
}

int load_database(const std::string& path, Database& image, NoteTable& notes) {
    clear_notes(notes);
    con_printf("Loading database: %s\r\n", path.c_str());
    char buffer[FILE_BUFFER_SIZE];
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!f) {
        int error = errno;
        show_message("** ERROR ** Unable to open the file for reading.\r\n");
        show_system_error(LABEL_TEN, error);
        return 3;
    }
    // The file is read into a scratch image first, so a refused file leaves the target as
    // it was.
    std::unique_ptr<Database> scratch(new (std::nothrow) Database{});
    if (!scratch) {
        show_message("** ERROR **  Unable to get memory.\r\n");
        return 3;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(scratch.get());
    if (std::fread(bytes, 1, 16, f.get()) != 16) {
        show_message("** ERROR ** Ran out of data while reading the file version.\r\n");
        return 3;
    }
    if (std::memcmp(bytes, MAGIC, 8) != 0 || std::strncmp(scratch->header.file_type, "DAT", 4) != 0) {
        show_message("** ERROR ** The file is not a ORBITEER data file.\r\n");
        return 3;
    }
    float version = scratch->header.format_version;
    if (!(version >= OLDEST_READABLE && version <= NEWEST_READABLE)) {
        show_message("** ERROR ** Unrecognized version number in the file.\r\n");
        return 3;
    }
    std::rewind(f.get());
    size_t got = std::fread(bytes, 1, IMAGE_SIZE, f.get());
    if (got != IMAGE_SIZE) {
        char line[96];
        std::snprintf(line, sizeof line, "            Expected %u bytes, read %u bytes.\r\n",
                      unsigned(IMAGE_SIZE), unsigned(got));
        show_message("** ERROR ** Ran out of data while reading the file.\r\n");
        show_message(line);
        return 3;
    }
    if (!check_image(*scratch)) return 3;
    NoteTable read;
    int result = read_notes(f.get(), read);
    f.reset();
    bool main = &image == MainDatabase;
    if (main) BackupState = 1;
    if (result != 0) return 3;
    // Repaired warps change the graph the dead-end facts were computed for; the repaired
    // database is offered for saving.
    if (pack_warps(*scratch)) {
        scratch->sectors[0].flags &= uint16_t(~SF_DEAD_END);
        if (main) DatabaseModified = true;
    }
    std::memcpy(&image, scratch.get(), IMAGE_SIZE);
    for (size_t i = 0; i < SECTOR_SLOTS; ++i) notes.slot[i] = std::move(read.slot[i]);
    if (main && version < CONVERSION_THRESHOLD) {
        // Files older than this kept no dead-end facts; they are determined again from the
        // warps by the next dead-end determination.
        show_message("Database in old format.  Converting ...\r\n");
        invalidate_dead_ends();
    }
    // Dead-end facts that do not fit the warps (an old file, one saved before they were
    // brought up to date, or repaired warps) are determined again now; that marks the
    // database modified, so the result is offered for saving.
    if (main && !dead_ends_valid(image)) determine_dead_ends();
    image.header.format_version = FORMAT_VERSION;
    show_message("Load complete.\r\n\n");
    return 0;
}

int save_database(const std::string& path, Database& image, NoteTable& notes) {
    bool main = &image == MainDatabase;
    if (main) {
        if (!DatabaseModified) return -1;
        show_message("\r\n");
        if (!ask_yes("The database has been modified.  Save to disk?")) return -1;
    }
    // When this save renamed the file to the backup and then fails, the file is put back.
    bool renamed_now = false;
    auto failed = [&]() {
        if (renamed_now && restore_from_backup(DatabasePath, ".BAK")) BackupState = 1;
        return 3;
    };
    if (main && BackupState == 1 &&
        make_first_save_backup(DatabasePath, ".BAK", "Renaming original data file for backup")) {
        BackupState = -1;
        renamed_now = true;
    }
    char buffer[FILE_BUFFER_SIZE];
    AtomicFile out;
    if (!atomic_open(out, resolve_existing(path), buffer, sizeof buffer)) {
        int error = errno;
        show_message("** ERROR ** Unable to open the file for writing.\r\n");
        show_system_error(LABEL_TEN, error);
        show_message("DATA NOT SAVED.\r\n");
        return failed();
    }
    if (main && BackupState == 1) BackupState = 0;
    show_message("Saving data to disk.\r\n");
    if (!atomic_write(out, &image, IMAGE_SIZE)) {
        show_message("** ERROR ** An error occurred writing to the file.\r\n");
        show_message("DATA NOT SAVED.\r\n");
        return failed();
    }
    bool notes_ok = true;
    for (uint16_t i = 1; i <= SECTOR_COUNT && notes_ok; ++i) {
        if (!notes.slot[i]) continue;
        // The record holds what fits the note block, always with its NUL.
        const std::string& text = *notes.slot[i];
        size_t chars = std::min(text.size(), NOTE_BLOCK_SIZE - 1);
        uint8_t header[4] = {uint8_t(i & 0xFF), uint8_t(i >> 8), uint8_t(chars + 1), 0};
        notes_ok = atomic_write(out, header, 4) && atomic_write(out, text.data(), chars) &&
                   atomic_write(out, "", 1);
    }
    const uint8_t terminator[4] = {0, 0, 0, 0};
    if (notes_ok) notes_ok = atomic_write(out, terminator, 4);
    if (!notes_ok) {
        show_message("** ERROR ** An error occurred writing the notes to the file.\r\n");
        return failed();
    }
    // Buffered data reaches the disk only now: a failure here is a write failure too.
    if (!atomic_commit(out)) {
        show_message("** ERROR ** An error occurred writing to the file.\r\n");
        show_message("DATA NOT SAVED.\r\n");
        return failed();
    }
    if (main) DatabaseModified = false;
    show_message("Save complete.\r\n");
    return 0;
}
