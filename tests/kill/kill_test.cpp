// orbiteer_kill_test: a save stopped by SIGKILL at any moment leaves the old file or the new one,
// whole. Each round forks a child that runs the program's own saves over and over in one scratch
// directory: it loads NAME.DAT as the main Database and ORBITEER.CFG as the configuration, then
// saves the database through save_database (answering its question; the first save of the run
// makes the backup NAME.BAK, the later ones are plain) and the configuration through its menu and
// save_config (the first save making ORBITEER.CFK), and NAME.CUS, loaded as the custom reports,
// through save_custom_reports (the first save making NAME.CUK), each save carrying the next
// generation number all through its file. The parent kills the child after a random time and checks the directory:
//   - NAME.DAT, ORBITEER.CFG and NAME.CUS exist and load, ORBITEER.CFG is 256 bytes and NAME.CUS
//     604;
//   - each holds one generation throughout, so a file made of two saves is found, and that
//     generation is the last one the child reported saved or the one it had begun;
//   - NAME.BAK, ORBITEER.CFK and NAME.CUK, when present, load and hold the generation the child loaded
//     (its first save's backup) or the older backup they replace;
//   - nothing else is there but the temporary files of saves a kill cut short, at most one per
//     kill; they are counted and removed.
// Each round of saves also writes the report file NAME.RPT through the program's own report
// output: report generation r is appended to the file unless r is a multiple of 4, which
// overwrites it, so the file must hold the whole reports base..r in order (base = r - r % 4),
// r being the last report the child finished or the one it had begun.
// The next round's child loads what the kill left, so every round starts from a survivor.
//
//   orbiteer_kill_test [--rounds N] [--seed S] [--max-delay MICROSECONDS] [--dir DIR]
//
// The child is killed a random time, 1 us up to --max-delay (spread evenly: every moment of a save
// is as likely as any other), after it reports that its first save begins; one round in eight
// counts from the fork instead, so kills land in the start-up too. The times come from the seed;
// which instruction a kill lands on is up to the machine. Exit code 0 when every round passed,
// 1 with the failing round's details (its scratch directory is kept), 2 on a usage error.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "custom/report_set.h"
#include "database/config_file.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "platform/text.h"
#include "quiet_console.h"
#include "screens/config_screens.h"
#include "screens/custom_definition_screens.h"
#include "ui/file_dialogue.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory aside for a while, up to 256 MB by default. Every
// round's checks free a few hundred kilobytes and every fork copies the map of the parent's
// memory, so with the default each round's fork would be slower than the last; a small
// quarantine keeps the rounds alike. ASAN_OPTIONS still decides when it is set.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }
#endif

namespace {

constexpr unsigned DEFAULT_ROUNDS = 100;
// A first save (backup, write, sync, rename) and a few more saves after it.
constexpr unsigned DEFAULT_MAX_DELAY_US = 10000;
// A child the parent never kills (the parent itself was stopped) gives up after this long.
constexpr auto CHILD_LIFETIME = std::chrono::seconds(30);

const std::string ENTER = "\r";
const char* const DATABASE_NAME = "NAME.DAT";
const char* const BACKUP_NAME = "NAME.BAK";
const char* const CONFIG_NAME = "ORBITEER.CFG";
const char* const CONFIG_BACKUP_NAME = "ORBITEER.CFK";
const char* const CUSTOM_NAME = "NAME.CUS";
const char* const CUSTOM_BACKUP_NAME = "NAME.CUK";
const char* const REPORT_NAME = "NAME.RPT";
constexpr int REPORT_LINES = 150;

// ---- Generations written into the files --------------------------------------------------------
// A database of generation g: planets and citadels hold its low bytes, every sector's fighters
// its low 16 bits, and every sector a note naming the sector and the whole number. A file
// stitched together from two saves disagrees with itself somewhere.

void put_generation(Database& image, NoteTable& notes, uint32_t g) {
    image.header.planets = uint8_t(g);
    image.header.citadels = uint8_t(g >> 8);
    char text[NOTE_BLOCK_SIZE];
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        image.sectors[s].fighters = uint16_t(g);
        image.sectors[s].fighter_mode = 'D';
        // Into the note's own string where it has one: the child spends its time saving.
        const int n = std::snprintf(text, sizeof text, "generation %u of sector %u", unsigned(g),
                                    unsigned(s));
        if (notes.slot[s]) notes.slot[s]->assign(text, size_t(n));
        else notes.slot[s].emplace(text, size_t(n));
    }
}

// The generation a sector's note names; nothing when the note is not one of ours.
std::optional<uint32_t> note_generation(const NoteTable& notes, uint16_t sector) {
    if (!notes.slot[sector]) return std::nullopt;
    unsigned long g = 0;
    unsigned named = 0;
    int used = 0;
    const std::string& text = *notes.slot[sector];
    if (std::sscanf(text.c_str(), "generation %lu of sector %u%n", &g, &named, &used) != 2 ||
        size_t(used) != text.size() || named != sector)
        return std::nullopt;
    return uint32_t(g);
}

// A configuration of generation c: the number in the first reserved bytes (kept as read by
// every save) and the DESQview lines set to c % 50 + 1 through the menu, so that every save
// changes a setting the way a user would.
uint8_t dv_lines_of(uint32_t c) { return uint8_t(c % 50 + 1); }

void set_config_number(ConfigBlock& block, uint32_t c) {
    std::memcpy(block.reserved_16, &c, sizeof c);
}

void put_config_generation(ConfigBlock& block, uint32_t c) {
    set_config_number(block, c);
    block.dv_lines = dv_lines_of(c);
}

uint32_t config_generation(const ConfigBlock& block) {
    uint32_t c;
    std::memcpy(&c, block.reserved_16, sizeof c);
    return c;
}

