/*
 * Maps token codes to their spellings through two fixed tables indexed from 0x80. keywordName
 * covers every one-byte code from 0x80 up, and functionName covers the byte after a 0xFF prefix
 * from 0x80 to 0xEF. Both give nullptr for codes below 0x80 and for slots with no known spelling,
 * leaving callers to show those codes another way.
 */
#include "basic/token_names.h"

#include <array>
#include <cstddef>

namespace {

// Codes 0x80-0xFF, sixteen to a row; nullptr where no keyword is known.
constexpr std::array<const char*, 128> kKeywords = {
    // 0x80
    nullptr, "END", "FOR", "NEXT", "DATA", "INPUT", "DIM", "READ",
    "LET", "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", "REM",
    // 0x90
    "STOP", "PRINT", "CLEAR", "LIST", "NEW", "ON", "WAIT", "DEF",
    "POKE", "CONT", "OUT", "LPRINT", "LLIST", "CONSOLE", "WIDTH", "ELSE",
    // 0xA0
    "TRON", "TROFF", "SWAP", "ERASE", "EDIT", "ERROR", "RESUME", "DELETE",
    "AUTO", "RENUM", "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL", "LINE", "WHILE",
    // 0xB0
    "WEND", "CALL", nullptr, nullptr, nullptr, "WRITE", "COMMON", "CHAIN",
    "OPTION", "RANDOMIZE", "DSKO$", "OPEN", "FIELD", "GET", "PUT", "SET",
    // 0xC0
    "CLOSE", "LOAD", "MERGE", "FILES", "NAME", "KILL", "LSET", "RSET",
    "SAVE", "LFILES", "MON", "COLOR", "CIRCLE", "COPY", "CLS", "PSET",
    // 0xD0
    "PRESET", "PAINT", "TERM", "SCREEN", "BLOAD", "BSAVE", "LOCATE", "BEEP",
    "ROLL", "HELP", nullptr, "KANJI", "TO", "THEN", "TAB(", "STEP",
    // 0xE0
    "USR", "FN", "SPC(", "NOT", "ERL", "ERR", "STRING$", "USING",
    "INSTR", "'", "VARPTR", "ATTR$", "DSKI$", "SRQ", "OFF", "INKEY$",
    // 0xF0
    ">", "=", "<", "+", "-", "*", "/", "^",
    "AND", "OR", "XOR", "EQV", "IMP", "MOD", "\\", nullptr,
};

// Codes 0x80-0xEF after 0xFF; nullptr where no function is known.
constexpr std::array<const char*, 112> kFunctions = {
    // 0x80
    nullptr, "LEFT$", "RIGHT$", "MID$", "SGN", "INT", "ABS", "SQR",
    "RND", "SIN", "LOG", "EXP", "COS", "TAN", "ATN", "FRE",
    // 0x90
    "INP", "POS", "LEN", "STR$", "VAL", "ASC", "CHR$", "PEEK",
    "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG", "CDBL", "FIX",
    // 0xA0
    "CVI", "CVS", "CVD", "EOF", "LOC", "LOF", "FPOS", "MKI$",
    "MKS$", "MKD$", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 0xB0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 0xC0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 0xD0
    "DSKF", "VIEW", "WINDOW", "POINT", "CSRLIN", "MAP", "SEARCH", "MOTOR",
    "PEN", "DATE$", "COM", "KEY", "TIME$", "WBYTE", "RBYTE", "POLL",
    // 0xE0
    "ISET", "IEEE", "IRESET", "STATUS", "CMD", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Both tables start at this code, so a code's index is its value less 0x80: keyword code 0x91 is
// index 17, "PRINT".
constexpr std::uint8_t kFirstTableCode = 0x80;

}  // namespace

const char* keywordName(std::uint8_t code) {
    // Codes below 0x80 have no slot and would index before the table.
    if (code < kFirstTableCode) {
        return nullptr;
    }
    // No upper bound check is needed: the table has 128 entries, one for each code from 0x80 to
    // 0xFF.
    return kKeywords[static_cast<std::size_t>(code - kFirstTableCode)];
}

const char* functionName(std::uint8_t code) {
    if (code < kFirstTableCode) {
        return nullptr;
    }
    const std::size_t index = static_cast<std::size_t>(code - kFirstTableCode);
    // This table stops at 0xEF, so the index is checked against its 112 entries: 0x85 is index 5,
    // "INT", while 0xF2 is index 114 and gives nullptr.
    return index < kFunctions.size() ? kFunctions[index] : nullptr;
}
