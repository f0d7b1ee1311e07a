// The listing of one-line programs built here: every keyword and function of
// the tables (spelled out below as the tables give them), every number prefix
// at its limits, floating-point constants in both forms, text kept as stored,
// unknown codes, and the listing of damaged programs up to the damage.
#include "basic/program_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basic/saved_program.h"

namespace {

// The listing of a program whose one line, number 10, holds `tokens`.
std::string listedLine(const ProgramBytes& tokens) {
    // The base 0x8001 only sets the link values that savedProgram writes. Checking the chain here
    // means every token case also confirms the line was read without a fault, so a text mismatch
    // points at the tokens rather than at a badly built chain.
    const ProgramListing listing = listProgram(savedProgram(0x8001, {{10, tokens}}));
    EXPECT_EQ(listing.chain.fault, ChainFault::None);
    return listing.text;
}

// Copies the bytes one for one, so expected text that holds raw bytes above 0x7F can be compared
// with the listing's text.
std::string asText(const ProgramBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// These are the one-byte codes and the text each lists as. They cover 0x81 to 0xFE except
// 0xB2-0xB4 and 0xDA. Those four, plus 0x80, are the five codes the next test expects to list by
// their byte.
const std::vector<std::pair<std::uint8_t, const char*>> kKeywords = {
    {0x81, "END"},     {0x82, "FOR"},     {0x83, "NEXT"},    {0x84, "DATA"},      {0x85, "INPUT"},   {0x86, "DIM"},
    {0x87, "READ"},    {0x88, "LET"},     {0x89, "GOTO"},    {0x8A, "RUN"},       {0x8B, "IF"},      {0x8C, "RESTORE"},
    {0x8D, "GOSUB"},   {0x8E, "RETURN"},  {0x8F, "REM"},     {0x90, "STOP"},      {0x91, "PRINT"},   {0x92, "CLEAR"},
    {0x93, "LIST"},    {0x94, "NEW"},     {0x95, "ON"},      {0x96, "WAIT"},      {0x97, "DEF"},     {0x98, "POKE"},
    {0x99, "CONT"},    {0x9A, "OUT"},     {0x9B, "LPRINT"},  {0x9C, "LLIST"},     {0x9D, "CONSOLE"}, {0x9E, "WIDTH"},
    {0x9F, "ELSE"},    {0xA0, "TRON"},    {0xA1, "TROFF"},   {0xA2, "SWAP"},      {0xA3, "ERASE"},   {0xA4, "EDIT"},
    {0xA5, "ERROR"},   {0xA6, "RESUME"},  {0xA7, "DELETE"},  {0xA8, "AUTO"},      {0xA9, "RENUM"},   {0xAA, "DEFSTR"},
    {0xAB, "DEFINT"},  {0xAC, "DEFSNG"},  {0xAD, "DEFDBL"},  {0xAE, "LINE"},      {0xAF, "WHILE"},   {0xB0, "WEND"},
    {0xB1, "CALL"},    {0xB5, "WRITE"},   {0xB6, "COMMON"},  {0xB7, "CHAIN"},     {0xB8, "OPTION"},  {0xB9, "RANDOMIZE"},
    {0xBA, "DSKO$"},   {0xBB, "OPEN"},    {0xBC, "FIELD"},   {0xBD, "GET"},       {0xBE, "PUT"},     {0xBF, "SET"},
    {0xC0, "CLOSE"},   {0xC1, "LOAD"},    {0xC2, "MERGE"},   {0xC3, "FILES"},     {0xC4, "NAME"},    {0xC5, "KILL"},
    {0xC6, "LSET"},    {0xC7, "RSET"},    {0xC8, "SAVE"},    {0xC9, "LFILES"},    {0xCA, "MON"},     {0xCB, "COLOR"},
    {0xCC, "CIRCLE"},  {0xCD, "COPY"},    {0xCE, "CLS"},     {0xCF, "PSET"},      {0xD0, "PRESET"},  {0xD1, "PAINT"},
    {0xD2, "TERM"},    {0xD3, "SCREEN"},  {0xD4, "BLOAD"},   {0xD5, "BSAVE"},     {0xD6, "LOCATE"},  {0xD7, "BEEP"},
    {0xD8, "ROLL"},    {0xD9, "HELP"},    {0xDB, "KANJI"},   {0xDC, "TO"},        {0xDD, "THEN"},    {0xDE, "TAB("},
    {0xDF, "STEP"},    {0xE0, "USR"},     {0xE1, "FN"},      {0xE2, "SPC("},      {0xE3, "NOT"},     {0xE4, "ERL"},
    {0xE5, "ERR"},     {0xE6, "STRING$"}, {0xE7, "USING"},   {0xE8, "INSTR"},     {0xE9, "'"},       {0xEA, "VARPTR"},
    {0xEB, "ATTR$"},   {0xEC, "DSKI$"},   {0xED, "SRQ"},     {0xEE, "OFF"},       {0xEF, "INKEY$"},  {0xF0, ">"},
    {0xF1, "="},       {0xF2, "<"},       {0xF3, "+"},       {0xF4, "-"},         {0xF5, "*"},       {0xF6, "/"},
    {0xF7, "^"},       {0xF8, "AND"},     {0xF9, "OR"},      {0xFA, "XOR"},       {0xFB, "EQV"},     {0xFC, "IMP"},
    {0xFD, "MOD"},     {0xFE, "\\"},
};

// These are second bytes after the 0xFF prefix. They cover 0x81 to 0xA9 (41 entries) and 0xD0 to
// 0xE4 (21 entries), 62 in all. Every other second byte, 0x00 and 0xFF included, lists as {FF xx}.
const std::vector<std::pair<std::uint8_t, const char*>> kFunctions = {
    {0x81, "LEFT$"},  {0x82, "RIGHT$"}, {0x83, "MID$"},   {0x84, "SGN"},    {0x85, "INT"},    {0x86, "ABS"},
    {0x87, "SQR"},    {0x88, "RND"},    {0x89, "SIN"},    {0x8A, "LOG"},    {0x8B, "EXP"},    {0x8C, "COS"},
    {0x8D, "TAN"},    {0x8E, "ATN"},    {0x8F, "FRE"},    {0x90, "INP"},    {0x91, "POS"},    {0x92, "LEN"},
    {0x93, "STR$"},   {0x94, "VAL"},    {0x95, "ASC"},    {0x96, "CHR$"},   {0x97, "PEEK"},   {0x98, "SPACE$"},
    {0x99, "OCT$"},   {0x9A, "HEX$"},   {0x9B, "LPOS"},   {0x9C, "CINT"},   {0x9D, "CSNG"},   {0x9E, "CDBL"},
    {0x9F, "FIX"},    {0xA0, "CVI"},    {0xA1, "CVS"},    {0xA2, "CVD"},    {0xA3, "EOF"},    {0xA4, "LOC"},
    {0xA5, "LOF"},    {0xA6, "FPOS"},   {0xA7, "MKI$"},   {0xA8, "MKS$"},   {0xA9, "MKD$"},   {0xD0, "DSKF"},
    {0xD1, "VIEW"},   {0xD2, "WINDOW"}, {0xD3, "POINT"},  {0xD4, "CSRLIN"}, {0xD5, "MAP"},    {0xD6, "SEARCH"},
    {0xD7, "MOTOR"},  {0xD8, "PEN"},    {0xD9, "DATE$"},  {0xDA, "COM"},    {0xDB, "KEY"},    {0xDC, "TIME$"},
    {0xDD, "WBYTE"},  {0xDE, "RBYTE"},  {0xDF, "POLL"},   {0xE0, "ISET"},   {0xE1, "IEEE"},   {0xE2, "IRESET"},
    {0xE3, "STATUS"}, {0xE4, "CMD"},
};

TEST(ProgramListingTest, SpellsEveryKeywordAndOperator) {
    for (const auto& [code, name] : kKeywords) {
        // The code is streamed in hex on failure, so a wrong spelling names its byte.
        EXPECT_EQ(listedLine({code}), std::string("10 ") + name + "\n") << std::hex << int{code};
    }
    // Every other code from 0x80 up stands for nothing known (0xFF alone is
    // a function prefix, below).
    std::size_t unknown = 0;
    // The loop stops before 0xFF because that byte alone opens a two-byte function code and is
    // tested with its second byte.
    for (unsigned code = 0x80; code < 0xFF; ++code) {
        bool named = false;
        for (const auto& keyword : kKeywords) {
            named = named || keyword.first == code;
        }
        if (!named) {
            char expected[16];
            // This gives two upper-case hex digits in braces; for example 0xB2 gives "10 {B2}\n",
            // 8 characters plus the terminator, well inside 16.
            std::snprintf(expected, sizeof expected, "10 {%02X}\n", code);
            EXPECT_EQ(listedLine({static_cast<std::uint8_t>(code)}), expected);
            ++unknown;
        }
    }
    // Pinning the count makes adding or dropping a keyword row without changing this number fail
    // here.
    EXPECT_EQ(unknown, 5U);  // 0x80, 0xB2-0xB4, 0xDA
}

TEST(ProgramListingTest, SpellsEveryFunction) {
    for (const auto& [code, name] : kFunctions) {
        EXPECT_EQ(listedLine({0xFF, code}), std::string("10 ") + name + "\n") << std::hex << int{code};
    }
    std::size_t unknown = 0;
    // All 256 second bytes are tried, including 0x00 and 0xFF, so an unknown function code at
    // either end is covered.
    for (unsigned code = 0x00; code <= 0xFF; ++code) {
        bool named = false;
        for (const auto& function : kFunctions) {
            named = named || function.first == code;
        }
        if (!named) {
            char expected[20];
            // For example, 0xFF 0x00 gives "10 {FF 00}\n", 11 characters plus the terminator.
            std::snprintf(expected, sizeof expected, "10 {FF %02X}\n", code);
            EXPECT_EQ(listedLine({0xFF, static_cast<std::uint8_t>(code)}), expected);
            ++unknown;
        }
    }
    // Every byte missing from kFunctions was checked above, so with 62 rows this is 194.
    EXPECT_EQ(unknown, 256U - kFunctions.size());
}

// One constant's token bytes, prefix first, and the text it must list as after "10 ".
struct NumberCase {
    ProgramBytes tokens;
    const char* text;
};

TEST(ProgramListingTest, WritesEveryIntegerPrefixAtItsLimits) {
    // 0x11-0x1A are the digits 0-9 in one byte. 0x0F takes one unsigned byte. 0x1C takes two bytes
    // low first, read as signed, so 0x00 0x80 is 0x8000, which is -32768. 0x0C lists as &H with no
    // leading zeros (0x0CAB gives &HCAB). 0x0B lists as &O (8 gives &O10, 0xFFFF gives &O177777).
    // 0x0E is unsigned. 0x0D lists as {0D} followed by its two bytes, high byte first.
    const std::vector<NumberCase> cases = {
        {{0x11}, "0"}, {{0x12}, "1"}, {{0x13}, "2"}, {{0x14}, "3"}, {{0x15}, "4"},
        {{0x16}, "5"}, {{0x17}, "6"}, {{0x18}, "7"}, {{0x19}, "8"}, {{0x1A}, "9"},
        {{0x0F, 0x0A}, "10"}, {{0x0F, 0xFF}, "255"}, {{0x0F, 0x00}, "0"},
        {{0x1C, 0x00, 0x01}, "256"}, {{0x1C, 0xFF, 0x7F}, "32767"}, {{0x1C, 0x00, 0x80}, "-32768"},
        {{0x1C, 0xFF, 0xFF}, "-1"}, {{0x1C, 0x10, 0x27}, "10000"},
        {{0x0C, 0x00, 0x00}, "&H0"}, {{0x0C, 0xFF, 0xFF}, "&HFFFF"}, {{0x0C, 0xAB, 0x0C}, "&HCAB"},
        {{0x0B, 0x00, 0x00}, "&O0"}, {{0x0B, 0xFF, 0xFF}, "&O177777"}, {{0x0B, 0x08, 0x00}, "&O10"},
        {{0x0E, 0x00, 0x00}, "0"}, {{0x0E, 0xFF, 0xFF}, "65535"}, {{0x0E, 0x0A, 0x00}, "10"},
        {{0x0D, 0x34, 0x12}, "{0D 1234}"}, {{0x0D, 0x00, 0x00}, "{0D 0000}"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(listedLine(c.tokens), std::string("10 ") + c.text + "\n") << c.text;
    }
}

// The bytes were worked out by hand from the values: the mantissa rounded to
// the nearest, least significant byte first, then 128 + the binary exponent.
TEST(ProgramListingTest, WritesSingleAndDoubleConstants) {
    // 0x1D takes 4 bytes and 0x1F takes 8, exponent last. The top bit of the byte before the
    // exponent is the sign, so 0x40 gives 1.5 and 0xC0 gives -1.5. Worked case: 10 has exponent
    // 0x84, so 2^(0x84-128) = 16, times the mantissa .101 in binary = .625, which is 10. Singles
    // keep 7 significant digits and turn to E form past them; doubles add # in plain form and use
    // D in exponent form.
    const std::vector<NumberCase> cases = {
        {{0x1D, 0x00, 0x00, 0x00, 0x00}, "0"},
        {{0x1D, 0x12, 0x34, 0x56, 0x00}, "0"},  // exponent 0 is zero whatever the mantissa
        {{0x1D, 0x00, 0x00, 0x00, 0x81}, "1"},
        {{0x1D, 0x00, 0x00, 0x00, 0x80}, ".5"},
        {{0x1D, 0x00, 0x00, 0x20, 0x84}, "10"},
        {{0x1D, 0x00, 0x00, 0x40, 0x81}, "1.5"},
        {{0x1D, 0x00, 0x00, 0xC0, 0x81}, "-1.5"},
        {{0x1D, 0x00, 0x80, 0x76, 0x87}, "123.25"},
        {{0x1D, 0xCD, 0xCC, 0x4C, 0x7D}, ".1"},
        {{0x1D, 0x00, 0x50, 0x43, 0x91}, "100000"},
        {{0x1D, 0x00, 0x24, 0x74, 0x94}, "1000000"},
        {{0x1D, 0x80, 0x96, 0x18, 0x98}, "1E+07"},
        {{0x1D, 0x4E, 0x61, 0x3C, 0x98}, "1.234568E+07"},  // 12345678 needs 8 digits
        {{0x1D, 0x04, 0x00, 0x00, 0x95}, "1048577"},       // 1048576.5: no 7 digits read back; the half goes up
        {{0x1D, 0x82, 0xA8, 0x7B, 0x70}, ".000015"},
        {{0x1D, 0x95, 0xBF, 0x56, 0x69}, ".0000001"},
        {{0x1D, 0x77, 0xCC, 0x2B, 0x66}, "1E-08"},
        {{0x1D, 0xAB, 0xAA, 0x2A, 0x7F}, ".3333333"},
        {{0x1D, 0x89, 0x88, 0x08, 0x7C}, "3.333334E-02"},  // .03333334 would need 8 digits
        {{0x1D, 0xDB, 0x0F, 0x49, 0x82}, "3.141593"},
        {{0x1D, 0xFF, 0xFF, 0x7F, 0xFF}, "1.701412E+38"},   // the largest
        {{0x1D, 0x00, 0x00, 0x00, 0x01}, "2.938736E-39"},   // the smallest, 2^-128
        {{0x1F, 0, 0, 0, 0, 0, 0, 0, 0}, "0#"},
        {{0x1F, 0, 0, 0, 0, 0, 0, 0, 0x81}, "1#"},
        {{0x1F, 0, 0, 0, 0, 0, 0, 0xA0, 0x82}, "-2.5#"},
        {{0x1F, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}, ".1#"},
        {{0x1F, 0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x2A, 0x7F}, ".3333333333333333#"},
        {{0x1F, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0x49, 0x82}, "3.141592653589793#"},
        {{0x1F, 0x00, 0x00, 0xA0, 0x31, 0xA9, 0x5F, 0x63, 0xB2}, "1000000000000000#"},
        {{0x1F, 0x00, 0x00, 0x04, 0xBF, 0xC9, 0x1B, 0x0E, 0xB6}, "1D+16"},
        {{0x1F, 0x00, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0x2D, 0xC3}, "1D+20"},
        {{0x1F, 0xD4, 0x8C, 0x6D, 0x4B, 0xC6, 0xAB, 0x0D, 0x3F}, "1.5D-20"},
        {{0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}, "1.701411834604692D+38"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(listedLine(c.tokens), std::string("10 ") + c.text + "\n") << c.text;
    }
}

// Text in quotes, after REM or the apostrophe and in DATA items comes out as
// stored, whatever its bytes would mean as tokens; the colon before ELSE and
// the apostrophe is not shown.
TEST(ProgramListingTest, KeepsTextAsStoredAndDropsTheStoredColons) {
    // Each pair is the stored tokens and the expected listed bytes. Inside the quotes, 0x89 0x0C
    // stays raw instead of listing as GOTO and a hex constant. An unquoted colon ends DATA, so
    // 0x91 after it lists as PRINT, while the quoted ":" does not end it. The stored 0x3A 0x8F
    // 0xE9 lists as a lone apostrophe. A colon not followed by ELSE, as in ELSE::, is kept.
    const std::vector<std::pair<ProgramBytes, ProgramBytes>> cases = {
        {{0x91, 0x22, 0x41, 0x3A, 0x89, 0x0C, 0x22, 0x3B, 0x41},
         {'P', 'R', 'I', 'N', 'T', '"', 'A', ':', 0x89, 0x0C, '"', ';', 'A'}},
        {{0x91, 0x22, 0xCA, 0xDB, 0xB0, 0x80, 0x9F, 0xE0, 0xFF},  // unclosed, to the end of the line
         {'P', 'R', 'I', 'N', 'T', '"', 0xCA, 0xDB, 0xB0, 0x80, 0x9F, 0xE0, 0xFF}},
        {{0x8F, 0x20, 0x91, 0x1C, 0x3A, 0x22}, {'R', 'E', 'M', ' ', 0x91, 0x1C, ':', '"'}},
        {{0x8F, 0xE9, 0x41}, {'R', 'E', 'M', 0xE9, 'A'}},
        {{0x8E, 0x3A, 0x8F, 0xE9, 0x20, 0x91, 0x0F}, {'R', 'E', 'T', 'U', 'R', 'N', '\'', ' ', 0x91, 0x0F}},
        {{0x3A, 0x8F, 0xE9}, {'\''}},
        {{0x84, 0x20, 0x31, 0x2C, 0x22, 0x3A, 0x22, 0x2C, 0x91, 0x3A, 0x91, 0x12},
         {'D', 'A', 'T', 'A', ' ', '1', ',', '"', ':', '"', ',', 0x91, ':', 'P', 'R', 'I', 'N', 'T', '1'}},
        {{0x84, 0x3A, 0x3A, 0x9F, 0x12}, {'D', 'A', 'T', 'A', ':', 'E', 'L', 'S', 'E', '1'}},
        {{0x8B, 0x41, 0xDD, 0x12, 0x3A, 0x9F, 0x13}, {'I', 'F', 'A', 'T', 'H', 'E', 'N', '1', 'E', 'L', 'S', 'E', '2'}},
        {{0x9F, 0x3A, 0x3A}, {'E', 'L', 'S', 'E', ':', ':'}},
        {{0x41, 0x24, 0xF1, 0x42, 0x25, 0x28, 0x12, 0x29}, {'A', '$', '=', 'B', '%', '(', '1', ')'}},
    };
    for (const auto& [tokens, text] : cases) {
        // asText keeps bytes above 0x7F raw, so kept text such as 0xCA 0xDB compares byte for
        // byte.
        EXPECT_EQ(listedLine(tokens), "10 " + asText(text) + "\n") << asText(text);
    }
}

TEST(ProgramListingTest, ShowsCodesThatStandForNothingByTheirBytes) {
    // 0x0A, 0x10, 0x1B and 0x1E sit beside the number prefixes yet mean nothing. 0xC5 falls in the
    // gap between the two function ranges. The last case shows that braces go between plain
    // characters with no spaces added.
    const std::vector<std::pair<ProgramBytes, const char*>> cases = {
        {{0x01}, "{01}"}, {{0x0A}, "{0A}"}, {{0x10}, "{10}"}, {{0x1B}, "{1B}"}, {{0x1E}, "{1E}"},
        {{0x7F}, "{7F}"}, {{0x80}, "{80}"}, {{0xFF, 0x00}, "{FF 00}"}, {{0xFF, 0xC5}, "{FF C5}"},
        {{0x41, 0x01, 0x42}, "A{01}B"},
    };
    for (const auto& [tokens, text] : cases) {
        EXPECT_EQ(listedLine(tokens), std::string("10 ") + text + "\n") << text;
    }
}

TEST(ProgramListingTest, ListsLinesInOrderAndNothingOfThePadding) {
    const ProgramBytes bytes = savedProgram(0x8001, {{10, {0x81}}, {65535, {}}, {20, {0x91, 0x12}}},
                                            {0x08, 0x80, 0x1E, 0x00, 0x91, 0x00, 0x00, 0x00});
    const ProgramListing listing = listProgram(bytes);
    EXPECT_EQ(listing.chain.fault, ChainFault::None);
    EXPECT_EQ(listing.text, "10 END\n65535 \n20 PRINT1\n");
    // A zero link at offset 0 is an empty program and lists as no text at all.
    EXPECT_EQ(listProgram(ProgramBytes{0x00, 0x00}).text, "");
}

// The offset is where the line or link at fault starts in the bytes, counted from 0.
struct DamageCase {
    const char* name;
    ProgramBytes bytes;
    ChainFault fault;
    std::size_t offset;
    const char* text;
};

// Each damage: the listing holds the lines before it, and says where it is.
TEST(ProgramListingTest, ListsTheLinesBeforeTheDamageAndSaysWhereItIs) {
    const std::vector<DamageCase> cases = {
        {"no bytes", {}, ChainFault::NoBytes, 0, ""},
        {"first link before address 0", withByte(withByte(kTwoLines, 0, 0x05), 1, 0x00), ChainFault::LinkNotForward, 0, ""},
        {"second link backwards", withByte(kTwoLines, 6, 0x01), ChainFault::LinkNotForward, 6, "10 END\n"},
        {"second link disagrees", withByte(kTwoLines, 6, 0x0E), ChainFault::LinkDisagrees, 6, "10 END\n"},
        {"second line unended", cut(kTwoLines, 11), ChainFault::LineUnended, 6, "10 END\n"},
        {"zero link missing", cut(kTwoLines, 12), ChainFault::ZeroLinkMissing, 12, "10 END\n20 END\n"},
    };
    for (const DamageCase& c : cases) {
        // Each case checks the fault, its offset, and that the lines before the damage are still
        // listed.
        const ProgramListing listing = listProgram(c.bytes);
        EXPECT_EQ(listing.chain.fault, c.fault) << c.name;
        EXPECT_EQ(listing.chain.faultOffset, c.offset) << c.name;
        EXPECT_EQ(listing.text, c.text) << c.name;
    }
}

}  // namespace