// A custom report set of generation k: every slot a sector report titled with the number, its
// low 16 bits in the minimum fighters and its high ones in the minimum factor.
void put_custom_generation(CustomReportSet& set, uint32_t k) {
    for (int slot = 1; slot <= CUSTOM_SLOTS; ++slot) {
        CustomReport& r = custom_slot(set, slot);
        std::memset(r.title, 0, sizeof r.title);
        std::snprintf(r.title, sizeof r.title, "generation %u of slot %d", unsigned(k), slot);
        r.type = CR_SECTOR;
        r.min_fighters = uint16_t(k);
        r.min_factor = uint16_t(k >> 16);
    }
}

std::optional<uint32_t> custom_generation(const CustomReportSet& set) {
    unsigned long k = 0;
    int slot = 0;
    if (std::sscanf(report_title(custom_slot(set, 1)).c_str(), "generation %lu of slot %d", &k,
                    &slot) != 2 ||
        slot != 1)
        return std::nullopt;
    return uint32_t(k);
}

// A report file: whole reports of consecutive generations. Each is the header begin_report
// writes, REPORT_LINES lines naming their report and an end line; an appended one follows a
// separator.
std::string read_text(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    std::string text;
    char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    std::fclose(f);
    return text;
}

std::string report_text(const std::string& database, uint32_t r, const std::string& time) {
    std::string text = "DATABASE:  " + database + "\n  REPORT:  generation " + std::to_string(r) +
                       "\n    TIME:  " + time + "\n";
    for (int line = 1; line <= REPORT_LINES; ++line)
        text += "line " + std::to_string(line) + " of report " + std::to_string(r) + "\n";
    return text + "end of report " + std::to_string(r) + "\n";
}

const std::string REPORT_SEPARATOR = "\n\n" + std::string(78, '=') + "\n\n\n";

// The last generation of a report file made of whole reports base..r (base = r - r % 4); nothing
// when the file is anything else.
std::optional<uint32_t> report_generations(const std::string& text) {
    static const std::regex HEADER(
        R"(DATABASE:  [^\n]*\n  REPORT:  generation (\d+)\n    TIME:  ([^\n]*)\n)");
    std::vector<uint32_t> gens;
    size_t at = 0;
    for (bool first = true; at < text.size() || first; first = false) {
        if (!first) {
            if (text.compare(at, REPORT_SEPARATOR.size(), REPORT_SEPARATOR) != 0)
                return std::nullopt;
            at += REPORT_SEPARATOR.size();
        }
        std::smatch m;
        const std::string rest = text.substr(at, 200);
        if (!std::regex_search(rest, m, HEADER, std::regex_constants::match_continuous))
            return std::nullopt;
        const uint32_t r = uint32_t(std::stoul(m[1].str()));
        const size_t database_end = rest.find('\n');
        const std::string whole = report_text(rest.substr(11, database_end - 11), r, m[2].str());
        if (text.compare(at, whole.size(), whole) != 0) return std::nullopt;
        at += whole.size();
        gens.push_back(r);
    }
    const uint32_t last = gens.back();
    const uint32_t base = last - last % 4;
    if (gens.size() != last - base + 1) return std::nullopt;
    for (size_t i = 0; i < gens.size(); ++i)
        if (gens[i] != base + i) return std::nullopt;
    return last;
}

// ---- The child: the program saving ------------------------------------------------------------

enum EventKind : uint32_t {
    LOADED = 1,           // value: generation of the database loaded
    CONFIG_LOADED,        // value: generation of the configuration loaded
    DATABASE_SAVE_BEGUN,  // value: the database generation save_database is about to write
    DATABASE_SAVE_DONE,   // value: that generation; save_database returned SAVE_DONE
    CONFIG_SAVE_BEGUN,    // value: the configuration generation save_config is about to write
    CONFIG_SAVE_DONE,
    CUSTOM_LOADED,      // value: generation of the custom reports loaded
    CUSTOM_SAVE_BEGUN,  // value: the custom reports generation save_custom_reports writes
    CUSTOM_SAVE_DONE,
    CHILD_FAILED,  // the child stopped on its own; its reason is on stderr
    REPORT_BEGUN,  // value: the report generation begin_report is about to write
    REPORT_DONE,   // value: that generation; end_report returned
};
struct Event {
    uint32_t kind;
    uint32_t value;
    int64_t at;  // the steady clock in nanoseconds, the same clock in parent and child
};

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int EventPipe = -1;

