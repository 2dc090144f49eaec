// The batch console: the screen as plain text lines on two streams, questions answered from the
// answers given, dialogue lines left out, a question without an answer ending the run, and the
// stop signals noted for the command to stop at its next line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/console_batch.h"

namespace {

// The two streams as temporary files, read back after a flush.
struct Streams {
    std::FILE* report = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    Streams() {
        batch_reset();
        batch_files(report, messages);
    }
    ~Streams() {
        batch_reset();
        std::fclose(report);
        std::fclose(messages);
    }
    static std::string read(std::FILE* f) {
        batch_flush();
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
        return text;
    }
    std::string out() const { return read(report); }
    std::string err() const { return read(messages); }
};

void write(const char* text) { batch_console::write(text); }

TEST(BatchConsole, WritesTheScreenAsPlainLines) {
    Streams s;
    batch_stream(BatchStream::Report);
    batch_console::text_color(LIGHTRED);
    write("\nTitle\r\n");
    // A carriage return writes over the line; a position on it moves along it (a progress bar).
    write("Working   0%");
    batch_console::go_to(9, batch_console::where_y());
    write("100%\r\n");
    write("abcdef\rXY\r\n");
    write("cut here");
    batch_console::go_to(4, 1);
    batch_console::clear_eol();
    write("\r\n");
    // A line feed alone keeps the column, as on the screen.
    write("ab\ncd\r\n");
    // Control characters from a capture are shown, never obeyed; UTF-8 stays whole.
    write("esc\x1b[31m \x7f \xC2\xBB\a\r\n");
    write("back\b\bXX\r\n");
    EXPECT_EQ(s.out(),
              "\nTitle\nWorking 100%\nXYcdef\ncut\nab\n  cd\nesc^[[31m ^? \xC2\xBB\nbaXX\n");
    EXPECT_EQ(s.err(), "");
}

TEST(BatchConsole, APauseIsPassedAndLeavesNoTrace) {
    Streams s;
    batch_stream(BatchStream::Report);
    write("before\r\n\r\n");
    // The pause's line and the blank lines before it are dialogue.
    write("\r\n");
    batch_console::cursor_hidden();
    write("Paused.  Press 'Enter' to continue.");
    EXPECT_EQ(batch_console::read_key(), KEY_CODE_ENTER);
    batch_console::cursor_normal();
    write("\r\nlast\r\n");
    EXPECT_EQ(s.out(), "before\nlast\n");
}

TEST(BatchConsole, AQuestionEndsTheRun) {
    Streams s;
    write("Create new database? [Y/n] ");
    EXPECT_EQ(batch_console::read_key(), KEY_CODE_BREAK);
    EXPECT_EQ(batch_console::break_signal(), BATCH_UNANSWERED);
    EXPECT_EQ(batch_unanswered_question(), "Create new database? [Y/n] ");
    EXPECT_EQ(s.err(), "");  // the question is dialogue
}

TEST(BatchConsole, BlankLinesHeldBackCanBeForgotten) {
    Streams s;
    write("Load complete.\r\n\r\n");
    batch_forget_blank_lines();
    batch_stream(BatchStream::Report);
    write("\nRoute\r\n\r\n");
    EXPECT_EQ(s.err(), "Load complete.\n");
    EXPECT_EQ(s.out(), "\nRoute\n\n");  // at the end the held blank line is written
}

// The stop signals are noted, not obeyed, while the console runs, and only the first counts;
// after the console's end a signal has its usual effect again.
TEST(BatchConsole, NotesTheFirstStopSignal) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        Streams s;
        batch_console::start();
        EXPECT_EQ(batch_stop_signal(), 0);
        std::raise(sig);
        EXPECT_EQ(batch_stop_signal(), sig);
        std::raise(sig == SIGINT ? SIGTERM : SIGINT);
        EXPECT_EQ(batch_stop_signal(), sig);
        batch_console::end();
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
        batch_console::start();  // a new console starts without a signal
        EXPECT_EQ(batch_stop_signal(), 0);
        batch_console::end();
    }
}

TEST(BatchConsole, TheReportBeginsAtTheNextClearedScreen) {
    Streams s;
    batch_report_from_next_clear();
    write("You have no fighters.\r\n");
    write("partial");  // a line begun before the clear is finished where it was written
    batch_console::clear_screen();
    write("Route\r\n");
    batch_console::clear_screen();  // later clears change nothing
    write("more\r\n");
    batch_stream(BatchStream::Messages);
    write("Saved.\r\n");
    EXPECT_EQ(s.out(), "Route\nmore\n");
    EXPECT_EQ(s.err(), "You have no fighters.\npartial\nSaved.\n");
}

}  // namespace
