#include "editing/exchange.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "database/database.h"
#include "editing/merge_sector.h"
#include "editing/strip.h"
#include "editing/twx.h"
#include "editing/warp_list.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The longest warpspec list read: a full universe takes some 40,000 characters.
constexpr size_t WARPSPEC_LIMIT = 1u << 20;
const char* const CONTINUATION = "            ";  // under the text of "** ERROR ** "
const char* const ERROR_LABEL = "          ";     // ten blanks before a system error text

void add(ExchangeResult& r, ExchangeMessage::Kind kind, std::string text) {
    r.messages.push_back(ExchangeMessage{kind, std::move(text)});
}

// A line of a message with its screen line end taken off.
std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    while (!text.empty() && text.front() == '\n') text.erase(0, 1);
    return text;
}

ExchangeResult failed(ExchangeStatus status, std::string reason, int error_number,
                      const char* consequence) {
    return exchange_failure(status, std::move(reason), error_number, consequence);
}

const char* const NOT_CHANGED = "Your database was not changed.";

// A file whose contents break its format: the file and why on one line, as the batch mode
// prints it too, then that nothing changed.
ExchangeResult refused_file(const std::string& path, const std::string& why) {
    return failed(ExchangeStatus::Refused, path + ": " + why, 0, NOT_CHANGED);
}
const char* const NOT_WRITTEN = "Nothing was written.";

// Reads the whole file, at most limit bytes; false with the failure in result.
bool read_whole(const std::string& path, size_t limit, const std::string& too_long,
                std::vector<uint8_t>& bytes, ExchangeResult& result) {
    char buffer[FILE_BUFFER_SIZE];
    errno = 0;
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!f) {
        const int error = errno;
        result =
            failed(ExchangeStatus::FileError, "Unable to open " + path + ".", error, NOT_CHANGED);
        return false;
    }
    uint8_t chunk[4096];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, f.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > limit) {
            result = refused_file(path, too_long);
            return false;
        }
        if (got < sizeof chunk) break;
    }
    if (std::ferror(f.get())) {
        const int error = errno;
        result =
            failed(ExchangeStatus::FileError, "Unable to read " + path + ".", error, NOT_CHANGED);
        return false;
    }
    return true;
}

// Reads the file's bytes into theirs, which the reader makes an image of the size the file is
// read at (open is the universe the file goes into); why it is refused, or empty.
using Reader = std::string (*)(const std::vector<uint8_t>& bytes, const Universe& open,
                               std::unique_ptr<Database>& theirs);

// A blank image of the sectors given, or nullptr when there is no memory for it.
std::unique_ptr<Database> blank_image(uint16_t sectors) {
    try {
        return std::make_unique<Database>(sectors);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const char* const NO_MEMORY = "Unable to get memory.";

// A TWX file gives its universe's size: a database that knows no sector yet takes it, one that
// does is of its own size, which the file must have too.
std::string read_twx(const std::vector<uint8_t>& bytes, const Universe& open,
                     std::unique_ptr<Database>& theirs) {
    const int32_t given = twx_sector_count(bytes);
    uint16_t sectors = open.sector_count();
    const bool allowed = given >= FEWEST_SECTORS && given <= MOST_SECTORS;
    if (allowed && given != sectors && !knows_sectors(open)) sectors = uint16_t(given);
    theirs = blank_image(sectors);
    if (!theirs) return NO_MEMORY;
    if (given == sectors && bytes.size() > twx_file_size(sectors))
        return format_text("The file is longer than a TWX export file (%zu bytes).",
                           twx_file_size(sectors));
    return read_twx_bytes(bytes, *theirs);
}
// A warpspec list has no size: its sectors must be those of the open universe.
std::string read_warpspec(const std::vector<uint8_t>& bytes, const Universe& open,
                          std::unique_ptr<Database>& theirs) {
    theirs = blank_image(open.sector_count());
    if (!theirs) return NO_MEMORY;
    return read_warpspec_text(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()),
                              *theirs);
}

// Reads the file whole and checks it, then takes from it what the merge rules allow; a file
// refused anywhere leaves the main Database as it was.
ExchangeResult import_file(Universe& u, const std::string& path, size_t limit,
                           const std::string& too_long, Reader reader,
                           const ContradictionQuestion& go_on) {
    ExchangeResult result;
    std::vector<uint8_t> bytes;
    if (!read_whole(path, limit, too_long, bytes, result)) return result;
    std::unique_ptr<Database> theirs;
    if (std::string why = reader(bytes, u, theirs); !why.empty()) {
        if (!theirs) return failed(ExchangeStatus::Refused, why, 0, NOT_CHANGED);
        return refused_file(path, why);
    }
    // Of another size only when the universe knows no sector yet: it takes the file's size,
    // and there is nothing the file could contradict.
    const uint16_t sectors = theirs->sector_count();
    const bool resized = sectors != u.sector_count();
    if (resized) {
        u.resize(sectors);
        add(result, ExchangeMessage::Info,
            format_text("Your database now holds a universe of %u sectors, as the file does.",
                        unsigned(sectors)));
    }
    result.compared = compare_warps(u.image(), *theirs);
    if (contradicts_widely(result.compared) && go_on && !go_on(result.compared)) {
        ExchangeResult declined =
            failed(ExchangeStatus::Declined,
                   path + format_text(
                              ": Its warps contradict yours in %d of the %d sectors you both know.",
                              result.compared.contradicting, result.compared.both_known),
                   0, NOT_CHANGED);
        declined.compared = result.compared;
        return declined;
    }

    std::vector<MergeWarning> warnings;
    for (uint16_t i = 1; i <= sectors; ++i) {
        const SectorTaken taken = merge_sector(u, *theirs, i, warnings, ExploredMark::Taken);
        if (taken.warps) {
            ++result.sectors;
            result.warps += u.sector(i).warp_count;
        }
        result.ports += taken.port;
    }
    for (const MergeWarning& w : warnings) {
        ++result.warnings;
        add(result, ExchangeMessage::Warning, without_line_end(w.first));
        add(result, ExchangeMessage::Warning, without_line_end(w.second));
    }
    add(result, ExchangeMessage::Info,
        format_text("Import complete with %d warnings.", result.warnings));
    add(result, ExchangeMessage::Info,
        format_text("Copied warps for %d sectors (%d warps) and %d ports.", result.sectors,
                    result.warps, result.ports));
    return result;
}

// The seconds since 1970 UTC of the program's clock.
int64_t now_seconds() {
    std::tm local = clock_local_time();
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    return t == std::time_t(-1) ? 0 : int64_t(t);
}

// Writes the bytes as the new file at path, which replaces an old one only once it is whole.
ExchangeResult export_file(const std::string& path, const std::string& own_database,
                           const void* data, size_t size) {
    ExchangeResult result;
    // The export in place of the user's own file would lose everything but what it holds.
    if (names_own_database(path, own_database))
        return failed(ExchangeStatus::Refused,
                      "That is the file of your own database; the export needs a name of its own.",
                      0, NOT_WRITTEN);
    char buffer[FILE_BUFFER_SIZE];
    AtomicFile file;
    if (!atomic_open(file, path, buffer, sizeof buffer))
        return failed(ExchangeStatus::FileError, "Unable to create " + path + ".", errno,
                      NOT_WRITTEN);
    if (!atomic_write(file, data, size) || !atomic_commit(file)) {
        const int error = file.error ? file.error : errno;
        atomic_discard(file);
        return failed(ExchangeStatus::FileError, "Unable to write " + path + ".", error,
                      NOT_WRITTEN);
    }
    return result;
}

void count_exported(const Database& db, ExchangeResult& result, bool ports) {
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        const SectorRecord& r = db.sectors[s];
        if (r.warp_count > 0) {
            ++result.sectors;
            result.warps += r.warp_count;
        }
        if (ports && (r.flags & (SF_PORT | SF_STARDOCK))) ++result.ports;
    }
}

}  // namespace

