/*
 * Turns a saved tokenized program into listing text. listProgram walks the line chain first, then
 * writes each sound line as its number, a space, the text from appendLineText and a line feed.
 * appendLineText cuts out the line's own token bytes and lets LinePieces split them, and
 * appendPiece spells each piece by its kind. Names come from token_names and floating-point
 * constants from mbf_number, so this file only decides which byte of a piece holds the code or
 * operand.
 */
#include "basic/program_listing.h"

#include <cstddef>

#include "basic/line_pieces.h"
#include "basic/mbf_number.h"
#include "basic/token_names.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The digit codes run upward from this one, so 0x11 lists as 0 and 0x13 as 2.
constexpr std::uint8_t kFirstDigit = 0x11;

// The operand follows the piece's code byte, low byte first: bytes XX 34 12 give 0x1234.
std::uint16_t operand16(std::span<const std::uint8_t> piece) {
    return static_cast<std::uint16_t>(piece[1] | (piece[2] << 8));
}

void appendHexByte(std::string& out, std::uint8_t value) {
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0x0F];
}

// Digits of `value` in `radix` (8 or 16), no leading zeros.
void appendInRadix(std::string& out, std::uint16_t value, unsigned radix) {
    // Six slots hold the longest result, 0xFFFF in octal (177777). Digits come out lowest first
    // and are written in reverse, and the do-while makes 0 give the single digit 0.
    char digits[6];
    std::size_t count = 0;
    do {
        digits[count++] = kHexDigits[value % radix];
        value = static_cast<std::uint16_t>(value / radix);
    } while (value != 0);
    while (count > 0) {
        out += digits[--count];
    }
}

// {XX} or {XX YY}: the bytes of a code that stands for nothing known.
void appendCodes(std::string& out, std::span<const std::uint8_t> piece) {
    out += '{';
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (i != 0) {
            out += ' ';
        }
        appendHexByte(out, piece[i]);
    }
    out += '}';
}

void appendPiece(std::string& out, PieceKind kind, std::span<const std::uint8_t> piece) {
    switch (kind) {
    case PieceKind::Character:
    case PieceKind::Text:
        out.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        return;
    case PieceKind::Keyword:
        out += keywordName(piece[0]);
        return;
    case PieceKind::Function:
        // The function code sits after the 0xFF prefix byte.
        out += functionName(piece[1]);
        return;
    // The keyword is the byte after the stored colon, which the listing leaves out.
    case PieceKind::Else:
        out += keywordName(piece[1]);
        return;
    case PieceKind::Apostrophe:
        // The keyword byte is at index 2; the bytes before it are not shown.
        out += keywordName(piece[2]);
        return;
    case PieceKind::Digit:
        out += static_cast<char>('0' + (piece[0] - kFirstDigit));
        return;
    case PieceKind::Byte:
        out += std::to_string(piece[1]);
        return;
    // Read as signed, so stored bytes FF FF list as -1, while a line number with the same bytes
    // lists as 65535.
    case PieceKind::Integer:
        out += std::to_string(static_cast<std::int16_t>(operand16(piece)));
        return;
    case PieceKind::Octal:
        out += "&O";
        appendInRadix(out, operand16(piece), 8);
        return;
    case PieceKind::Hex:
        out += "&H";
        appendInRadix(out, operand16(piece), 16);
        return;
    case PieceKind::LineNumber:
        out += std::to_string(operand16(piece));
        return;
    // The first byte, then the 16-bit address high byte first: stored XX 34 12 prints {XX 1234}.
    case PieceKind::LinePointer:
        out += '{';
        appendHexByte(out, piece[0]);
        out += ' ';
        appendHexByte(out, piece[2]);
        appendHexByte(out, piece[1]);
        out += '}';
        return;
    case PieceKind::Single:
        // The constant's bytes follow its code byte: four for a single, eight for a double.
        appendMbfSingle(out, piece.subspan<1, 4>());
        return;
    case PieceKind::Double:
        appendMbfDouble(out, piece.subspan<1, 8>());
        return;
    case PieceKind::Unknown:
        appendCodes(out, piece);
        return;
    }
}

}  // namespace

void appendLineText(std::string& out, std::span<const std::uint8_t> bytes, const ProgramLine& line) {
    // The line's own bytes and its closing 0x00, so the pieces stop there.
    const std::span<const std::uint8_t> own = bytes.subspan(line.tokenOffset, line.tokenLength + 1);
    LinePieces pieces(own, 0);
    LinePiece piece;
    // Piece offsets are relative to `own`, so each piece is cut from it and not from the whole
    // file.
    while (pieces.next(piece)) {
        appendPiece(out, piece.kind, own.subspan(piece.offset, piece.length));
    }
}

ProgramListing listProgram(std::span<const std::uint8_t> bytes) {
    ProgramListing listing;
    listing.chain = walkProgramChain(bytes);
    std::size_t tokenBytes = 0;
    for (const ProgramLine& line : listing.chain.lines) {
        // Only a first guess at the size: up to five digits of line number plus the space and line
        // feed. Spelled-out keywords can make the text longer.
        tokenBytes += line.tokenLength + 7;  // a line number, a space and a line feed
    }
    listing.text.reserve(tokenBytes);
    for (const ProgramLine& line : listing.chain.lines) {
        listing.text += std::to_string(line.number);
        listing.text += ' ';
        appendLineText(listing.text, bytes, line);
        listing.text += '\n';
    }
    return listing;
}
