// Saves that must leave the old file as it was: a file the user may not write, a new file that
// cannot take the old one's mode, names at the length limit, temporaries of saves cut short,
// report files on a full disk, and the control characters a report file receives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/startup.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "screens/custom_definition_screens.h"
#include "session/session.h"
#include "support/file_limit.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/file_dialogue.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// Checks that a save or report that fails leaves the earlier file with its old bytes, and that a
// successful one leaves no temporaries behind. Most tests write an old file in a temporary
// directory, cause one particular failure, and compare bytes and, for databases, modes afterwards.
// Failures that need fewer rights or a refused system call are set up in a forked child, because
// neither can be undone in the test process; the child reports through its exit code. The report
// tests share a fixture that points the session's paths into their own directory.
const std::string ENTER = "\r";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Keeps the permission bits together with set-user-ID, set-group-ID and sticky. A failed stat
// gives 0, the same as a file with no permissions at all.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The bytes of a new database with a note, as a save writes them.
std::vector<uint8_t> database_bytes(const std::string& path, const char* note) {
    std::unique_ptr<Database> image(allocate_database());
    auto notes = std::make_unique<NoteTable>();
    notes->slot[7] = note;
    EXPECT_EQ(write_database(path, *image, *notes).status, WriteStatus::Written);
    return read_file_bytes(path);
}

