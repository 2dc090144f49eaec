#include "capture/source.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"

PieceReader CapturePieceReader = source_read_piece;

namespace {

constexpr size_t BLOCK = 1 << 20;
constexpr char CTRL_Z = 26;

std::FILE* File = nullptr;
std::vector<char> Block;
size_t BlockPos = 0;
size_t BlockLen = 0;
bool AtEnd = false;    // no more bytes: end of file or Ctrl-Z
bool Failed = false;   // a read error

// Refills the block; false when nothing more can be read.
bool refill() {
    if (AtEnd || Failed) return false;
    BlockPos = 0;
    BlockLen = std::fread(Block.data(), 1, Block.size(), File);
    if (BlockLen == 0) {
        if (std::ferror(File)) Failed = true;
        else AtEnd = true;
        return false;
    }
    return true;
}

// The next byte of the text, CR LF read as "\n"; -1 when there is none.
int next_byte() {
    if (BlockPos == BlockLen && !refill()) return -1;
    char c = Block[BlockPos++];
    if (c == CTRL_Z) {
        AtEnd = true;
        BlockPos = BlockLen;
        return -1;
    }
    if (c == '\r') {
        if (BlockPos == BlockLen && !refill()) return '\r';
        if (Block[BlockPos] == '\n') {
            ++BlockPos;
            return '\n';
        }
    }
    return static_cast<unsigned char>(c);
}

}  // namespace

bool source_open(const std::string& path) {
    source_close();
    File = std::fopen(resolve_existing(path).c_str(), "rb");
    if (!File) return false;
    Block.resize(BLOCK);
    BlockPos = BlockLen = 0;
    AtEnd = Failed = false;
    return true;
}

void source_close() {
    if (File) std::fclose(File);
    File = nullptr;
    Block.clear();
    Block.shrink_to_fit();
    BlockPos = BlockLen = 0;
}

bool source_at_end() { return AtEnd && !Failed; }

int source_read_piece(std::string& piece) {
    piece.clear();
    // The common case: the whole line lies in the block without a CR or Ctrl-Z.
    while (piece.size() < CAPTURE_PIECE) {
        if (BlockPos < BlockLen) {
            const char* start = Block.data() + BlockPos;
            size_t room = std::min(CAPTURE_PIECE - piece.size(), BlockLen - BlockPos);
            size_t n = 0;
            while (n < room && start[n] != '\n' && start[n] != '\r' && start[n] != CTRL_Z) ++n;
            if (n < room && start[n] == '\n') {
                piece.append(start, n + 1);
                BlockPos += n + 1;
                return 0;
            }
            piece.append(start, n);
            BlockPos += n;
            if (n == room) continue;  // piece full, or the block ran out
        }
        int c = next_byte();
        if (c < 0) break;
        piece += char(c);
        if (c == '\n') return 0;
    }
    if (!piece.empty()) return 0;
    return Failed ? 1 : -1;
}
