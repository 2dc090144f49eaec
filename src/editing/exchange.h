// The players' exchange formats: the "TWX export v1" binary file that other trading tools read
// and write, and the "warpspec" text list of warps. Export writes the main Database's facts into
// such a file (atomically: a complete new file replaces the old one); import reads one and takes
// from it, by the rules of the merge of another trader's database, what the user does not know
// yet: the warps of sectors not seen (or seen only unexplored where the file's are explored) and
// the ports not found, within one Stardock and three class 0 ports. Fighters, mines, busted
// dates, avoids and port trading status are never taken as the user's own.
//
// A file that cannot be read whole, or that breaks its format anywhere, is refused before
// anything is taken: the main Database is then exactly as it was. The operations print nothing;
// they return what happened, and the caller prints it: the menus on the screen, the batch mode
// on standard output and standard error. They work on MainDatabase, which must be allocated.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How an exchange operation ended.
enum class ExchangeStatus : uint8_t {
    Done,       // the file was written, or read and merged (possibly taking nothing)
    Refused,    // the file breaks its format, or is the user's own database to be written
                // over: reason says why; nothing changed
    FileError,  // the file could not be opened, read or written: reason and error_number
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
    // Import: what was taken into the main Database. Export: what was written.
    int sectors = 0;   // sectors whose warps were taken / written
    int warps = 0;     // warps in those sectors
    int ports = 0;     // ports taken / written
    int warnings = 0;  // differences between the file and the database (import only)
    // The warnings of an import in their order, then the closing lines; or the error lines.
    std::vector<ExchangeMessage> messages;
};

// Reads a "TWX export v1" file and merges it into the main Database.
ExchangeResult import_twx(const std::string& path);
// Writes the main Database as a "TWX export v1" file.
ExchangeResult export_twx(const std::string& path);
// Reads a warpspec list and merges its warps into the main Database.
ExchangeResult import_warpspec(const std::string& path);
// Writes the warps of the main Database as a warpspec list.
ExchangeResult export_warpspec(const std::string& path);

// Where print_exchange_result sends a line (given without a line end).
using ExchangeSink = std::function<void(std::string_view line)>;
// Prints a result: its Info messages to out; its warnings, errors and the reason of a refusal
// or file error (as "** ERROR ** ..." lines) to err. The batch mode passes standard output and
// standard error; show_exchange_result passes the screen for both.
void print_exchange_result(const ExchangeResult& result, const ExchangeSink& out,
                           const ExchangeSink& err);
// Prints a result on the screen and into the open log file, with "\r\n" line ends.
void show_exchange_result(const ExchangeResult& result);

// The menu commands of the Modify Database menu. Import asks for the file name (an empty name
// does nothing), tells the two formats apart by the file's first bytes, merges it with its log
// and shows the result. Export asks for the format and the file name, and whether to replace
// an existing file. 0 when the user gave no name or declined, otherwise 1 (the menu pauses).
uint16_t exchange_import_command();
uint16_t exchange_export_command();
