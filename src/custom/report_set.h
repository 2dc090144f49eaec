// The custom reports: six stored report definitions that pick sectors, single ports or pairs of
// trading ports out of the Database, kept in one 604-byte block that is also the layout of the
// custom reports file (NAME.CUS beside the database file) byte for byte. This module owns the
// program's set, the current report, the modified flag and the first-save backup state of the
// file, loads and saves the file with its messages, and lists the slots and asks for one.
//
//   CustomReportSet (604 bytes): a 16-byte header, then slots 1 to 6 of 98 bytes each
//   offset  size  header field
//   0       8     "ORBITEER", no terminator
//   8       4     "CUS" and a NUL (not checked when read)
//   12      4     version, single precision, written as 1.1
//
//   offset  size  CustomReport field
//   0       60    title: text and its NUL, at most 59 characters
//   60      1     type: 0 unused, 1 paired ports, 2 single port, 3 sector
//   61      1     reserved, 0
//   62      1     min_distance 0..254
//   63      1     max_turns 1..254, 255 = no maximum
//   64      2     attr_mask: SectorFlags bits tested
//   66      2     attr_values: required value of each tested bit
//   68      2     min_fighters 0..30000
//   70      1     min_mines 0..99
//   71      1     min_dead_end_depth 0..9, 0 = no requirement
//   72      1     sector_sort 1..3 (SectorSort)
//   73      1     pair_sort 1..3 (PairSort)
//   74      1     pair_types 1..3 (PairTypes)
//   75      3     fuel, organics, equipment percentage limits 0..100
//   78      6     fuel, organics, equipment quantity limits 0..32767
//   84      2     options: CR_ bits
//   86      2     min_factor 0..5000
//   88      10    reserved, 0
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/dbfile.h"

inline constexpr int CUSTOM_SLOTS = 6;
inline constexpr size_t CUSTOM_TITLE_SIZE = 60;  // the title's bytes, its NUL included
inline constexpr size_t CUSTOM_TITLE_MAX = 59;   // characters a title may have

// CustomReport::type
enum CustomReportType : uint8_t {
    CR_UNUSED = 0,
    CR_PAIRED_PORTS = 1,
    CR_SINGLE_PORT = 2,
    CR_SECTOR = 3,
};

// CustomReport::options
enum CustomReportOptions : uint16_t {
    CR_TWARP = 0x0001,            // transwarp counts for the maximum turns and the turns sort
    CR_LIMITS = 0x0002,           // product limits are in force (single port)
    CR_UPPER = 0x0004,            // with CR_LIMITS: upper limits; clear: lower limits
    CR_BUSTED_TEST = 0x0010,      // the port's busted date is tested (single port)
    CR_BUSTED_REQUIRED = 0x0020,  // with CR_BUSTED_TEST: it must have one; clear: must not
};

// CustomReport::sector_sort, for sector and single-port reports
enum SectorSort : uint8_t {
    SORT_BY_SECTOR = 1,
    SORT_BY_DISTANCE = 2,
    SORT_BY_TURNS = 3,  // turns to the sector, transwarp considered
};

// CustomReport::pair_sort, for paired-ports reports
enum PairSort : uint8_t {
    PAIR_SORT_BY_SECTOR = 1,
    PAIR_SORT_BY_TURNS = 2,
    PAIR_SORT_BY_FACTOR = 3,
};

// CustomReport::pair_types: the pairs a paired-ports report matches
enum PairTypes : uint8_t {
    PAIRS_ALL_TRADES = 1,
    PAIRS_EQUIPMENT_WITH_ORGANICS_OR_FUEL = 2,
    PAIRS_EQUIPMENT_WITH_ORGANICS = 3,
};

// The SectorFlags bits a report tests as a tri-state in attr_mask and attr_values.
inline constexpr uint16_t CR_SECTOR_ATTRIBUTES =
    SF_AVOID | SF_BACK_DOOR | SF_SPACE_LANE | SF_EXPLORED;
