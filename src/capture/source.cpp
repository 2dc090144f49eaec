#include "capture/source.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"

PieceReader CapturePieceReader = source_read_piece;

namespace {

constexpr size_t BLOCK = 1 << 20;
constexpr char CTRL_Z = 26;
constexpr char ESC = 27;

// Where the filter stands between two bytes: in plain text, or inside a terminal control
// sequence (ESC, then for a CSI "[" with parameter and intermediate bytes, up to its final
// byte).
enum class Escape : uint8_t { None, AfterEsc, Csi, Intermediate };

std::FILE* File = nullptr;
std::vector<char> Block;  // the text of the last read, filtered: what the game's screens said
                          // (BLOCK bytes, and one more for the NUL after a piece at its end)
size_t BlockPos = 0;
size_t BlockLen = 0;
Escape EscState = Escape::None;  // a control sequence goes on into the next block
bool PendingCr = false;          // CRs read, not yet known to be a line end or a return
bool AtEnd = false;              // no more bytes: end of file or the closing Ctrl-Z
bool Failed = false;             // a read error
// Where in Block the first control sequence of the capture was taken out, until the piece
// holding it is handed out (the reader needs to know only that a capture has them).
constexpr size_t NO_CODE = SIZE_MAX;
size_t FirstCodeAt = NO_CODE;
bool CodeSeen = false;
// The piece handed out is a view of Block, ended by a NUL put in place of the byte after it
// until the next piece is read; a piece that goes on over a block's end is put together in
// Assembled instead.
constexpr size_t NOT_HELD = SIZE_MAX;
size_t HeldAt = NOT_HELD;
char HeldByte = 0;
std::string Assembled;
const char NO_TEXT[] = "";

bool is_trailer(char c) { return c == CTRL_Z || c == '\r' || c == '\n'; }

// True when nothing but Ctrl-Z bytes and line ends follows in the file from its current
// position; the position is left where it was.
bool only_trailers_in_file() {
    long at = std::ftell(File);
    if (at < 0) return false;
    char buffer[4096];
    bool only = true;
    for (;;) {
        size_t got = std::fread(buffer, 1, sizeof buffer, File);
        for (size_t i = 0; i < got && only; ++i) only = is_trailer(buffer[i]);
        if (!only || got < sizeof buffer) break;
    }
    std::clearerr(File);
    if (std::fseek(File, at, SEEK_SET) != 0) Failed = true;
    return only;
}

// The bytes the filter must look at (CR, ESC, Ctrl-Z), as a table.
struct LookTable {
    bool marked[256] = {};
    LookTable() {
        marked[static_cast<unsigned char>('\r')] = true;
        marked[static_cast<unsigned char>(ESC)] = true;
        marked[static_cast<unsigned char>(CTRL_Z)] = true;
    }
};
const LookTable NEEDS_LOOK;

// Eight bytes at a time, lowest address first in the low byte.
static_assert(std::endian::native == std::endian::little, "words are read little-endian");
constexpr uint64_t ONES = ~uint64_t(0) / 255;
constexpr uint64_t LOW7 = ONES * 127;
constexpr uint64_t HIGH = ONES * 128;

// The high bit of each of the eight bytes that may be a CR, ESC or Ctrl-Z: every byte from
// 0x0D to 0x1B (control bytes other than these are rare, and are looked at one by one). Exact
// per byte: no carry crosses from one byte into the next.
uint64_t look_marks(uint64_t x) {
    uint64_t low = x & LOW7;
    return (ONES * (127 + 0x1C) - low) & ~x & (low + ONES * (127 - 0x0C)) & HIGH;
}

// The high bit of each of the eight bytes that is not a parameter or intermediate byte of a
// control sequence (0x20 to 0x3F).
uint64_t not_parameter_marks(uint64_t x) {
    uint64_t other = (x & (ONES * 0xE0)) ^ (ONES * 0x20);  // 0 where the byte is one
    return (((other & LOW7) + LOW7) | other) & HIGH;
}

// The position (0 to 7) of the first byte marked by one of the above.
size_t first_marked(uint64_t marks) { return size_t(std::countr_zero(marks)) / 8; }

// The end of the control sequence at esc when it is the common case whole: ESC "[", up to
// seven parameter or intermediate bytes (digits, ";"), the final byte (a letter), all before
// end; otherwise nullptr, and the sequence is read byte by byte.
const char* simple_sequence_end(const char* esc, const char* end) {
    if (end - esc < 10 || esc[1] != '[') return nullptr;
    uint64_t word;
    std::memcpy(&word, esc + 2, 8);
    uint64_t marks = not_parameter_marks(word);
    if (marks == 0) return nullptr;
    const char* final = esc + 2 + first_marked(marks);
    return *final >= 0x40 && *final <= 0x7E ? final + 1 : nullptr;
}

// Filters text[0, length) in place, as the screen showed it: CR LF (and CRs before a line end)
// become "\n"; a CR followed by text returns to the start of the line, so what follows
// replaces what came before it on that line (within this block); terminal control sequences
// (colours, cursor moves, clear-screen) are taken out; a Ctrl-Z ends the file when only Ctrl-Z
// bytes and line ends follow it, and is an ordinary character otherwise. at_file_end: the
// file has nothing after this block. Returns the filtered length.
size_t filter_block(char* text, size_t length, bool at_file_end) {
    char* out = text;
    const char* in = text;
    const char* end = text + length;
    // The start of the line being written: after the last "\n" before out (lines are short,
    // and this is asked only at a control sequence or a carriage return).
    auto line_begin = [&](const char* from) {
        const char* p = out;
        while (p > from && p[-1] != '\n') --p;
        return p;
    };
    auto note_code = [&] {
        if (CodeSeen) return;
        CodeSeen = true;
        FirstCodeAt = size_t(out - text);
    };
    while (in < end) {
        if (EscState != Escape::None) {
            unsigned char c = static_cast<unsigned char>(*in);
            if (EscState == Escape::AfterEsc) {
                if (c == '[') EscState = Escape::Csi, ++in;
                else if (c >= 0x20 && c <= 0x2F) EscState = Escape::Intermediate, ++in;
                else if (c >= 0x30 && c <= 0x7E) EscState = Escape::None, ++in;
                else EscState = Escape::None;  // a lone ESC: the byte is text again
                continue;
            }
            // Parameter bytes (a CSI only) and intermediate bytes, then the final byte.
            const unsigned char last = EscState == Escape::Csi ? 0x3F : 0x2F;
            while (in < end && (c = static_cast<unsigned char>(*in)) >= 0x20 && c <= last) ++in;
            if (in == end) break;  // the sequence goes on in the next block
            if (c >= 0x30 && c <= 0x7E) ++in;
            EscState = Escape::None;  // ended, or cut short: the byte is text again
            continue;
        }
        char c = *in;
        if (c == '\r') {
            PendingCr = true;
            ++in;
            continue;
        }
        if (c == ESC) {
            note_code();
            const char* after = simple_sequence_end(in, end);
            if (after) {
                in = after;
                continue;
            }
            EscState = Escape::AfterEsc;
            ++in;
            continue;
        }
        if (c == CTRL_Z) {
            const char* after = in + 1;
            while (after < end && is_trailer(*after)) ++after;
            if (after == end && (at_file_end || only_trailers_in_file())) {
                AtEnd = true;
                PendingCr = false;
                break;
            }
        }
        if (PendingCr) {
            PendingCr = false;
            if (c == '\n') {
                *out++ = *in++;
                continue;
            }
            out = const_cast<char*>(line_begin(text));  // the line is written again from its start
        }
        // This byte is text (a Ctrl-Z kept as a character too), and so is what follows up to
        // the next CR, ESC or Ctrl-Z: eight bytes at a time, and the colour codes between the
        // words of today's screens taken out on the way.
        *out++ = *in++;
        while (end - in >= 8) {
            uint64_t word;
            std::memcpy(&word, in, 8);
            uint64_t marks = look_marks(word);
            size_t run = marks == 0 ? 8 : first_marked(marks);
            // The whole word is stored when that overwrites only bytes already read (or
            // rewrites them unchanged); its first run bytes are text.
            if (out == in || in - out >= 8) std::memcpy(out, &word, 8);
            else std::memmove(out, in, run);
            in += run;
            out += run;
            if (run == 8) continue;
            if (*in == ESC) {
                const char* after = simple_sequence_end(in, end);
                if (!after) break;
                note_code();
                in = after;
                continue;
            }
            if (NEEDS_LOOK.marked[static_cast<unsigned char>(*in)]) break;
            *out++ = *in++;  // another control byte: text
        }
        // The last few bytes of the block.
        if (end - in < 8)
            while (in < end && !NEEDS_LOOK.marked[static_cast<unsigned char>(*in)]) *out++ = *in++;
    }
    if (at_file_end && PendingCr) {
        *out++ = '\r';  // a CR at the very end of the file stays, as DOS text mode kept it
        PendingCr = false;
    }
    return size_t(out - text);
}

// Reads the next block of text; false when nothing more can be read.
bool refill() {
    BlockPos = BlockLen = 0;
    if (FirstCodeAt != NO_CODE) PieceHadCodes = true;  // cut off at a block's end
    FirstCodeAt = NO_CODE;
    if (AtEnd || Failed) return false;
    size_t got = std::fread(Block.data(), 1, BLOCK, File);
    bool file_end = got < BLOCK;
    if (file_end) {
        if (std::ferror(File)) Failed = true;
        else AtEnd = true;
    }
    // Most blocks of an old capture need nothing done: three quick searches tell.
    const char* data = Block.data();
    bool plain = EscState == Escape::None && !PendingCr && !std::memchr(data, '\r', got) &&
                 !std::memchr(data, ESC, got) && !std::memchr(data, CTRL_Z, got);
    BlockLen = plain ? got : filter_block(Block.data(), got, file_end && !Failed);
    Block[BlockLen] = '\0';  // stops a look ahead at the block's end
    if (BlockLen != 0) return true;
    return !AtEnd && !Failed && refill();
}

}  // namespace

