/*
 * Lets the user list, display, modify, copy, load and save a set of numbered report slots kept in
 * the session's book. The modify dialogue writes each answer straight into the chosen slot and
 * raises the book's modified flag, which later decides whether saving is offered at all.
 * Displaying a report reads the same fields back, so the rules by which the questions encode a
 * choice have to match the rules by which the display decodes it. start_custom_reports has to run
 * before save_custom_reports, because it sets the path that saving writes to. A file read on
 * request goes into a scratch set first, and reports reach the book from there one at a time.
 */
#include "screens/custom_definition_screens.h"

#include <cstring>
#include <string>
#include <vector>

#include "custom/editor.h"
#include "database/database.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// Printed directly above the input line of the title, to show the user how much room there is.
const char* const RULER = "|<----------------------------------- Max characters ---->|\r\n";

// Any value outside the three known types, zero included, is shown as unused.
const char* type_name(uint8_t type) {
    switch (type) {
    case CR_PAIRED_PORTS: return "Paired Ports";
    case CR_SINGLE_PORT: return "Single Port";
    case CR_SECTOR: return "Sector";
    }
    return "Unused";
}

// Sort orders and pair types from a file of elsewhere may be values no report knows.
const char* pair_sort_name(uint8_t sort) {
    switch (sort) {
    case PAIR_SORT_BY_SECTOR: return "Sector number";
    case PAIR_SORT_BY_TURNS: return "Turns to pair";
    case PAIR_SORT_BY_FACTOR: return "Factor";
    }
    return "Unknown";
}

// Values outside the three sort orders still give a printable text, so the display needs no check
// of its own.
const char* sector_sort_name(uint8_t sort) {
    switch (sort) {
    case SORT_BY_SECTOR: return "Sector number";
    case SORT_BY_DISTANCE: return "Distance to sector";
    case SORT_BY_TURNS: return "Turns to sector (considers twarp)";
    }
    return "Unknown";
}

const char* pair_types_name(uint8_t types) {
    switch (types) {
    case PAIRS_ALL_TRADES: return "All trades";
    case PAIRS_EQUIPMENT_WITH_ORGANICS_OR_FUEL: return "Equipment with Organics or Fuel";
    case PAIRS_EQUIPMENT_WITH_ORGANICS: return "Equipment with Organics only";
    }
    return "Unknown";
}

// The three products in their order, with what the dialogue and the display call them.
struct Product {
    // The flag says that a port sells the product, so in attribute letters 'Y' means selling, 'N'
    // buying and 'X' don't care.
    uint16_t bit;
    const char* display_label;  // in the display
    const char* question;       // the direction question
    const char* limit_label;    // before the limit questions
};
// The position in this table is also the index passed to qty_limit, pct_limit and their setters.
// Reordering the rows alone would attach the limits to the wrong products.
const Product PRODUCTS[3] = {
    {SF_SELLS_FUEL, "                   Fuel:  ", "Fuel Ore : ", "     Fuel  "},
    {SF_SELLS_ORGANICS, "               Organics:  ", "Organics : ", " Organics  "},
    {SF_SELLS_EQUIPMENT, "              Equipment:  ", "Equipment: ", "Equipment  "},
};

// The colour goes back to light gray, so text written after the heading is not red too.
void red_heading(const char* text) {
    con_text_color(LIGHTRED);
    con_write(text);
    con_text_color(LIGHTGRAY);
}

// The modify dialogue of one slot: every answer is stored at once, and the set is marked
// modified as soon as the slot differs from what it was when the questions began.
struct Dialogue {
    // Refers to the live slot in the book, so leaving the dialogue early does not undo the answers
    // already given.
    CustomReport& report;
    bool& modified;  // the book's
    // Copied when the dialogue is constructed. Changes made to the slot before that do not count
    // as modifications.
    CustomReport before;

    Dialogue(CustomReport& r, bool& set_modified) : report(r), modified(set_modified), before(r) {}
    // Called after every answer. It only ever raises the flag: an answer equal to the old value
    // leaves it alone, and a change made in an earlier dialogue stays marked.
    void stored() {
        if (std::memcmp(&report, &before, sizeof report) != 0) modified = true;
    }
    uint8_t type() const { return report.type; }

    bool ask_type();
    void ask_distances();
    void ask_attributes();
    void ask_port();
    void ask_limits();
    void clear_port();
    void ask_sector_sort();
    void ask_pairs();
    void ask_title();
};

