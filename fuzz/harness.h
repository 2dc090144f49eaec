// What the three fuzz targets share: a scratch directory for the files a run writes, the start
// of a new run, and the way a broken expectation stops the fuzzer. Every run starts from the
// state the program has at its start, so that no run can lean on what an earlier one left
// behind and every crash reproduces from its input alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/database.h"

namespace fuzz {

// A file of the scratch directory of this process (made at the first call, under $TMPDIR, or
// /dev/shm where there is one so that the saves' fsync costs nothing, and removed at exit).
std::string scratch_file(const std::string& name);
// Writes the bytes as the whole file; stops the fuzzer when the scratch file cannot be written.
void write_file(const std::string& path, const uint8_t* data, size_t size);

// A new run: the whole run state reset as the program does at its start, the keys a former run
// left unread thrown away, and the database's files named in the scratch directory
// (GAME.DAT, GAME.LOG, GAME.CUS). No main Database is allocated.
void new_run();
// Gives the keys of the next prompts (one per byte, "\r" is Enter); once they are used up every
// read answers Enter.
void type_keys(const std::string& keys);

// Reports the broken expectation and traps, so that libFuzzer saves the input as a crash.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first value of the image that no record can hold, or nullptr: warp counts above 6, warps
// beyond the last sector, warps not packed from slot 0, port classes above 9, dates that are no
// calendar dates, the stats date text without its terminator.
const char* record_fault(const Database& image, uint16_t& sector);

// Saves image and notes with the program's own writer into the scratch directory and reads the
// file back with its own reader: the file must load, need no repair and give back exactly the
// image and the notes. A database the program built or loaded always saves into a file it
// reads again unchanged.
void expect_round_trip(const Database& image, const NoteTable& notes);

}  // namespace fuzz

// A broken expectation: where it stands, the condition, and the details of the printf format.
#define FUZZ_EXPECT(condition, format, ...)                                      \
    do {                                                                         \
        if (!(condition))                                                        \
            ::fuzz::fail("%s:%d: expected %s: " format "\n", __FILE__, __LINE__, \
                         #condition __VA_OPT__(, ) __VA_ARGS__);                 \
    } while (0)
