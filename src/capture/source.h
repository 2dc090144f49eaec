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

// Where the reader takes its pieces from; source_read_piece unless a filter is put in between.
using PieceReader = int (*)(std::string_view& piece);
extern PieceReader CapturePieceReader;
