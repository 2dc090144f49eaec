// The command line, the end of a run by Ctrl-C, a hang-up or a request to end, a window that
// changes its size, and names that are directories.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/files.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "ui/pager.h"
#include "ui/screen.h"

namespace {

// Drives the whole program with scripted keys, signals and window sizes, then judges each run by
// its exit code, its transcript and the files left in its work directory. Tests that queue events
// first put their input files in place, call script::reset, and then queue keys, breaks and
// resizes in the order the program is to meet them. Only then does run_queued start the program.
// The option table and the window size limits are checked by calling their functions directly.
const std::string ENTER = "\r";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Options, AreNeverTakenForADatabaseName) {
    struct Case {
        std::vector<const char*> args;
        OptionAction action;
        const char* database;
        const char* error;
    };
    // What was parsed before the deciding argument stays in the result: "game" is kept when --help
    // follows, and "one" when "two" is refused. After "--" a leading dash no longer makes an
    // option, and a lone "-" is a name as well.
    const Case cases[] = {
        {{}, OptionAction::Run, "", ""},
        {{"game"}, OptionAction::Run, "game", ""},
        {{"--help"}, OptionAction::Help, "", ""},
        {{"-h"}, OptionAction::Help, "", ""},
        {{"game", "--help"}, OptionAction::Help, "game", ""},
        {{"--version"}, OptionAction::Version, "", ""},
        {{"-x"}, OptionAction::Invalid, "", "unknown option '-x'"},
        {{"--hlep"}, OptionAction::Invalid, "", "unknown option '--hlep'"},
        {{"--", "-odd"}, OptionAction::Run, "-odd", ""},
        {{"-"}, OptionAction::Run, "-", ""},
        {{"one", "two"}, OptionAction::Invalid, "one", "one database name at most, not also 'two'"},
    };
    for (const Case& c : cases) {
        // Built in the form main receives: the program's name first and a null pointer last, which
        // the count leaves out. For {"one", "two"} the vector holds 4 entries and parse_options
        // gets 3.
        std::vector<char*> argv{const_cast<char*>("orbiteer")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        Options o = parse_options(int(argv.size()) - 1, argv.data());
        EXPECT_EQ(o.action, c.action);
        EXPECT_EQ(o.database, c.database);
        EXPECT_EQ(o.error, c.error);
    }
    // The usage text names the argument, the files and the exit codes.
    const std::string usage = usage_text();
    for (const char* part : {"usage: orbiteer", "NAME.BAK", "NAME.SAV", "NAME.LOG", "ORBITEER.CFG",
                             "Exit codes", "130"})
        EXPECT_TRUE(has(usage, part)) << part;
    EXPECT_EQ(version_text(), "ORBITEER 1.10");
}

// A database with a change to save: its dead-end facts are determined at loading.
std::vector<uint8_t> changed_database() {
    Database image = fresh_image();
    // With the flag cleared, the image determined at loading differs from the file, so a run has
    // something to save without any edit being typed. The cast brings the complement, which is an
    // int, back to 16 bits.
    image.sectors[0].flags &= uint16_t(~SF_DEAD_END);
    return database_file_bytes(image);
}

TEST(Interrupted, CtrlCAsksWhetherToSaveWhatChanged) {
    struct Case {
        const char* answer;
        bool saved;
    };
    // Both answers must end with the same exit code; only the files differ.
    for (const Case& c : {Case{"n", false}, Case{"y", true}}) {
        SCOPED_TRACE(c.answer);
        ProgramRun s;
        const std::vector<uint8_t> original = changed_database();
        write_file_bytes(s.work.file("GAME.DAT"), original);
        script::reset();
        script::keys(ENTER);  // past the start-up pause, to the top-level menu
        script::signal_break(SIGINT);
        script::keys(std::string(c.answer) + ENTER);
        // 130 is 128 plus SIGINT's number, 2, and stays the same whether or not the database was
        // saved.
        EXPECT_EQ(s.run_queued({"game"}), 130);
        std::string t = script::transcript();
        EXPECT_TRUE(has(t, "The database has been modified.  Save to disk? [Y/n] ")) << t;
        // For "n" the file must be byte for byte what it was; for "y" it must differ, because the
        // facts found at loading are now in it. The backup comes only with a save.
        EXPECT_EQ(read_file_bytes(s.work.file("GAME.DAT")) != original, c.saved);
        EXPECT_EQ(file_exists(s.work.file("GAME.BAK")), c.saved);
        EXPECT_FALSE(file_exists(s.work.file("GAME.SAV")));
    }
}

// The second break takes the place of an answer at the save question and counts as a refusal, so
// the file keeps its bytes and the exit code is still 130.
TEST(Interrupted, ASecondCtrlCEndsWithoutSaving) {
    ProgramRun s;
    const std::vector<uint8_t> original = changed_database();
    write_file_bytes(s.work.file("GAME.DAT"), original);
    script::reset();
    script::keys(ENTER);
    script::signal_break(SIGINT);
    script::signal_break(SIGINT);  // at the save question
    EXPECT_EQ(s.run_queued({"game"}), 130);
    EXPECT_EQ(read_file_bytes(s.work.file("GAME.DAT")), original);
}

TEST(Interrupted, AHangUpOrARequestToEndWritesTheSideFileOnly) {
    // Nobody may be left to answer a question after these signals, so the work goes to GAME.SAV
    // and GAME.DAT is not touched.
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        ProgramRun s;
        const std::vector<uint8_t> original = changed_database();
        write_file_bytes(s.work.file("GAME.DAT"), original);
        script::reset();
        script::keys(ENTER + "m" + ENTER);  // into the Modify Database menu
        script::signal_break(signal);
        // SIGHUP is 1 and SIGTERM is 15, giving 129 and 143.
        EXPECT_EQ(s.run_queued({"game"}), 128 + signal);
        EXPECT_EQ(read_file_bytes(s.work.file("GAME.DAT")), original);
        ASSERT_TRUE(file_exists(s.work.file("GAME.SAV")));
        std::vector<uint8_t> side = read_file_bytes(s.work.file("GAME.SAV"));
        // Has to stop the test when it fails, since the next check reads the first 8 bytes through
        // iterators.
        ASSERT_GE(side.size(), IMAGE_SIZE);
        EXPECT_EQ(std::string(side.begin(), side.begin() + 8), "ORBITEER");
        EXPECT_TRUE(has(script::transcript(), "The unsaved database was written to GAME.SAV."));
    }
    // Nothing unsaved: no side file.
    ProgramRun s;
    // An image as fresh_image makes it needs no change at loading, unlike that of
    // changed_database.
    write_file_bytes(s.work.file("GAME.DAT"), database_file_bytes(fresh_image()));
    script::reset();
    script::keys(ENTER);
    script::signal_break(SIGHUP);
    EXPECT_EQ(s.run_queued({"game"}), 128 + SIGHUP);
    EXPECT_FALSE(file_exists(s.work.file("GAME.SAV")));
}