// Returns true only if the slot ends up with a real type and the remaining questions make sense.
// Q, a refused deletion and the choice of unused all return false; the first two leave the slot as
// it was.
bool Dialogue::ask_type() {
    con_write("\nReport types:\r\n");
    con_write("   (0)  Unused  (This will delete a report)\r\n");
    con_write("   (1)  Paired ports\r\n");
    con_write("   (2)  Single ports\r\n");
    con_write("   (3)  Sectors\r\n");
    // The stored type becomes the default key, so type 2 offers '2'. This relies on the type being
    // 0 to 3, the range of the accepted keys.
    const char current = char('0' + report.type);
    con_printf("\nEnter report type or Q to quit [%c]: ", current);
    con_text_color(YELLOW);
    const char key = read_choice("Q0123", current);
    if (key == 'Q') return false;
    // Confirmation is asked only when a defined report would be lost; choosing 0 for a slot that
    // is already unused changes nothing.
    if (key == '0' && current != '0') {
        con_write("\nMaking the report unused will delete all the parameters.\r\n");
        if (!ask_no("Are you sure you want to do this?")) return false;
    }
    // The menu digits are the stored type values, so key '2' stores 2. The numbering of the menu
    // text must stay in step with the CR_ constants.
    report.type = uint8_t(key - '0');
    stored();
    return report.type != CR_UNUSED;
}

// Asks the criteria common to all types. The type must already be set, because it decides whether
// the transwarp question appears.
void Dialogue::ask_distances() {
    con_write("\n\nSpecify the minimum distance away the sector should be.\r\n");
    report.min_distance =
        uint8_t(ask_number("Enter minimum distance", 0, 254, report.min_distance));
    stored();

    // Paired ports get no transwarp question, so the option is cleared. Otherwise a slot that used
    // to hold another type would keep a setting the user can no longer reach.
    if (type() == CR_PAIRED_PORTS) {
        set_option(report, CR_TWARP, false);
    } else {
        con_write("\n\nDo you want transwarping to be considered for the maximum\r\n");
        con_write("turns?  (This will be ignored if the ship does not have transwarp.)\r\n");
        const char key = ask_choice("Consider twarp in max turns?", "YN",
                                    has_option(report, CR_TWARP) ? 'Y' : 'N');
        set_option(report, CR_TWARP, key == 'Y');
    }
    stored();

    con_write("\n\nSpecify the maximum number of turns to the sector.\r\n");
    con_write("Enter 0 for no maximum.\r\n");
    // In the slot 255 means no maximum, while the user sees and types 0. A stored 255 is offered
    // as 0, and an answer of 0 is stored as 255 again; an answer of 40 is stored as 40. The range
    // ends at 254 so that no typed number can be mistaken for the marker.
    const uint8_t turns = report.max_turns;
    const uint16_t answer = ask_number("Enter maximum turns", 0, 254, turns == 255 ? 0 : turns);
    report.max_turns = answer == 0 ? 255 : uint8_t(answer);
    stored();

    con_write("\n\nSpecify the minimum number of fighters in the sector.\r\n");
    report.min_fighters = ask_number("Enter number of fighters", 0, 30000, report.min_fighters);
    stored();

    con_write("\n\nSpecify the minimum number of mines in the sector.\r\n");
    report.min_mines = uint8_t(ask_number("Enter number of mines", 0, 99, report.min_mines));
    stored();

    con_write("\n\nSpecify the minimum dead end depth or 0 for no dead end requirement.\r\n");
    report.min_dead_end_depth =
        uint8_t(ask_number("Enter minimum DE depth", 0, 9, report.min_dead_end_depth));
    // The dead end criterion is derived from the depth and not asked separately: depth 3 sets 'Y',
    // depth 0 sets 'X'. The two must change together, since the display prints the depth only when
    // the letter is 'Y'.
    set_attribute_letter(report, SF_DEAD_END, report.min_dead_end_depth != 0 ? 'Y' : 'X');
    stored();
}

// Each answer is 'Y', 'N' or 'X', and the letter already in the slot is offered as the default.
void Dialogue::ask_attributes() {
    struct Attribute {
        uint16_t bit;
        const char* question;
    };
    const Attribute attributes[] = {
        {SF_AVOID, "        Sector is avoid: "},
        {SF_BACK_DOOR, "   Sector has back door: "},
        {SF_SPACE_LANE, "Sector is in space lane: "},
        {SF_EXPLORED, "     Sector is explored: "},
    };
    // The display does not list these attributes for paired ports. Setting them to 'X' removes
    // criteria left from an earlier type, which would otherwise stay in the report unseen.
    if (type() == CR_PAIRED_PORTS) {
        for (const Attribute& a : attributes) set_attribute_letter(report, a.bit, 'X');
        stored();
        return;
    }
    con_write("\n\nEach of the following are various attributes a sector may have.\r\n");
    con_write("Enter 'Y' if the sector must have the attribute\r\n");
    con_write("   or 'N' if the sector must NOT have the attribute\r\n");
    con_write("   or 'X' if you don't care about this attribute\r\n");
    for (const Attribute& a : attributes) {
        const char key = ask_choice(a.question, "YNX", attribute_letter(report, a.bit));
        set_attribute_letter(report, a.bit, key);
        stored();
    }
}

