/*
 * Splits one tokenized line into pieces by stepping through its bytes. next chooses by mode: in
 * Code, codePiece picks each piece by its first byte; in Remark, the rest of the line is one Text
 * piece; after DATA, the items up to a colon outside quotes form one Text piece. REM, DATA and the
 * colon, REM, apostrophe sequence switch the mode for the bytes that follow. Every piece is made
 * through take. When a piece is cut off by the end of the bytes, take moves position_ to the end,
 * so the following next returns false with ended() false.
 */
#include "basic/line_pieces.h"

#include "basic/token_names.h"

namespace {

constexpr std::uint8_t kLineEnd = 0x00;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kColon = 0x3A;
constexpr std::uint8_t kData = 0x84;
constexpr std::uint8_t kRem = 0x8F;
constexpr std::uint8_t kElse = 0x9F;
constexpr std::uint8_t kApostrophe = 0xE9;
constexpr std::uint8_t kFunctionPrefix = 0xFF;
constexpr std::uint8_t kFirstDigit = 0x11;  // 0
constexpr std::uint8_t kLastDigit = 0x1A;   // 9
constexpr std::uint8_t kFirstCharacter = 0x20;
constexpr std::uint8_t kLastCharacter = 0x7E;

// The codes followed by an operand, and its length in bytes.
struct NumberPrefix {
    std::uint8_t code;
    PieceKind kind;
    std::size_t operandLength;
};

// Each length counts only the operand, and codePiece adds the prefix byte, so 0x1F takes 9 bytes
// in all.
constexpr NumberPrefix kNumberPrefixes[] = {
    {0x0B, PieceKind::Octal, 2},       {0x0C, PieceKind::Hex, 2},     {0x0D, PieceKind::LinePointer, 2},
    {0x0E, PieceKind::LineNumber, 2},  {0x0F, PieceKind::Byte, 1},    {0x1C, PieceKind::Integer, 2},
    {0x1D, PieceKind::Single, 4},      {0x1F, PieceKind::Double, 8},
};

// Searches the table in order, and returns null for a code that takes no operand.
const NumberPrefix* numberPrefix(std::uint8_t code) {
    for (const NumberPrefix& prefix : kNumberPrefixes) {
        if (prefix.code == code) {
            return &prefix;
        }
    }
    return nullptr;
}

}  // namespace

bool LinePieces::take(PieceKind kind, std::size_t length, LinePiece& piece) {
    if (!has(length)) {
        // Moving to the end makes every later next return false, and end() then reports
        // bytes_.size().
        position_ = bytes_.size();  // cut in the middle of the piece
        return false;
    }
    piece = LinePiece{kind, position_, length};
    position_ += length;
    return true;
}

// Text kept as stored, from here to the 0x00 that ends the line or, when
// `stopAtColon`, to the first colon outside double quotes.
bool LinePieces::textUpTo(bool stopAtColon, LinePiece& piece) {
    std::size_t scan = position_;
    bool quoted = false;
    // The 0x00 ends the text even inside quotes. With stopAtColon, a colon stops the scan only
    // after an even number of quotes, so the items A":"B are taken whole.
    while (scan < bytes_.size() && at(scan) != kLineEnd) {
        if (at(scan) == kQuote) {
            quoted = !quoted;
        } else if (stopAtColon && !quoted && at(scan) == kColon) {
            break;
        }
        ++scan;
    }
    return take(PieceKind::Text, scan - position_, piece);
}

bool LinePieces::codePiece(LinePiece& piece) {
    const std::uint8_t code = at(position_);
    if (code == kQuote) {
        // A string runs to its closing quote and includes it. An unclosed string stops before the
        // 0x00 or at the end of the bytes, which leaves the 0x00 for next: the bytes "AB then 0x00
        // give a piece of 3 bytes.
        std::size_t scan = position_ + 1;
        while (scan < bytes_.size() && at(scan) != kLineEnd && at(scan) != kQuote) {
            ++scan;
        }
        const bool closed = scan < bytes_.size() && at(scan) == kQuote;
        return take(PieceKind::Text, scan - position_ + (closed ? 1 : 0), piece);
    }
    if (code == kColon) {
        // A colon followed by REM and the apostrophe is how a lone apostrophe is stored, and it
        // switches to Remark just as REM does.
        if (has(3) && at(position_ + 1) == kRem && at(position_ + 2) == kApostrophe) {
            mode_ = LineMode::Remark;
            return take(PieceKind::Apostrophe, 3, piece);
        }
        if (has(2) && at(position_ + 1) == kElse) {
            return take(PieceKind::Else, 2, piece);
        }
        return take(PieceKind::Character, 1, piece);
    }
    if (const NumberPrefix* prefix = numberPrefix(code)) {
        return take(prefix->kind, 1 + prefix->operandLength, piece);
    }
    if (code >= kFirstDigit && code <= kLastDigit) {
        return take(PieceKind::Digit, 1, piece);
    }
    if (code == kFunctionPrefix) {
        // When 0xFF is the last byte, this take of 2 bytes fails and cuts the line.
        if (!has(2)) {
            return take(PieceKind::Function, 2, piece);
        }
        // A function byte that names no known function still takes both bytes, as Unknown.
        return take(functionName(at(position_ + 1)) != nullptr ? PieceKind::Function : PieceKind::Unknown, 2, piece);
    }
    if (keywordName(code) != nullptr) {
        // The mode is switched before take, but a 1-byte take always succeeds here because
        // position_ is inside the bytes.
        if (code == kRem) {
            mode_ = LineMode::Remark;
        } else if (code == kData) {
            mode_ = LineMode::Data;
        }
        return take(PieceKind::Keyword, 1, piece);
    }
    if (code >= kFirstCharacter && code <= kLastCharacter) {
        return take(PieceKind::Character, 1, piece);
    }
    return take(PieceKind::Unknown, 1, piece);
}

bool LinePieces::next(LinePiece& piece) {
    if (ended_ || position_ >= bytes_.size()) {
        return false;
    }
    // The 0x00 is tested before the mode, so no text or remark ever includes it. position_ stays
    // on the 0x00, and end() reports that offset.
    if (at(position_) == kLineEnd) {
        ended_ = true;
        return false;
    }
    switch (mode_) {
    case LineMode::Remark:
        return textUpTo(false, piece);
    case LineMode::Data:
        // DATA's items end at a colon outside quotes; the colon is code again.
        mode_ = LineMode::Code;
        if (at(position_) != kColon) {
            return textUpTo(true, piece);
        }
        break;
    case LineMode::Code:
        break;
    }
    return codePiece(piece);
}

bool findLineEnd(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t& end) {
    LinePieces pieces(bytes, start);
    LinePiece piece;
    // Steps through the pieces only to move the reader to the line's end, because a 0x00 inside an
    // operand must not be taken for that end.
    while (pieces.next(piece)) {
    }
    // When the walk ended at the closing 0x00, end is that byte's offset; when the bytes ran out,
    // it is where the reader stopped.
    end = pieces.end();
    return pieces.ended();
}
