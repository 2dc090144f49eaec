// fuzz_twx: the input is a TWX export file, imported into a new main Database by import_twx()
// under the expectations of exchange_checks.h, once as it is and once with its check word
// made right (so that the fuzzer reaches the checks of the header and the sector records
// behind it). A file the reader took is written again by the program's writer: that file
// must read back into the same second image, and a database that imported it must export a
// file that reads back as the database holds it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editing/exchange.h"
#include "editing/twx.h"
#include "exchange_checks.h"
#include "harness.h"

namespace {

void check(const std::vector<uint8_t>& bytes) {
    fuzz::new_run();
    const std::string path = fuzz::scratch_file("IN.TWX");
    fuzz::write_file(path, bytes.data(), bytes.size());
    // The new main Database knows no sector: it takes the size the file gives, when the game
    // allows it.
    const int32_t given = twx_sector_count(bytes);
    const bool allowed = given >= FEWEST_SECTORS && given <= MOST_SECTORS;
    auto theirs = std::make_unique<Database>(allowed ? uint16_t(given) : CLASSIC_SECTORS);
    const bool sound = read_twx_bytes(bytes, *theirs).empty();
    fuzz::expect_import(import_twx, path, sound ? theirs.get() : nullptr);
    if (!sound) return;

    // Their image written by the program reads back as the same image.
    const std::vector<uint8_t> again =
        twx_file_bytes(*theirs, 1);  // a time: the sectors seen stay seen
    FUZZ_EXPECT(again.size() == twx_file_size(theirs->sector_count()),
                "the program wrote %zu bytes for %u sectors", again.size(),
                unsigned(theirs->sector_count()));
    auto reread = std::make_unique<Database>(theirs->sector_count());
    const std::string why = read_twx_bytes(again, *reread);
    FUZZ_EXPECT(why.empty(), "the program's own file was refused: %s", why.c_str());
    for (uint16_t i = 1; i <= theirs->sector_count(); ++i) {
        const SectorRecord& a = theirs->sectors[i];
        const SectorRecord& b = reread->sectors[i];
        FUZZ_EXPECT(fuzz::same_warps(a, b) && fuzz::same_port(a, b) &&
                        (a.flags & SF_EXPLORED) == (b.flags & SF_EXPLORED),
                    "sector %u reads back otherwise", unsigned(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    if (size >= TWX_CHECK_WORD + 4) {
        const uint32_t word = twx_check_word(bytes);
        for (int k = 0; k < 4; ++k) bytes[TWX_CHECK_WORD + k] = uint8_t(word >> (24 - 8 * k));
        if (!std::equal(bytes.begin(), bytes.end(), data)) check(bytes);
    }
    return 0;
}
