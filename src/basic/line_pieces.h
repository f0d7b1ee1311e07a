// The pieces of one line of a tokenized N88-BASIC program, in order: the
// tokens, the numbers with their operand bytes, and the text stored as typed.
//
// The tokens of a line end with a 0x00 byte, but a 0x00 can also be an
// operand byte (GOTO 10 is 0x0E 0x0A 0x00), so the end is found by stepping
// over the pieces, never by searching for the byte. The chain walk and the
// lister both step through this one reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class PieceKind : std::uint8_t {
    Character,    // one byte of the program text outside quotes: a name, a digit typed in text, punctuation
    Text,         // bytes kept as stored: a quoted string, a remark, the items of DATA
    Keyword,      // a one-byte keyword or operator
    Function,     // 0xFF and the function's byte
    Else,         // the colon and ELSE; the colon is not shown
    Apostrophe,   // the colon, REM and the apostrophe; shown as the apostrophe alone
    Digit,        // 0x11-0x1A: the numbers 0 to 9
    Byte,         // 0x0F and one byte: 0 to 255
    Integer,      // 0x1C and a 16-bit signed integer
    Octal,        // 0x0B and 16 bits shown in octal
    Hex,          // 0x0C and 16 bits shown in hexadecimal
    LineNumber,   // 0x0E and a 16-bit line number
    LinePointer,  // 0x0D and a 16-bit memory address standing for a line number
    Single,       // 0x1D and a 4-byte single-precision value
    Double,       // 0x1F and an 8-byte double-precision value
    Unknown,      // a byte that stands for nothing known, shown by its code
};

struct LinePiece {
    PieceKind kind = PieceKind::Character;
    std::size_t offset = 0;  // where the piece starts in the bytes, its prefix included
    std::size_t length = 0;  // its bytes, prefix and operand included
};

// What the bytes read so far in a line make of the next byte.
enum class LineMode : std::uint8_t {
    Code,     // tokens, names and numbers
    Remark,   // after REM or the apostrophe: text to the end of the line
    Data,     // after DATA: text up to the next colon outside quotes
};

// Steps through the pieces of a line whose tokens start at `start`.
class LinePieces {
public:
    LinePieces(std::span<const std::uint8_t> bytes, std::size_t start) : bytes_(bytes), position_(start) {}

    // The next piece. False at the line's closing 0x00 (ended() then
    // tells so, and end() is its offset) or where the bytes run out before
    // it, even in the middle of a piece (ended() false).
    bool next(LinePiece& piece);

    bool ended() const { return ended_; }
    std::size_t end() const { return position_; }

private:
    std::uint8_t at(std::size_t offset) const { return bytes_[offset]; }
    bool has(std::size_t count) const { return bytes_.size() - position_ >= count; }
    bool take(PieceKind kind, std::size_t length, LinePiece& piece);
    bool textUpTo(bool stopAtColon, LinePiece& piece);
    bool codePiece(LinePiece& piece);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    LineMode mode_ = LineMode::Code;
    bool ended_ = false;
};

// The offset of the 0x00 that closes the line whose tokens start at
// `start`, or false when the bytes run out first.
bool findLineEnd(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t& end);