// Asks the criteria that only a single port report has. The limits come last because whether they
// are asked depends on the product status and the product letters chosen here.
void Dialogue::ask_port() {
    // Not a question: a report on ports requires the sector to have one. For the other types
    // clear_port is called instead of this method.
    set_attribute_letter(report, SF_PORT, 'Y');
    stored();

    // Two option bits hold three states. With the test bit clear the answer is 'X'; with it set,
    // the required bit chooses between 'Y' and 'N'. The two set_option calls below are the exact
    // reverse, so 'N' stores test on and required off.
    const char busted = !has_option(report, CR_BUSTED_TEST)      ? 'X'
                        : has_option(report, CR_BUSTED_REQUIRED) ? 'Y'
                                                                 : 'N';
    const char busted_answer = ask_choice("   Port has busted date: ", "YNX", busted);
    set_option(report, CR_BUSTED_TEST, busted_answer != 'X');
    set_option(report, CR_BUSTED_REQUIRED, busted_answer == 'Y');
    stored();

    con_write("NOTE:  If you want to specify limits on product quantities or\r\n");
    con_write("       percentages you must set the status flag to 'Y'.\r\n");
    const char known = attribute_letter(report, SF_PORT_KNOWN);
    const char known_answer = ask_choice("Product status is known: ", "YNX", known);
    // A changed status switches the limits off. Going from 'Y' to 'X', for example, makes
    // ask_limits return before its first question, so limits still switched on could not be turned
    // off there.
    if (known_answer != known) set_option(report, CR_LIMITS, false);
    set_attribute_letter(report, SF_PORT_KNOWN, known_answer);
    stored();

    con_write("\n\nFor each product specify buy, sell, or 'X' for don't care.\r\n");
    for (const Product& p : PRODUCTS) {
        // The letters here are B, S and X, although the flag is an ordinary attribute; the display
        // reads the same flag back as 'N' for buying.
        const char key = ask_choice(p.question, "BSX", product_letter(report, p.bit));
        set_attribute_letter(report, p.bit, key);
        stored();
    }
    ask_limits();
}

// Asks for one kind of limit, upper or lower, shared by all products, then for a quantity and a
// percentage for each product that matters.
void Dialogue::ask_limits() {
    bool any_product = false;
    for (const Product& p : PRODUCTS)
        if (product_letter(report, p.bit) != 'X') any_product = true;
    // Limits need a known product status and at least one product that is bought or sold. Without
    // both there is nothing to ask, and the stored limits stay as they are.
    if (attribute_letter(report, SF_PORT_KNOWN) != 'Y' || !any_product) return;

    con_write("\nYou may specify upper or lower limits for quantities of products\r\n");
    con_write("the ports must have.\r\n");
    con_write("Enter 'U' for upper limit, ports must have the quantity or less\r\n");
    con_write("   or 'L' for lower limit, ports must have the quantity or more\r\n");
    con_write("   or 'X' if you don't care about limits on products\r\n");
    // Again two bits for three letters: limits off is 'X', otherwise the upper bit separates 'U'
    // from 'L'.
    const char kind = !has_option(report, CR_LIMITS) ? 'X'
                      : has_option(report, CR_UPPER) ? 'U'
                                                     : 'L';
    const char answer = ask_choice("Product limit type?", "ULX", kind);
    // A new kind of limit starts from the values every port passes.
    if (answer != kind) {
        // Old numbers cannot be carried over, because their meaning turns round: a lower limit of
        // 500 would become a demand for 500 or less. Upper limits therefore start at the top of
        // both ranges and lower limits at zero. Choosing 'X' leaves the numbers alone, but a later
        // 'U' or 'L' then counts as a new kind and resets them.
        if (answer == 'U') set_all_limits(report, 32767, 100);
        else if (answer == 'L') set_all_limits(report, 0, 0);
    }
    set_option(report, CR_LIMITS, answer != 'X');
    set_option(report, CR_UPPER, answer == 'U');
    stored();
    if (answer == 'X') return;

    con_printf("\nSpecify %s limits for quantities and percentages:\r\n",
               answer == 'U' ? "upper" : "lower");
    for (int i = 0; i < 3; ++i) {
        const Product& p = PRODUCTS[i];
        const char letter = product_letter(report, p.bit);
        // A product the user does not care about gets a line but no questions, and its stored
        // limits are not touched.
        if (letter == 'X') {
            con_printf("%sDon't care\r\n", p.limit_label);
            continue;
        }
        // "Buying " carries a trailing space to be as long as "Selling", which keeps the prompts
        // aligned.
        const std::string label =
            std::string(p.limit_label) + (letter == 'B' ? "Buying " : "Selling");
        set_qty_limit(report, i,
                      ask_number(label + "  quantity  ", 0, 32767, qty_limit(report, i)));
        stored();
        set_pct_limit(report, i,
                      uint8_t(ask_number(label + "  percentage", 0, 100, pct_limit(report, i))));
        stored();
    }
}