ExchangeResult exchange_failure(ExchangeStatus status, std::string reason, int error_number,
                                const char* consequence, const std::string& detail) {
    ExchangeResult r;
    r.status = status;
    r.reason = std::move(reason);
    r.error_number = error_number;
    add(r, ExchangeMessage::Error, "** ERROR ** " + r.reason);
    if (error_number != 0)
        add(r, ExchangeMessage::Error, system_error_text(ERROR_LABEL, error_number));
    else if (!detail.empty()) add(r, ExchangeMessage::Error, CONTINUATION + detail);
    add(r, ExchangeMessage::Error, std::string(CONTINUATION) + consequence);
    return r;
}

ExchangeResult import_twx(Universe& u, const std::string& path,
                          const ContradictionQuestion& go_on) {
    return import_file(u, path, twx_file_size(MOST_SECTORS),
                       format_text("The file is longer than a TWX export file (%zu bytes).",
                                   twx_file_size(MOST_SECTORS)),
                       read_twx, go_on);
}

ExchangeResult import_warpspec(Universe& u, const std::string& path,
                               const ContradictionQuestion& go_on) {
    return import_file(
        u, path, WARPSPEC_LIMIT,
        format_text("The file is longer than the %zu bytes a warpspec list may have.",
                    WARPSPEC_LIMIT),
        read_warpspec, go_on);
}

ExchangeResult export_twx(const Universe& u, const std::string& path,
                          const std::string& own_database) {
    const std::vector<uint8_t> bytes = twx_file_bytes(u.image(), now_seconds());
    ExchangeResult result = export_file(path, own_database, bytes.data(), bytes.size());
    if (result.status != ExchangeStatus::Done) return result;
    count_exported(u.image(), result, true);
    add(result, ExchangeMessage::Info,
        format_text("Wrote %d sectors with warps (%d warps) and %d ports to %s.", result.sectors,
                    result.warps, result.ports, path.c_str()));
    return result;
}

ExchangeResult export_warpspec(const Universe& u, const std::string& path,
                               const std::string& own_database) {
    const std::string text = warpspec_text(u.image());
    ExchangeResult result = export_file(path, own_database, text.data(), text.size());
    if (result.status != ExchangeStatus::Done) return result;
    count_exported(u.image(), result, false);
    add(result, ExchangeMessage::Info,
        format_text("Wrote %d sectors with warps (%d warps) to %s.", result.sectors, result.warps,
                    path.c_str()));
    return result;
}

void print_exchange_result(const ExchangeResult& result, const ExchangeSink& out,
                           const ExchangeSink& err) {
    for (const ExchangeMessage& m : result.messages)
        (m.kind == ExchangeMessage::Info ? out : err)(m.text);
}

bool knows_sectors(const Universe& u) {
    // A new database knows only that sector 1 is Sol, on the space lanes.
    SectorRecord blank{};
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        blank.flags = s == 1 ? uint16_t(SF_SPACE_LANE | SF_PORT) : uint16_t(0);
        if (std::memcmp(&u.sector(s), &blank, sizeof blank) != 0 || u.note(s)) return true;
    }
    return false;
}

bool is_twx_file(const std::string& path) {
    char buffer[FILE_BUFFER_SIZE];
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    char id[4] = {};
    return f && std::fread(id, 1, sizeof id, f.get()) == sizeof id &&
           std::memcmp(id, "TWEX", sizeof id) == 0;
}