// One event into the pipe; a write this small is never split.
void report(EventKind kind, uint32_t value) {
    const Event e{kind, value, now_ns()};
    while (::write(EventPipe, &e, sizeof e) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void child_fail(const std::string& why) {
    const std::string& screen = quiet_console::transcript();
    size_t from = screen.size() > 2000 ? screen.size() - 2000 : 0;
    std::fprintf(stderr, "orbiteer_kill_test child: %s\nThe last screen output was:\n%s\n",
                 why.c_str(), screen.c_str() + from);
    report(CHILD_FAILED, 0);
    ::_exit(1);
}

// The run of one child: the start of a session on the scratch directory's files, then saves of
// the database and the configuration by turns until it is killed.
[[noreturn]] void run_child(const std::string& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto started = std::chrono::steady_clock::now();
    OwnRun run;
    // A tall window never pauses, and a read beyond the key script means the dialogue asked
    // something this script does not answer: the console stops the child then.
    quiet_console::set_rows(1000);
    quiet_console::set_overrun_limit(0);
    quiet_console::keep_transcript(true);

    Configuration& config = active_session().config;
    CustomReportBook& book = active_session().custom;
    config.directory = dir + "/";
    load_config(config);
    uint32_t c = config_generation(config.block);
    if (config.block.dv_lines != dv_lines_of(c)) child_fail("ORBITEER.CFG did not load");
    main_universe().saved();
    active_session().paths.database = dir + "/" + DATABASE_NAME;
    if (load_main_database(active_session(), active_session().paths.database) != EXIT_DONE)
        child_fail("NAME.DAT did not load");
    if (active_session().backup != BACKUP_DUE)
        child_fail("the load did not make the first save's backup due");
    std::optional<uint32_t> loaded = note_generation(active_session().notes(), 1);
    if (!loaded) child_fail("NAME.DAT holds no generation");
    uint32_t g = *loaded;
    if (start_custom_reports(active_session(), book) != 0) child_fail("NAME.CUS did not load");
    if (book.backup != BACKUP_DUE)
        child_fail("the load did not make the first custom reports save's backup due");
    std::optional<uint32_t> custom_loaded = custom_generation(book.set);
    if (!custom_loaded) child_fail("NAME.CUS holds no generation");
    uint32_t k = *custom_loaded;
    uint32_t r = report_generations(read_text(dir + "/" + REPORT_NAME)).value_or(0);
    report(LOADED, g);
    report(CONFIG_LOADED, c);
    report(CUSTOM_LOADED, k);

    for (bool first = true;; first = false) {
        if (std::chrono::steady_clock::now() - started > CHILD_LIFETIME) ::_exit(0);

        put_generation(active_session().image(), active_session().notes(), ++g);
        main_universe().changed(CHANGE_OTHER);
        quiet_console::keys("y" + ENTER);  // "The database has been modified.  Save to disk?"
        report(DATABASE_SAVE_BEGUN, g);
        if (save_main_database(main_universe(), active_session().paths.database,
                               active_session().backup) != SAVE_DONE)
            child_fail("save_database did not save generation " + std::to_string(g));
        if (quiet_console::pending() != 0) child_fail("save_database did not ask its question");
        if (first && active_session().backup != BACKUP_DONE)
            child_fail("the first save made no backup NAME.BAK");
        report(DATABASE_SAVE_DONE, g);

        // The configuration menu: (D)ESQview lines set to the new value, (Q)uit declining the
        // menu's offer to save, then the save as the end of the run makes it.
        set_config_number(config.block, ++c);
        quiet_console::keys("d" + ENTER + std::to_string(dv_lines_of(c)) + ENTER + "q" + ENTER +
                            "n" + ENTER);
        config_menu(active_session());
        if (quiet_console::pending() != 0 || config.block.dv_lines != dv_lines_of(c))
            child_fail("the configuration menu did not take its keys");
        quiet_console::keys("y" + ENTER);  // "The configuration has been modified.  Save to disk?"
        report(CONFIG_SAVE_BEGUN, c);
        if (save_config(config) != SAVE_DONE)
            child_fail("save_config did not save generation " + std::to_string(c));
        if (quiet_console::pending() != 0) child_fail("save_config did not ask its question");
        report(CONFIG_SAVE_DONE, c);

        // The custom reports as the editor leaves them changed.
        put_custom_generation(book.set, ++k);
        book.modified = true;
        quiet_console::keys("y" + ENTER);  // "The custom reports have been modified.  Save ..."
        report(CUSTOM_SAVE_BEGUN, k);
        if (save_custom_reports(active_session(), book) != SAVE_DONE)
            child_fail("save_custom_reports did not save generation " + std::to_string(k));
        if (quiet_console::pending() != 0)
            child_fail("save_custom_reports did not ask its question");
        if (first && book.backup != BACKUP_DONE)
            child_fail("the first custom reports save made no backup NAME.CUK");
        report(CUSTOM_SAVE_DONE, k);

        // A report into NAME.RPT: the default name, then (A)ppend or (O)verwrite.
        ++r;
        screen().to_file = true;
        quiet_console::keys(ENTER + (r % 4 == 0 ? "o" : "a") + ENTER);
        report(REPORT_BEGUN, r);
        if (begin_report("generation " + std::to_string(r), 0) != FLOW_GO_ON ||
            !screen().report_file)
            child_fail("begin_report did not open NAME.RPT for report " + std::to_string(r));
        for (int line = 1; line <= REPORT_LINES; ++line)
            report_printf("line %d of report %u\r\n", line, unsigned(r));
        report_printf("end of report %u\r\n", unsigned(r));
        end_report(false);
        if (quiet_console::pending() != 0) child_fail("begin_report did not ask its questions");
        report(REPORT_DONE, r);
    }
}

// ---- The parent: the checks after a kill ------------------------------------------------------

// What a round found in one file: its generation, or why it is not acceptable.
struct Found {
    bool present = false;
    std::optional<uint32_t> generation;
    std::string problem;  // empty when the file is whole
};

const char* load_status_name(LoadStatus s) {
    switch (s) {
    case LoadStatus::Loaded: return "loaded";
    case LoadStatus::OpenFailed: return "could not be opened";
    case LoadStatus::NoMemory: return "no memory";
    case LoadStatus::ShortVersion: return "ends before the version";
    case LoadStatus::NotDataFile: return "is not a data file";
    case LoadStatus::BadVersion: return "has a bad version";
    case LoadStatus::ShortImage: return "ends inside the image";
    case LoadStatus::BadImage: return "holds a bad image";
    case LoadStatus::ShortNoteHeader: return "ends where a note record belongs";
    case LoadStatus::BadNoteRecord: return "has a bad note record";
    case LoadStatus::ShortNote: return "ends inside a note";
    case LoadStatus::NoteWithoutEnd: return "has a note without an end";
    }
    return "?";
}

std::string list_generations(const std::set<uint32_t>& gens) {
    std::string text;
    for (uint32_t g : gens) text += (text.empty() ? "" : ", ") + std::to_string(g);
    return text;
}

// Loads a database file as the program does and checks that it is generation g of base
// throughout.
Found examine_database(const std::string& path, const Database& base) {
    Found found;
    std::error_code ec;
    found.present = fs::exists(fs::symlink_status(path, ec));
    if (!found.present) return found;
    auto image = std::make_unique<Database>();
    auto notes = std::make_unique<NoteTable>();
    const LoadResult r = read_database(path, *image, *notes);
    if (r.status != LoadStatus::Loaded) {
        found.problem = std::string("it ") + load_status_name(r.status) +
                        (r.why.empty() ? "" : " (" + r.why + ")") + ", " +
                        std::to_string(fs::file_size(path, ec)) + " bytes";
        return found;
    }
    // Every sector's own count first: a mix shows as two generations.
    std::set<uint32_t> in_notes, in_fighters;
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        std::optional<uint32_t> g = note_generation(*notes, s);
        if (!g) {
            found.problem = "the note of sector " + std::to_string(s) + " is not a generation's";
            return found;
        }
        in_notes.insert(*g);
        in_fighters.insert(image->sectors[s].fighters);
    }
    if (in_notes.size() != 1 || in_fighters.size() != 1) {
        found.problem = "a mix of generations: notes " + list_generations(in_notes) +
                        "; fighters " + list_generations(in_fighters);
        return found;
    }
    const uint32_t g = *in_notes.begin();
    // Then the whole file against what generation g of the first file is.
    auto expected = std::make_unique<Database>(base);
    auto expected_notes = std::make_unique<NoteTable>();
    put_generation(*expected, *expected_notes, g);
    const std::vector<uint8_t> image_file = image_bytes(*image);
    const std::vector<uint8_t> expected_file = image_bytes(*expected);
    const uint8_t* a = image_file.data();
    const uint8_t* b = expected_file.data();
    auto differ = std::mismatch(a, a + IMAGE_SIZE, b);
    if (differ.first != a + IMAGE_SIZE) {
        found.problem = "its notes are generation " + std::to_string(g) +
                        " but its image differs from that generation at byte " +
                        std::to_string(differ.first - a);
        return found;
    }
    for (uint16_t s = 0; s < size_t(CLASSIC_SECTORS + 1); ++s) {
        if (notes->slot[s] != expected_notes->slot[s]) {
            found.problem = "the note of sector " + std::to_string(s) + " is not generation " +
                            std::to_string(g) + "'s";
            return found;
        }
    }
    found.generation = g;
    return found;
}

// Reads a configuration file as the program does and checks that it is generation c of base.
Found examine_config(const std::string& path, const ConfigBlock& base) {
    Found found;
    std::error_code ec;
    found.present = fs::exists(fs::symlink_status(path, ec));
    if (!found.present) return found;
    const auto size = fs::file_size(path, ec);
    if (ec || size != sizeof(ConfigBlock)) {
        found.problem = "it is " + std::to_string(size) + " bytes, not 256";
        return found;
    }
    const ConfigReadResult r = read_config_file(path);
    if (r.status != ConfigReadStatus::Loaded) {
        found.problem =
            "read_config_file refused it (status " + std::to_string(int(r.status)) + ")";
        return found;
    }
    const uint32_t c = config_generation(r.block);
    ConfigBlock expected = base;
    put_config_generation(expected, c);
    if (std::memcmp(&r.block, &expected, sizeof expected) != 0) {
        found.problem = "it says generation " + std::to_string(c) +
                        " but does not hold that generation's settings";
        return found;
    }
    found.generation = c;
    return found;
}

// Reads a custom reports file as the program does and checks that it is generation k of base.
Found examine_custom(const std::string& path, const CustomReportSet& base) {
    Found found;
    std::error_code ec;
    found.present = fs::exists(fs::symlink_status(path, ec));
    if (!found.present) return found;
    const auto size = fs::file_size(path, ec);
    if (ec || size != sizeof(CustomReportSet)) {
        found.problem = "it is " + std::to_string(size) + " bytes, not 604";
        return found;
    }
    CustomReportSet set;
    const CustomReadResult r = read_custom_file(path, set);
    if (r.status != CustomReadStatus::Loaded) {
        found.problem =
            "read_custom_file refused it (status " + std::to_string(int(r.status)) + ")";
        return found;
    }
    const std::optional<uint32_t> k = custom_generation(set);
    if (!k) {
        found.problem = "its first title names no generation";
        return found;
    }
    CustomReportSet expected = base;
    put_custom_generation(expected, *k);
    if (std::memcmp(&set, &expected, sizeof expected) != 0) {
        found.problem = "it says generation " + std::to_string(*k) +
                        " but does not hold that generation's reports throughout";
        return found;
    }
    found.generation = k;
    return found;
}

std::string describe(const char* name, const Found& f) {
    if (!f.present) return std::string(name) + " missing";
    if (!f.problem.empty()) return std::string(name) + " damaged";
    return std::string(name) + " generation " + std::to_string(*f.generation);
}

// The temporary files of saves: a dot, the name saved (or backed up), and six characters.
const std::regex TEMP_FILE(
    R"(\.(NAME\.DAT|NAME\.BAK|ORBITEER\.CFG|ORBITEER\.CFK|NAME\.CUS|NAME\.CUK|NAME\.RPT)\.[A-Za-z0-9]{6})");

// Where a round's child was when it was killed, from the last thing it reported.
enum Moment : int {
    IN_START_UP,
    IN_FIRST_SAVE,
    IN_LATER_SAVE,
    IN_FIRST_CONFIG_SAVE,
    IN_LATER_CONFIG_SAVE,
    IN_FIRST_CUSTOM_SAVE,
    IN_LATER_CUSTOM_SAVE,
    BETWEEN_SAVES,
    MOMENT_COUNT,
};
const char* const MOMENT_NAMES[MOMENT_COUNT] = {
    "in the start-up (loading, before any save)",
    "in the first database save (with its backup)",
    "in a later database save",
    "in the first configuration save (with its backup)",
    "in a later configuration save",
    "in the first custom reports save (with its backup)",
    "in a later custom reports save",
    "between saves",
};

// What the parent knows of the files before a round and learns from the child.
struct History {
    uint32_t database = 0;  // generation of NAME.DAT
    uint32_t config = 0;
    std::optional<uint32_t> backup;  // NAME.BAK
    std::optional<uint32_t> config_backup;
    uint32_t custom = 0;  // NAME.CUS
    std::optional<uint32_t> custom_backup;
    uint32_t report = 0;  // the last report of NAME.RPT
};

struct ChildStory {
    std::vector<Event> events;
    std::optional<uint32_t> loaded, config_loaded;
    std::optional<uint32_t> saved, begun;  // last database generation done, last begun
    std::optional<uint32_t> config_saved, config_begun;
    std::optional<uint32_t> custom_loaded, custom_saved, custom_begun;
    std::optional<uint32_t> report_saved, report_begun;
    unsigned saves = 0, config_saves = 0, custom_saves = 0;  // completed
    bool first_save_done = false, first_config_save_done = false, first_custom_save_done = false;
    bool failed = false;
    Moment moment = IN_START_UP;
    // Times in nanoseconds: the fork to the load's end, the kill after the fork and after the
    // last report, and how long each completed save took by its kind.
    std::optional<int64_t> start_up;
    int64_t killed_after_fork = 0, killed_after_report = 0;
    std::vector<int64_t> durations[MOMENT_COUNT];
};

ChildStory read_story(const std::vector<Event>& events, int64_t forked, int64_t killed) {
    ChildStory story;
    story.events = events;
    story.killed_after_fork = killed - forked;
    story.killed_after_report = killed - (events.empty() ? forked : events.back().at);
    unsigned begun = 0, config_begun = 0, custom_begun = 0;
    int64_t save_started = 0;
    for (const Event& e : events) {
        if (e.kind == DATABASE_SAVE_DONE || e.kind == CONFIG_SAVE_DONE ||
            e.kind == CUSTOM_SAVE_DONE)
            story.durations[story.moment].push_back(e.at - save_started);
        if (e.kind == DATABASE_SAVE_BEGUN || e.kind == CONFIG_SAVE_BEGUN ||
            e.kind == CUSTOM_SAVE_BEGUN)
            save_started = e.at;
        switch (e.kind) {
        case LOADED:
            story.start_up = e.at - forked;
            story.loaded = e.value;
            story.moment = BETWEEN_SAVES;
            break;
        case CONFIG_LOADED: story.config_loaded = e.value; break;
        case DATABASE_SAVE_BEGUN:
            story.begun = e.value;
            story.moment = begun++ == 0 ? IN_FIRST_SAVE : IN_LATER_SAVE;
            break;
        case DATABASE_SAVE_DONE:
            story.saved = e.value;
            story.first_save_done = true;
            ++story.saves;
            story.moment = BETWEEN_SAVES;
            break;
        case CONFIG_SAVE_BEGUN:
            story.config_begun = e.value;
            story.moment = config_begun++ == 0 ? IN_FIRST_CONFIG_SAVE : IN_LATER_CONFIG_SAVE;
            break;
        case CONFIG_SAVE_DONE:
            story.config_saved = e.value;
            story.first_config_save_done = true;
            ++story.config_saves;
            story.moment = BETWEEN_SAVES;
            break;
        case CUSTOM_LOADED: story.custom_loaded = e.value; break;
        case CUSTOM_SAVE_BEGUN:
            story.custom_begun = e.value;
            story.moment = custom_begun++ == 0 ? IN_FIRST_CUSTOM_SAVE : IN_LATER_CUSTOM_SAVE;
            break;
        case CUSTOM_SAVE_DONE:
            story.custom_saved = e.value;
            story.first_custom_save_done = true;
            ++story.custom_saves;
            story.moment = BETWEEN_SAVES;
            break;
        case CHILD_FAILED: story.failed = true; break;
        case REPORT_BEGUN: story.report_begun = e.value; break;
        case REPORT_DONE: story.report_saved = e.value; break;
        }
    }
    return story;
}

std::string story_text(const ChildStory& s) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (s.loaded) add("loaded NAME.DAT generation " + std::to_string(*s.loaded));
    if (s.config_loaded) add("loaded ORBITEER.CFG generation " + std::to_string(*s.config_loaded));
    add(std::to_string(s.saves) + " database saves done" +
        (s.saved ? " (last generation " + std::to_string(*s.saved) + ")" : ""));
    add(std::to_string(s.config_saves) + " configuration saves done" +
        (s.config_saved ? " (last generation " + std::to_string(*s.config_saved) + ")" : ""));
    add(std::to_string(s.custom_saves) + " custom reports saves done" +
        (s.custom_saved ? " (last generation " + std::to_string(*s.custom_saved) + ")" : ""));
    add(std::string("killed ") + MOMENT_NAMES[s.moment] +
        format_text(", %.0f us after the fork and %.0f us after its last report",
                    double(s.killed_after_fork) / 1000, double(s.killed_after_report) / 1000));
    if (s.moment == IN_FIRST_SAVE || s.moment == IN_LATER_SAVE)
        add("saving generation " + std::to_string(*s.begun));
    if (s.moment == IN_FIRST_CONFIG_SAVE || s.moment == IN_LATER_CONFIG_SAVE)
        add("saving configuration generation " + std::to_string(*s.config_begun));
    if (s.moment == IN_FIRST_CUSTOM_SAVE || s.moment == IN_LATER_CUSTOM_SAVE)
        add("saving custom reports generation " + std::to_string(*s.custom_begun));
    return text;
}

