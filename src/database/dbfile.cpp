#include "database/dbfile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char MAGIC[8] = {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R'};

bool valid_date(GameDate d) {
    if (!date_is_set(d)) return true;
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

// The first value of the image that no record can hold, described; empty when there is none.
std::string image_fault(const Database& image) {
    const DatabaseHeader& h = image.header;
    if (h.stats_date[sizeof(h.stats_date) - 1] != 0)
        return "The stats date text has no terminator.";
    if (!valid_date(h.last_clear) || !valid_date(h.next_clear))
        return "The busted-name clearing dates are not calendar dates.";
    const uint16_t count = image.sector_count();
    for (uint16_t i = 1; i <= count; ++i) {
        const SectorRecord& s = image.sectors[i];
        if (s.warp_count > 6)
            return format_text("Sector %u has a warp count of %u.", unsigned(i),
                               unsigned(s.warp_count));
        if (s.port_class > 9)
            return format_text("Sector %u has a port of class %u.", unsigned(i),
                               unsigned(s.port_class));
        if (!valid_date(s.busted_date))
            return format_text("Sector %u has a busted date that is not a date.", unsigned(i));
        for (int k = 0; k < 6; ++k) {
            uint16_t w = s.warps[k];
            if (w > count)
                return format_text("Sector %u has a warp to sector %u.", unsigned(i), unsigned(w));
        }
    }
    return std::string();
}

// Packs the warps of every sector from slot 0 and recounts them where a 0 stands between
// warps, a warp stands beyond the count or the count is wrong: the navigation reads the first
// warp_count slots. A one-way bit moves with its warp. The summary record is no sector and
// keeps its slots as they are. Returns the number of sectors repaired.
unsigned pack_warps(Database& image) {
    unsigned repaired = 0;
    for (uint16_t i = 1; i <= image.sector_count(); ++i) {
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
    return repaired;
}

LoadResult refused(LoadStatus status) {
    LoadResult r;
    r.status = status;
    return r;
}

LoadResult read_notes(std::FILE* f, NoteTable& notes) {
    for (;;) {
        uint8_t header[4];
        if (std::fread(header, 1, 4, f) != 4) return refused(LoadStatus::ShortNoteHeader);
        uint16_t sector = uint16_t(header[0] | header[1] << 8);
        size_t length = header[2];
        if (sector == 0) return LoadResult{};
        if (sector >= notes.slot.size() || length == 0 || length > NOTE_BLOCK_SIZE) {
            LoadResult r = refused(LoadStatus::BadNoteRecord);
            r.note_sector = sector;
            r.note_length = unsigned(length);
            return r;
        }
        char block[NOTE_BLOCK_SIZE];
        if (std::fread(block, 1, length, f) != length) return refused(LoadStatus::ShortNote);
        if (block[length - 1] != '\0') {
            LoadResult r = refused(LoadStatus::NoteWithoutEnd);
            r.note_sector = sector;
            return r;
        }
        // A later record for the same sector replaces the earlier one.
        notes.slot[sector] = std::string(block);
    }
}

uint16_t sized_record_size(const DatabaseHeader& h) {
    return uint16_t(h.reserved_66[0] | h.reserved_66[1] << 8);
}

// Reads the records of the image after its header: the 1.1 file's 1001 records of 40 bytes, or
// the number and size of records its header gives.
bool read_records(std::FILE* f, Database& image, size_t record_size, LoadResult& r) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(image.sectors.data());
    const size_t records = image.sectors.size();
    if (record_size == sizeof(SectorRecord)) {
        const size_t want = records * record_size;
        const size_t got = std::fread(bytes, 1, want, f);
        r.bytes_read = sizeof(DatabaseHeader) + got;
        return got == want;
    }
    return false;
}

}  // namespace

void clear_notes(NoteTable& notes) {
    for (auto& s : notes.slot) s.reset();
}

