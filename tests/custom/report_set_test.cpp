// The custom reports file: the 604-byte layout byte for byte, the loader's refusals with their
// messages, what it makes of values no report can hold, and the saves at the menu's end and
// the run's end with their question and first-save backup.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "custom/custom_fixture.h"
#include "custom/report_set.h"
#include "platform/files.h"
#include "screens/custom_definition_screens.h"
#include "session/session.h"
#include "support/file_limit.h"
#include "support/run_state.h"
#include "support/scripted_console.h"

namespace {

using namespace custom_fixture;

// The two spaces after the first sentence count, because the tests look for this text exactly. The
// answer's echo follows straight after it, so they append "Y\r\n" or "N\r\n".
const std::string SAVE_QUESTION = "The custom reports have been modified.  Save to disk? [Y/n] ";

// Most fields get a different value, so two swapped fields of the same width change the bytes. The
// 16-bit values also have two different halves, which shows their byte order.
TEST(CustomReportLayout, FieldsLieAtTheirOffsets) {
    CustomReportSet set = empty_set();
    CustomReport& r = custom_slot(set, 2);
    set_title(r, "Ab");
    r.type = CR_SINGLE_PORT;
    r.min_distance = 0x11;
    r.max_turns = 0x12;
    r.attr_mask = 0x1314;
    r.attr_values = 0x1516;
    r.min_fighters = 0x1718;
    r.min_mines = 0x19;
    r.min_dead_end_depth = 0x1A;
    r.sector_sort = 0x1B;
    r.pair_sort = 0x1C;
    r.pair_types = 0x1D;
    r.fuel_pct_limit = 0x1E;
    r.organics_pct_limit = 0x1F;
    r.equipment_pct_limit = 0x20;
    r.fuel_qty_limit = 0x2122;
    r.organics_qty_limit = 0x2324;
    r.equipment_qty_limit = 0x2526;
    r.options = 0x2728;
    r.min_factor = 0x292A;
    // Starts from zeros, so the comparison also proves that the bytes which no field below fills
    // stay zero: the other five slots, the rest of the title and the end of slot 2.
    std::vector<uint8_t> expected(604, 0);
    expected = patched(expected, 0, {'O', 'R', 'B', 'I', 'T', 'E', 'E', 'R', 'C', 'U', 'S', 0});
    // The version 1.1f is the 32-bit pattern 0x3F8CCCCD, stored low byte first after the 12 bytes
    // of the magic text.
    expected = patched(expected, 12, {0xCD, 0xCC, 0x8C, 0x3F});
    // The header takes 16 bytes and each slot 98, so slot 2 starts at byte 114 and the sixth ends
    // at 16 + 6 * 98 = 604.
    const size_t at = 16 + 98;  // slot 2
    expected = patched(expected, at, {'A', 'b'});
    // The title takes the slot's first 60 bytes. The 28 bytes here follow it: the type, a zero
    // byte, then the fields in the order they were set above, so min_distance lies at 62. Each
    // 16-bit value has its low byte first, as in 0x1314 giving 0x14, 0x13. The slot's last 10
    // bytes stay zero.
    expected =
        patched(expected, at + 60, {2,    0,    0x11, 0x12, 0x14, 0x13, 0x16, 0x15, 0x18, 0x17,
                                    0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x22, 0x21,
                                    0x24, 0x23, 0x26, 0x25, 0x28, 0x27, 0x2A, 0x29});
    EXPECT_EQ(bytes_of(set), expected);
}

TEST(CustomReportLayout, InitGivesTheHeaderAndSixUnusedSlots) {
    CustomReportBook book;
    EXPECT_EQ(bytes_of(book.set), bytes_of(empty_set()));
    book.set.slots[3].type = CR_SECTOR;
    book.current = 4;
    clear_custom_reports(book);
    EXPECT_EQ(bytes_of(book.set), bytes_of(empty_set()));
    EXPECT_EQ(book.current, 0);
    EXPECT_EQ(&current_custom_report(book), &custom_slot(book.set, 1));
}

// A set as another program may have written it: every byte in use, reserved ones included.
CustomReportSet traded_set() {
    CustomReportSet set = empty_set();
    // The loader does not refuse a foreign tag: the accepted cases below expect it back unchanged,
    // so a load must not rewrite it.
    std::memcpy(set.header.type_tag, "XYZ!", 4);
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        CustomReport& r = custom_slot(set, k);
        auto* bytes = reinterpret_cast<uint8_t*>(&r);
        // Gives each slot its own run of bytes, cut to 8 bits: the last byte of slot 6 is 6 * 31 +
        // 97 = 283, stored as 27. A byte lost or moved by a load or save then shows up.
        for (size_t i = 0; i < sizeof r; ++i) bytes[i] = uint8_t(k * 31 + i);
        set_title(r, "Traded");
        // Goes round the types 2, 3, 1, 2, 3, 1 for slots 1 to 6. The type and the three fields
        // below must hold known values, or the loader would add warnings that the accepted cases
        // do not expect.
        r.type = uint8_t(1 + k % 3);
        r.sector_sort = 2;
        r.pair_sort = 3;
        r.pair_types = 1;
    }
    return set;
}

