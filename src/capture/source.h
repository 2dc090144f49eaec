// The line source of a capture file: reads the file as the player's screen showed it and hands
// it out in pieces of at most CAPTURE_PIECE characters, each ending after its "\n" when the line
// fits. CR LF becomes "\n" as in DOS text mode; the terminal control sequences of today's
// terminal programs (colours, clear-screen, cursor moves) are taken out; a CR followed by text
// starts its line again; a Ctrl-Z ends the file only when nothing but Ctrl-Z bytes and line
// ends follow it. Line ends are never added or removed, so line numbers stay those of the file.
// A piece is handed out where it stands in the source's read block, not copied, and is
// followed by a NUL, so readers of its text may stop there. The reader of the extraction may
// take its pieces through a PieceFilter, so a filter for other capture layouts can stand
// between the two without the section handlers knowing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t CAPTURE_PIECE = 128;
// The bytes after the NUL that ends a look ahead (LineSource::text_ahead) that may be read: a
// reader of a listing tests a record's bytes 16 at a time, up to 48 from its start, and takes
// none past its line end. Their values are whatever the block held.
inline constexpr size_t AHEAD_SLACK = 64;

// What a read of a piece gave.
enum class PieceRead : uint8_t {
    Text,     // a piece of text
    End,      // the end of the file: nothing more to read
    Error,    // a read error of the file
    Stopped,  // the following of a growing capture ended (see CaptureGrowth)
};

// A capture still being written (the terminal program appends to it while the game is played),
// as the line source that follows it sees it: the source reads only the complete lines
// written so far and, having read them, waits here for more.
class CaptureGrowth {
public:
    virtual ~CaptureGrowth() = default;
    // The source has read every byte before read_to: returns once more complete lines were
    // written, with the offset the source may read up to (the end of the last complete line,
    // above read_to); read_to itself when the following ends (the source then says Stopped).
    virtual uint64_t wait_for_more(uint64_t read_to) = 0;
};

class LineSource {
public:
    LineSource() = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;
    ~LineSource() { close(); }

    // Opens the capture file; false with errno set when it cannot be read.
    bool open(const std::string& path);
    // Opens the capture for following from the byte at offset (the start of a line): the file
    // is read only as far as growth says its complete lines go, and when they are read the
    // source waits for growth. A file cut short under it ends the reading with Stopped. false
    // with errno set when it cannot be read.
    bool open_following(const std::string& path, uint64_t offset, CaptureGrowth& growth);
    void close();
    // The next piece: Text when text was read. The text (a NUL after it) stays valid until the
    // next call or close; empty when none was read.
    PieceRead read_piece(std::string_view& piece);
    // True when the first control sequence of the capture was taken out of the piece just read
    // (a capture of today's terminal programs).
    bool piece_had_codes() const { return piece_had_codes_; }

    // For a reader that reads the common lines of a long listing without a call per line: the
    // text after the piece just handed out, where it stands in the read block, ended by a NUL
    // at the block's end at the latest (so it may hold several lines, or part of one); nullptr
    // when the next piece must come from read_piece (the piece was put together over a block's
    // end, or the first control sequence of the capture waits to be reported). The piece just
    // handed out loses the NUL after it: the next call must be take_ahead or read_piece. The
    // AHEAD_SLACK bytes after that NUL may be read.
    const char* text_ahead() {
        if (first_code_at_ != NO_CODE) return nullptr;
        if (piece_unended_) {
            piece_unended_ = false;
            return block_.data() + block_pos_;
        }
        if (held_at_ == NOT_HELD) return nullptr;
        block_[held_at_] = held_byte_;
        held_at_ = NOT_HELD;
        return block_.data() + block_pos_;
    }
    // Hands out the first length bytes of that text as the next piece, as read_piece would:
    // they must be a complete line ("\n" its last byte and only line end) of at most
    // CAPTURE_PIECE bytes. The NUL after it is put there only when end_piece asks for it: the
    // reader of a listing has read the line's text already and most often looks ahead again
    // at once, which then stores nothing.
    std::string_view take_ahead(size_t length) {
        std::string_view piece(block_.data() + block_pos_, length);
        block_pos_ += length;
        piece_unended_ = true;
        piece_had_codes_ = false;
        return piece;
    }
    // Puts the NUL after the piece take_ahead handed out, for a reader of its text.
    void end_piece() {
        if (!piece_unended_) return;
        piece_unended_ = false;
        hold(block_pos_);
    }

private:
    // Where the filter stands between two bytes: in plain text, or inside a terminal control
    // sequence (ESC, then for a CSI "[" with parameter and intermediate bytes, up to its final
    // byte).
    enum class Escape : uint8_t { None, AfterEsc, Csi, Intermediate };
    static constexpr size_t NO_CODE = SIZE_MAX;
    static constexpr size_t NOT_HELD = SIZE_MAX;

    bool only_trailers_in_file();
    size_t filter_block(const char* raw, size_t length, char* text, bool at_file_end);
    bool refill();
    // Puts the NUL after a piece handed out where it stands, keeping the byte it covers.
    void hold(size_t at) {
        held_at_ = at;
        held_byte_ = block_[at];
        block_[at] = '\0';
    }

    std::FILE* file_ = nullptr;
    std::vector<char> block_;  // the text of the last read, filtered: what the game's screens
                               // said (BLOCK bytes, and one more for the NUL after a piece at
                               // its end, then AHEAD_SLACK)
    std::vector<char> raw_;    // a block's bytes as read, when they must be filtered
    size_t block_pos_ = 0;
    size_t block_len_ = 0;
    Escape esc_state_ = Escape::None;  // a control sequence goes on into the next block
    bool pending_cr_ = false;          // CRs read, not yet known to be a line end or a return
    bool at_end_ = false;              // no more bytes: end of file or the closing Ctrl-Z
    bool failed_ = false;              // a read error
    bool piece_had_codes_ = false;
    // Where in the block the first control sequence of the capture was taken out, until the
    // piece holding it is handed out (the reader needs to know only that a capture has them).
    size_t first_code_at_ = NO_CODE;
    bool code_seen_ = false;
    // The piece handed out is a view of the block, ended by a NUL put in place of the byte
    // after it until the next piece is read; a piece that goes on over a block's end is put
    // together in assembled_ instead.
    size_t held_at_ = NOT_HELD;
    char held_byte_ = 0;
    bool piece_unended_ = false;  // take_ahead's piece, without its NUL yet
    std::string assembled_;
    // Following a growing capture: the bytes read from the file so far (from its start), how
    // far its complete lines go, and whether the following ended.
    CaptureGrowth* growth_ = nullptr;
    uint64_t read_to_ = 0;
    uint64_t limit_ = 0;
    bool stopped_ = false;
};

// What stands between the line source and the reader of an extraction: hands out the source's
// pieces, or pieces of its own (a filter for other capture layouts; a test's failing disk).
class PieceFilter {
public:
    virtual ~PieceFilter() = default;
    // The next piece, as LineSource::read_piece says it.
    virtual PieceRead read_piece(LineSource& source, std::string_view& piece) = 0;
};
