#include "ui/report.h"

#include <cerrno>
#include <cstdarg>
#include <optional>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_batch.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

const std::string SEPARATOR(78, '=');

struct Reserved {
    const char* ext;
    const char* description;
};
const Reserved RESERVED[] = {
    {".DAT", "database"},      {".BAK", "database backup"},
    {".CUS", "custom report"}, {".CUK", "custom report backup"},
    {".CFG", "configuration"}, {".CFK", "configuration backup"},
    {".LOG", "log"},
};

const char* reserved_description(const std::string& ext) {
    for (const Reserved& r : RESERVED)
        if (same_text_ignoring_case(ext, r.ext)) return r.description;
    return nullptr;
}

// Closes the file without a word: used where the caller reports the failure itself. What
// was written is dropped and the old file stays as it was.
void close_quietly() {
    if (screen().report_file && screen().report_file == screen().output.stream)
        atomic_discard(screen().output);
    else if (screen().report_file) std::fclose(screen().report_file);
    screen().report_file = nullptr;
}

// Closes the file and puts it in place; false with errno set when that failed.
bool close_keeping() {
    bool ok = true;
    if (screen().report_file && screen().report_file == screen().output.stream)
        ok = atomic_commit(screen().output);
    else if (screen().report_file) ok = std::fclose(screen().report_file) == 0;
    screen().report_file = nullptr;
    return ok;
}

// Opens the report or log file into screen().report_file; false with errno set.
bool open_output(const std::string& path, const char* mode, unsigned rules) {
    screen().report_file = output_open(screen().output, path, mode[0] == 'a', screen().buffer,
                                       sizeof screen().buffer, rules)
                               ? screen().output.stream
                               : nullptr;
    return screen().report_file != nullptr;
}

// The log's errors are messages: in a batch run they go to standard error even while the
// command's listing goes to standard output.
class LogErrorStream {
public:
    LogErrorStream() : was_(batch_current_stream()) {
        if (was_ != BatchStream::Messages) batch_stream(BatchStream::Messages);
    }
    ~LogErrorStream() {
        if (was_ != BatchStream::Messages) batch_stream(was_);
    }
    LogErrorStream(const LogErrorStream&) = delete;
    LogErrorStream& operator=(const LogErrorStream&) = delete;

private:
    BatchStream was_;
};

// Writes straight to the open file, and pushes the data out so a failure shows here.
bool write_direct(const std::string& text) {
    return std::fputs(text.c_str(), screen().report_file) >= 0;
}

bool write_header_lines(const std::initializer_list<std::string>& lines) {
    for (const std::string& line : lines)
        if (!write_direct(line)) return false;
    return std::fflush(screen().report_file) == 0;
}

void file_buffer_in_use() {
    show_message("** ERROR ** Internal file buffer in use.  Notify author.\r\n");
    show_message("            Closing file.\r\n");
}

// Asks for the report file's name and how to open it: false when the user quit the report.
bool choose_report_file(std::string& name, const char*& mode) {
    std::string fallback = with_extension((*screen().paths).database, ".RPT");
    for (;;) {
        con_printf("\nEnter report filename: [%s] ", fallback.c_str());
        std::string typed;
        edit_line(typed, PATH_EDIT_LIMIT);
        if (typed.empty()) {
            name = fallback;
        } else {
            name = upper_file_part(typed);
            // A directory of that name in any case is opened as such and refused ("Is a
            // directory"), rather than a new file written beside it.
            if (is_directory(name)) name = resolve_existing(name);
            std::string ext = split_path(name).ext;
            if (const char* description = reserved_description(ext)) {
                con_printf("\nThe %s extension is reserved for %s files.\r\n", ext.c_str(),
                           description);
                con_write("Reenter filename.\r\n");
                continue;
            }
        }
        mode = "w";
        if (!file_exists(name)) return true;
        name = resolve_existing(name);
        con_write("File already exists.\r\n\n");
        con_write("Select one of the following:\r\n\n");
        print_key_label("(A)ppend to end of file\r\n");
        print_key_label("(O)verwrite file\r\n");
        print_key_label("(N)ew filename\r\n");
        print_key_label("(Q)uit report\r\n");
        char choice = ask_choice("\nYour selection? ", "aonq", 0);
        if (choice == 'Q') return false;
        if (choice == 'A') mode = "a";
        if (choice == 'A' || choice == 'O') return true;
    }
}

