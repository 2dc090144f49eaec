#include "app/batch.h"

#include <cerrno>
#include <string>

#include "app/startup.h"
#include "app/summary.h"
#include "capture/source.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/exchange.h"
#include "navigation/deadends.h"
#include "navigation/lanes.h"
#include "navigation/route.h"
#include "navigation/sector_reports.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "platform/console_batch.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ports/pairs.h"
#include "screens/extract_screens.h"
#include "ui/file_dialogue.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/run_config.h"

namespace {

// Releases the main Database at every way out of the run.
struct DatabaseRelease {
    ~DatabaseRelease() { release_database(); }
};

// A message of the batch run itself, on standard error.
void batch_error(const std::string& text) {
    batch_stream(BatchStream::Messages);
    show_message("orbiteer: " + text + "\r\n");
}

// The keys that answer a sector or number prompt.
std::string typed_number(unsigned number) { return std::to_string(number) + "\r"; }

// Saves the changed main Database as the end of the run would, with its first-save backup
// and its messages; the question before the save is answered yes.
ExitCode save_main_database() {
    batch_answers("Y");
    return save_database(DatabasePath, *MainDatabase, MainNotes) == SAVE_FAILED ? EXIT_FILE_ERROR
                                                                                : EXIT_DONE;
}

ExitCode extract(const Options& options) {
    // The capture file is named as the extract command names what is typed.
    const std::string path = upper_file_part(options.file);
    // A file that cannot be opened is said on standard error, before the listing begins.
    if (LineSource probe; !probe.open(path)) {
        const int error = errno;
        show_message("** ERROR ** Unable to open file.\r\n");
        show_system_error(LABEL_TEN, error);
        return EXIT_FILE_ERROR;
    }
    batch_stream(BatchStream::Report);
    const ExtractResult result = extract_capture(path);
    batch_stream(BatchStream::Messages);
    if (!result.opened()) return EXIT_FILE_ERROR;
    // A read error ends the extraction with what was read before it, which is kept and saved as
    // in the menus; the run still says that the file could not be read.
    update_derived_facts();
    const ExitCode saved = save_main_database();
    return result.read_failed ? EXIT_FILE_ERROR : saved;
}

// Writes an exchange result: what was done to standard output, warnings and errors to standard
// error, and both into the log while it is open.
void print_result(const ExchangeResult& result) {
    const auto sink = [](BatchStream stream) {
        return [stream](std::string_view line) {
            batch_stream(stream);
            report_write(std::string(line) + "\r\n");
        };
    };
    print_exchange_result(result, sink(BatchStream::Report), sink(BatchStream::Messages));
    batch_stream(BatchStream::Messages);
}

// An import merges the file as the Modify Database menu's import does, logs what it took and
// saves; an export writes the file, replacing one of that name (the option is the answer to
// the menu's question). A refused or unreadable file changes nothing.
ExitCode exchange(const Options& options) {
    // The file is named as the menu commands name what is typed.
    const std::string path = upper_file_part(options.file);
    Universe u = main_universe();
    ExchangeResult result;
    // A file whose warps contradict the database's widely is taken only with --force.
    const ContradictionQuestion forced = [&](const WarpComparison&) { return options.force; };
    switch (options.command) {
    case BatchCommand::ImportTwx: result = import_twx(u, path, forced); break;
    case BatchCommand::ImportWarpspec: result = import_warpspec(u, path, forced); break;
    case BatchCommand::ExportTwx: result = export_twx(u, path, DatabasePath); break;
    default: result = export_warpspec(u, path, DatabasePath); break;
    }
    const bool import = options.command == BatchCommand::ImportTwx ||
                        options.command == BatchCommand::ImportWarpspec;
    if (import && result.status == ExchangeStatus::Done)
        begin_log(options.command == BatchCommand::ImportTwx ? "Import a TWX export file"
                                                             : "Import a warpspec list",
                  path, "file being imported");
    print_result(result);
    end_report(false);
    if (result.status == ExchangeStatus::Declined) batch_error("--force imports it all the same");
    if (result.status != ExchangeStatus::Done) return EXIT_FILE_ERROR;
    if (!import) return EXIT_DONE;
    update_derived_facts();
    return save_main_database();
}

// The command of a nearest report.
uint16_t (*nearest_command(NearestKind kind))() {
    switch (kind) {
    case NearestKind::Sectors: return nearest_sectors_command;
    case NearestKind::Unexplored: return unexplored_sectors_command;
    case NearestKind::Ports: return nearest_ports_command;
    case NearestKind::UnknownPorts: return unknown_status_ports_command;
    case NearestKind::NoWarps: return without_warps_command;
    }
    return nearest_sectors_command;
}

// Runs the report's menu command with the answers to its questions; the report, from its
// first screen on, goes to standard output.
ExitCode report(const Options& options) {
    uint16_t (*command)() = nullptr;
    std::string answers;
    AfterAnswers after = AfterAnswers::Unanswered;
    switch (options.report) {
    case ReportKind::Summary: command = database_summary; break;
    case ReportKind::Route:
        command = normal_route_command;
        answers = typed_number(options.from) + typed_number(options.to) + "Y";  // the way back
        break;
    case ReportKind::Transwarp:
        command = transwarp_route_command;
        answers = typed_number(options.from) + typed_number(options.to);
        break;
    case ReportKind::Nearest:
        command = nearest_command(options.nearest);
        answers = typed_number(options.from);
        break;
    case ReportKind::Pairs:
        command = paired_ports_command;
        answers = typed_number(options.from) + options.trades;
        break;
    case ReportKind::DeadEnds:
        command = dead_end_command;
        answers = typed_number(0);  // no depth to examine
        break;
    case ReportKind::Tunnels: {
        const unsigned deepest = max_dead_end_depth(*MainDatabase);
        if (options.depth > deepest) {
            batch_error(format_text("no dead-end tunnel of depth %u: the deepest in %s is %u",
                                    unsigned(options.depth), DatabasePath.c_str(), deepest));
            return EXIT_USAGE;
        }
        // The analysis shows the counts again after the tunnels: the report ends before.
        command = dead_end_command;
        answers = typed_number(options.depth);
        after = AfterAnswers::End;
        break;
    }
    case ReportKind::Clusters:
        command = cluster_dead_end_command;
        answers = typed_number(options.from);
        break;
    }
    batch_answers(answers, after);
    batch_report_from_next_clear();
    command();
    batch_stream(BatchStream::Messages);
    end_report(false);
    return EXIT_DONE;
}

// The database of the run: loaded, or started new with --create for a command that imports.
ExitCode open_database(const Options& options) {
    DatabasePath = database_path_for(options.database);
    if (DatabasePath.empty()) return EXIT_FILE_ERROR;
    if (file_exists(DatabasePath)) return load_database(DatabasePath, *MainDatabase, MainNotes);
    if (!options.create) {
        const bool imports = options.command == BatchCommand::Extract ||
                             options.command == BatchCommand::ImportTwx ||
                             options.command == BatchCommand::ImportWarpspec;
        batch_error("the database " + DatabasePath + " does not exist" +
                    (imports ? " (--create starts a new one)" : ""));
        return EXIT_FILE_ERROR;
    }
    // As when the user answers yes to "Create new database?".
    show_message(format_text("New database: %s\r\n", DatabasePath.c_str()));
    clear_notes(MainNotes);
    summary_record(*MainDatabase).flags |= SF_DEAD_END;
    return EXIT_DONE;
}

ExitCode batch_session(const Options& options) {
    ScreenRows = uint16_t(con_bottom_row());
    if (ExitCode prepared = prepare_run(); prepared != EXIT_DONE) return prepared;
    // The answers are single keys; the setting is never saved by a batch run.
    run_config().block.hot_keys = 1;
    // A report runs on to its end: there is no page to fill.
    ContinuousOutput = true;
    if (ExitCode opened = open_database(options); opened != EXIT_DONE) return opened;
    CustomReportsPath = with_extension(DatabasePath, ".CUS");
    LogPath = with_extension(DatabasePath, ".LOG");

    switch (options.command) {
    case BatchCommand::Extract: return extract(options);
    case BatchCommand::Report: return report(options);
    case BatchCommand::ImportTwx:
    case BatchCommand::ExportTwx:
    case BatchCommand::ImportWarpspec:
    case BatchCommand::ExportWarpspec: return exchange(options);
    case BatchCommand::None: break;
    }
    return EXIT_USAGE;
}

}  // namespace

int run_batch(const Options& options) {
    reset_run_state();
    batch_answers("");
    batch_stream(BatchStream::Messages);
    DatabaseRelease release;
    try {
        return batch_session(options);
    } catch (const RunInterrupted& stop) {
        // A report that ends once its answers are spent, or a question no option answers.
        end_report(stop.signal != BATCH_ANSWERS_DONE);
        if (stop.signal == BATCH_ANSWERS_DONE) {
            batch_stream(BatchStream::Messages);
            return EXIT_DONE;
        }
        std::string question = batch_unanswered_question();
        while (!question.empty() && question.back() == ' ') question.pop_back();
        batch_error("a question came that batch mode cannot answer: \"" + question + "\"");
        return EXIT_FILE_ERROR;
    }
}