// The generations a file may hold after the kill: the last one saved (or the one there before
// the child's first save) and the one being saved when the child was stopped.
std::set<uint32_t> allowed(uint32_t before, const std::optional<uint32_t>& saved,
                           const std::optional<uint32_t>& begun) {
    std::set<uint32_t> ok{saved ? *saved : before};
    if (begun) ok.insert(*begun);
    return ok;
}

// A backup after the kill. Before the child began a save, the backup there before; once it began
// one, also the file as the child loaded it (its first save's backup put in place), and only
// that after the first save completed.
std::set<uint32_t> allowed_backup(const std::optional<uint32_t>& older, bool save_begun,
                                  uint32_t loaded, bool first_done) {
    std::set<uint32_t> ok;
    if (older && !first_done) ok.insert(*older);
    if (save_begun) ok.insert(loaded);
    return ok;
}

struct Totals {
    unsigned rounds = 0;
    unsigned moments[MOMENT_COUNT] = {};
    unsigned saves = 0, config_saves = 0, custom_saves = 0;
    unsigned killed_in_save_old = 0, killed_in_save_new = 0;  // NAME.DAT after a database save
    unsigned leftovers = 0, max_leftovers_in_round = 0;
    std::map<std::string, unsigned> leftover_kinds;
    std::vector<int64_t> start_ups;
    std::vector<int64_t> durations[MOMENT_COUNT];
};