// The second half of a failed start: the report may go on to the screen alone.
Flow continue_without_file(int error) {
    show_system_error(LABEL_TEN, error);
    if (!ask_yes("Continue without file?")) return FLOW_STOP;
    con_clear_screen();
    restart_page(0);
    return FLOW_GO_ON;
}

// The text as a file receives it: without its carriage returns, and with every other control
// character written visibly ("^[" for ESC), so that a capture's or a note's escape sequences
// cannot drive the terminal of whoever reads the file later. Line ends and tabs stay.
// The 8-bit controls are written visibly too ("M-^[" for the 8-bit CSI), while the UTF-8 text
// of the program and of notes ("\xC2\xBB") is copied character by character as it stands.
std::string file_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r') {
            ++i;
            continue;
        }
        unsigned code = 0;
        if (c != '\n' && c != '\t') {
            if (size_t n = control_at(text, i, code)) {
                out += visible_control(code);
                i += n;
                continue;
            }
        }
        size_t n = utf8_length(text, i);
        if (n == 0) n = 1;
        out.append(text, i, n);
        i += n;
    }
    return out;
}

const char* const WEEKDAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string report_time_text() {
    // Formatted by hand rather than by the locale, so the header reads the same everywhere.
    std::tm t = clock_local_time();
    int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %04d %02d:%02d %s",
                  WEEKDAYS[((t.tm_wday % 7) + 7) % 7], MONTHS[((t.tm_mon % 12) + 12) % 12],
                  t.tm_mday, t.tm_year + 1900, hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
    return text;
}

Flow begin_report(const std::string& title, uint16_t sector) {
    if (screen().report_file) {
        file_buffer_in_use();
        end_report(false);
        pause_to_continue();
    }
    if (!screen().to_file) {
        con_clear_screen();
        restart_page(0);
        return FLOW_GO_ON;
    }
    con_printf("\nREPORT:  %s\r\n", title.c_str());
    std::string name;
    const char* mode;
    if (!choose_report_file(name, mode)) return FLOW_STOP;
    // A link is not followed: the file written is the one the user named.
    open_output(name, mode, NO_LINK | ANY_KIND);
    screen().file_is_log = false;
    if (!screen().report_file) {
        int error = errno;
        show_message("** ERROR ** Unable to open file for writing.\r\n");
        return continue_without_file(error);
    }
    char sector_line[32];
    std::snprintf(sector_line, sizeof sector_line, "  SECTOR:  %u\n", unsigned(sector));
    bool ok = write_header_lines({
        mode[0] == 'a' ? "\n\n" + SEPARATOR + "\n\n\n" : std::string(),
        "DATABASE:  " + (*screen().paths).database + "\n",
        "  REPORT:  " + title + "\n",
        "    TIME:  " + report_time_text() + "\n",
        sector ? std::string(sector_line) : std::string(),
    });
    if (!ok) {
        int error = errno;
        close_quietly();
        show_message("** ERROR ** Unable to write to file.\r\n");
        return continue_without_file(error);
    }
    con_clear_screen();
    restart_page(0);
    return FLOW_GO_ON;
}