inline constexpr uint16_t CR_PRODUCT_BITS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
inline constexpr uint16_t CR_ATTRIBUTES =
    CR_SECTOR_ATTRIBUTES | SF_DEAD_END | SF_PORT | SF_PORT_KNOWN | CR_PRODUCT_BITS;

#pragma pack(push, 1)
struct CustomReportHeader {
    char magic[8];     //  0  "ORBITEER"
    char type_tag[4];  //  8  "CUS" and a NUL
    float version;     // 12  1.1
};

struct CustomReport {
    char title[CUSTOM_TITLE_SIZE];  //  0  NUL-terminated
    uint8_t type;                   // 60  CustomReportType
    uint8_t reserved_61;            // 61
    uint8_t min_distance;           // 62
    uint8_t max_turns;              // 63  255 = no maximum
    uint16_t attr_mask;             // 64  SectorFlags bits tested
    uint16_t attr_values;           // 66  their required values
    uint16_t min_fighters;          // 68
    uint8_t min_mines;              // 70
    uint8_t min_dead_end_depth;     // 71
    uint8_t sector_sort;            // 72  SectorSort
    uint8_t pair_sort;              // 73  PairSort
    uint8_t pair_types;             // 74  PairTypes
    uint8_t fuel_pct_limit;         // 75
    uint8_t organics_pct_limit;     // 76
    uint8_t equipment_pct_limit;    // 77
    uint16_t fuel_qty_limit;        // 78
    uint16_t organics_qty_limit;    // 80
    uint16_t equipment_qty_limit;   // 82
    uint16_t options;               // 84  CustomReportOptions
    uint16_t min_factor;            // 86
    uint8_t reserved_88[10];        // 88
};

struct CustomReportSet {
    CustomReportHeader header;         //  0
    CustomReport slots[CUSTOM_SLOTS];  // 16  slots 1 to 6
};
#pragma pack(pop)

static_assert(sizeof(CustomReportHeader) == 16);
static_assert(offsetof(CustomReportHeader, type_tag) == 8);
static_assert(offsetof(CustomReportHeader, version) == 12);
static_assert(sizeof(CustomReport) == 98);
static_assert(offsetof(CustomReport, type) == 60);
static_assert(offsetof(CustomReport, reserved_61) == 61);
static_assert(offsetof(CustomReport, min_distance) == 62);
static_assert(offsetof(CustomReport, max_turns) == 63);
static_assert(offsetof(CustomReport, attr_mask) == 64);
static_assert(offsetof(CustomReport, attr_values) == 66);
static_assert(offsetof(CustomReport, min_fighters) == 68);
static_assert(offsetof(CustomReport, min_mines) == 70);
static_assert(offsetof(CustomReport, min_dead_end_depth) == 71);
static_assert(offsetof(CustomReport, sector_sort) == 72);
static_assert(offsetof(CustomReport, pair_sort) == 73);
static_assert(offsetof(CustomReport, pair_types) == 74);
static_assert(offsetof(CustomReport, fuel_pct_limit) == 75);
static_assert(offsetof(CustomReport, organics_pct_limit) == 76);
static_assert(offsetof(CustomReport, equipment_pct_limit) == 77);
static_assert(offsetof(CustomReport, fuel_qty_limit) == 78);
static_assert(offsetof(CustomReport, organics_qty_limit) == 80);
static_assert(offsetof(CustomReport, equipment_qty_limit) == 82);
static_assert(offsetof(CustomReport, options) == 84);
static_assert(offsetof(CustomReport, min_factor) == 86);
static_assert(offsetof(CustomReport, reserved_88) == 88);
static_assert(offsetof(CustomReportSet, slots) == 16);
static_assert(sizeof(CustomReportSet) == 604);

inline constexpr size_t CUSTOM_SET_SIZE = sizeof(CustomReportSet);

