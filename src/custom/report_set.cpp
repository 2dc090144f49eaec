/*
 * Holds the program's set of custom reports and moves it between memory and its file. At startup
 * the path is derived from the database's path, the set is emptied, and an existing file is read,
 * checked and repaired before use. Menu commands pick a slot through choose_custom_report, which
 * records the number that current_custom_report later turns into a reference. Saving depends on
 * the modified flag, and the backup status, set while loading, goes with it to the save.
 */
#include "custom/report_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/file_dialogue.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/prompts.h"

CustomReportSet CustomReports;
// 0 until a report has been chosen; choose_custom_report sets it and init_custom_reports clears
// it.
int CurrentReportNumber = 0;
bool CustomReportsModified = false;
BackupStatus CustomReportsBackup = BACKUP_NOT_DUE;

namespace {

constexpr float CUSTOM_VERSION = 1.1f;

// The magic fills its 8 bytes with no terminating zero, so it must be compared by length, while
// the 4 bytes of the tag include the zero after "CUS".
void write_header(CustomReportSet& set) {
    std::memcpy(set.header.magic, "ORBITEER", 8);
    std::memcpy(set.header.type_tag, "CUS", 4);
    set.header.version = CUSTOM_VERSION;
}

}  // namespace

// The length is bounded by the field, so a title without a terminating zero is still read only up
// to CUSTOM_TITLE_SIZE.
std::string report_title(const CustomReport& report) {
    return std::string(report.title, strnlen(report.title, CUSTOM_TITLE_SIZE));
}

// Returns a reference into the program's set, so writing through it changes the stored report. A
// number outside the slots, including the initial 0, yields slot 1.
CustomReport& current_custom_report() {
    const int k =
        CurrentReportNumber >= 1 && CurrentReportNumber <= CUSTOM_SLOTS ? CurrentReportNumber : 1;
    return custom_slot(CustomReports, k);
}

void init_custom_reports() {
    std::memset(&CustomReports, 0, sizeof CustomReports);
    write_header(CustomReports);
    CurrentReportNumber = 0;
}

void reset_custom_reports_state() {
    init_custom_reports();
    CustomReportsModified = false;
    CustomReportsBackup = BACKUP_NOT_DUE;
}

void list_custom_reports(const CustomReportSet& set) {
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        const CustomReport& report = custom_slot(set, k);
        const std::string title = report_defined(report) ? report_title(report) : "<UNUSED>";
        print_key_label(format_text("  (%d)  %s", k, title.c_str()));
        con_write("\r\n");
    }
    con_write("\r\n");
}

// The keys are "0" followed by the digits of the defined slots in ascending order: with slots 2
// and 5 defined the result is "025". One character stands for one slot, so this works for at most
// nine slots.
std::string report_choice_keys(const CustomReportSet& set) {
    std::string keys = "0";
    for (int k = 1; k <= CUSTOM_SLOTS; ++k)
        if (report_defined(custom_slot(set, k))) keys += char('0' + k);
    return keys;
}

int choose_custom_report(const std::string& question) {
    const std::string keys = report_choice_keys(CustomReports);
    // The first defined slot is the default, or '0' when there is none. The current report takes
    // precedence if its slot is still defined: with keys "025", a current number of 5 offers 5,
    // but 3 falls back to 2.
    char dflt = keys.size() > 1 ? keys[1] : '0';
    if (CurrentReportNumber >= 1 && CurrentReportNumber <= CUSTOM_SLOTS &&
        report_defined(custom_slot(CustomReports, CurrentReportNumber)))
        dflt = char('0' + CurrentReportNumber);
    const int k = ask_choice(question, keys, dflt) - '0';
    // Answering 0 aborts and leaves the earlier choice in place.
    if (k != 0) CurrentReportNumber = k;
    return k;
}

// ---- The file ----------------------------------------------------------------------------

CustomReadResult read_custom_file(const std::string& path, CustomReportSet& destination) {
    CustomReadResult result;
    char buffer[FILE_BUFFER_SIZE];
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
    // The header is read on its own first, so a short file of another kind is reported as such and
    // not merely as short.
    if (std::fread(bytes, 1, sizeof block.header, f.get()) != sizeof block.header) {
        result.status = CustomReadStatus::ShortVersion;
        return result;
    }
    if (std::memcmp(block.header.magic, "ORBITEER", 8) != 0) {
        result.status = CustomReadStatus::NotCustomFile;
        return result;
    }
    const float version = block.header.version;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(version >= 0.4f && version <= 1.1f)) {
        result.status = CustomReadStatus::BadVersion;
        return result;
    }
    // The second read takes the header again, so bytes_read counts from the start of the file and
    // can be compared with the size of the whole block.
    std::rewind(f.get());
    result.bytes_read = std::fread(bytes, 1, sizeof block, f.get());
    if (result.bytes_read != sizeof block) {
        result.status = CustomReadStatus::Short;
        return result;
    }
    // An accepted older version is relabelled in memory, so the next save writes the current
    // number.
    block.header.version = CUSTOM_VERSION;
    destination = block;
    return result;
}

// The file is the memory image of the set, so any change to the layout of CustomReportSet changes
// the file format as well.
WriteResult write_custom_file(const std::string& path, const CustomReportSet& set) {
    return write_block_file(path, &set, sizeof set);
}