Flow report_file_write(const std::string& text) {
    if (!screen().report_file) return FLOW_GO_ON;
    // Most lines are plain ASCII: their file text is the line without its carriage returns,
    // put together on the stack.
    char plain[256];
    size_t length = 0;
    bool is_plain = text.size() <= sizeof plain;
    for (size_t i = 0; is_plain && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        is_plain = (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t';
        plain[length++] = char(c);
    }
    std::string out;
    const char* data = plain;
    if (!is_plain) {
        out = file_text(text);
        data = out.data();
        length = out.size();
    }
    bool ok = std::fwrite(data, 1, length, screen().report_file) == length;
    // A report file is pushed out line by line, so a full disk shows at the line it hits;
    // the log is written in blocks and checked at each one.
    if (ok && !screen().file_is_log) ok = std::fflush(screen().report_file) == 0;
    if (ok) return FLOW_GO_ON;
    int error = errno;
    bool log = screen().file_is_log;
    close_quietly();
    if (log) {
        LogErrorStream messages;
        show_message("\r\n** ERROR ** Unable to write to log file.\r\n");
        show_system_error(LABEL_TEN, error);
        show_message("Continuing without log.\r\n");
        count_lines(4);
        return FLOW_GO_ON;
    }
    show_message("\r\n** ERROR ** Unable to write to file.\r\n");
    show_system_error(LABEL_TEN, error);
    count_lines(4);
    return ask_yes("Continue without file?") ? FLOW_GO_ON : FLOW_STOP;
}

Flow report_write(const std::string& text) {
    con_write(text.c_str());
    return report_file_write(text);
}

Flow report_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    return report_write(text);
}

void end_report(bool partial) {
    if (!screen().report_file) return;
    bool log = screen().file_is_log;
    bool ok = true;
    if (partial && !log) ok = std::fputs("\nPartial report.\n", screen().report_file) >= 0;
    int error = 0;
    if (!ok) {
        error = errno;
        close_quietly();
    } else if (!close_keeping()) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // The last lines did not reach the disk: the file stays as it was before the report.
        std::optional<LogErrorStream> messages;
        if (log) messages.emplace();
        show_message(log ? "\r\n** ERROR ** Unable to write to log file.\r\n"
                         : "\r\n** ERROR ** Unable to write to file.\r\n");
        show_system_error(LABEL_TEN, error);
        count_lines(3);
    }
}

int begin_log(const std::string& function, const std::string& file, const char* file_kind) {
    if (screen().report_file) {
        file_buffer_in_use();
        close_keeping();
        pause_to_continue();
    }
    // A log of the same name as the file being read would overwrite it or grow it.
    if (same_file((*screen().paths).log, file)) {
        LogErrorStream messages;
        show_message(format_text("** ERROR ** The log file is the %s.\r\n", file_kind));
        show_message("Continuing without log.\r\n");
        count_lines(2);
        return 0;
    }
    const char* mode =
        (!screen().log_opened && (*screen().config).block.log_append == 0) ? "w" : "a";
    screen().log_opened = true;
    std::string path = resolve_existing((*screen().paths).log);
    open_output(path, mode, NO_LINK);
    screen().file_is_log = true;
    int error;
    std::optional<LogErrorStream> messages;
    if (screen().report_file) {
        bool ok = write_header_lines({
            "\n\n" + SEPARATOR + "\n\n\n",
            "DATABASE:  " + (*screen().paths).database + "\n",
            "FUNCTION:  " + function + "\n",
            "    FILE:  " + file + "\n",
            "    TIME:  " + report_time_text() + "\n",
        });
        if (ok) return 0;
        error = errno;
        close_quietly();
        messages.emplace();
        con_printf("** ERROR ** Unable to write to log file \"%s\".\r\n",
                   (*screen().paths).log.c_str());
    } else {
        error = errno;
        messages.emplace();
        show_message("** ERROR ** Unable to open log file for writing.\r\n");
    }
    show_system_error(LABEL_TEN, error);
    show_message("Continuing without log.\r\n");
    count_lines(3);
    return 0;
}

bool reopen_log() {
    if (screen().report_file) return false;
    screen().log_opened = true;
    open_output(resolve_existing((*screen().paths).log), "a", NO_LINK);
    screen().file_is_log = true;
    return screen().report_file != nullptr;
}

void keep_log_so_far() {
    if (!screen().report_file || !screen().file_is_log) return;
    end_report(false);
    reopen_log();
}

void close_report_file() {
    close_keeping();
    screen().file_is_log = false;
}