Database* allocate_database(uint16_t sectors) {
    Database* image = new (std::nothrow) Database(sectors);
    if (!image) return nullptr;
    std::memcpy(image->header.magic, MAGIC, sizeof MAGIC);
    std::memcpy(image->header.file_type, "DAT", 4);
    image->header.format_version = FORMAT_VERSION;
    image->header.planets = 2;
    image->header.citadels = 1;
    image->header.citadel_pct = 50;
    image->header.sector_count = sectors;
    if (sectors != CLASSIC_SECTORS) image->header.format_version = SIZED_FORMAT_VERSION;
    image->sectors[1].flags |= SF_SPACE_LANE | SF_PORT;
    return image;
}

LoadResult read_database(const std::string& path, Database& image, NoteTable& notes) {
    char buffer[FILE_BUFFER_SIZE];
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!f) {
        LoadResult r = refused(LoadStatus::OpenFailed);
        r.error_number = errno;
        return r;
    }
    // The file is read into a scratch image and notes first, so a refused file leaves the
    // target as it was.
    DatabaseHeader header;
    auto* head = reinterpret_cast<unsigned char*>(&header);
    if (std::fread(head, 1, 16, f.get()) != 16) return refused(LoadStatus::ShortVersion);
    if (std::memcmp(head, MAGIC, 8) != 0 || std::strncmp(header.file_type, "DAT", 4) != 0)
        return refused(LoadStatus::NotDataFile);
    const float version = header.format_version;
    const bool sized = version == SIZED_FORMAT_VERSION;
    if (!sized && !(version >= OLDEST_READABLE && version <= NEWEST_READABLE))
        return refused(LoadStatus::BadVersion);
    const size_t got = std::fread(head + 16, 1, sizeof header - 16, f.get());
    LoadResult result;
    result.bytes_read = 16 + got;
    result.bytes_expected = IMAGE_SIZE;
    if (got != sizeof header - 16) {
        // A file of version 2 that ends inside its header: the image of the size it gives when
        // that much was read, else the header itself is what was expected.
        if (sized) {
            const bool count_read = result.bytes_read >= offsetof(DatabaseHeader, sector_count) + 2;
            const uint16_t given = header.sector_count;
            result.bytes_expected = count_read && given >= FEWEST_SECTORS && given <= MOST_SECTORS
                                        ? image_size(given)
                                        : sizeof header;
        }
        result.status = LoadStatus::ShortImage;
        return result;
    }
    // A file of version 1 holds 1,000 sectors whatever its header says; one of version 2 holds
    // the sectors and the record size its header gives, which are checked before anything of
    // that size is read.
    uint16_t sectors = CLASSIC_SECTORS;
    size_t record_size = sizeof(SectorRecord);
    if (sized) {
        sectors = header.sector_count;
        record_size = sized_record_size(header);
        if (sectors < FEWEST_SECTORS || sectors > MOST_SECTORS) {
            result.status = LoadStatus::BadImage;
            result.why = format_text("The file gives its universe %u sectors.", unsigned(sectors));
            return result;
        }
        if (record_size != sizeof(SectorRecord)) {
            result.status = LoadStatus::BadImage;
            result.why =
                format_text("The file gives its sector records %u bytes.", unsigned(record_size));
            return result;
        }
        result.bytes_expected = image_size(sectors);
    }
    std::unique_ptr<Database> scratch(new (std::nothrow) Database(sectors));
    if (!scratch) return refused(LoadStatus::NoMemory);
    scratch->header = header;
    if (!read_records(f.get(), *scratch, record_size, result)) {
        result.status = LoadStatus::ShortImage;
        return result;
    }
    if (std::string why = image_fault(*scratch); !why.empty()) {
        LoadResult r = refused(LoadStatus::BadImage);
        r.why = why;
        return r;
    }
    auto read = std::make_unique<NoteTable>(sectors);
    LoadResult notes_read = read_notes(f.get(), *read);
    if (notes_read.status != LoadStatus::Loaded) return notes_read;
    f.reset();
    result = LoadResult{};
    result.file_version = version;
    // Repaired warps change the graph the dead-end facts were computed for.
    result.warps_packed = pack_warps(*scratch);
    if (result.warps_packed) scratch->sectors[0].flags &= uint16_t(~SF_DEAD_END);
    // The image in memory keeps the version it will be saved as and none of the file's own
    // layout: its size lives in its records. A 1.1 file's header stays as it was read.
    if (sized) {
        scratch->header.format_version = sectors == CLASSIC_SECTORS ? FORMAT_VERSION : version;
        std::memset(scratch->header.reserved_66, 0, 2);
    } else {
        scratch->header.format_version = FORMAT_VERSION;
    }
    image = std::move(*scratch);
    notes = std::move(*read);
    return result;
}

