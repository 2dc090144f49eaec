/*
 * Keeps a set of six report slots in memory and moves it to and from disk as one raw block. A load
 * runs in two stages: the reader accepts or refuses the block as a whole, then the repair pass
 * changes types and titles that would be unsafe to use and returns warnings. The result reaches
 * the book only through take_custom_file, so a caller can look at the load first. Slot numbers run
 * from 1 to 6 throughout, and 0 stands for no current report.
 */
#include "custom/report_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr float CUSTOM_VERSION = 1.1f;

void write_header(CustomReportSet& set) {
    std::memcpy(set.header.magic, "ORBITEER", 8);
    std::memcpy(set.header.type_tag, "CUS", 4);
    set.header.version = CUSTOM_VERSION;
}

}  // namespace

CustomReportSet empty_custom_set() {
    CustomReportSet set;
    // The block goes to disk byte for byte, so reserved bytes must be zeroed too. Zero also makes
    // each slot's type CR_UNUSED and its title empty.
    std::memset(&set, 0, sizeof set);
    write_header(set);
    return set;
}

std::string report_title(const CustomReport& report) {
    return std::string(report.title, strnlen(report.title, CUSTOM_TITLE_SIZE));
}

CustomReport& current_custom_report(CustomReportBook& book) {
    // A current of 0 or outside the slots falls back to slot 1, so the reference is valid even
    // when that slot is unused.
    const int k = book.current >= 1 && book.current <= CUSTOM_SLOTS ? book.current : 1;
    return custom_slot(book.set, k);
}

int current_defined_report(const CustomReportBook& book) {
    const int k = book.current;
    return k >= 1 && k <= CUSTOM_SLOTS && report_defined(custom_slot(book.set, k)) ? k : 0;
}

void clear_custom_reports(CustomReportBook& book) {
    book.set = empty_custom_set();
    book.current = 0;
}

bool custom_reports_defined(const CustomReportSet& set) {
    // The key string starts with "0" whatever the set holds, so only a second character proves a
    // defined slot.
    return report_choice_keys(set).size() > 1;
}

std::string report_choice_keys(const CustomReportSet& set) {
    std::string keys = "0";
    // Ascending order matters to report_choice_default: with slots 2 and 5 defined the keys are
    // "025", and keys[1] gives '2', the lowest defined slot.
    for (int k = 1; k <= CUSTOM_SLOTS; ++k)
        if (report_defined(custom_slot(set, k))) keys += char('0' + k);
    return keys;
}

char report_choice_default(const CustomReportBook& book) {
    if (const int k = current_defined_report(book)) return char('0' + k);
    const std::string keys = report_choice_keys(book.set);
    return keys.size() > 1 ? keys[1] : '0';
}

void copy_custom_report(CustomReportBook& book, int source, int destination) {
    custom_slot(book.set, destination) = custom_slot(book.set, source);
    book.modified = true;
    book.current = destination;
}

void put_custom_report(CustomReportBook& book, int destination, const CustomReport& report) {
    custom_slot(book.set, destination) = report;
    book.modified = true;
}

// ---- The file ----------------------------------------------------------------------------

CustomReadResult read_custom_file(const std::string& path, CustomReportSet& destination) {
    CustomReadResult result;
    char buffer[FILE_BUFFER_SIZE];
    // The stream is declared after its buffer, so it is destroyed first and never outlives the
    // memory it was given.
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!f) {
        result.status = CustomReadStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    // The file is read into a block of its own and taken only when it is whole, so a refused
    // file never leaves a set half overwritten.
    CustomReportSet block;
    std::memset(&block, 0, sizeof block);
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    // Reading the 16 header bytes alone first lets a foreign or wrong-version file be reported as
    // such, even when it is also too short for a set.
    if (std::fread(bytes, 1, sizeof block.header, f.get()) != sizeof block.header) {
        result.status = CustomReadStatus::ShortVersion;
        return result;
    }
    if (std::memcmp(block.header.magic, "ORBITEER", 8) != 0) {
        result.status = CustomReadStatus::NotCustomFile;
        return result;
    }
    const float version = block.header.version;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused. The f
    // suffixes matter: a stored 1.1f is slightly above the double 1.1 and would fail against it.
    if (!(version >= 0.4f && version <= 1.1f)) {
        result.status = CustomReadStatus::BadVersion;
        return result;
    }
    // The second read starts over at the header, so bytes_read counts from the start of the file
    // and can be compared with the full 604. Bytes beyond that are ignored.
    std::rewind(f.get());
    result.bytes_read = std::fread(bytes, 1, sizeof block, f.get());
    if (result.bytes_read != sizeof block) {
        result.status = CustomReadStatus::Short;
        return result;
    }
    block.header.version = CUSTOM_VERSION;
    destination = block;
    return result;
}

WriteResult write_custom_file(const std::string& path, const CustomReportSet& set) {
    return write_block_file(path, &set, sizeof set);
}

std::vector<CustomWarning> repair_custom_set(CustomReportSet& set) {
    std::vector<CustomWarning> warnings;
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        CustomReport& report = custom_slot(set, k);
        // The type is repaired before the title, so a slot with type 9 and an unterminated title
        // gives one warning, UnknownType, and its title is still cut silently.
        if (report.type > CR_SECTOR) {
            warnings.push_back({CustomWarningKind::UnknownType, k, unsigned(report.type)});
            report.type = CR_UNUSED;
        }
        if (std::memchr(report.title, 0, CUSTOM_TITLE_SIZE) == nullptr) {
            if (report_defined(report))
                warnings.push_back({CustomWarningKind::TitleWithoutEnd, k, 0});
            report.title[CUSTOM_TITLE_MAX] = 0;
        }
        if (!report_defined(report)) continue;
        // The type decides which sort field counts; the other one is not checked, so a stray value
        // there gives no warning.
        if (report.type == CR_PAIRED_PORTS) {
            if (report.pair_sort < PAIR_SORT_BY_SECTOR || report.pair_sort > PAIR_SORT_BY_FACTOR)
                warnings.push_back(
                    {CustomWarningKind::UnknownSortOrder, k, unsigned(report.pair_sort)});
            if (report.pair_types < PAIRS_ALL_TRADES ||
                report.pair_types > PAIRS_EQUIPMENT_WITH_ORGANICS)
                warnings.push_back(
                    {CustomWarningKind::UnknownPairTypes, k, unsigned(report.pair_types)});
        } else if (report.sector_sort < SORT_BY_SECTOR || report.sector_sort > SORT_BY_TURNS) {
            warnings.push_back(
                {CustomWarningKind::UnknownSortOrder, k, unsigned(report.sector_sort)});
        }
    }
    return warnings;
}

CustomFileLoad load_custom_file(const std::string& path) {
    CustomFileLoad load;
    load.read = read_custom_file(path, load.set);
    if (load.loaded()) load.warnings = repair_custom_set(load.set);
    return load;
}

void take_custom_file(CustomReportBook& book, const CustomFileLoad& load) {
    // A refused file still holds the user's data and a later save would replace it, so its backup
    // is due as well.
    if (load.read.status != CustomReadStatus::OpenFailed) book.backup = BACKUP_DUE;
    if (load.loaded()) book.set = load.set;
}