// The counterpart of ask_port for sector and paired port reports, so that criteria from an earlier
// single port report do not linger in the slot.
void Dialogue::clear_port() {
    clear_port_criteria(report);
    stored();
}

void Dialogue::ask_sector_sort() {
    con_write("\n\nSpecify method for sorting.\r\n");
    con_write("  1 = Sort by sector number.\r\n");
    con_write("  2 = Sort by distance to sector.\r\n");
    con_write("  3 = Sort by turns to sector (considers twarp).\r\n");
    // The stored value becomes the default key, so it has to be 1, 2 or 3 before the prompt. A
    // value such as 9 is replaced by the sort by turns. That replacement is itself a difference
    // from the earlier slot, so it marks the set modified even if the user just accepts the
    // default.
    if (report.sector_sort < SORT_BY_SECTOR || report.sector_sort > SORT_BY_TURNS)
        report.sector_sort = SORT_BY_TURNS;
    con_printf("Enter sort type [%d]: ", int(report.sector_sort));
    con_text_color(YELLOW);
    report.sector_sort = uint8_t(read_choice("123", char('0' + report.sector_sort)) - '0');
    stored();
}

// Asks what only a paired port report has: the kinds of trade, the minimum factor and a sort order
// of its own, kept in a different field from the one ask_sector_sort fills.
void Dialogue::ask_pairs() {
    con_write("\n\nSpecify the types of pairs to match\r\n");
    con_write("  1 = Match all trades.\r\n");
    con_write("  2 = Match Equipment with Organics or Fuel.\r\n");
    con_write("  3 = Match Equipment with Organics only.\r\n");
    // A value no report knows is taken as unset, so the default is always one of the keys.
    if (report.pair_types < PAIRS_ALL_TRADES || report.pair_types > PAIRS_EQUIPMENT_WITH_ORGANICS)
        report.pair_types = PAIRS_EQUIPMENT_WITH_ORGANICS;
    con_printf("Enter number for type [%d]: ", int(report.pair_types));
    con_text_color(YELLOW);
    report.pair_types = uint8_t(read_choice("123", char('0' + report.pair_types)) - '0');
    stored();

    con_write("\n\nSpecify the minimum factor for a pair of ports.\r\n");
    report.min_factor = ask_number("Enter minimum factor", 0, 5000, report.min_factor);
    stored();

    con_write("\n\nSpecify method for sorting.\r\n");
    con_write("  1 = Sort by sector number.\r\n");
    con_write("  2 = Sort by turns to pair.\r\n");
    con_write("  3 = Sort by factor.\r\n");
    // The sort order is brought into range in the same way as the pair types above, with turns as
    // the fallback.
    if (report.pair_sort < PAIR_SORT_BY_SECTOR || report.pair_sort > PAIR_SORT_BY_FACTOR)
        report.pair_sort = PAIR_SORT_BY_TURNS;
    con_printf("Enter sort type [%d]: ", int(report.pair_sort));
    con_text_color(YELLOW);
    report.pair_sort = uint8_t(read_choice("123", char('0' + report.pair_sort)) - '0');
    stored();
}

