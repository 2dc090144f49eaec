#include "app/batch.h"

#include <cerrno>
#include <csignal>
#include <string>

#include "app/database_lock.h"
#include "app/follow.h"
#include "app/report_json.h"
#include "app/startup.h"
#include "app/summary.h"
#include "capture/source.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "database/universe_size.h"
#include "editing/exchange.h"
#include "editing/sqlite_export.h"
#include "platform/console.h"
#include "platform/console_batch.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/text.h"
#include "ports/pairs.h"
#include "screens/custom_definition_screens.h"
#include "screens/custom_execute_screens.h"
#include "screens/dead_end_screens.h"
#include "screens/extract_screens.h"
#include "screens/port_screens.h"
#include "screens/route_screens.h"
#include "screens/sector_report_screens.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// A message of the batch run itself, on standard error.
void batch_error(const std::string& text) {
    batch_stream(BatchStream::Messages);
    show_message("orbiteer: " + text + "\r\n");
}

// Saves the changed main Database as the end of the run would, with its first-save backup
// and its messages, without the question the menus ask before it.
ExitCode save_changes(Session& session) {
    return save_main_database(session.universe(), session.paths.database, session.backup,
                              AskFirst::No) == SAVE_FAILED
               ? EXIT_FILE_ERROR
               : EXIT_DONE;
}

// The extraction's listing on standard output and into the log, as on the screen, but without
// pauses (nobody is there to go on), and stopped by a stop signal where ESC stops it in the menus.
class BatchStatus final : public StatusSink {
public:
    void begin(const std::string& path) override { screen_.begin(path); }
    void reserve(int) override {}
    void text(std::string_view text) override { screen_.text(text); }
    bool stop_wanted() override { return batch_stop_signal() != 0; }
    void end() override { screen_.end(); }

private:
    ScreenStatus screen_;
};

