// Byte translations shared by every place that shows or exports file contents: EBCDIC to
// ASCII, OEM (code page 437) to ANSI (code page 1252), ANSI case, and the hex dump row.
// Fixed tables, so the native and the Windows builds give the same results.
#ifndef LECTORIX_BASE_TRANSLATE_H
#define LECTORIX_BASE_TRANSLATE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

extern const std::array<uint8_t, 256> EbcdicTable;
extern const std::array<uint8_t, 256> OemToAnsiTable;   // code page 437 -> 1252
extern const std::array<uint8_t, 256> AnsiUpperTable;   // code page 1252
extern const std::array<uint8_t, 256> AnsiLowerTable;

// Translates a zero-terminated string in place, terminator included.
void TranslateEbcdic(char* text);
// Translates exactly count bytes in place, zero bytes included.
void TranslateEbcdicBytes(uint8_t* bytes, size_t count);

void OemToAnsi(std::span<uint8_t> bytes);
void AnsiUpper(std::string& text);
void AnsiLower(std::string& text);

// An 8-bit code page's letters and their case, as Find ignores case in 8-bit text: each
// byte's upper and lower case (a byte without one stays itself) and whether it is a letter.
struct ByteCase {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
    std::array<bool, 256> letter{};
};
// Code page 1252's, from the tables above: the core's, where no other is given.
const ByteCase& AnsiByteCase();

// The character column's view of a byte: itself from 1F to 80 hex, else a full stop.
char HexCharOf(uint8_t byte);

// A hex row is 76 characters while its offset fits 8 hex digits (files under 4 GiB);
// beyond that the offset column widens by the extra digits and the row with it.
// The bytes of one hex-mode row. The view, its scroll range, the selection, Find, Goto,
// printing and the status line all count rows of this many.
constexpr int64_t HexRowBytes = 16;
constexpr size_t HexLineWidth = 76;
// The column of a row's first hex pair (after the offset and two blanks); each byte's pair
// and its blank take three columns.
constexpr int64_t HexFirstPairColumn = 10;
constexpr size_t HexLineCapacity = HexLineWidth + 8;

// Writes the hex row of count (1 to HexRowBytes) bytes at zero-based row into dst (at least
// HexLineCapacity characters; no terminator) and returns its length. With ebcdic set the
// bytes are left translated: the hex pairs show the raw bytes, the characters the
// translated ones.
size_t FormatHexLine(uint8_t* bytes, size_t count, int64_t row, bool ebcdic, std::span<char> dst);

#endif
