#include "capture/source.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"

namespace {

constexpr size_t BLOCK = 1 << 20;
constexpr char CTRL_Z = 26;
constexpr char ESC = 27;

const char NO_TEXT[] = "";

bool is_trailer(char c) { return c == CTRL_Z || c == '\r' || c == '\n'; }

// The bytes the filter must look at (CR, ESC, Ctrl-Z), as a table.
struct LookTable {
    bool marked[256] = {};
    constexpr LookTable() {
        marked[static_cast<unsigned char>('\r')] = true;
        marked[static_cast<unsigned char>(ESC)] = true;
        marked[static_cast<unsigned char>(CTRL_Z)] = true;
    }
};
constexpr LookTable NEEDS_LOOK;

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

// The end of the control sequence at esc when it is the common case whole: ESC "[", up to
// seven parameter or intermediate bytes (digits, ";"), the final byte (a letter), all before
// end; otherwise nullptr, and the sequence is read byte by byte.
const char* simple_sequence_end(const char* esc, const char* end) {
    if (end - esc < 10 || esc[1] != '[') return nullptr;
    uint64_t word;
    std::memcpy(&word, esc + 2, 8);
    uint64_t marks = not_parameter_marks(word);
    if (marks == 0) return nullptr;
    // The final byte is taken from the word, not read again.
    const int mark = std::countr_zero(marks);  // the high bit of the final byte
    const unsigned final = static_cast<unsigned char>(word >> (mark - 7));
    return final >= 0x40 && final <= 0x7E ? esc + 2 + mark / 8 + 1 : nullptr;
}

}  // namespace

// True when nothing but Ctrl-Z bytes and line ends follows in the file from its current
// position; the position is left where it was.
bool LineSource::only_trailers_in_file() {
    long at = std::ftell(file_);
    if (at < 0) return false;
    char buffer[4096];
    bool only = true;
    for (;;) {
        size_t got = std::fread(buffer, 1, sizeof buffer, file_);
        for (size_t i = 0; i < got && only; ++i) only = is_trailer(buffer[i]);
        if (!only || got < sizeof buffer) break;
    }
    std::clearerr(file_);
    if (std::fseek(file_, at, SEEK_SET) != 0) failed_ = true;
    return only;
}