// The median of some times in nanoseconds, in microseconds; 0 for none.
double median_us(std::vector<int64_t> times) {
    if (times.empty()) return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return double(times[times.size() / 2]) / 1000;
}

struct Options {
    unsigned rounds = DEFAULT_ROUNDS;
    uint64_t seed = 0;
    bool seed_given = false;
    unsigned max_delay_us = DEFAULT_MAX_DELAY_US;
    std::string dir;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "orbiteer_kill_test: %s\n"
                 "usage: orbiteer_kill_test [--rounds N] [--seed S] [--max-delay MICROSECONDS] "
                 "[--dir DIR]\n",
                 why);
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(value, &end, 10);
        const bool number = *value && *end == 0 && errno == 0;
        if (arg == "--rounds" && number && n > 0 && n <= 100000000) {
            o.rounds = unsigned(n);
        } else if (arg == "--seed" && number) {
            o.seed = n;
            o.seed_given = true;
        } else if (arg == "--max-delay" && number && n > 0 && n <= 1000000) {
            o.max_delay_us = unsigned(n);
        } else if (arg == "--dir") {
            o.dir = value;
        } else {
            usage(("bad option " + arg + " " + value).c_str());
        }
    }
    if (!o.seed_given) o.seed = std::random_device{}();
    return o;
}