// Runs body in a forked child and returns its exit code (the child's findings go to standard
// error); 99 when it did not end by itself.
int in_child(const std::function<int()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and static destructors that belong to the test process. The
    // child must not return from here, or it would go on running the remaining tests.
    if (pid == 0) ::_exit(body());
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so only that error is tried
    // again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// In a child: the rights of an ordinary user (nobody) when the tests run as root, who may
// write any file.
bool become_ordinary_user() {
    if (::geteuid() != 0) return true;
    // The user ID goes last: once it is given up, the process no longer has the right to change
    // its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// In a child: every call of the system call nr fails with error from now on.
bool refuse_system_call(long nr, int error) {
    // The first step loads the number of the system call. If it equals nr, the jump skips 0 steps
    // and reaches the step that returns the error; if not, it skips 1 and reaches the one that
    // allows the call.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(nr), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    // Without root rights the kernel accepts a filter only after no-new-privileges is set, so this
    // call comes first. The filter then stays for the life of the process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Returns 1 so that a body can end with "return child_failed(...)". A failed gtest check in the
// child would not be counted by the parent, which sees only the exit code.
int child_failed(const std::string& why) {
    std::fprintf(stderr, "child: %s\n%s\n", why.c_str(), script::transcript().c_str());
    return 1;
}

TEST(SaveSafety, AFileTheUserMayNotWriteIsSaidAtLoadAndNotSavedOver) {
    TempDir dir;
    // The ordinary user must be able to pass through this directory; otherwise its mode, and not
    // that of the case, would decide the outcome.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    struct Case {
        const char* what;
        mode_t file_mode, dir_mode;
        std::string warning;
    };
    const std::string denied = std::strerror(EACCES);
    const Case cases[] = {
        {"a read-only file", 0444, 0777,
         "WARNING: Changes cannot be saved to this file: " + denied + ".\r\n"},
        {"a directory that takes no new file", 0666, 0555,
         "WARNING: Changes cannot be saved in this file's directory: " + denied + ".\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode serves as a directory name in decimal: 0444 gives "292" and 0666 gives "438",
        // so the two cases do not meet.
        const std::string sub = dir.file(std::to_string(c.file_mode));
        ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
        const std::string path = sub + "/GAME.DAT";
        const std::vector<uint8_t> old = database_bytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
        // Comes after the file has been written, because a directory with mode 0555 takes no new
        // entries from an ordinary user.
        ASSERT_EQ(::chmod(sub.c_str(), c.dir_mode), 0);
        const int code = in_child([&] {
            if (!become_ordinary_user()) return child_failed("cannot become an ordinary user");
            fresh_run_with_database();
            if (!load_database_file(path, active_session().image(), active_session().notes(),
                                    nullptr, true))
                return child_failed("the file did not load");
            if (!has(script::transcript(), "Load complete.\r\n" + c.warning + "\n"))
                return child_failed("no warning after the load");
            // Another image than the main one: saved without a question or a backup.
            script::reset();
            std::unique_ptr<Database> image(allocate_database());
            auto notes = std::make_unique<NoteTable>();
            if (save_database(path, *image, *notes) != SAVE_FAILED)
                return child_failed("the save did not fail");
            // The whole transcript is compared, not searched, so any question or backup message
            // before the error would fail the test.
            if (script::transcript() !=
                "** ERROR ** Unable to open the file for writing.\r\n"
                "          : " +
                    denied + "\r\nDATA NOT SAVED.\r\n")
                return child_failed("not the texts of a save that failed");
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read_file_bytes(path), old);
        EXPECT_EQ(mode_of(path), c.file_mode);
        // Without write permission on the directory its file could not be deleted when the tests
        // run as an ordinary user.
        ASSERT_EQ(::chmod(sub.c_str(), 0777), 0);
    }
}

TEST(SaveSafety, ANewFileThatCannotTakeTheOldModeFailsTheSave) {
    TempDir dir;
    const std::string path = dir.file("GAME.DAT");
    const std::vector<uint8_t> old = database_bytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const int code = in_child([&] {
        // The filter hits only fchmod, so the new file can be created but cannot be given the mode
        // 0640. The save must report this as OpenFailed with EPERM and not replace the old file by
        // one with other rights.
        if (!refuse_system_call(SYS_fchmod, EPERM)) return child_failed("no system call filter");
        std::unique_ptr<Database> image(allocate_database());
        auto notes = std::make_unique<NoteTable>();
        const WriteResult r = write_database(path, *image, *notes);
        if (r.status != WriteStatus::OpenFailed || r.error_number != EPERM)
            return child_failed("the save did not fail for the mode");
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file_bytes(path), old);
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_FALSE(exists(temporary_prefix(path) + "XXXXXX"));
}

TEST(SaveSafety, NamesUpToTheLimitSaveAndBackUp) {
    TempDir dir;
    // The lengths include the extension. A temporary's name adds 8 bytes, two dots and six
    // characters: 247 becomes 255, which a Linux file name may just have, while 248 would become
    // 256 and needs a shortened prefix.
    for (size_t length : {244, 247, 248, 250, 251, 255}) {
        SCOPED_TRACE(length);
        const std::string path = dir.file(std::string(length - 4, 'N') + ".DAT");
        const std::string backup = dir.file(std::string(length - 4, 'N') + ".BAK");
        database_bytes(path, "first");
        // Saves over the first file, so both creating and replacing are tried at each length. The
        // backup must then hold the second version.
        const std::vector<uint8_t> second = database_bytes(path, "second");
        EXPECT_TRUE(backup_copy(path, backup)) << std::strerror(errno);
        EXPECT_EQ(read_file_bytes(backup), second);
        // Only the two files: no temporary left beside them.
        const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()),
                                           std::filesystem::directory_iterator());
        EXPECT_EQ(entries, 2);
        // Both names are cleared away so that the count of two holds again for the next length.
        std::filesystem::remove(path);
        std::filesystem::remove(backup);
    }
    // Two long names alike in their first 240 bytes have temporaries of their own.
    const std::string a = dir.file(std::string(246, 'N') + "A.DAT");
    const std::string b = dir.file(std::string(246, 'N') + "B.DAT");
    EXPECT_NE(temporary_prefix(a), temporary_prefix(b));
    EXPECT_LE(split_path(temporary_prefix(a) + "XXXXXX").name.size() +
                  split_path(temporary_prefix(a) + "XXXXXX").ext.size(),
              255u);
}

TEST(SaveSafety, TheNextSaveRemovesItsOwnStaleTemporariesOnly) {
    TempDir dir;
    const std::string path = dir.file("GAME.DAT");
    database_bytes(path, "old");
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // A file is removed only if the leading dot, the full name, the six letters or digits and the
    // age all fit. The entry ending in new123 has the right form and is spared by its age alone.
    const Case cases[] = {
        {".GAME.DAT.Ab12Z9", true, true},    // a save of this file cut short
        {".GAME.DAT.new123", false, false},  // one of a save running now
        {".GAME.DAT.Ab12Z", true, false},    // not six letters
        {".GAME.DAT.Ab-2Z9", true, false},  {".GAME.DATX.Ab12Z9", true, false},  // another file's
        {".OTHER.DAT.Ab12Z9", true, false}, {"GAME.DAT.Ab12Z9", true, false},
    };
    // Holds the access time and the modification time, both 3600 seconds back. Files not given
    // these times keep the present one and look like those of a save in progress.
    const timespec hour_ago[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const Case& c : cases) {
        write_file_text(dir.file(c.name), "left over");
        if (c.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(c.name).c_str(), hour_ago, 0), 0);
        }
    }
    // A directory of that pattern is no temporary of a save.
    ASSERT_EQ(::mkdir(dir.file(".GAME.DAT.dir123").c_str(), 0777), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(".GAME.DAT.dir123").c_str(), hour_ago, 0), 0);
    // This save does the clearing; the files above were all put there after the first one.
    database_bytes(path, "new");
    for (const Case& c : cases) EXPECT_EQ(exists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(exists(dir.file(".GAME.DAT.dir123")));
}

TEST(SaveSafety, CustomReportsThatBecameADirectoryAreNotOpenedForWriting) {
    TempDir dir;
    fresh_run();
    active_session().paths.custom_reports = dir.file("NAME.CUS");
    ASSERT_EQ(::mkdir(active_session().paths.custom_reports.c_str(), 0777), 0);
    CustomReportBook book;
    // The book has to count as modified for the question about saving to come up.
    book.modified = true;
    script::keys("y" + ENTER);
    EXPECT_EQ(save_custom_reports(active_session(), book), SAVE_FAILED);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t,
                    "Save to disk? [Y/n] Y\r\n"
                    "** ERROR ** Unable to open the file for writing.\r\n"
                    "          : " +
                        std::string(std::strerror(EISDIR)) +
                        "\r\n"
                        "CUSTOM REPORTS NOT SAVED.\r\n"))
        << t;
    // The mark must survive the failure, or the changes would no longer be offered for saving.
    EXPECT_TRUE(book.modified);
    fresh_run();
}

