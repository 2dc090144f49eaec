// The players' exchange formats: the "TWX export v1" binary file that other trading tools read
// and write, and the "warpspec" text list of warps. Export writes the main Database's facts into
// such a file (atomically: a complete new file replaces the old one); import reads one and takes
// from it, by the rules of the merge of another trader's database, what the user does not know
// yet: the warps of sectors not seen (or seen only unexplored where the file's are explored) and
// the ports not found, within one Stardock and three class 0 ports; a sector whose warps are
// taken from a TWX record that says when the sector was seen becomes explored. Fighters, mines,
// busted dates, avoids and port trading status are never taken as the user's own. A file whose
// warps contradict the user's for many sectors is taken only when the caller's question says
// so (it may come from another game).
//
// A file that cannot be read whole, or that breaks its format anywhere, is refused before
// anything is taken: the universe is then exactly as it was. The operations print nothing;
// they return what happened, and the caller prints it: the menus on the screen
// (screens/exchange_screens.h), the batch mode on standard output and standard error.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/universe.h"
#include "editing/merge_sector.h"

// How an exchange operation ended.
enum class ExchangeStatus : uint8_t {
    Done,       // the file was written, or read and merged (possibly taking nothing)
    Refused,    // the file breaks its format, or is the user's own database to be written
                // over: reason says why; nothing changed
    FileError,  // the file could not be opened, read or written: reason and error_number
    Declined,   // the file's warps contradict the database's for many sectors and the
                // question said not to go on: reason says so; nothing changed
};

// One line of what an operation has to say, without a line end.
struct ExchangeMessage {
    enum Kind : uint8_t { Info, Warning, Error } kind = Info;
    std::string text;
};

struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::Done;
    std::string reason;    // Refused, FileError: one line, e.g. "W.TXT: Line 4: 0 is not ..."
    int error_number = 0;  // errno for a FileError, else 0
    // Import: what was taken into the universe. Export: what was written.
    int sectors = 0;          // sectors whose warps were taken / written
    int warps = 0;            // warps in those sectors
    int ports = 0;            // ports taken / written
    int warnings = 0;         // differences between the file and the database (import only)
    WarpComparison compared;  // import: the file's warps against the database's
    // The warnings of an import in their order, then the closing lines; or the error lines.
    std::vector<ExchangeMessage> messages;
};

// A failure of an import or an export, said as they all say theirs: "** ERROR ** " and the
// reason, the system's error under it (or detail, when there is no error number), then the
// consequence ("Your database was not changed.", "Nothing was written.").
ExchangeResult exchange_failure(ExchangeStatus status, std::string reason, int error_number,
                                const char* consequence, const std::string& detail = {});

// Asked once a file is read and before anything is taken, when its warps contradict u's for
// many sectors (contradicts_widely): true to go on. An empty question goes on.
using ContradictionQuestion = std::function<bool(const WarpComparison& compared)>;

// Reads a "TWX export v1" file and merges it into u (warps CHANGE_WARPS, ports CHANGE_PORTS);
// go_on is asked as its type says. The file's header gives its universe's size: a u that knows
// no sector yet (knows_sectors) takes that size, one that knows sectors and has another size
// refuses the file, naming both sizes.
ExchangeResult import_twx(Universe& u, const std::string& path,
                          const ContradictionQuestion& go_on = {});
// Writes u's image as a "TWX export v1" file of u's size, created now by the program's clock. A
// path that leads to own_database (the user's own database file) is refused.
ExchangeResult export_twx(const Universe& u, const std::string& path,
                          const std::string& own_database);
// Reads a warpspec list and merges its warps into u, go_on as for import_twx. The list gives no
// size: a sector or warp beyond u's last sector is refused.
ExchangeResult import_warpspec(Universe& u, const std::string& path,
                               const ContradictionQuestion& go_on = {});
// Writes the warps of u's image as a warpspec list; own_database as for export_twx.
ExchangeResult export_warpspec(const Universe& u, const std::string& path,
                               const std::string& own_database);
// True when some sector of u differs from a new database's (warps, a port, fighters, an
// avoid...) or has a note.
bool knows_sectors(const Universe& u);
// True when the file at path begins with the file ID of a TWX export; anything else is read
// as a warpspec list, whose reader says what is wrong with a file that is neither.
bool is_twx_file(const std::string& path);

// Where print_exchange_result sends a line (given without a line end).
using ExchangeSink = std::function<void(std::string_view line)>;
// Hands a result's lines out: its Info messages to out; its warnings, errors and the reason of
// a refusal or file error (as "** ERROR ** ..." lines) to err. The batch mode passes standard
// output and standard error.
void print_exchange_result(const ExchangeResult& result, const ExchangeSink& out,
                           const ExchangeSink& err);