TEST(CustomReportFile, LoaderRefusalsAndAcceptedVersions) {
    const std::vector<uint8_t> good = bytes_of(traded_set());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int rc;
        const char* message;
    };
    const Case cases[] = {
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), 3,
         "** ERROR ** Ran out of data while reading the file version.\r\n"},
        {"magic", patched(good, 0, {'o'}), 3,
         "** ERROR ** The file is not a ORBITEER custom reports file.\r\n"},
        {"0.3", patched(good, 12, f32le(0.3f)), 3,
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"1.2", patched(good, 12, f32le(1.2f)), 3,
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"just above 1.1", patched(good, 12, f32le(std::nextafter(1.1f, 2.0f))), 3,
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"16 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 16), 3,
         "** ERROR ** Ran out of data while reading the file.\r\n"
         "            Expected 604 bytes, read 16 bytes.\r\n"},
        {"603 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1), 3,
         "** ERROR ** Ran out of data while reading the file.\r\n"
         "            Expected 604 bytes, read 603 bytes.\r\n"},
        {"0.4", patched(good, 12, f32le(0.4f)), 0, "Load complete.\r\n\n"},
        {"1.0", patched(good, 12, f32le(1.0f)), 0, "Load complete.\r\n\n"},
        {"1.1 and more bytes after the set",
         [&] {
             std::vector<uint8_t> b = good;
             b.push_back(7);
             return b;
         }(),
         0, "Load complete.\r\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_run();
        TempDir dir;
        const std::string path = dir.file("OTHER.CUS");
        write_file_bytes(path, c.bytes);
        CustomReportSet destination = empty_set();
        custom_slot(destination, 1).type = CR_SECTOR;
        const std::vector<uint8_t> before = bytes_of(destination);
        EXPECT_EQ(load_custom_reports(path, destination), c.rc);
        EXPECT_EQ(script::transcript(), "Loading custom report file: " + path + "\r\n" + c.message);
        if (c.rc == 0) {
            // Taken byte for byte, the version as this program writes it.
            EXPECT_EQ(bytes_of(destination), patched(good, 12, f32le(1.1f)));
        } else {
            EXPECT_EQ(bytes_of(destination), before);  // a refused file changes nothing
        }
        // Only the program's own file is backed up.
        EXPECT_EQ(active_session().custom.backup, BACKUP_NOT_DUE);
    }
}

TEST(CustomReportFile, MissingFileSaysWhy) {
    fresh_run();
    TempDir dir;
    CustomReportSet destination = empty_set();
    EXPECT_EQ(load_custom_reports(dir.file("NONE.CUS"), destination), 3);
    // Checks only the start of the second line, since the reason printed after the colon is left
    // open here.
    EXPECT_TRUE(has(script::transcript(),
                    "** ERROR ** Unable to open the file for reading.\r\n          : "))
        << script::transcript();
}

