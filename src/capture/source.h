// The line source of a capture file: reads the file as the player's screen showed it and hands
// it out in pieces of at most CAPTURE_PIECE characters, each ending after its "\n" when the line
// fits. CR LF becomes "\n" as in DOS text mode; the terminal control sequences of today's
// terminal programs (colours, clear-screen, cursor moves) are taken out; a CR followed by text
// starts its line again; a Ctrl-Z ends the file only when nothing but Ctrl-Z bytes and line
// ends follow it. Line ends are never added or removed, so line numbers stay those of the file.
// A piece is handed out where it stands in the source's read block, not copied, and is
// followed by a NUL, so readers of its text may stop there. The reader of the extraction takes
// its pieces through CapturePieceReader, so a filter for other capture layouts can stand
// between the two without the section handlers knowing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t CAPTURE_PIECE = 128;

// Opens the capture file; false with errno set when it cannot be read.
bool source_open(const std::string& path);
void source_close();
// The next piece: 0 when text was read, -1 at the end of the file, 1 on a read error. The text
// (a NUL after it) stays valid until the next call or source_close; empty when none was read.
int source_read_piece(std::string_view& piece);
// True when the first control sequence of the capture was taken out of the piece just read
// (a capture of today's terminal programs).
extern bool PieceHadCodes;

// For a reader that reads the common lines of a long listing without a call per line: the
// text after the piece just handed out, where it stands in the read block, ended by a NUL at
// the block's end at the latest (so it may hold several lines, or part of one); nullptr when
// the next piece must come from source_read_piece (the piece was put together over a block's
// end, or the first control sequence of the capture waits to be reported). The piece just
// handed out loses the NUL after it: the next call must be source_take_ahead or
// source_read_piece.
const char* source_text_ahead();
// Hands out the first length bytes of that text as the next piece, as source_read_piece would:
// they must be a complete line ("\n" its last byte and only line end) of at most
// CAPTURE_PIECE bytes.
std::string_view source_take_ahead(size_t length);

// Where the reader takes its pieces from; source_read_piece unless a filter is put in between.
using PieceReader = int (*)(std::string_view& piece);
extern PieceReader CapturePieceReader;
