#include "screens/exchange_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"
#include "editing/strip.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "screens/listing_pager.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

void show_exchange_result(const ExchangeResult& result) {
    // A warning's two lines, and the closing or error lines, stay on one page: the page pauses
    // before such a group when it would not fit (C there runs on to the end). ESC between two
    // warnings ends their listing on the screen; the log still gets every one.
    ListingPager pages;
    bool listing = true;
    const std::vector<ExchangeMessage>& lines = result.messages;
    for (size_t i = 0; i < lines.size();) {
        size_t end = i + 1;
        const bool warning = lines[i].kind == ExchangeMessage::Warning;
        if (warning) end = std::min(i + 2, lines.size());
        else
            while (end < lines.size() && lines[end].kind == lines[i].kind) ++end;
        if (warning && listing && i > 0 && pages.stop_wanted()) {
            listing = false;
            pages.reserve(1);
            con_write("Listing of the warnings stopped by ESC.\r\n");
        }
        if (warning && !listing) {
            for (; i < end; ++i) report_file_write(lines[i].text + "\r\n");
            continue;
        }
        pages.reserve(int(end - i));
        for (; i < end; ++i) report_write(lines[i].text + "\r\n");
    }
}

namespace {

// The question before an import of a file whose warps contradict the database's widely.
bool import_all_the_same(const std::string& name, const WarpComparison& c) {
    con_printf(
        "\nWARNING: The warps of %s contradict yours in %d of the %d sectors you both "
        "know.\r\n",
        name.c_str(), c.contradicting, c.both_known);
    con_write("         It may come from another game.\r\n");
    return ask_no("Import it all the same?");
}

}  // namespace

AfterCommand exchange_import_command(Session& session) {
    con_write("\nEnter the name of the TWX export or warpspec file to import: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    if (name.empty()) return AfterCommand::Menu;
    name = upper_file_part(name);
    con_write("\r\n");
    const bool twx = is_twx_file(name);
    Universe u = session.universe();
    bool asked = false;
    const ContradictionQuestion go_on = [&](const WarpComparison& c) {
        asked = true;
        return import_all_the_same(name, c);
    };
    const ExchangeResult result =
        twx ? import_twx(u, name, go_on) : import_warpspec(u, name, go_on);
    if (result.status == ExchangeStatus::Declined) {
        con_write("Your database was not changed.\r\n");
        return AfterCommand::Pause;
    }
    restart_page(asked ? 6 : 2);  // the questions and their answers
    if (result.status == ExchangeStatus::Done) {
        begin_log(twx ? "Import a TWX export file" : "Import a warpspec list", name,
                  "file being imported");
        report_write("\n");
        count_lines(1);
    }
    show_exchange_result(result);
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand exchange_export_command(Session& session) {
    const char format =
        ask_choice("\nExport as a (T)WX export v1 file or a (W)arpspec list, or (Q)uit?", "TWQ",
                   'T');
    if (format == 'Q') return AfterCommand::Menu;
    con_write(format == 'T' ? "\nEnter the name of the TWX export file to write: "
                            : "\nEnter the name of the warpspec file to write: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    if (name.empty()) return AfterCommand::Menu;
    name = upper_file_part(name);
    con_write("\r\n");
    // The user's own database file is refused by the export itself, without the question.
    if (!names_own_database(name, session.paths.database) && file_exists(name) &&
        !ask_no("File already exists, overwrite?"))
        return AfterCommand::Menu;
    restart_page(4);  // the questions and their answers
    const Universe u = session.universe();
    show_exchange_result(format == 'T' ? export_twx(u, name, session.paths.database)
                                       : export_warpspec(u, name, session.paths.database));
    return AfterCommand::Pause;
}