uint16_t database_file_sectors(const std::string& path) {
    char buffer[FILE_BUFFER_SIZE];
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    DatabaseHeader header;
    if (!f || std::fread(&header, sizeof header, 1, f.get()) != 1) return 0;
    if (std::memcmp(header.magic, MAGIC, 8) != 0 || std::strncmp(header.file_type, "DAT", 4) != 0)
        return 0;
    const float version = header.format_version;
    if (version == SIZED_FORMAT_VERSION)
        return header.sector_count >= FEWEST_SECTORS && header.sector_count <= MOST_SECTORS
                   ? header.sector_count
                   : 0;
    return version >= OLDEST_READABLE && version <= NEWEST_READABLE ? CLASSIC_SECTORS : 0;
}

SaveBlock database_save_blocker(const std::string& path) {
    return save_blocker(link_target(resolve_existing(path)));
}

WriteResult write_block_file(const std::string& path, const void* block, size_t size) {
    WriteResult result;
    char buffer[FILE_BUFFER_SIZE];
    AtomicFile out;
    if (!atomic_open(out, link_target(resolve_existing(path)), buffer, sizeof buffer)) {
        result.status = WriteStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    // The block reaches the disk only when the file is closed: that counts as the write.
    if (!atomic_write(out, block, size) || !atomic_commit(out)) {
        result.status = WriteStatus::WriteFailed;
        result.error_number = out.error ? out.error : errno;
    }
    return result;
}

WriteResult write_database(const std::string& path, const Database& image, const NoteTable& notes) {
    WriteResult result;
    char buffer[FILE_BUFFER_SIZE];
    AtomicFile out;
    // Through a symbolic link to the file it names, so the link stays a link.
    if (!atomic_open(out, link_target(resolve_existing(path)), buffer, sizeof buffer)) {
        result.status = WriteStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    // A universe of 1,000 sectors is written as the 1.1 file, byte for byte, so that it stays
    // the file traders exchange; any other size as version 2, whose header gives the sector
    // count and the record size, and whose version no reader of 1.1 files takes for its own.
    DatabaseHeader header = image.header;
    const uint16_t sectors = image.sector_count();
    if (sectors == CLASSIC_SECTORS) {
        header.format_version = FORMAT_VERSION;
    } else {
        header.sector_count = sectors;
        header.format_version = SIZED_FORMAT_VERSION;
        header.reserved_66[0] = uint8_t(sizeof(SectorRecord) & 0xFF);
        header.reserved_66[1] = uint8_t(sizeof(SectorRecord) >> 8);
    }
    if (!atomic_write(out, &header, sizeof header) ||
        !atomic_write(out, image.sectors.data(), image.sectors.size() * sizeof(SectorRecord))) {
        result.status = WriteStatus::WriteFailed;
        result.error_number = out.error;
        return result;
    }
    bool notes_ok = true;
    for (uint16_t i = 1; i <= sectors && i < notes.slot.size() && notes_ok; ++i) {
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
        result.status = WriteStatus::NotesFailed;
        result.error_number = out.error;
        return result;
    }
    // Buffered data reaches the disk only now: a failure here is a write failure too.
    if (!atomic_commit(out)) {
        result.status = WriteStatus::WriteFailed;
        result.error_number = out.error ? out.error : errno;
    }
    return result;
}
