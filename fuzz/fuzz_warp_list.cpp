// fuzz_warp_list: the input is a warpspec list, imported into a new main Database by
// import_warpspec() under the expectations of exchange_checks.h (no port is ever taken from a
// list). A list the reader took is written again by the program's writer, and that text must
// read back into the same second image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "editing/exchange.h"
#include "editing/warp_list.h"
#include "exchange_checks.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::new_run();
    const std::string path = fuzz::scratch_file("IN.TXT");
    fuzz::write_file(path, data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto theirs = std::make_unique<Database>();
    const bool sound = read_warpspec_text(text, *theirs).empty();
    if (sound)
        for (uint16_t i = 1; i <= theirs->sector_count(); ++i)
            FUZZ_EXPECT(theirs->sectors[i].flags == 0 && theirs->sectors[i].port_class == 0,
                        "a list gave sector %u flags or a port", unsigned(i));
    fuzz::expect_import(import_warpspec, path, sound ? theirs.get() : nullptr);
    if (!sound) return 0;

    auto reread = std::make_unique<Database>();
    const std::string why = read_warpspec_text(warpspec_text(*theirs), *reread);
    FUZZ_EXPECT(why.empty(), "the program's own list was refused: %s", why.c_str());
    FUZZ_EXPECT(image_bytes(*theirs) == image_bytes(*reread),
                "the program's own list reads back otherwise");
    return 0;
}