// Comes last in the dialogue and needs the type, which selects the default title. An existing
// title is kept on an empty answer even if the type has just changed.
void Dialogue::ask_title() {
    const std::string current = report_title(report);
    if (!current.empty()) {
        con_printf("\n\n\nCurrent title: %s\r\n", current.c_str());
        con_write("Enter a title for this report.  Default is to keep the current title.\r\n");
    } else {
        // The default is stored before the user types anything, so pressing return needs no
        // further handling and the report does not end up without a title.
        set_report_title(report, default_title(type()));
        stored();
        con_printf("\n\n\nDefault title: %s\r\n", default_title(type()));
        con_write("Enter a title for this report or press return to use the default.\r\n");
    }
    con_write(RULER);
    // Editing starts from an empty line and not from the current title, so whatever is typed
    // replaces the title as a whole.
    std::string line;
    edit_line(line, CUSTOM_TITLE_MAX);
    con_text_color(LIGHTGRAY);
    con_write("\r\n");
    if (!line.empty()) {
        set_report_title(report, line);
        stored();
    }
}

// Reads a custom reports file with the messages of loading: the file's name, a refusal, the
// warnings about values no report can hold, "Load complete.".
CustomFileLoad load_custom_shown(const std::string& path) {
    show_message(format_text("Loading custom report file: %s\r\n", path.c_str()));
    const CustomFileLoad load = load_custom_file(path);
    const CustomReadResult& read = load.read;
    // Every refusal prints its reason and returns the result unchanged, so the caller can still
    // see the status. Only a loaded file gets past this switch.
    switch (read.status) {
    case CustomReadStatus::Loaded: break;
    case CustomReadStatus::OpenFailed:
        show_message("** ERROR ** Unable to open the file for reading.\r\n");
        show_system_error(LABEL_TEN, read.error_number);
        return load;
    case CustomReadStatus::ShortVersion:
        show_message("** ERROR ** Ran out of data while reading the file version.\r\n");
        return load;
    case CustomReadStatus::NotCustomFile:
        show_message("** ERROR ** The file is not a ORBITEER custom reports file.\r\n");
        return load;
    case CustomReadStatus::BadVersion:
        show_message("** ERROR ** Unrecognized version number in the file.\r\n");
        return load;
    case CustomReadStatus::Short:
        show_message("** ERROR ** Ran out of data while reading the file.\r\n");
        show_message(format_text("            Expected %u bytes, read %u bytes.\r\n",
                                 unsigned(CUSTOM_SET_SIZE), unsigned(read.bytes_read)));
        return load;
    }
    // Warnings do not refuse the file: they are listed, and the load still counts as complete.
    for (const CustomWarning& warning : load.warnings) show_message(custom_warning_text(warning));
    show_message("Load complete.\r\n\n");
    return load;
}

// The report choice of Copy and Read: "0" and the given slots, with its default.
int ask_slot(const std::string& question, const std::string& keys, char dflt) {
    // Turns the key into a slot number, '4' into 4, so the keys passed in must be digits.
    return ask_choice(question, keys, dflt) - '0';
}

// The destination of a copy: 0 unless the user chose a slot and agreed to replace a report
// there.
int ask_destination(const CustomReportSet& set, const std::string& keys) {
    const int k = ask_slot("Select report number of destination or 0 to abort", keys, '0');
    if (k == 0) return 0;
    // An unused destination is taken without a question, since no report would be lost.
    if (report_defined(custom_slot(set, k))) {
        con_printf("\nReport #%d is currently defined.\r\n", k);
        if (!ask_no("Are you sure you want to replace it?")) return 0;
    }
    return k;
}

}  // namespace

// Gives one warning as a complete line, with the slot number and, except for the title, the
// offending value.
std::string custom_warning_text(const CustomWarning& w) {
    switch (w.kind) {
    case CustomWarningKind::UnknownType:
        return format_text(
            "WARNING: Report #%d is of an unknown type (%u); it is taken as unused.\r\n", w.slot,
            w.value);
    case CustomWarningKind::TitleWithoutEnd:
        return format_text(
            "WARNING: The title of report #%d has no end; it is cut to %u characters.\r\n", w.slot,
            unsigned(CUSTOM_TITLE_MAX));
    case CustomWarningKind::UnknownSortOrder:
        return format_text("WARNING: Report #%d has an unknown sort order (%u).\r\n", w.slot,
                           w.value);
    // Leaves the switch for the return at the end, so that every path through the function yields
    // a text.
    case CustomWarningKind::UnknownPairTypes: break;
    }
    return format_text("WARNING: Report #%d has unknown types of pairs (%u).\r\n", w.slot, w.value);
}