TEST(Interrupted, AnExtractionStoppedByCtrlCKeepsItsLogWhole) {
    ProgramRun s;
    std::string capture;
    // 9000 lines of 25 bytes make 225,000 bytes, so that the extraction is still at work when the
    // break arrives.
    for (int i = 0; i < 9000; ++i) capture += "nothing of the game here\n";
    write_file_text(s.work.file("CAPTURE.TXT"), capture);
    script::reset();
    // Creates the database, passes the pause into the Modify Database menu, chooses the extraction
    // and accepts the offered capture name.
    script::keys("y" + ENTER + ENTER + "e" + ENTER + ENTER);
    script::signal_break(SIGINT);  // waiting while the extraction runs
    EXPECT_EQ(s.run_queued({"new"}), 130);
    std::string log = read_file_text(s.work.file("NEW.LOG"));
    EXPECT_TRUE(has(log, "FUNCTION:  Extract data from a capture file\n")) << log;
    // The end mark would mean that the extraction had finished before the break. The heading
    // checked above shows that what was logged until then reached the disk.
    EXPECT_FALSE(has(log, "END OF FILE"));
}

TEST(WindowSize, AResizeRedrawsTheMenuAndSetsThePageHeight) {
    ProgramRun s;
    script::reset();
    // The last "*" has no Enter after it, so it is still unfinished input at the prompt when the
    // window changes.
    script::keys("y" + ENTER + ENTER + "q" + ENTER + "*");
    script::resize(100, 40);
    // The backspace takes the "*" away again; otherwise the selection would be "*x" instead of
    // "x".
    script::keys(std::string("\b") + "x" + ENTER);
    EXPECT_EQ(s.run_queued({"new"}), 0);
    EXPECT_EQ(screen().rows, 40);
    // The menu was drawn again after the resize, with the "*" typed at its prompt.
    std::string t = script::transcript();
    size_t first = t.find("Top Level Menu:");
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first hit finds the second drawing of the menu, and the text
    // from there on must show the kept "*".
    size_t again = t.find("Top Level Menu:", first + 1);
    ASSERT_NE(again, std::string::npos) << t;
    EXPECT_TRUE(has(t.substr(again), "Your selection? *")) << t.substr(again);
}