ExitCode extract(Session& session, const Options& options) {
    std::string path;
    if (!open_batch_capture(options, path)) return EXIT_FILE_ERROR;
    batch_stream(BatchStream::Report);
    BatchStatus listing;
    const ExtractResult result = extract_capture(session, path, listing);
    batch_stream(BatchStream::Messages);
    if (!result.opened()) return EXIT_FILE_ERROR;
    // A read error ends the extraction with what was read before it, which is kept and saved as
    // in the menus; the run still says that the file could not be read.
    show_derived_facts_update(session);
    const ExitCode saved = save_changes(session);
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
ExitCode exchange(Session& session, const Options& options) {
    // The file is named as the menu commands name what is typed.
    const std::string path = upper_file_part(options.file);
    const bool import = options.command == BatchCommand::ImportTwx ||
                        options.command == BatchCommand::ImportWarpspec;
    // Stopped before it began, an export writes nothing (an import still saves, as nothing was
    // read).
    if (!import && batch_stop_signal()) return EXIT_DONE;
    Universe& u = session.universe();
    const std::string& own = session.paths.database;
    ExchangeResult result;
    // A file whose warps contradict the database's widely is taken only with --force.
    const ContradictionQuestion forced = [&](const WarpComparison&) { return options.force; };
    switch (options.command) {
    case BatchCommand::ImportTwx: result = import_twx(u, path, forced); break;
    case BatchCommand::ImportWarpspec: result = import_warpspec(u, path, forced); break;
    case BatchCommand::ExportTwx: result = export_twx(u, path, own); break;
    case BatchCommand::ExportSqlite: result = export_sqlite(u, path, own); break;
    default: result = export_warpspec(u, path, own); break;
    }
    if (import && result.status == ExchangeStatus::Done)
        begin_log(options.command == BatchCommand::ImportTwx ? "Import a TWX export file"
                                                             : "Import a warpspec list",
                  path, "file being imported");
    print_result(result);
    end_report(false);
    if (result.status == ExchangeStatus::Declined) batch_error("--force imports it all the same");
    if (result.status != ExchangeStatus::Done) return EXIT_FILE_ERROR;
    if (!import) return EXIT_DONE;
    show_derived_facts_update(session);
    return save_changes(session);
}

// The paired ports: the list prepared from the sector, the choice of trades shown with its counts
// (the menu's prompt for it is left out, with the blank line before it), then the report of the
// trades the option chose.
void pairs_report(Session& session, uint16_t from, char trades) {
    if (prepare_run_pairs(session, session.distances, from, PAIRS_BY_DISTANCE) == Ended::Stopped)
        return;
    show_pair_trade_choices(session.pairs.pairs());
    batch_forget_blank_lines();
    if (trades >= '1' && trades <= '3') print_paired_ports_report(session, from, trades - '0');
}

// The custom report of --report custom: slot options.slot of NAME.CUS beside the database,
// loaded with its messages. EXIT_FILE_ERROR when the file is missing or refused, EXIT_USAGE
// when the slot holds no report.
ExitCode load_custom_report(Session& session, const Options& options, CustomReport& report) {
    const std::string& path = session.paths.custom_reports;
    if (!file_exists(path)) {
        batch_error("the custom reports file " + path + " does not exist");
        return EXIT_FILE_ERROR;
    }
    if (load_custom_reports(path, session.custom.set) != 0) return EXIT_FILE_ERROR;
    report = custom_slot(session.custom.set, options.slot);
    if (!report_defined(report)) {
        batch_error(format_text("slot %u of %s holds no custom report", unsigned(options.slot),
                                path.c_str()));
        return EXIT_USAGE;
    }
    return EXIT_DONE;
}

// The report as text: from its first screen on it goes to standard output, and what comes
// before it (a remark that there is nothing to report, a progress) to standard error.
void print_report(Session& session, const Options& options, const CustomReport& custom) {
    // The transwarp route needs a fighter to lock on before its sectors are asked for.
    if (options.report == ReportKind::Transwarp && say_when_no_fighters(session)) return;
    // The reports whose menu commands begin with a question begin as they do after it.
    switch (options.report) {
    case ReportKind::Summary:
    case ReportKind::DeadEnds:
    case ReportKind::Tunnels:
    case ReportKind::Lanes:
    case ReportKind::UnknownSectors:
    case ReportKind::Busted: break;
    default: batch_forget_blank_lines(); break;
    }
    batch_report_from_next_clear();
    switch (options.report) {
    case ReportKind::Summary: database_summary(session); break;
    case ReportKind::Route:
        print_normal_route_report(session, options.from, options.to, true);
        break;
    case ReportKind::Transwarp:
        print_transwarp_route_report(session, options.from, options.to);
        break;
    case ReportKind::Nearest:
        print_nearest_report(session, nearest_sector_kind(options.nearest), options.from);
        break;
    case ReportKind::Pairs: pairs_report(session, options.from, options.trades); break;
    case ReportKind::DeadEnds: print_dead_end_report(session, 0); break;
    case ReportKind::Tunnels: print_dead_end_report(session, options.depth); break;
    case ReportKind::Clusters: print_dead_end_cluster_report(session, options.from); break;
    case ReportKind::Sector: print_full_sector_report(session, options.from); break;
    case ReportKind::Lanes: space_lanes_command(session); break;
    case ReportKind::UnexploredClusters:
        print_unexplored_clusters_report(session, options.from);
        break;
    case ReportKind::UnknownSectors: unknown_sectors_command(session); break;
    case ReportKind::Class0: print_class0_supply_report(session, options.from); break;
    case ReportKind::Busted: print_busted_ports_report(session); break;
    case ReportKind::Custom: print_custom_report(session, custom, options.from); break;
    }
}

// Prints the report for the values of the command line, as text or, with --json, as one JSON
// document on standard output.
ExitCode report(Session& session, const Options& options) {
    if (options.report == ReportKind::Tunnels) {
        const unsigned deepest = max_dead_end_depth(session.universe().image());
        if (options.depth > deepest) {
            batch_error(format_text("no dead-end tunnel of depth %u: the deepest in %s is %u",
                                    unsigned(options.depth), session.paths.database.c_str(),
                                    deepest));
            return EXIT_USAGE;
        }
    }
    CustomReport custom{};
    if (options.report == ReportKind::Custom)
        if (ExitCode loaded = load_custom_report(session, options, custom); loaded != EXIT_DONE)
            return loaded;
    if (options.json) {
        // The document is written whole or not at all: a stop signal during the work before its
        // first piece leaves standard output empty; once begun, it runs on to its end.
        bool first = true, writing = true;
        write_report_document(session, options, custom, [&](const std::string& piece) {
            if (first) writing = batch_stop_signal() == 0;
            first = false;
            if (writing) batch_write_document(piece);
        });
        return EXIT_DONE;
    }
    print_report(session, options, custom);
    batch_stream(BatchStream::Messages);
    end_report(false);
    return EXIT_DONE;
}

// Whether the command may save the database: it then holds the database's lock for the run.
bool may_save(BatchCommand command) {
    return command == BatchCommand::Extract || command == BatchCommand::Follow ||
           command == BatchCommand::ImportTwx || command == BatchCommand::ImportWarpspec;
}

// --sectors for a database that exists: it grows to the size given, or shrinks as far as no
// sector it knows is lost; a size that would lose one is refused with both sizes.
ExitCode take_size(Session& session, const Options& options) {
    Universe& u = session.universe();
    const unsigned before = u.sector_count();
    const SizeResult r = set_universe_size(u, options.sectors);
    if (r.change == SizeChange::WouldLose) {
        batch_error(
            format_text("--sectors %u: the database %s has %u sectors and knows sector %u, "
                        "so it cannot shrink to %u",
                        unsigned(options.sectors), session.paths.database.c_str(), before,
                        unsigned(r.highest_known), unsigned(options.sectors)));
        return EXIT_USAGE;
    }
    if (r.change == SizeChange::Changed)
        show_message(format_text("The universe now has %u sectors (it had %u).\r\n",
                                 unsigned(options.sectors), before));
    return EXIT_DONE;
}

// The database of the run: loaded (and given the size of --sectors), or started new with
// --create for a command that imports.
ExitCode open_database(Session& session, const Options& options, FileLock& lock) {
    const std::string& path = session.paths.database = database_path_for(options.database);
    if (path.empty()) return EXIT_FILE_ERROR;
    if (may_save(options.command))
        if (ExitCode locked = lock_database(lock, path); locked != EXIT_DONE) return locked;
    if (file_exists(path)) {
        if (ExitCode loaded = load_main_database(session, path); loaded != EXIT_DONE) return loaded;
        return options.sectors ? take_size(session, options) : EXIT_DONE;
    }
    if (!options.create) {
        batch_error("the database " + path + " does not exist" +
                    (may_save(options.command) ? " (--create starts a new one)" : ""));
        return EXIT_FILE_ERROR;
    }
    // As when the user answers yes to "Create new database?".
    show_message(format_text("New database: %s\r\n", path.c_str()));
    if (options.sectors) session.universe().resize(options.sectors);
    start_new_database(session);
    return EXIT_DONE;
}

ExitCode batch_command(Session& session, const Options& options, FileLock& lock) {
    screen().rows = uint16_t(con_bottom_row());
    prepare_run(session);
    // A report runs on to its end: there is no page to fill.
    screen().continuous = true;
    if (ExitCode opened = open_database(session, options, lock); opened != EXIT_DONE) return opened;
    session.paths.custom_reports = with_extension(session.paths.database, ".CUS");
    session.paths.log = with_extension(session.paths.database, ".LOG");

    switch (options.command) {
    case BatchCommand::Extract: return extract(session, options);
    case BatchCommand::Follow: return follow_in_batch(session, options);
    case BatchCommand::Report: return report(session, options);
    case BatchCommand::ImportTwx:
    case BatchCommand::ExportTwx:
    case BatchCommand::ImportWarpspec:
    case BatchCommand::ExportWarpspec:
    case BatchCommand::ExportSqlite: return exchange(session, options);
    case BatchCommand::None: break;
    }
    return EXIT_USAGE;
}

// The command, then the end a stop signal gives it: what was done is kept as ESC keeps it in the
// menus (an extraction or an import saved what it read, an export wrote nothing), and the
// exit code is 128 + the signal.
ExitCode batch_session(Session& session, const Options& options) {
    FileLock lock;
    const ExitCode code = batch_command(session, options, lock);
    const int stop = batch_stop_signal();
    // A stop signal is how a follow ends.
    if (stop == 0 || options.command == BatchCommand::Follow) return code;
    batch_error(format_text("stopped by %s", stop == SIGINT    ? "SIGINT"
                                             : stop == SIGTERM ? "SIGTERM"
                                                               : "SIGHUP"));
    return ExitCode(128 + stop);
}

}  // namespace

int run_batch(const Options& options) {
    batch_stream(BatchStream::Messages);
    const std::unique_ptr<OwnRun> run = start_run();
    if (!run) return EXIT_FILE_ERROR;
    try {
        return batch_session(run->session(), options);
    } catch (const RunInterrupted&) {
        // A question came, which nobody is there to answer: a command that asks is a fault of
        // the program, said as such rather than answered at random.
        end_report(true);
        std::string question = batch_unanswered_question();
        while (!question.empty() && question.back() == ' ') question.pop_back();
        batch_error("a question came that batch mode cannot answer: \"" + question + "\"");
        return EXIT_FILE_ERROR;
    }
}