// Returns 0 when the file was loaded or does not exist, and 3 when it exists but was refused. A
// missing file is normal: the user gets a note and an empty book.
int start_custom_reports(Session& session, CustomReportBook& book) {
    session.paths.custom_reports = with_extension(session.paths.database, ".CUS");
    // Emptied before looking for the file, so reports belonging to a previously used database
    // cannot stay in the book when the new one has none.
    clear_custom_reports(book);
    if (!file_exists(session.paths.custom_reports)) {
        con_printf("NOTE: Did not find custom reports file: %s\r\n\n",
                   session.paths.custom_reports.c_str());
        return 0;
    }
    const CustomFileLoad load = load_custom_shown(session.paths.custom_reports);
    // Reached for a refused file as well; the caller learns of the refusal from the return value
    // below.
    take_custom_file(book, load);
    return load.loaded() ? 0 : 3;
}

// Returns 0 on success and 3 on refusal. The destination is assigned only after a successful load,
// so a refused file leaves it untouched. The warnings pointer may be null; if given, the count is
// written in both cases.
int load_custom_reports(const std::string& path, CustomReportSet& destination, size_t* warnings) {
    const CustomFileLoad load = load_custom_shown(path);
    if (warnings) *warnings = load.warnings.size();
    if (!load.loaded()) return 3;
    destination = load.set;
    return 0;
}

// Asks only if the book has been modified. A clean book and a refusal both return SAVE_NOT_DONE,
// and the refusal leaves the flag raised, so the next call asks again.
SaveOutcome save_custom_reports(Session& session, CustomReportBook& book) {
    if (!book.modified) return SAVE_NOT_DONE;
    show_message("\r\n");
    if (!ask_yes("The custom reports have been modified.  Save to disk?")) return SAVE_NOT_DONE;
    const SavedFile texts = {session.paths.custom_reports, ".CUK",
                             "Renaming original file for backup", "Saving data to disk.\r\n",
                             "CUSTOM REPORTS NOT SAVED.\r\n"};
    // The writing itself is passed in as a function, which lets save_with_backup fit the backup
    // and its messages around it.
    const SaveOutcome outcome = save_with_backup(book.backup, texts, [&] {
        return write_custom_file(session.paths.custom_reports, book.set);
    });
    // The flag falls only after a completed save. After any other outcome the changes still count
    // as unsaved.
    if (outcome == SAVE_DONE) book.modified = false;
    return outcome;
}

// Slots are numbered from 1 because 0 is the key for aborting in the questions that follow such a
// list.
void list_custom_reports(const CustomReportSet& set) {
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        const CustomReport& report = custom_slot(set, k);
        const std::string title = report_defined(report) ? report_title(report) : "<UNUSED>";
        print_key_label(format_text("  (%d)  %s", k, title.c_str()));
        con_write("\r\n");
    }
    con_write("\r\n");
}

// Offers only the keys report_choice_keys gives for the set. A chosen slot becomes the book's
// current one and so influences the next default; aborting with 0 leaves the current slot alone.
int choose_custom_report(CustomReportBook& book, const std::string& question) {
    const int k =
        ask_choice(question, report_choice_keys(book.set), report_choice_default(book)) - '0';
    if (k != 0) book.current = k;
    return k;
}

// Lists the slots as plain text and not with key labels as list_custom_reports does.
void draw_custom_menu_heading(Session& session, const char* title) {
    draw_menu_title_line();
    red_heading("\nCustom Reports:\r\n\n");
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        const CustomReport& report = custom_slot(session.custom.set, k);
        const std::string text = report_defined(report) ? report_title(report) : "<UNUSED>";
        con_printf("     %d:  %s\r\n", k, text.c_str());
    }
    con_write("\r\n");
    con_text_color(LIGHTRED);
    con_printf("%s\r\n\r\n", title);
    con_text_color(LIGHTGRAY);
}