// Filters raw[0, length) into text, as the screen showed it: CR LF (and CRs before a line end)
// become "\n"; a CR followed by text returns to the start of the line, so what follows
// replaces what came before it on that line (within this block); terminal control sequences
// (colours, cursor moves, clear-screen) are taken out; a Ctrl-Z ends the file when only Ctrl-Z
// bytes and line ends follow it, and is an ordinary character otherwise. at_file_end: the
// file has nothing after this block. Returns the filtered length, never more than length.
size_t LineSource::filter_block(const char* raw, size_t length, char* text, bool at_file_end) {
    char* out = text;
    const char* in = raw;
    const char* end = raw + length;
    // The start of the line being written: after the last "\n" before out (lines are short,
    // and this is asked only at a control sequence or a carriage return).
    auto line_begin = [&](const char* from) {
        const char* p = out;
        while (p > from && p[-1] != '\n') --p;
        return p;
    };
    auto note_code = [&] {
        if (code_seen_) return;
        code_seen_ = true;
        first_code_at_ = size_t(out - text);
    };
    while (in < end) {
        if (esc_state_ != Escape::None) {
            unsigned char c = static_cast<unsigned char>(*in);
            if (esc_state_ == Escape::AfterEsc) {
                if (c == '[') esc_state_ = Escape::Csi, ++in;
                else if (c >= 0x20 && c <= 0x2F) esc_state_ = Escape::Intermediate, ++in;
                else if (c >= 0x30 && c <= 0x7E) esc_state_ = Escape::None, ++in;
                else esc_state_ = Escape::None;  // a lone ESC: the byte is text again
                continue;
            }
            // Parameter bytes (a CSI only) and intermediate bytes, then the final byte.
            const unsigned char last = esc_state_ == Escape::Csi ? 0x3F : 0x2F;
            while (in < end && (c = static_cast<unsigned char>(*in)) >= 0x20 && c <= last) ++in;
            if (in == end) break;  // the sequence goes on in the next block
            if (c >= 0x30 && c <= 0x7E) ++in;
            esc_state_ = Escape::None;  // ended, or cut short: the byte is text again
            continue;
        }
        char c = *in;
        if (c == '\r') {
            pending_cr_ = true;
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
            esc_state_ = Escape::AfterEsc;
            ++in;
            continue;
        }
        if (c == CTRL_Z) {
            const char* after = in + 1;
            while (after < end && is_trailer(*after)) ++after;
            if (after == end && (at_file_end || only_trailers_in_file())) {
                at_end_ = true;
                pending_cr_ = false;
                break;
            }
        }
        if (pending_cr_) {
            pending_cr_ = false;
            if (c == '\n') {
                *out++ = *in++;
                continue;
            }
            out = const_cast<char*>(line_begin(text));  // the line is written again from its start
        }
        // This byte is text (a Ctrl-Z kept as a character too), and so is what follows up to
        // the next CR, ESC or Ctrl-Z: eight bytes at a time, and the colour codes between the
        // words of today's screens taken out on the way. The whole word is stored (the text
        // has a buffer of its own); its first run bytes are text, the rest is written again by
        // what follows.
        *out++ = *in++;
        while (end - in >= 8) {
            uint64_t word;
            std::memcpy(&word, in, 8);
            std::memcpy(out, &word, 8);
            uint64_t marks = look_marks(word);
            if (marks == 0) {
                in += 8;
                out += 8;
                continue;
            }
            // The byte that stopped the run, taken from the word rather than read again.
            const int mark = std::countr_zero(marks);
            const unsigned char stop = static_cast<unsigned char>(word >> (mark - 7));
            in += mark / 8;
            out += mark / 8;
            if (stop == ESC) {
                const char* after = simple_sequence_end(in, end);
                if (!after) break;
                note_code();
                in = after;
                continue;
            }
            if (NEEDS_LOOK.marked[stop]) break;
            *out++ = *in++;  // another control byte: text
        }
        // The last few bytes of the block.
        if (end - in < 8)
            while (in < end && !NEEDS_LOOK.marked[static_cast<unsigned char>(*in)]) *out++ = *in++;
    }
    if (at_file_end && pending_cr_) {
        *out++ = '\r';  // a CR at the very end of the file stays, as DOS text mode kept it
        pending_cr_ = false;
    }
    return size_t(out - text);
}

// Reads the next block of text; false when nothing more can be read.
bool LineSource::refill() {
    block_pos_ = block_len_ = 0;
    if (first_code_at_ != NO_CODE) piece_had_codes_ = true;  // cut off at a block's end
    first_code_at_ = NO_CODE;
    if (at_end_ || failed_ || stopped_) return false;
    size_t want = BLOCK;
    if (growth_) {
        // A capture being written: up to the end of its last complete line, then a wait.
        if (read_to_ == limit_) {
            const uint64_t more = growth_->wait_for_more(read_to_);
            if (more <= read_to_) {
                stopped_ = true;
                return false;
            }
            limit_ = more;
        }
        want = size_t(std::min<uint64_t>(BLOCK, limit_ - read_to_));
    }
    size_t got = std::fread(block_.data(), 1, want, file_);
    read_to_ += got;
    bool file_end = got < want;
    if (file_end) {
        if (std::ferror(file_)) failed_ = true;
        else if (growth_) stopped_ = true;  // cut short under the follower
        else at_end_ = true;
    }
    // Most blocks of an old capture need nothing done: one pass over it looking for a CR, an
    // ESC or a Ctrl-Z tells.
    const char* data = block_.data();
    bool plain = esc_state_ == Escape::None && !pending_cr_ &&
                 find_first_of3(data, data + got, '\r', ESC, CTRL_Z) == data + got;
    if (plain) {
        block_len_ = got;
    } else {
        // The raw bytes go aside, and the filter writes the text into the block.
        raw_.resize(BLOCK + 1 + AHEAD_SLACK);
        block_.swap(raw_);
        block_len_ =
            filter_block(raw_.data(), got, block_.data(), file_end && !failed_ && !stopped_);
    }
    block_[block_len_] = '\0';  // stops a look ahead at the block's end
    if (block_len_ != 0) return true;
    return !at_end_ && !failed_ && !stopped_ && refill();
}