class ReportFiles : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        fresh_run();
        active_session().paths.database = dir.file("GAME.DAT");
        active_session().paths.log = dir.file("GAME.LOG");
    }
    // Runs before dir is destroyed, so the session does not keep paths into a directory that is
    // gone.
    void TearDown() override { fresh_run(); }
};

TEST_F(ReportFiles, AReportThatFailsLeavesTheOldOneWholeWhenOverwrittenOrAppended) {
    const std::string old = "an old report\n" + std::string(300, 'o') + "\n";
    for (const char* choice : {"o", "a"}) {
        SCOPED_TRACE(choice);
        write_file_text(dir.file("GAME.RPT"), old);
        screen().to_file = true;
        script::keys(ENTER + choice + ENTER + "y" + ENTER);
        {
            // The old report has 315 bytes, so the limit is 515. Appending leaves 200 bytes for
            // new text, and the 40 lines of 60 characters below exceed the limit with either
            // choice. The limit ends with this block, before the file is read back.
            FileSizeLimit limit(old.size() + 200);  // the header fits, the lines soon do not
            ASSERT_EQ(begin_report("Long", 0), 0);
            // A failed write closes the report and sets report_file to null, which ends the loop
            // early.
            for (int i = 0; i < 40 && screen().report_file; ++i)
                report_write(std::string(60, 'x') + "\r\n");
        }
        EXPECT_EQ(screen().report_file, nullptr);
        EXPECT_TRUE(has(script::transcript(), "** ERROR ** Unable to write to file.\r\n"));
        EXPECT_EQ(read_file_text(dir.file("GAME.RPT")), old);
        // Empties the transcript, so that the error text found in the second round cannot be that
        // of the first.
        script::reset();
    }
    // Without a failure the appended report follows the old one, and a stopped one is kept
    // with its mark.
    screen().to_file = true;
    script::keys(ENTER + "a" + ENTER);
    ASSERT_EQ(begin_report("Short", 0), 0);
    report_write("one line\r\n");
    // The argument true marks the report as stopped, which adds the line "Partial report." at its
    // end.
    end_report(true);
    const std::string text = read_file_text(dir.file("GAME.RPT"));
    // rfind from position 0 can match only at the start, so the old report must come first and
    // unchanged, followed by two line ends and a rule of 78 signs.
    EXPECT_EQ(text.rfind(old + "\n\n" + std::string(78, '='), 0), 0u) << text;
    EXPECT_TRUE(has(text, "  REPORT:  Short\n"));
    EXPECT_TRUE(has(text, "one line\n\nPartial report.\n"));
}

TEST_F(ReportFiles, EightBitControlsAreWrittenVisiblyAndUtf8TextAsItIs) {
    struct Case {
        const char* what;
        std::string text, written;
    };
    // A control from 0x80 to 0x9f is written as M-^ and the character 0x40 above its low seven
    // bits: 0x9b gives 0x1b, then 0x5b, which is "[". Bytes from 0xa0 up are no controls and stay.
    // Some literals are split because a hex escape would otherwise take in following characters
    // such as "31" or "b".
    const Case cases[] = {
        {"the 8-bit CSI",
         "a\x9b"
         "31mb",
         "aM-^[31mb"},
        {"the first and last 8-bit controls", "\x80|\x9f", "M-^@|M-^_"},
        {"an 8-bit control in UTF-8",
         "a\xc2\x9b"
         "b",
         "aM-^[b"},
        {"text in UTF-8", "\xc2\xbb \xe2\x80\x94 \xc3\x9b \xf0\x9f\x9a\x80",
         "\xc2\xbb \xe2\x80\x94 \xc3\x9b \xf0\x9f\x9a\x80"},
        {"a character cut short",
         "\xe2\x80"
         "x",
         "\xe2"
         "M-^@x"},
        {"an overlong form", "\xc0\x9b", "\xc0M-^["},
        {"Latin-1 text", "caf\xe9 \xa0", "caf\xe9 \xa0"},
        {"7-bit controls", "\x1b[1m\x7f", "^[[1m^?"},
    };
    ASSERT_EQ(begin_log("Test", "CAPTURE.TXT"), 0);
    // The angle brackets mark where each text begins and ends, so the search below also notices
    // bytes added or lost at its edges.
    for (const Case& c : cases) report_write("<" + c.text + ">\r\n");
    end_report(false);
    const std::string log = read_file_text(active_session().paths.log);
    for (const Case& c : cases) EXPECT_TRUE(has(log, "\n<" + c.written + ">\n")) << c.what;
}

}  // namespace