// Builds the text lines first and writes them afterwards, so one loop handles a stop by the user
// or the output.
void show_custom_report(const CustomReport& r, int k) {
    if (begin_report("Display custom report", 0)) return;
    // The number goes through report_file_write, while the coloured heading below is written
    // directly to the console.
    if (report_file_write(format_text("NUMBER:  %d\r\n\n", k))) return;
    con_text_color(LIGHTRED);
    con_printf("%30s CUSTOM REPORT #%d\r\n\n", "", k);
    con_text_color(LIGHTGRAY);

    const uint8_t type = r.type;
    // A single port report with a known product status fills the most entries, 18: eight common
    // lines, four attributes, three port lines and three products. Anyone adding lines must keep n
    // within the array.
    std::string lines[40];
    int n = 0;
    lines[n++] = format_text("          Title:  %s\r\n", report_title(r).c_str());
    lines[n++] = format_text("           Type:  %s\r\n", type_name(type));
    lines[n++] = format_text("        Sort by:  %s\r\n\n", type == CR_PAIRED_PORTS
                                                               ? pair_sort_name(r.pair_sort)
                                                               : sector_sort_name(r.sector_sort));
    lines[n++] = format_text("          Min. distance:  %u\r\n", unsigned(r.min_distance));
    // 255 is the marker for no maximum set by ask_distances and must not be printed as a number.
    lines[n++] =
        std::string("              Max turns:  ") +
        (r.max_turns == 255 ? std::string("NONE") : format_text("%u", unsigned(r.max_turns))) +
        (has_option(r, CR_TWARP) ? "  (consider transwarp)" : "  (no transwarp)") + "\r\n";
    lines[n++] = format_text("          Min. fighters:  %u\r\n", unsigned(r.min_fighters));
    lines[n++] = format_text("          Minimum mines:  %u\r\n", unsigned(r.min_mines));
    lines[n++] = std::string("               Dead End:  ") +
                 (attribute_letter(r, SF_DEAD_END) == 'Y'
                      ? format_text("YES  (min. depth = %u)", unsigned(r.min_dead_end_depth))
                      : std::string("NO")) +
                 "\r\n\n";
    // Paired port reports skip these lines, as ask_attributes sets all four to 'X' for them.
    if (type == CR_SINGLE_PORT || type == CR_SECTOR) {
        lines[n++] = format_text("        Sector is avoid:  %c\r\n", attribute_letter(r, SF_AVOID));
        lines[n++] =
            format_text("   Sector has back door:  %c\r\n", attribute_letter(r, SF_BACK_DOOR));
        lines[n++] =
            format_text("Sector is in space lane:  %c\r\n", attribute_letter(r, SF_SPACE_LANE));
        lines[n++] =
            format_text("     Sector is explored:  %c\r\n", attribute_letter(r, SF_EXPLORED));
    }
    if (type == CR_SINGLE_PORT) {
        // Decodes the two option bits in the same way as ask_port.
        const char busted = !has_option(r, CR_BUSTED_TEST)      ? 'X'
                            : has_option(r, CR_BUSTED_REQUIRED) ? 'Y'
                                                                : 'N';
        lines[n++] = format_text("   Port has busted date:  %c\r\n", busted);
        const char known = attribute_letter(r, SF_PORT_KNOWN);
        lines[n++] = format_text("Product status is known:  %c\r\n\n", known);
        // Becomes true only if the status is 'Y' and limits are switched on; otherwise the stored
        // numbers have no effect on the report and are left out of the product lines.
        bool limits_shown = false;
        if (known == 'Y') {
            const char* kind = "NONE";
            if (has_option(r, CR_LIMITS)) {
                kind = has_option(r, CR_UPPER) ? "Upper limits" : "Lower limits";
                limits_shown = true;
            }
            lines[n++] = format_text("         Product limits:  %s\r\n", kind);
        }
        for (int i = 0; i < 3; ++i) {
            const char letter = attribute_letter(r, PRODUCTS[i].bit);
            std::string line =
                std::string(PRODUCTS[i].display_label) + (letter == 'N'   ? "Buying "
                                                          : letter == 'X' ? "Don't care"
                                                                          : "Selling");
            // The quantity is right-aligned in ten columns and the percentage in three, so the
            // figures of the three products line up.
            if (limits_shown && letter != 'X')
                line += format_text("%10u  %3u%%", unsigned(qty_limit(r, i)),
                                    unsigned(pct_limit(r, i)));
            lines[n++] = line + "\r\n";
        }
    }
    if (type == CR_PAIRED_PORTS) {
        lines[n++] = format_text("             Pair types:  %s\r\n", pair_types_name(r.pair_types));
        lines[n++] = format_text("            Min. factor:  %u\r\n", unsigned(r.min_factor));
    }
    // A true result from report_write ends the display at once, without the call to end_report.
    for (int i = 0; i < n; ++i)
        if (report_write(lines[i])) return;
    end_report(false);
}

// Aborting goes straight back to the menu, while a displayed report returns Pause.
AfterCommand display_custom_report_command(Session& session) {
    CustomReportBook& book = session.custom;
    red_heading("Custom reports:\r\n\n");
    list_custom_reports(book.set);
    const int k = choose_custom_report(book, "Select report number to display or 0 to abort");
    if (k == 0) return AfterCommand::Menu;
    show_custom_report(custom_slot(book.set, k), k);
    return AfterCommand::Pause;
}