bool LineSource::open(const std::string& path) {
    close();
    // Only a regular file: a FIFO or a device would wait or never end.
    file_ = open_buffered(resolve_existing(path), "rb", nullptr, 0);
    if (!file_) return false;
    block_.resize(BLOCK + 1 + AHEAD_SLACK);
    block_pos_ = block_len_ = 0;
    held_at_ = NOT_HELD;
    piece_unended_ = false;
    esc_state_ = Escape::None;
    pending_cr_ = at_end_ = failed_ = false;
    first_code_at_ = NO_CODE;
    code_seen_ = false;
    growth_ = nullptr;
    read_to_ = limit_ = 0;
    stopped_ = false;
    return true;
}

bool LineSource::open_following(const std::string& path, uint64_t offset, CaptureGrowth& growth) {
    if (!open(path)) return false;
    if (offset > uint64_t(LONG_MAX) || std::fseek(file_, long(offset), SEEK_SET) != 0) {
        const int error = errno;
        close();
        errno = error;
        return false;
    }
    growth_ = &growth;
    read_to_ = limit_ = offset;
    return true;
}

void LineSource::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    block_.clear();
    block_.shrink_to_fit();
    raw_.clear();
    raw_.shrink_to_fit();
    block_pos_ = block_len_ = 0;
    held_at_ = NOT_HELD;
    piece_unended_ = false;
    assembled_.clear();
    assembled_.shrink_to_fit();
    first_code_at_ = NO_CODE;
    piece_had_codes_ = false;
}

PieceRead LineSource::read_piece(std::string_view& piece) {
    // The NUL after the last piece handed out gives its byte back.
    if (held_at_ != NOT_HELD) block_[held_at_] = held_byte_;
    held_at_ = NOT_HELD;
    piece_unended_ = false;
    piece_had_codes_ = false;
    piece = std::string_view(NO_TEXT, 0);
    bool assembled = false;
    while (piece.size() < CAPTURE_PIECE) {
        if (block_pos_ == block_len_ && !refill()) break;
        const char* start = block_.data() + block_pos_;
        size_t room = std::min(CAPTURE_PIECE - piece.size(), block_len_ - block_pos_);
        // The block has AHEAD_SLACK bytes after its end: a search may read past it.
        const char* end = find_byte_padded(start, room, '\n');
        size_t n = end ? size_t(end - start) + 1 : room;
        block_pos_ += n;
        if (first_code_at_ < block_pos_) {
            piece_had_codes_ = true;
            first_code_at_ = NO_CODE;
        }
        if (assembled) {
            assembled_.append(start, n);
            piece = assembled_;
        } else {
            piece = std::string_view(start, n);  // most pieces: the text where it stands
        }
        if (end || piece.size() == CAPTURE_PIECE) break;
        // The piece goes on in the next block, which is read over this one: it is put
        // together in assembled_.
        if (!assembled) assembled_.assign(piece);
        piece = assembled_;
        assembled = true;
    }
    if (piece.empty())
        return failed_ ? PieceRead::Error : stopped_ ? PieceRead::Stopped : PieceRead::End;
    if (!assembled) hold(block_pos_);
    return PieceRead::Text;
}