std::vector<std::string> repair_custom_set(CustomReportSet& set) {
    std::vector<std::string> warnings;
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        CustomReport& report = custom_slot(set, k);
        // Done first, so that the checks further down work on the corrected type.
        if (report.type > CR_SECTOR) {
            warnings.push_back(format_text(
                "WARNING: Report #%d is of an unknown type (%u); it is taken as unused.\r\n", k,
                unsigned(report.type)));
            report.type = CR_UNUSED;
        }
        // The title is terminated in unused slots too, but only a defined report gets a warning.
        if (std::memchr(report.title, 0, CUSTOM_TITLE_SIZE) == nullptr) {
            if (report_defined(report))
                warnings.push_back(format_text(
                    "WARNING: The title of report #%d has no end; it is cut to %u characters.\r\n",
                    k, unsigned(CUSTOM_TITLE_MAX)));
            report.title[CUSTOM_TITLE_MAX] = 0;
        }
        if (!report_defined(report)) continue;
        if (report.type == CR_PAIRED_PORTS) {
            // Unknown orders are reported but kept: run_paired_report falls back to PAIRS_BY_PORT,
            // and result_row_before to the sector number.
            if (report.pair_sort < PAIR_SORT_BY_SECTOR || report.pair_sort > PAIR_SORT_BY_FACTOR)
                warnings.push_back(
                    format_text("WARNING: Report #%d has an unknown sort order (%u).\r\n", k,
                                unsigned(report.pair_sort)));
            if (report.pair_types < PAIRS_ALL_TRADES ||
                report.pair_types > PAIRS_EQUIPMENT_WITH_ORGANICS)
                warnings.push_back(
                    format_text("WARNING: Report #%d has unknown types of pairs (%u).\r\n", k,
                                unsigned(report.pair_types)));
        } else if (report.sector_sort < SORT_BY_SECTOR || report.sector_sort > SORT_BY_TURNS) {
            warnings.push_back(
                format_text("WARNING: Report #%d has an unknown sort order (%u).\r\n", k,
                            unsigned(report.sector_sort)));
        }
    }
    return warnings;
}

// Returns 0 when loaded and 3 on failure, in which case the destination keeps its former contents.
// Loading into a set other than CustomReports leaves the backup status alone; for the program's
// own set a backup becomes due even if the opened file is refused, since a later save would
// replace that file.
int load_custom_reports(const std::string& path, CustomReportSet& destination, size_t* warnings) {
    if (warnings) *warnings = 0;
    show_message(format_text("Loading custom report file: %s\r\n", path.c_str()));
    const CustomReadResult read = read_custom_file(path, destination);
    // The program's own file, once opened, is backed up at the first save.
    if (&destination == &CustomReports && read.status != CustomReadStatus::OpenFailed)
        CustomReportsBackup = BACKUP_DUE;
    switch (read.status) {
    case CustomReadStatus::Loaded: break;
    case CustomReadStatus::OpenFailed:
        show_message("** ERROR ** Unable to open the file for reading.\r\n");
        show_system_error(LABEL_TEN, read.error_number);
        return 3;
    case CustomReadStatus::ShortVersion:
        show_message("** ERROR ** Ran out of data while reading the file version.\r\n");
        return 3;
    case CustomReadStatus::NotCustomFile:
        show_message("** ERROR ** The file is not a ORBITEER custom reports file.\r\n");
        return 3;
    case CustomReadStatus::BadVersion:
        show_message("** ERROR ** Unrecognized version number in the file.\r\n");
        return 3;
    case CustomReadStatus::Short:
        show_message("** ERROR ** Ran out of data while reading the file.\r\n");
        show_message(format_text("            Expected %u bytes, read %u bytes.\r\n",
                                 unsigned(CUSTOM_SET_SIZE), unsigned(read.bytes_read)));
        return 3;
    }
    // Repairs change only the set in memory and do not mark it as modified.
    const std::vector<std::string> repaired = repair_custom_set(destination);
    for (const std::string& warning : repaired) show_message(warning);
    if (warnings) *warnings = repaired.size();
    show_message("Load complete.\r\n\n");
    return 0;
}

int save_custom_reports() {
    if (!CustomReportsModified) return SAVE_NOT_DONE;
    show_message("\r\n");
    if (!ask_yes("The custom reports have been modified.  Save to disk?")) return SAVE_NOT_DONE;
    const SavedFile texts = {CustomReportsPath, ".CUK", "Renaming original file for backup",
                             "Saving data to disk.\r\n", "CUSTOM REPORTS NOT SAVED.\r\n"};
    const SaveOutcome outcome = save_with_backup(CustomReportsBackup, texts, [] {
        return write_custom_file(CustomReportsPath, CustomReports);
    });
    // After a refusal or a failed save the flag stays set, so the changes are offered again at the
    // next call.
    if (outcome == SAVE_DONE) CustomReportsModified = false;
    return outcome;
}

// DatabasePath must be set before this call. Emptying the set first means that a missing or
// refused file leaves no reports defined; a missing file is only noted and returns 0.
int start_custom_reports() {
    CustomReportsPath = with_extension(DatabasePath, ".CUS");
    init_custom_reports();
    if (!file_exists(CustomReportsPath)) {
        con_printf("NOTE: Did not find custom reports file: %s\r\n\n", CustomReportsPath.c_str());
        return 0;
    }
    return load_custom_reports(CustomReportsPath, CustomReports);
}