// Runs the dialogue on one slot. The order of the steps matters: the type is settled first because
// the later questions depend on it, and the title comes last.
AfterCommand modify_custom_report_command(Session& session) {
    CustomReportBook& book = session.custom;
    con_clear_screen();
    red_heading("Custom reports:\r\n\n");
    list_custom_reports(book.set);
    // Asks directly and not through choose_custom_report, because an unused slot is a valid choice
    // here: that is how a new report is created.
    con_printf("Select report number to modify or 0 to abort [%d]: ", book.current);
    con_text_color(YELLOW);
    const int k = read_choice("0123456", char('0' + book.current)) - '0';
    if (k == 0) return AfterCommand::Menu;
    book.current = k;
    CustomReport& report = custom_slot(book.set, k);
    // An unused slot starts afresh; it keeps the bytes of its old report until then.
    if (report.type == CR_UNUSED)
        report = new_custom_report((session.universe().header().ship_flags & SHIP_TRANSWARP));

    // Constructed after an unused slot has been refilled, so the fresh defaults are the state to
    // compare with. Opening such a slot and quitting at once does not mark the book modified.
    Dialogue d(report, book.modified);
    if (!d.ask_type()) return AfterCommand::Menu;
    d.ask_distances();
    d.ask_attributes();
    // Whichever branch is not asked must be cleared, or a report changed from single port to
    // sector would keep its port criteria.
    if (d.type() == CR_SINGLE_PORT) d.ask_port();
    else d.clear_port();
    if (d.type() == CR_PAIRED_PORTS) d.ask_pairs();
    else d.ask_sector_sort();
    d.ask_title();
    return AfterCommand::Menu;
}

// Copies within the book; only the source has to be a defined report.
AfterCommand copy_custom_report_command(Session& session) {
    CustomReportBook& book = session.custom;
    con_clear_screen();
    red_heading("Custom reports:\r\n\n");
    list_custom_reports(book.set);
    const std::string keys = report_choice_keys(book.set);
    // The current slot may be an unused one after a modify that was quit, so the default comes
    // from current_defined_report and not from book.current.
    const char dflt = char('0' + current_defined_report(book));
    const int source = ask_slot("Select report number of source or 0 to abort", keys, dflt);
    if (source == 0) return AfterCommand::Menu;
    con_write("\r\n");
    std::string destinations = "0123456";
    // Takes the source out of the choices so that a report cannot be copied onto itself: source 3
    // leaves "012456". The source is 1 to 6 at this point, so the search always finds it.
    destinations.erase(destinations.find(char('0' + source)), 1);
    const int destination = ask_destination(book.set, destinations);
    if (destination == 0) return AfterCommand::Menu;
    copy_custom_report(book, source, destination);
    return AfterCommand::Menu;
}

// Lets the user look through the reports of another file and copy any of them into the book. An
// empty name goes back to the menu.
AfterCommand read_custom_reports_command(Session& session) {
    CustomReportBook& book = session.custom;
    con_write("\nEnter the name of the custom report file to read: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    con_text_color(LIGHTGRAY);
    con_write("\r\n");
    if (name.empty()) return AfterCommand::Menu;
    name = typed_file_name(name, ".CUS");

    // The file is read into a separate set, so neither a refused file nor mere browsing affects
    // the book.
    CustomReportSet scratch;
    size_t warnings = 0;
    // Pause is returned so that the reason for the refusal can be read before the menu is drawn.
    if (load_custom_reports(name, scratch, &warnings) != 0) return AfterCommand::Pause;
    // The warnings about the file stay on the screen until the user has read them.
    if (warnings != 0) pause_to_continue();
    // Only 0 at the report choice ends the loop. After a copy, a refusal to copy or an aborted
    // destination the list is shown again, so several reports can be taken in one visit.
    for (;;) {
        con_clear_screen();
        red_heading("Custom reports from file:\r\n\n");
        list_custom_reports(scratch);
        const int k =
            ask_slot("Select report number to view or 0 to quit", report_choice_keys(scratch), '0');
        if (k == 0) return AfterCommand::Menu;
        const CustomReport& source = custom_slot(scratch, k);
        show_custom_report(source, k);
        con_write("\r\n");
        if (!ask_no("Copy this report?")) continue;

        con_clear_screen();
        red_heading("Source report:\r\n\n");
        con_printf("  (%d)  %s\r\n\n", k, report_title(source).c_str());
        red_heading("Custom reports:\r\n\n");
        list_custom_reports(book.set);
        // All six slots are offered, even the one with the source's number, because source and
        // destination lie in different sets.
        const int destination = ask_destination(book.set, "0123456");
        if (destination == 0) continue;
        put_custom_report(book, destination, source);
    }
}