bool source_open(const std::string& path) {
    source_close();
    // Only a regular file: a FIFO or a device would wait or never end.
    File = open_buffered(resolve_existing(path), "rb", nullptr, 0);
    if (!File) return false;
    Block.resize(BLOCK + 1);
    BlockPos = BlockLen = 0;
    HeldAt = NOT_HELD;
    EscState = Escape::None;
    PendingCr = AtEnd = Failed = false;
    FirstCodeAt = NO_CODE;
    CodeSeen = false;
    return true;
}

void source_close() {
    if (File) std::fclose(File);
    File = nullptr;
    Block.clear();
    Block.shrink_to_fit();
    BlockPos = BlockLen = 0;
    HeldAt = NOT_HELD;
    Assembled.clear();
    Assembled.shrink_to_fit();
    FirstCodeAt = NO_CODE;
    PieceHadCodes = false;
}

bool PieceHadCodes = false;

int source_read_piece(std::string_view& piece) {
    // The NUL after the last piece handed out gives its byte back.
    if (HeldAt != NOT_HELD) Block[HeldAt] = HeldByte;
    HeldAt = NOT_HELD;
    PieceHadCodes = false;
    piece = std::string_view(NO_TEXT, 0);
    bool assembled = false;
    while (piece.size() < CAPTURE_PIECE) {
        if (BlockPos == BlockLen && !refill()) break;
        const char* start = Block.data() + BlockPos;
        size_t room = std::min(CAPTURE_PIECE - piece.size(), BlockLen - BlockPos);
        const char* end = static_cast<const char*>(std::memchr(start, '\n', room));
        size_t n = end ? size_t(end - start) + 1 : room;
        BlockPos += n;
        if (FirstCodeAt < BlockPos) {
            PieceHadCodes = true;
            FirstCodeAt = NO_CODE;
        }
        if (assembled) {
            Assembled.append(start, n);
            piece = Assembled;
        } else {
            piece = std::string_view(start, n);  // most pieces: the text where it stands
        }
        if (end || piece.size() == CAPTURE_PIECE) break;
        // The piece goes on in the next block, which is read over this one: it is put
        // together in Assembled.
        if (!assembled) Assembled.assign(piece);
        piece = Assembled;
        assembled = true;
    }
    if (piece.empty()) return Failed ? 1 : -1;
    if (!assembled) {
        HeldAt = BlockPos;
        HeldByte = Block[HeldAt];
        Block[HeldAt] = '\0';
    }
    return 0;
}

const char* source_text_ahead() {
    if (HeldAt == NOT_HELD || FirstCodeAt != NO_CODE) return nullptr;
    Block[HeldAt] = HeldByte;
    HeldAt = NOT_HELD;
    return Block.data() + BlockPos;
}

std::string_view source_take_ahead(size_t length) {
    std::string_view piece(Block.data() + BlockPos, length);
    BlockPos += length;
    HeldAt = BlockPos;
    HeldByte = Block[HeldAt];
    Block[HeldAt] = '\0';
    PieceHadCodes = false;
    return piece;
}
