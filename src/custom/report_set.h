// The custom reports: six stored report definitions that pick sectors, single ports or pairs of
// trading ports out of the Database, kept in one 604-byte block that is also the layout of the
// custom reports file (NAME.CUS beside the database file) byte for byte. This module keeps the
// book of a run (the set, the current report, the modified flag and the first-save backup
// state of its file), reads a file into a set made safe to use with the warnings as values,
// and writes a set; the messages, the slot list and the report choice are the screens'. A set
// names no sector and no count of sectors, so the same file serves a universe of any size; its
// distance and turn limits are hop counts of one byte (up to 254; 255 turns: no maximum) at
// every size.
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

// The stored max_turns of a report without a maximum.
inline constexpr uint8_t NO_MAXIMUM_TURNS = 255;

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

// A set as the program writes it with no report defined: the header (version 1.1) and six
// unused slots, every byte 0.
CustomReportSet empty_custom_set();

// The custom reports of a run: the set, loaded at start-up and saved when the custom reports
// menu is left and at the end of the run, with the current report and the state of its file.
struct CustomReportBook {
    CustomReportSet set = empty_custom_set();
    int current = 0;  // 0 while none was chosen (the current report is then slot 1), else 1..6
    bool modified = false;  // set by every change of a report; cleared by a successful save
    BackupStatus backup = BACKUP_NOT_DUE;  // the first-save backup (".CUK") of this run
};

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
// The book's current report: slot book.current, or slot 1 before any was chosen.
CustomReport& current_custom_report(CustomReportBook& book);
// The current report's slot when it holds a report, else 0.
int current_defined_report(const CustomReportBook& book);
// Empties the book's set and forgets the current report; the state of its file stays.
void clear_custom_reports(CustomReportBook& book);

// True when at least one slot of the set holds a report.
bool custom_reports_defined(const CustomReportSet& set);
// The keys of a report choice: "0" and the digits of the set's defined slots.
std::string report_choice_keys(const CustomReportSet& set);
// The default of the book's report choice: the current report when it is defined, else the
// first defined slot, else '0'.
char report_choice_default(const CustomReportBook& book);
// Copies slot source (1..6) over slot destination, which becomes the current report; the set
// is marked modified.
void copy_custom_report(CustomReportBook& book, int source, int destination);
// Puts a report (one read from another file) into slot destination; the set is marked modified
// and the current report stays.
void put_custom_report(CustomReportBook& book, int destination, const CustomReport& report);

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
// A value of a file's set that no report can hold, found while making the set safe to use.
enum class CustomWarningKind : uint8_t {
    UnknownType,       // value: the type (above 3); the slot is taken as unused
    TitleWithoutEnd,   // the title has no NUL; it is cut to CUSTOM_TITLE_MAX characters
    UnknownSortOrder,  // value: the sort order (sector_sort or pair_sort); kept
    UnknownPairTypes,  // value: pair_types; kept
};
struct CustomWarning {
    CustomWarningKind kind;
    int slot;        // 1..6
    unsigned value;  // what was stored, where the kind says
};
// Makes a set read from a file safe to use: a type above 3 makes the slot unused, a title
// without its NUL is cut to 59 characters. Returns the warnings for the user, also for sort
// orders and pair types no report knows (they are kept; the reports treat them as unknown),
// in slot order.
std::vector<CustomWarning> repair_custom_set(CustomReportSet& set);

// A custom reports file read for use.
struct CustomFileLoad {
    CustomReadResult read;
    CustomReportSet set = empty_custom_set();  // when loaded: the file's set, made safe to use
    std::vector<CustomWarning> warnings;       // what making it safe found
    bool loaded() const { return read.status == CustomReadStatus::Loaded; }
};
// Reads the whole set from the file at path and makes it safe to use.
CustomFileLoad load_custom_file(const std::string& path);
// Takes the load of the book's own file: a file that could be opened (even a refused one) is
// backed up at the first save, and a loaded set becomes the book's.
void take_custom_file(CustomReportBook& book, const CustomFileLoad& load);