TEST(WindowSize, ATooSmallWindowGetsOneLineAndTheProgramGoesOn) {
    // The limits themselves are large enough: 80x23 gives no warning, while 79x25 fails by a
    // single column although its height would do.
    EXPECT_EQ(window_size_warning(80, 23), "");
    EXPECT_EQ(window_size_warning(100, 40), "");
    EXPECT_EQ(window_size_warning(60, 15), "Window 60x15: ORBITEER needs at least 80x23.");
    EXPECT_EQ(window_size_warning(79, 25), "Window 79x25: ORBITEER needs at least 80x23.");
    ProgramRun s;
    script::reset();
    script::keys("y" + ENTER + ENTER + "q" + ENTER);
    script::resize(60, 15);
    script::keys("x" + ENTER);
    EXPECT_EQ(s.run_queued({"new"}), 0);
    EXPECT_TRUE(has(script::transcript(), "Window 60x15: ORBITEER needs at least 80x23."))
        << script::transcript();
}

TEST(Names, ADirectoryIsNoDataFile) {
    ProgramRun s;
    ASSERT_TRUE(make_directories(s.work.file("games")));
    ASSERT_TRUE(make_directories(s.work.file("old.dat")));
    struct Case {
        const char* name;
        const char* message;
    };
    // The name is tried as typed, with and without a slash, and also with its extension: "old"
    // becomes OLD.DAT, which meets the directory old.dat without regard to case.
    const Case cases[] = {
        {"games/", "** ERROR ** The name of the data file is a directory: games/\r\n"},
        {"games", "** ERROR ** The name of the data file is a directory: games\r\n"},
        {"old", "** ERROR ** The name of the data file is a directory: OLD.DAT\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.run({c.name}, ""), 3);
        EXPECT_TRUE(has(script::transcript(), c.message)) << script::transcript();
        // Offering to create a database would be pointless where a directory already holds the
        // name.
        EXPECT_FALSE(has(script::transcript(), "Create new database?"));
    }
}

TEST(Names, AReportFileNamedLikeADirectoryIsRefused) {
    ProgramRun s;
    ASSERT_TRUE(make_directories(s.work.file("reports")));
    // The report name is typed in small letters, like the directory. The refusal must not end the
    // run: the keys after it still lead to a normal exit with code 0.
    s.run({"new"}, "y" + ENTER + ENTER + "q" + ENTER + "*d" + ENTER + "reports" + ENTER + "n" +
                       ENTER + "x" + ENTER);
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(has(script::transcript(),
                    "** ERROR ** Unable to open file for writing.\r\n"
                    "          : Is a directory\r\n"))
        << script::transcript();
    // The refused name must not turn into a new file in capitals beside the directory.
    EXPECT_FALSE(file_exists(s.work.file("REPORTS")));
}

}  // namespace
