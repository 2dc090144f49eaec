#include "capture/source.h"

#include <algorithm>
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

std::FILE* File = nullptr;
std::vector<char> Block;  // text as DOS text mode reads it: CR LF already made "\n"
size_t BlockPos = 0;
size_t BlockLen = 0;
bool CarriedCr = false;  // a CR ended the last read; its LF may start the next
bool AtEnd = false;      // no more bytes: end of file or Ctrl-Z
bool Failed = false;     // a read error

// Turns every CR LF of text[0, length) into "\n" in place; returns the new length.
size_t join_line_ends(char* text, size_t length) {
    char* end = text + length;
    char* cr = static_cast<char*>(std::memchr(text, '\r', length));
    if (!cr) return length;
    char* out = cr;
    char* in = cr;
    while (in < end) {
        // in points at a CR: drop it when an LF follows.
        if (in + 1 < end && in[1] == '\n') ++in;
        else *out++ = *in++;
        char* next = static_cast<char*>(std::memchr(in, '\r', size_t(end - in)));
        size_t run = size_t((next ? next : end) - in);
        std::memmove(out, in, run);
        out += run;
        in += run;
    }
    return size_t(out - text);
}

// Reads the next block of text; false when nothing more can be read.
bool refill() {
    BlockPos = BlockLen = 0;
    if (AtEnd || Failed) return false;
    size_t have = 0;
    if (CarriedCr) {
        Block[0] = '\r';
        have = 1;
        CarriedCr = false;
    }
    size_t got = std::fread(Block.data() + have, 1, Block.size() - have, File);
    if (got == 0) {
        if (std::ferror(File)) Failed = true;
        else AtEnd = true;
        if (have == 0) return false;  // else the CR stands alone at the end of the file
    }
    size_t length = have + got;
    if (char* z = static_cast<char*>(std::memchr(Block.data(), CTRL_Z, length))) {
        length = size_t(z - Block.data());
        AtEnd = true;
    } else if (got != 0 && Block[length - 1] == '\r') {
        CarriedCr = true;  // decided by the next block
        --length;
    }
    BlockLen = join_line_ends(Block.data(), length);
    return BlockLen != 0 || refill();
}

}  // namespace

bool source_open(const std::string& path) {
    source_close();
    // Only a regular file: a FIFO or a device would wait or never end.
    File = open_buffered(resolve_existing(path), "rb", nullptr, 0);
    if (!File) return false;
    Block.resize(BLOCK);
    BlockPos = BlockLen = 0;
    CarriedCr = AtEnd = Failed = false;
    return true;
}

void source_close() {
    if (File) std::fclose(File);
    File = nullptr;
    Block.clear();
    Block.shrink_to_fit();
    BlockPos = BlockLen = 0;
}

int source_read_piece(std::string& piece) {
    piece.clear();
    while (piece.size() < CAPTURE_PIECE) {
        if (BlockPos == BlockLen && !refill()) break;
        const char* start = Block.data() + BlockPos;
        size_t room = std::min(CAPTURE_PIECE - piece.size(), BlockLen - BlockPos);
        const char* end = static_cast<const char*>(std::memchr(start, '\n', room));
        size_t n = end ? size_t(end - start) + 1 : room;
        piece.append(start, n);
        BlockPos += n;
        if (end) return 0;
    }
    if (!piece.empty()) return 0;
    return Failed ? 1 : -1;
}