// The program's set, loaded at start-up and saved when the custom reports menu is left and at
// the end of the run.
extern CustomReportSet CustomReports;
// The current report: 0 while none was chosen (the current report is then slot 1), else 1..6.
extern int CurrentReportNumber;
// Set by every change the editor makes; cleared by a successful save.
extern bool CustomReportsModified;
// The first-save backup of the custom reports file (".CUK") in this run.
extern BackupStatus CustomReportsBackup;

// Slot k (1..6) of a set.
inline CustomReport& custom_slot(CustomReportSet& set, int k) { return set.slots[k - 1]; }
inline const CustomReport& custom_slot(const CustomReportSet& set, int k) {
    return set.slots[k - 1];
}
// True for a slot that holds a report (types 1 to 3).
inline bool report_defined(const CustomReport& report) {
    return report.type >= CR_PAIRED_PORTS && report.type <= CR_SECTOR;
}
// The title as text: never more than the title's bytes, whether or not its NUL is there.
std::string report_title(const CustomReport& report);
// The current report of the program's set: slot CurrentReportNumber, or slot 1 before any.
CustomReport& current_custom_report();

// Zeroes the program's set, writes its header (version 1.1), and forgets the current report.
void init_custom_reports();
// Puts the module's state back to the start of a run: an empty set, nothing modified, no
// backup due.
void reset_custom_reports_state();

// Prints the six slots of a set, "  (k)  title" or "<UNUSED>" with the digit highlighted, and
// a blank line after them.
void list_custom_reports(const CustomReportSet& set);
// The keys of a report choice: "0" and the digits of the set's defined slots.
std::string report_choice_keys(const CustomReportSet& set);
// Asks the question with the report choice of the program's set: the default is the current
// report when it is defined, else the first defined slot. The chosen slot (1..6) becomes the
// current report; 0 means abort.
int choose_custom_report(const std::string& question);

// Why a custom reports file was refused, or that it was read.
enum class CustomReadStatus : uint8_t {
    Loaded,
    OpenFailed,     // error_number says why
    ShortVersion,   // ended before the version
    NotCustomFile,  // the magic does not match
    BadVersion,     // outside 0.4 to 1.1
    Short,          // ended inside the set: bytes_read of 604
};
struct CustomReadResult {
    CustomReadStatus status = CustomReadStatus::Loaded;
    int error_number = 0;
    size_t bytes_read = 0;
};
// Reads the whole set from the file into destination, with the version set to 1.1; a refused
// file leaves destination as it was. Prints nothing.
CustomReadResult read_custom_file(const std::string& path, CustomReportSet& destination);
// Writes the set as a new file that replaces path once complete.
WriteResult write_custom_file(const std::string& path, const CustomReportSet& set);
// Makes a set read from a file safe to use: a type above 3 makes the slot unused, a title
// without its NUL is cut to 59 characters. Returns the warnings for the user, also for sort
// orders and pair types no report knows (they are kept; the reports treat them as unknown).
std::vector<std::string> repair_custom_set(CustomReportSet& set);
// Reads a whole set from the file at path into destination with the messages of loading
// ("Loading custom report file: ...", a refusal, warnings about values no report can hold,
// "Load complete."). 0 on success, 3 on failure. For the program's own set an opened file
// makes the first save back it up. warnings, when given, receives the number of warnings shown.
int load_custom_reports(const std::string& path, CustomReportSet& destination,
                        size_t* warnings = nullptr);
// Offers the modified set for saving, makes the first-save backup when due and writes the
// file: -1 when nothing was done (unchanged, or declined), 0 when saved, 3 on failure.
int save_custom_reports();
// The start-up of the custom reports: the path beside the database file, an empty set, and
// the file loaded when it exists ("NOTE: Did not find ..." otherwise). 0, or 3 when the file
// was refused.
int start_custom_reports();