TEST(CustomReportFile, ValuesNoReportCanHoldAreMadeSafeAndReported) {
    CustomReportSet set = empty_set();
    CustomReport& no_end = custom_slot(set, 1);
    // Fills the whole 60-byte title and leaves no terminating zero. The loader must put one in the
    // last byte, which leaves 59 characters.
    std::memset(no_end.title, 'T', sizeof no_end.title);
    no_end.type = CR_SECTOR;
    // A known sort order, so that slot 1 earns the title warning alone.
    no_end.sector_sort = 1;
    custom_slot(set, 2).type = 200;
    set_title(custom_slot(set, 2), "Unknown kind");
    custom_slot(set, 3).type = CR_SECTOR;
    custom_slot(set, 3).sector_sort = 9;
    custom_slot(set, 4).type = CR_PAIRED_PORTS;
    // Both the sort order 0 and the pair types 4 are unknown, and each gets a warning of its own,
    // so one slot can report more than once.
    custom_slot(set, 4).pair_sort = 0;
    custom_slot(set, 4).pair_types = 4;
    // Values of another type's field are no concern of the report.
    custom_slot(set, 5).type = CR_PAIRED_PORTS;
    custom_slot(set, 5).pair_sort = 3;
    custom_slot(set, 5).pair_types = 2;
    custom_slot(set, 5).sector_sort = 77;

    fresh_run();
    TempDir dir;
    write_file_bytes(dir.file("X.CUS"), bytes_of(set));
    CustomReportSet loaded = empty_set();
    // Odd values bring warnings but no refusal: the load still returns 0. The warnings come in
    // slot order, before the closing "Load complete."
    ASSERT_EQ(load_custom_reports(dir.file("X.CUS"), loaded), 0);
    EXPECT_EQ(script::transcript(),
              "Loading custom report file: " + dir.file("X.CUS") +
                  "\r\n"
                  "WARNING: The title of report #1 has no end; it is cut to 59 characters.\r\n"
                  "WARNING: Report #2 is of an unknown type (200); it is taken as unused.\r\n"
                  "WARNING: Report #3 has an unknown sort order (9).\r\n"
                  "WARNING: Report #4 has an unknown sort order (0).\r\n"
                  "WARNING: Report #4 has unknown types of pairs (4).\r\n"
                  "Load complete.\r\n\n");
    EXPECT_EQ(report_title(custom_slot(loaded, 1)), std::string(59, 'T'));
    EXPECT_EQ(custom_slot(loaded, 2).type, CR_UNUSED);
    EXPECT_EQ(report_title(custom_slot(loaded, 2)), "Unknown kind");  // its bytes are kept
    EXPECT_EQ(custom_slot(loaded, 3).sector_sort, 9);                 // kept, shown as unknown
    // The keys are 0 and the numbers of the slots in use. Slot 2 drops out because its type became
    // unused, and slot 6 was never used; slots 3 and 4 stay in spite of their unknown values.
    EXPECT_EQ(report_choice_keys(loaded), "01345");
}

// A warning as a test reads it: "kind slot value".
std::string described(const CustomWarning& w) {
    const char* kind = w.kind == CustomWarningKind::UnknownType        ? "type"
                       : w.kind == CustomWarningKind::TitleWithoutEnd  ? "title"
                       : w.kind == CustomWarningKind::UnknownSortOrder ? "sort"
                                                                       : "pairs";
    return std::string(kind) + " " + std::to_string(w.slot) + " " + std::to_string(w.value);
}

