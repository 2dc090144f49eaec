// fuzz_warp_line: the input is a line typed at the warp editor's "New Warps:" prompt. The reader
// of the line must agree with a reading of its own here (numbers taken in full, however long:
// none may wrap into the universe), and the warps command, given the line as keys, must store
// exactly the warps the reader found, packed and within the universe, or leave the sector as it
// was when the line was refused.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/dbfile.h"
#include "harness.h"
#include "screens/sector_edit_screens.h"
#include "session/session.h"

namespace {

const uint16_t SECTOR = 2;  // the sector whose warps are edited; it starts with 1 and 3
const uint16_t OLD_WARPS[WARP_SLOTS] = {1, 3, 0, 0, 0, 0};

// The sizes of universe a line is read for besides the main Database's, one chosen by the
// line's length: the smallest and the largest the game allows, and one between.
const uint16_t SIZES[] = {FEWEST_SECTORS, 5000, MOST_SECTORS};

// The line read another way for a universe whose last sector is last: the numbers split at
// blanks, each read by strtoull with an overflow standing for a number beyond every sector.
WarpLine expected_reading(const std::string& line, uint16_t last) {
    WarpLine want;
    for (char c : line)
        if (c != ' ' && (c < '0' || c > '9')) {
            want.status = WarpLine::INVALID_CHARACTERS;
            return want;
        }
    std::vector<std::string> numbers;
    size_t pos = 0;
    while (numbers.size() < WARP_SLOTS) {
        pos = line.find_first_not_of(' ', pos);
        if (pos == std::string::npos) break;
        size_t end = line.find(' ', pos);
        if (end == std::string::npos) end = line.size();
        numbers.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    unsigned long long values[WARP_SLOTS] = {};
    for (size_t k = 0; k < numbers.size(); ++k) {
        errno = 0;
        unsigned long long v = std::strtoull(numbers[k].c_str(), nullptr, 10);
        if (errno == ERANGE) v = ~0ull;
        values[k] = v;
        if (v > last) {
            want.status = WarpLine::OUT_OF_RANGE;
            size_t first = numbers[k].find_first_not_of('0');
            want.bad_number = numbers[k].substr(first);
            return want;
        }
    }
    while (want.count < WARP_SLOTS && values[want.count] != 0) {
        want.warps[want.count] = uint16_t(values[want.count]);
        ++want.count;
    }
    return want;
}

void expect_same_reading(const WarpLine& got, const WarpLine& want, const std::string& line) {
    FUZZ_EXPECT(got.status == want.status, "status %d for \"%s\", expected %d", int(got.status),
                line.c_str(), int(want.status));
    FUZZ_EXPECT(got.bad_number == want.bad_number, "refused number \"%s\", expected \"%s\"",
                got.bad_number.c_str(), want.bad_number.c_str());
    FUZZ_EXPECT(got.count == want.count, "%u warps, expected %u", unsigned(got.count),
                unsigned(want.count));
    for (size_t k = 0; k < WARP_SLOTS; ++k)
        FUZZ_EXPECT(got.warps[k] == want.warps[k], "slot %zu holds %u, expected %u", k,
                    unsigned(got.warps[k]), unsigned(want.warps[k]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const WarpLine got = parse_warp_line(raw, CLASSIC_SECTORS);
    expect_same_reading(got, expected_reading(raw, CLASSIC_SECTORS), raw);
    const uint16_t other = SIZES[size % (sizeof SIZES / sizeof SIZES[0])];
    expect_same_reading(parse_warp_line(raw, other), expected_reading(raw, other), raw);

    // The command as the user meets it: the line editor takes printable characters, up to its
    // limit, so that is the line the command reads.
    std::string typed;
    for (char c : raw)
        if (c >= 32 && c <= 126 && typed.size() < WARP_LINE_LIMIT) typed += c;
    const WarpLine line = parse_warp_line(typed, CLASSIC_SECTORS);
    fuzz::new_run();
    SectorRecord& r = active_session().image().sectors[SECTOR];
    for (size_t k = 0; k < WARP_SLOTS; ++k) r.warps[k] = OLD_WARPS[k];
    r.warp_count = 2;
    r.flags |= SF_EXPLORED;
    // The sector, "change them?", the line, and yes to the question that follows. A refused
    // line is asked again: the "y" is then refused too, and the blank answers after the keys
    // run out give no warps, which Enter at the question declines.
    fuzz::type_keys(std::to_string(SECTOR) + "\ry\r" + typed + "\ry\r");
    main_universe().saved();
    warps_command(active_session());

    uint16_t at = 0;
    const char* fault = fuzz::record_fault(active_session().image(), at);
    FUZZ_EXPECT(fault == nullptr, "%s in sector %u", fault, unsigned(at));
    bool same = line.status == WarpLine::WARPS && line.count == 2;
    for (size_t k = 0; same && k < WARP_SLOTS; ++k) same = line.warps[k] == OLD_WARPS[k];
    if (line.status != WarpLine::WARPS || same) {
        FUZZ_EXPECT(!main_universe().modified(), "the database changed for \"%s\"", typed.c_str());
        FUZZ_EXPECT(r.warp_count == 2 && (r.flags & SF_EXPLORED), "the warps changed");
        for (size_t k = 0; k < WARP_SLOTS; ++k)
            FUZZ_EXPECT(r.warps[k] == OLD_WARPS[k], "slot %zu changed", k);
    } else {
        FUZZ_EXPECT(main_universe().modified(), "the new warps of \"%s\" were not marked",
                    typed.c_str());
        FUZZ_EXPECT(r.warp_count == line.count, "%u warps stored, %u read", unsigned(r.warp_count),
                    unsigned(line.count));
        FUZZ_EXPECT(!(r.flags & SF_EXPLORED), "hand-entered warps still explored");
        for (size_t k = 0; k < WARP_SLOTS; ++k)
            FUZZ_EXPECT(r.warps[k] == line.warps[k], "slot %zu holds %u, read %u", k,
                        unsigned(r.warps[k]), unsigned(line.warps[k]));
    }
    return 0;
}
