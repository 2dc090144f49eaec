// fuzz_config: the input is ORBITEER.CFG, read by the file's reader and then by the start-up's
// load with its messages and put into effect; the first bytes after the 256 of the block (which
// the reader leaves alone) are then typed at the configuration menu, followed by the keys that
// leave it. A file the reader refuses leaves the defaults; one it takes keeps the version the
// program writes; a complete block is taken byte for byte; a configuration saved from the menu
// reads back as it was saved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "database/config_file.h"
#include "harness.h"
#include "screens/config_screens.h"
#include "session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::new_run();
    const ConfigBlock fresh = default_config_block();
    Configuration& config = active_session().config;
    // The start-up looks for the file in the configuration directory under this name.
    const std::string path = config.directory + "ORBITEER.CFG";
    fuzz::write_file(path, data, size);

    const ConfigReadResult read = read_config_file(path);
    FUZZ_EXPECT(read.block.version == 1.1f, "version %g after the read",
                double(read.block.version));
    switch (read.status) {
    case ConfigReadStatus::Loaded: {
        FUZZ_EXPECT(size >= sizeof(ConfigBlock), "a block of %zu bytes read whole", size);
        ConfigBlock expected;
        std::memcpy(&expected, data, sizeof expected);
        expected.version = 1.1f;
        FUZZ_EXPECT(std::memcmp(&read.block, &expected, sizeof expected) == 0,
                    "the block differs from the file");
        break;
    }
    case ConfigReadStatus::Short:
        FUZZ_EXPECT(read.bytes_read == size && size < sizeof(ConfigBlock),
                    "short block of %zu bytes read as %zu", size, read.bytes_read);
        break;
    case ConfigReadStatus::ShortVersion:
    case ConfigReadStatus::NotConfigFile:
    case ConfigReadStatus::BadVersion:
        FUZZ_EXPECT(std::memcmp(&read.block, &fresh, sizeof fresh) == 0,
                    "a refused file (status %d) changed the defaults", int(read.status));
        break;
    case ConfigReadStatus::Missing:
    case ConfigReadStatus::OpenFailed:
        fuzz::fail("the scratch file was not read (status %d, errno %d)", int(read.status),
                   read.error_number);
    }

    load_config(config);
    apply_config(config);
    // Q leaves the menu, with hot keys on at once, otherwise confirmed by Enter. Typed three
    // times: a prompt the typed keys left open takes its Enter (and ignores the Q), then the
    // menu takes the next; the question to save a changed configuration takes Enter for yes.
    // At most MENU_KEYS of them: enough for any walk through the five entries, and the quiet
    // console keeps every key it was given for the life of the process.
    constexpr size_t MENU_KEYS = 64;
    std::string keys;
    if (size > sizeof(ConfigBlock))
        keys.assign(reinterpret_cast<const char*>(data) + sizeof(ConfigBlock),
                    std::min(size - sizeof(ConfigBlock), MENU_KEYS));
    fuzz::type_keys(keys + "q\rq\rq\r");
    if (config_menu(active_session()) == AfterCommand::Pause) {
        const ConfigBlock saved = config.block;
        const ConfigReadResult back = read_config_file(path);
        FUZZ_EXPECT(back.status == ConfigReadStatus::Loaded, "the saved file read as status %d",
                    int(back.status));
        FUZZ_EXPECT(std::memcmp(&back.block, &saved, sizeof saved) == 0,
                    "the saved configuration reads back otherwise");
    }
    return 0;
}