TEST(CustomReportRead, TheSetAndItsWarningsAsValues) {
    const CustomReportSet traded = traded_set();
    const std::vector<uint8_t> good = bytes_of(traded);
    // The traded set with one slot changed.
    auto with = [&](int k, auto change) {
        CustomReportSet set = traded;
        change(custom_slot(set, k));
        return set;
    };
    const CustomReportSet no_end =
        with(1, [](CustomReport& r) { std::memset(r.title, 'T', sizeof r.title); });
    const CustomReportSet unused_no_end = with(2, [](CustomReport& r) {
        r.type = CR_UNUSED;
        std::memset(r.title, 'U', sizeof r.title);
    });
    const CustomReportSet type_4 = with(3, [](CustomReport& r) {
        r.type = 4;
        std::memset(r.title, 'V', sizeof r.title);  // no warning about the title of an unused slot
    });
    const CustomReportSet sector_sort_0 = with(3, [](CustomReport& r) {
        r.type = CR_SECTOR;
        r.sector_sort = 0;
    });
    const CustomReportSet port_sort_4 = with(4, [](CustomReport& r) {
        r.type = CR_SINGLE_PORT;
        r.sector_sort = 4;
        r.pair_sort = 0;  // no concern of a single-port report
    });
    const CustomReportSet pairs_unknown = with(5, [](CustomReport& r) {
        r.type = CR_PAIRED_PORTS;
        r.pair_sort = 0;
        r.pair_types = 9;
        r.sector_sort = 0;  // no concern of a paired-ports report
    });
    // What the load makes of a set: the title cut, an unknown type unused, the rest kept.
    auto made_safe = [](CustomReportSet set, int k, bool unused) {
        set.header.version = 1.1f;
        CustomReport& r = custom_slot(set, k);
        r.title[CUSTOM_TITLE_MAX] = 0;
        if (unused) r.type = CR_UNUSED;
        return set;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        CustomReadStatus status;
        size_t bytes_read;
        std::vector<uint8_t> set;  // when loaded
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"15 bytes",
         std::vector<uint8_t>(good.begin(), good.begin() + 15),
         CustomReadStatus::ShortVersion,
         0,
         {},
         {}},
        {"magic", patched(good, 0, {'X'}), CustomReadStatus::NotCustomFile, 0, {}, {}},
        {"1.2", patched(good, 12, f32le(1.2f)), CustomReadStatus::BadVersion, 0, {}, {}},
        {"603 bytes",
         std::vector<uint8_t>(good.begin(), good.end() - 1),
         CustomReadStatus::Short,
         603,
         {},
         {}},
        {"0.4", patched(good, 12, f32le(0.4f)), CustomReadStatus::Loaded, 0, good, {}},
        {"title without its end",
         bytes_of(no_end),
         CustomReadStatus::Loaded,
         0,
         bytes_of(made_safe(no_end, 1, false)),
         {"title 1 0"}},
        {"an unused slot's title without its end",
         bytes_of(unused_no_end),
         CustomReadStatus::Loaded,
         0,
         bytes_of(made_safe(unused_no_end, 2, false)),
         {}},
        {"type 4",
         bytes_of(type_4),
         CustomReadStatus::Loaded,
         0,
         bytes_of(made_safe(type_4, 3, true)),
         {"type 3 4"}},
        {"sector sort 0",
         bytes_of(sector_sort_0),
         CustomReadStatus::Loaded,
         0,
         bytes_of(sector_sort_0),
         {"sort 3 0"}},
        {"single-port sort 4",
         bytes_of(port_sort_4),
         CustomReadStatus::Loaded,
         0,
         bytes_of(port_sort_4),
         {"sort 4 4"}},
        {"pair sort and pair types",
         bytes_of(pairs_unknown),
         CustomReadStatus::Loaded,
         0,
         bytes_of(pairs_unknown),
         {"sort 5 0", "pairs 5 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file_bytes(dir.file("X.CUS"), c.file);
        const CustomFileLoad load = load_custom_file(dir.file("X.CUS"));
        EXPECT_EQ(load.read.status, c.status);
        if (c.status == CustomReadStatus::Short) {
            EXPECT_EQ(load.read.bytes_read, c.bytes_read);
        }
        std::vector<std::string> warnings;
        for (const CustomWarning& w : load.warnings) warnings.push_back(described(w));
        EXPECT_EQ(warnings, c.warnings);
        if (load.loaded()) {
            EXPECT_EQ(bytes_of(load.set), c.set);
        }
    }

    TempDir dir;
    const CustomFileLoad missing = load_custom_file(dir.file("NONE.CUS"));
    EXPECT_EQ(missing.read.status, CustomReadStatus::OpenFailed);
    EXPECT_EQ(missing.read.error_number, ENOENT);
}

TEST(CustomReportRead, TheBooksOwnFileIsBackedUpOnceItWasOpened) {
    struct Case {
        const char* what;
        CustomReadStatus status;
        bool taken;
        BackupStatus backup;
    };
    const Case cases[] = {
        {"loaded", CustomReadStatus::Loaded, true, BACKUP_DUE},
        {"refused", CustomReadStatus::BadVersion, false, BACKUP_DUE},
        {"not opened", CustomReadStatus::OpenFailed, false, BACKUP_NOT_DUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomFileLoad load;
        load.read.status = c.status;
        load.set = traded_set();
        CustomReportBook book;
        take_custom_file(book, load);
        EXPECT_EQ(bytes_of(book.set), bytes_of(c.taken ? traded_set() : empty_set()));
        EXPECT_EQ(book.backup, c.backup);
        EXPECT_FALSE(book.modified);
    }
}

TEST(CustomReportBook, ChoiceDefaultsCopiesAndTheCurrentReport) {
    CustomReportBook book;
    EXPECT_FALSE(custom_reports_defined(book.set));
    EXPECT_EQ(report_choice_default(book), '0');
    custom_slot(book.set, 3).type = CR_SECTOR;
    custom_slot(book.set, 5).type = CR_PAIRED_PORTS;
    EXPECT_TRUE(custom_reports_defined(book.set));
    struct Case {
        int current;
        int defined_current;
        char choice_default;
    };
    // An unused or impossible current report leaves the first defined slot as the default.
    const Case cases[] = {{0, 0, '3'}, {5, 5, '5'}, {4, 0, '3'}, {7, 0, '3'}, {-1, 0, '3'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        book.current = c.current;
        EXPECT_EQ(current_defined_report(book), c.defined_current);
        EXPECT_EQ(report_choice_default(book), c.choice_default);
        const int k = c.current >= 1 && c.current <= CUSTOM_SLOTS ? c.current : 1;
        EXPECT_EQ(&current_custom_report(book), &custom_slot(book.set, k));
    }

    book.current = 3;
    set_title(custom_slot(book.set, 3), "Three");
    copy_custom_report(book, 3, 6);
    EXPECT_TRUE(book.modified);
    EXPECT_EQ(book.current, 6);
    EXPECT_EQ(report_title(custom_slot(book.set, 6)), "Three");

    book.modified = false;
    CustomReport other = custom_slot(book.set, 5);
    set_title(other, "Other");
    put_custom_report(book, 1, other);
    EXPECT_TRUE(book.modified);
    EXPECT_EQ(book.current, 6);  // a report from another file does not become the current one
    EXPECT_EQ(report_choice_keys(book.set), "01356");
}

TEST(CustomReportStartup, RefusedFileEndsTheStartWithCode3) {
    CustomSession s;
    write_file_bytes(s.work.file("DB.CUS"), patched(bytes_of(empty_set()), 12, f32le(1.2f)));
    // The loader's 3 becomes the result of the whole run. No keys are scripted, as the start has
    // to end before the menu.
    EXPECT_EQ(s.run({"db"}, ""), 3);
    EXPECT_TRUE(has(script::transcript(),
                    "Load complete.\r\n\nLoading custom report file: DB.CUS\r\n"
                    "** ERROR ** Unrecognized version number in the file.\r\n"))
        << script::transcript();
}

// Modifies slot 1 into a sector report with every default, from the custom reports menu.
std::string define_slot_1() {
    // Callers append further keys, so the empty answers must match the prompts one for one.
    // Otherwise the q meant to leave the menu would land in another prompt.
    return answers({"m", "1", "3", "", "", "", "", "", "", "", "", "", "", "", ""});
}

TEST(CustomReportSave, WithoutAFileNothingIsAskedAndTheFirstSaveMakesNoBackup) {
    CustomSession s;
    // Opens the menu, leaves it and ends the run. Nothing was modified, so no question comes and
    // no file is created.
    EXPECT_EQ(s.run_keys(answers({"c", "q", "x"})), 0);
    std::string t = script::transcript();
    EXPECT_TRUE(has(t, "NOTE: Did not find custom reports file: DB.CUS\r\n\n")) << t;
    EXPECT_FALSE(has(t, "Save to disk?"));
    EXPECT_FALSE(file_exists(s.work.file("DB.CUS")));

    // Declined when the menu is left, asked again at the end of the run.
    CustomSession s2;
    // The n declines the save on leaving the menu and the y accepts it at the end of the run. The
    // set must therefore still count as modified after a refusal.
    EXPECT_EQ(s2.run_keys(answers({"c"}) + define_slot_1() + answers({"q", "n", "x", "y"})), 0);
    t = script::transcript();
    // A declined save does not pause the menu.
    EXPECT_TRUE(has(t, "\r\n" + SAVE_QUESTION + "N\r\n                    Orbiteer")) << t;
    EXPECT_TRUE(has(t, "Your selection? X\r\n\r\n" + SAVE_QUESTION +
                           "Y\r\nSaving data to disk.\r\nSave complete.\r\n"))
        << t;
    EXPECT_FALSE(has(t, "First save this session."));
    // There was no DB.CUS to rename, so a first save must not leave a backup either.
    EXPECT_FALSE(file_exists(s2.work.file("DB.CUK")));
    const CustomReportSet saved = s2.saved_reports();
    EXPECT_EQ(report_title(custom_slot(saved, 1)), "Custom Sector");
    EXPECT_EQ(read_file_bytes(s2.work.file("DB.CUS")).size(), 604u);
}

TEST(CustomReportSave, FirstSaveOfTheRunBacksTheFileUpOnce) {
    CustomSession s;
    CustomReportSet original = traded_set();
    original.header.version = 0.4f;  // saved again as 1.1
    s.write_reports(original);
    // A backup from earlier has to be there for the save to go through its removal step.
    write_file_text(s.work.file("DB.CUK"), "old backup");
    // Slot 1 made unused at the first leaving of the menu, slot 2 at the second.
    EXPECT_EQ(s.run_keys(answers({"c", "m", "1", "0", "y", "q", "", "", "c", "m", "2", "0", "y",
                                  "q", "", "", "x"})),
              0);
    const std::string t = script::transcript();
    EXPECT_TRUE(has(t, SAVE_QUESTION + "Y\r\n"
                                       "First save this session.  Making backup.\r\n"
                                       "Removing old backup file.\r\n"
                                       "Renaming original file for backup (.CUK)\r\n"
                                       "Saving data to disk.\r\nSave complete.\r\n"))
        << t;
    // The first and the last occurrence are the same, so the second save made no backup.
    EXPECT_EQ(t.find("First save this session."), t.rfind("First save this session."));
    // The backup still has version 0.4, as it is the original file renamed and not the loaded set
    // written out again.
    EXPECT_EQ(read_file_bytes(s.work.file("DB.CUK")), bytes_of(original));
    // The file is the loaded set with the two slots unused, every other byte as it was.
    CustomReportSet expected = original;
    expected.header.version = 1.1f;
    custom_slot(expected, 1).type = CR_UNUSED;
    custom_slot(expected, 2).type = CR_UNUSED;
    EXPECT_EQ(read_file_bytes(s.work.file("DB.CUS")), bytes_of(expected));
}

TEST(CustomReportSave, AFailedSaveKeepsTheFileAndAsksAgain) {
    CustomSession s;
    const CustomReportSet original = traded_set();
    s.write_reports(original);
    {
        // A full disk: the first save (at the menu's end) and the second (at the end of the run)
        // fail; the run goes back to the menu, and the third question is declined.
        FileSizeLimit full(300);
        EXPECT_EQ(s.run_keys(
                      answers({"c", "m", "1", "0", "y", "q", "", "", "x", "", "", "x", "n"})),
                  0);
    }
    const std::string t = script::transcript();
    const std::string failed =
        "Saving data to disk.\r\n"
        "** ERROR ** An error occurred writing to the file.\r\n"
        "          : " +
        std::string(std::strerror(EFBIG)) +
        "\r\n"
        "CUSTOM REPORTS NOT SAVED.\r\n";
    EXPECT_TRUE(has(t, "Renaming original file for backup (.CUK)\r\n" + failed)) << t;
    EXPECT_NE(t.find(failed), t.rfind(failed)) << t;
    EXPECT_TRUE(has(t, SAVE_QUESTION + "N\r\n")) << t;
    EXPECT_EQ(read_file_bytes(s.work.file("DB.CUS")), bytes_of(original));
}

}  // namespace