// Waits the given time: a sleep for all but its last tenth of a millisecond, where a sleep
// would overshoot, then a busy wait.
void wait_for(std::chrono::nanoseconds delay) {
    const auto until = std::chrono::steady_clock::now() + delay;
    const auto spin = std::chrono::microseconds(100);
    if (delay > spin) std::this_thread::sleep_for(delay - spin);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Reads exactly one event; false at the end of the pipe.
bool read_event(int fd, Event& e) {
    auto* bytes = reinterpret_cast<char*>(&e);
    size_t got = 0;
    while (got < sizeof e) {
        ssize_t n = ::read(fd, bytes + got, sizeof e - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// The directory's files with their sizes, and for a file with more than one name the other
// names it has there.
std::string directory_listing(const std::string& dir) {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const fs::path& path : paths) {
        text += "    " + path.filename().string() + "  " +
                std::to_string(fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0) +
                " bytes";
        std::string same;
        if (fs::hard_link_count(path, ec) > 1)
            for (const fs::path& other : paths)
                if (other != path && fs::equivalent(path, other, ec))
                    same += (same.empty() ? "" : ", ") + other.filename().string();
        if (!same.empty()) text += "  (the same file as " + same + ")";
        text += "\n";
    }
    return text;
}

struct Scratch {
    std::string path;
    bool keep = false;
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty() && !keep) fs::remove_all(path, ignored);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    std::mt19937_64 random(options.seed);

    Scratch scratch;
    {
        std::error_code ec;
        const fs::path parent =
            options.dir.empty() ? fs::temp_directory_path(ec) : fs::path(options.dir);
        std::string pattern = (parent / "orbiteer-kill-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot make a scratch directory in %s: %s\n",
                         parent.c_str(), std::strerror(errno));
            return 1;
        }
        scratch.path = pattern;
    }
    const std::string dir = scratch.path;
    const std::string database_path = dir + "/" + DATABASE_NAME;
    const std::string backup_path = dir + "/" + BACKUP_NAME;
    const std::string config_path = dir + "/" + CONFIG_NAME;
    const std::string config_backup_path = dir + "/" + CONFIG_BACKUP_NAME;
    const std::string custom_path = dir + "/" + CUSTOM_NAME;
    const std::string custom_backup_path = dir + "/" + CUSTOM_BACKUP_NAME;

    // The first files: a new database with its dead-end facts valid (so a load offers nothing
    // for saving by itself), generation 0 throughout, and the default configuration.
    std::unique_ptr<Database> base(allocate_database());
    {
        summary_record(*base).flags |= SF_DEAD_END;
        auto notes = std::make_unique<NoteTable>();
        put_generation(*base, *notes, 0);
        if (write_database(database_path, *base, *notes).status != WriteStatus::Written) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot write %s\n", database_path.c_str());
            return 1;
        }
        // The image as a load gives it back is what every later generation is compared with.
        if (read_database(database_path, *base, *notes).status != LoadStatus::Loaded) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot read back %s\n",
                         database_path.c_str());
            return 1;
        }
    }
    ConfigBlock base_config;
    {
        ConfigBlock block = default_config_block();
        put_config_generation(block, 0);
        const bool written =
            write_config_file(config_path, block, dir + "/").status == WriteStatus::Written;
        const ConfigReadResult back = read_config_file(config_path);
        if (!written || back.status != ConfigReadStatus::Loaded) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot write %s\n", config_path.c_str());
            return 1;
        }
        base_config = back.block;
    }
    CustomReportSet base_custom;
    {
        base_custom = empty_custom_set();
        put_custom_generation(base_custom, 0);
        if (write_custom_file(custom_path, base_custom).status != WriteStatus::Written) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot write %s\n", custom_path.c_str());
            return 1;
        }
    }

    const std::string report_path = dir + "/" + REPORT_NAME;
    {
        std::FILE* f = std::fopen(report_path.c_str(), "wb");
        const std::string first = report_text(database_path, 0, "before the first round");
        if (!f || std::fwrite(first.data(), 1, first.size(), f) != first.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "orbiteer_kill_test: cannot write %s\n", report_path.c_str());
            return 1;
        }
    }

    std::printf(
        "orbiteer_kill_test: %u rounds, seed %llu, kills 1 us to %u us into the saves, in %s\n",
        options.rounds, static_cast<unsigned long long>(options.seed), options.max_delay_us,
        dir.c_str());
    std::fflush(stdout);

    History history;
    Totals totals;
    const auto run_started = std::chrono::steady_clock::now();
    std::uniform_real_distribution<double> delay_us(1.0, double(options.max_delay_us));
    std::uniform_int_distribution<int> one_in_eight(0, 7);

    for (unsigned round = 1; round <= options.rounds; ++round) {
        const bool from_fork = one_in_eight(random) == 0;
        const auto delay = std::chrono::nanoseconds(int64_t(delay_us(random) * 1000));

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            std::perror("orbiteer_kill_test: pipe");
            return 1;
        }
        std::fflush(nullptr);
        const int64_t forked = now_ns();
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("orbiteer_kill_test: fork");
            return 1;
        }
        if (pid == 0) {
            ::close(fds[0]);
            EventPipe = fds[1];
            run_child(dir);
        }
        ::close(fds[1]);

        // The kill, timed from the fork or from the child's report that its first save begins.
        std::vector<Event> events;
        if (!from_fork) {
            for (Event e; read_event(fds[0], e);) {
                events.push_back(e);
                if (e.kind == DATABASE_SAVE_BEGUN || e.kind == CHILD_FAILED) break;
            }
        }
        wait_for(delay);
        const int64_t killed = now_ns();
        ::kill(pid, SIGKILL);
        for (Event e; read_event(fds[0], e);) events.push_back(e);
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }

        const ChildStory story = read_story(events, forked, killed);
        std::vector<std::string> problems;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            problems.push_back("the child ended on its own (" +
                               std::string(WIFEXITED(status)
                                               ? "exit code " + std::to_string(WEXITSTATUS(status))
                                               : "signal " + std::to_string(WTERMSIG(status))) +
                               ") instead of being killed" +
                               (story.failed ? "; its reason is printed above" : ""));
        if (story.loaded && *story.loaded != history.database)
            problems.push_back("the child loaded NAME.DAT generation " +
                               std::to_string(*story.loaded) + ", the last round left " +
                               std::to_string(history.database));
        if (story.config_loaded && *story.config_loaded != history.config)
            problems.push_back("the child loaded ORBITEER.CFG generation " +
                               std::to_string(*story.config_loaded) + ", the last round left " +
                               std::to_string(history.config));
        if (story.custom_loaded && *story.custom_loaded != history.custom)
            problems.push_back("the child loaded NAME.CUS generation " +
                               std::to_string(*story.custom_loaded) + ", the last round left " +
                               std::to_string(history.custom));

        auto check = [&](const char* name, const Found& f, bool required,
                         const std::set<uint32_t>& ok) {
            if (!f.present) {
                if (required) problems.push_back(std::string(name) + " is missing");
                return;
            }
            if (!f.problem.empty()) {
                problems.push_back(std::string(name) + ": " + f.problem);
                return;
            }
            if (ok.empty())
                problems.push_back(std::string(name) + " appeared though no save was begun");
            else if (!ok.count(*f.generation))
                problems.push_back(std::string(name) + " holds generation " +
                                   std::to_string(*f.generation) + ", expected one of " +
                                   list_generations(ok));
        };
        const Found database = examine_database(database_path, *base);
        const Found backup = examine_database(backup_path, *base);
        const Found config = examine_config(config_path, base_config);
        const Found config_backup = examine_config(config_backup_path, base_config);
        const Found custom = examine_custom(custom_path, base_custom);
        const Found custom_backup = examine_custom(custom_backup_path, base_custom);
        const uint32_t custom_loaded = story.custom_loaded.value_or(history.custom);
        const uint32_t loaded = story.loaded.value_or(history.database);
        const uint32_t config_loaded = story.config_loaded.value_or(history.config);
        check(DATABASE_NAME, database, true, allowed(history.database, story.saved, story.begun));
        check(BACKUP_NAME, backup, story.first_save_done,
              allowed_backup(history.backup, story.begun.has_value(), loaded,
                             story.first_save_done));
        check(CONFIG_NAME, config, true,
              allowed(history.config, story.config_saved, story.config_begun));
        check(CONFIG_BACKUP_NAME, config_backup, story.first_config_save_done,
              allowed_backup(history.config_backup, story.config_begun.has_value(), config_loaded,
                             story.first_config_save_done));
        check(CUSTOM_NAME, custom, true,
              allowed(history.custom, story.custom_saved, story.custom_begun));
        check(CUSTOM_BACKUP_NAME, custom_backup, story.first_custom_save_done,
              allowed_backup(history.custom_backup, story.custom_begun.has_value(), custom_loaded,
                             story.first_custom_save_done));

        // The report file: whole reports, the last one finished or the one begun.
        const std::optional<uint32_t> report_found = report_generations(read_text(report_path));
        if (!report_found) {
            problems.push_back(std::string(REPORT_NAME) + " is not made of whole reports (" +
                               std::to_string(read_text(report_path).size()) + " bytes)");
        } else if (!allowed(history.report, story.report_saved, story.report_begun)
                        .count(*report_found)) {
            problems.push_back(
                std::string(REPORT_NAME) + " ends with report " + std::to_string(*report_found) +
                ", expected one of " +
                list_generations(allowed(history.report, story.report_saved, story.report_begun)));
        }

        // Anything else in the directory must be a save's temporary file, one per kill at most.
        // They are removed after a passing round; a failing one keeps them to be looked at.
        const std::string listing = directory_listing(dir);
        std::vector<fs::path> leftover_paths;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == DATABASE_NAME || name == BACKUP_NAME || name == CONFIG_NAME ||
                name == CONFIG_BACKUP_NAME || name == CUSTOM_NAME || name == CUSTOM_BACKUP_NAME ||
                name == REPORT_NAME)
                continue;
            if (std::regex_match(name, TEMP_FILE)) leftover_paths.push_back(entry.path());
            else problems.push_back("an unexpected file " + name);
        }
        const unsigned leftovers = unsigned(leftover_paths.size());
        if (leftovers > 1)
            problems.push_back(std::to_string(leftovers) + " temporary files left by one kill");

        if (!problems.empty()) {
            scratch.keep = true;
            std::fprintf(stderr,
                         "\norbiteer_kill_test: FAILED in round %u of %u (seed %llu, killed "
                         "%.1f us after the %s)\n",
                         round, options.rounds, static_cast<unsigned long long>(options.seed),
                         double(delay.count()) / 1000.0, from_fork ? "fork" : "first save began");
            std::fprintf(stderr,
                         "  before the round: NAME.DAT %u, ORBITEER.CFG %u, NAME.CUS %u, NAME.BAK "
                         "%s, ORBITEER.CFK %s, NAME.CUK %s\n",
                         history.database, history.config, history.custom,
                         history.backup ? std::to_string(*history.backup).c_str() : "none",
                         history.config_backup ? std::to_string(*history.config_backup).c_str()
                                               : "none",
                         history.custom_backup ? std::to_string(*history.custom_backup).c_str()
                                               : "none");
            std::fprintf(stderr, "  the child: %s\n", story_text(story).c_str());
            std::fprintf(stderr, "  found: %s, %s, %s, %s, %s, %s\n",
                         describe(DATABASE_NAME, database).c_str(),
                         describe(BACKUP_NAME, backup).c_str(),
                         describe(CONFIG_NAME, config).c_str(),
                         describe(CONFIG_BACKUP_NAME, config_backup).c_str(),
                         describe(CUSTOM_NAME, custom).c_str(),
                         describe(CUSTOM_BACKUP_NAME, custom_backup).c_str());
            for (const std::string& p : problems) std::fprintf(stderr, "  FAULT: %s\n", p.c_str());
            std::fprintf(stderr, "  the directory %s after the kill:\n%s", dir.c_str(),
                         listing.c_str());
            return 1;
        }

        for (const fs::path& path : leftover_paths) {
            const std::string name = path.filename().string();
            ++totals.leftover_kinds[name.substr(0, name.size() - 7)];
            fs::remove(path, ec);
        }
        ++totals.rounds;
        ++totals.moments[story.moment];
        totals.saves += story.saves;
        if (story.start_up) totals.start_ups.push_back(*story.start_up);
        for (int m = 0; m < MOMENT_COUNT; ++m)
            totals.durations[m].insert(totals.durations[m].end(), story.durations[m].begin(),
                                       story.durations[m].end());
        totals.config_saves += story.config_saves;
        totals.custom_saves += story.custom_saves;
        if (story.moment == IN_FIRST_SAVE || story.moment == IN_LATER_SAVE) {
            if (*database.generation == *story.begun) ++totals.killed_in_save_new;
            else ++totals.killed_in_save_old;
        }
        totals.leftovers += leftovers;
        totals.max_leftovers_in_round = std::max(totals.max_leftovers_in_round, leftovers);
        history.database = *database.generation;
        history.config = *config.generation;
        history.backup = backup.generation;
        history.config_backup = config_backup.generation;
        history.custom = *custom.generation;
        history.custom_backup = custom_backup.generation;
        history.report = *report_found;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started).count();
    std::printf(
        "%u rounds passed in %.1f s: every kill left NAME.DAT, ORBITEER.CFG and NAME.CUS whole, "
        "one generation each, none older than the last save completed.\n",
        totals.rounds, seconds);
    std::printf("Kills:\n");
    for (int m = 0; m < MOMENT_COUNT; ++m)
        std::printf("  %6u %s\n", totals.moments[m], MOMENT_NAMES[m]);
    std::printf(
        "  NAME.DAT after a kill in a database save: the old generation %u times, the new "
        "one %u times.\n",
        totals.killed_in_save_old, totals.killed_in_save_new);
    std::printf(
        "Saves completed: %u of the database, %u of the configuration, %u of the custom reports; "
        "last generations NAME.DAT %u, ORBITEER.CFG %u, NAME.CUS %u.\n",
        totals.saves, totals.config_saves, totals.custom_saves, history.database, history.config,
        history.custom);
    std::printf(
        "Median times: fork to loaded %.0f us; database save %.0f us first, %.0f us later; "
        "configuration save %.0f us first, %.0f us later.\n",
        median_us(totals.start_ups), median_us(totals.durations[IN_FIRST_SAVE]),
        median_us(totals.durations[IN_LATER_SAVE]),
        median_us(totals.durations[IN_FIRST_CONFIG_SAVE]),
        median_us(totals.durations[IN_LATER_CONFIG_SAVE]));
    std::printf("Temporary files left by kills and removed: %u (at most %u in one round)",
                totals.leftovers, totals.max_leftovers_in_round);
    for (const auto& [kind, count] : totals.leftover_kinds)
        std::printf("%s %u %s.*", kind == totals.leftover_kinds.begin()->first ? ":" : ",", count,
                    kind.c_str());
    std::printf(".\n");
    return 0;
}
