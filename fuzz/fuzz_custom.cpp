// fuzz_custom: the input is a custom reports file (GAME.CUS), read by the file's reader and then
// by the start-up's load with its messages; the first bytes after the 604 of the set are then
// typed at the custom reports menu, followed by the keys that leave it and save. A file the
// reader refuses leaves the set as it was; one it takes is the file byte for byte with the
// version the program writes; after the load no slot has a type above 3 or a title without its
// end; every defined report displays; reports saved from the menu read back as they were saved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/menus.h"
#include "custom/report_set.h"
#include "database/dbfile.h"
#include "harness.h"
#include "screens/custom_definition_screens.h"
#include "session/session.h"
#include "ui/pager.h"
#include "ui/screen.h"

namespace {

std::vector<uint8_t> fuzz_read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

void expect_safe(const CustomReportSet& set, const char* when) {
    for (int k = 1; k <= CUSTOM_SLOTS; ++k) {
        const CustomReport& r = custom_slot(set, k);
        FUZZ_EXPECT(r.type <= CR_SECTOR, "%s: slot %d has type %u", when, k, unsigned(r.type));
        FUZZ_EXPECT(std::memchr(r.title, 0, sizeof r.title) != nullptr,
                    "%s: the title of slot %d has no end", when, k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::new_run();
    fuzz::write_file(active_session().paths.custom_reports, data, size);

    CustomReportSet read;
    std::memset(&read, 0x5A, sizeof read);
    CustomReportSet before = read;
    const CustomReadResult result = read_custom_file(active_session().paths.custom_reports, read);
    switch (result.status) {
    case CustomReadStatus::Loaded: {
        FUZZ_EXPECT(size >= sizeof read, "a set of %zu bytes read whole", size);
        CustomReportSet expected;
        std::memcpy(&expected, data, sizeof expected);
        expected.header.version = 1.1f;
        FUZZ_EXPECT(std::memcmp(&read, &expected, sizeof read) == 0,
                    "the set differs from the file");
        break;
    }
    case CustomReadStatus::Short:
        FUZZ_EXPECT(result.bytes_read == size && size < sizeof read,
                    "short set of %zu bytes read as %zu", size, result.bytes_read);
        [[fallthrough]];
    case CustomReadStatus::ShortVersion:
    case CustomReadStatus::NotCustomFile:
    case CustomReadStatus::BadVersion:
        FUZZ_EXPECT(std::memcmp(&read, &before, sizeof read) == 0,
                    "a refused file (status %d) changed the set", int(result.status));
        break;
    case CustomReadStatus::OpenFailed:
        fuzz::fail("the scratch file was not read (errno %d)", result.error_number);
    }

    // The start-up's load, on a main Database as the program holds one after creating it.
    main_universe().saved();
    // A window taller than any report, so that no report stops at "More?".
    screen().rows = 4000;
    CustomReportBook& book = active_session().custom;
    const int loaded = start_custom_reports(active_session(), book);
    FUZZ_EXPECT((loaded == 0) == (result.status == CustomReadStatus::Loaded),
                "the load returned %d for read status %d", loaded, int(result.status));
    if (loaded != 0) return 0;
    expect_safe(book.set, "after the load");
    for (int k = 1; k <= CUSTOM_SLOTS; ++k)
        if (report_defined(custom_slot(book.set, k)))
            show_custom_report(custom_slot(book.set, k), k);

    // The menu with the keys after the set, at most MENU_KEYS of them and without "*", so that
    // no report goes into a file; then Q, with Enter for whatever prompt the keys left open,
    // until the menu is left: a dialogue takes an Enter at each of its prompts, a prompt for
    // text takes a Q, so they come often enough for the longest. The Enter after the last Q
    // answers yes at the question to save.
    constexpr size_t MENU_KEYS = 64;
    std::string keys;
    if (size > sizeof(CustomReportSet))
        for (size_t i = sizeof(CustomReportSet); i < size && keys.size() < MENU_KEYS; ++i)
            if (data[i] != '*') keys += char(data[i]);
    for (int i = 0; i < 64; ++i) keys += "q\r";
    fuzz::type_keys(keys);
    run_custom_menu(active_session());
    expect_safe(book.set, "after the menu");
    // A file that is no longer the input was saved: it must be the reports as they are now.
    const std::vector<uint8_t> file = fuzz_read_file(active_session().paths.custom_reports);
    if (file.size() != size || std::memcmp(file.data(), data, size) != 0) {
        FUZZ_EXPECT(file.size() == sizeof(CustomReportSet), "the saved file has %zu bytes",
                    file.size());
        FUZZ_EXPECT(std::memcmp(file.data(), &book.set, sizeof book.set) == 0,
                    "the saved reports differ from the reports in memory");
    }
    return 0;
}
