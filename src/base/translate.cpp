/*
 * Fixed 256-entry byte tables (EBCDIC to ASCII, code page 437 to 1252, 1252 upper and lower case),
 * the in-place translators that apply them, and the hex dump row formatter. ByteCase describes an
 * 8-bit code page for Find: AnsiByteCase fills one for 1252, and IndexCodePage inverts its chars
 * and pairs into codes. NextCodePageChar, AppendInCodePage and HeldInCodePage read a ByteCase in
 * both directions, and with codes empty they take bytes as Latin-1.
 */
#include "base/translate.h"

#include <cstring>

#include "base/unicode.h"

namespace {

// Starts from the identity, so a byte set nowhere below keeps its own value; only byte 0 ends up
// as 0, which TranslateEbcdic stops on.
constexpr std::array<uint8_t, 256> MakeEbcdicTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    auto run = [&t](int from, const char* to) {
        for (int i = 0; to[i]; ++i) t[from + i] = static_cast<uint8_t>(to[i]);
    };
    auto range = [&t](int from, int to, int first) {
        for (int i = from; i <= to; ++i) t[i] = static_cast<uint8_t>(first + i - from);
    };
    t[0x40] = ' ';
    t[0x4A] = 0xA2;   // cent sign
    run(0x4B, ".<(+");
    t[0x50] = '&';
    run(0x5A, "!$*);");
    run(0x60, "-/");
    run(0x6A, "|,%_>?");
    run(0x7A, ":#@'=\"");
    range(0x81, 0x89, 'a');
    range(0x91, 0x99, 'j');
    range(0xA2, 0xA9, 's');
    t[0xAD] = '[';
    t[0xBD] = ']';
    t[0xC0] = '{';
    range(0xC1, 0xC9, 'A');
    t[0xD0] = '}';
    range(0xD1, 0xD9, 'J');
    t[0xE0] = '\\';
    range(0xE2, 0xE9, 'S');
    range(0xF0, 0xF9, '0');
    return t;
}

// Code page 1252 letters: A-Z, the accented capitals C0-DE (not the multiplication sign
// D7), S/OE/Z with caron or ligature at 8A/8C/8E, and Y with diaeresis at 9F.
constexpr bool IsAnsiUpperLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9F;
}

// 8A, 8C and 8E move up 0x10 (8A to 9A), 9F goes to FF, and every other upper letter moves up 0x20
// (C0 to E0); non-letters, 8B and 8D among them, stay themselves.
constexpr int AnsiLowerOf(int c) {
    if (!IsAnsiUpperLetter(c)) return c;
    if (c == 0x9F) return 0xFF;
    if (c >= 0x8A && c <= 0x8E) return c + 0x10;
    return c + 0x20;
}

constexpr std::array<uint8_t, 256> MakeLowerTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(AnsiLowerOf(i));
    return t;
}

// The inverse of the lower table: each upper letter is stored at its lower form's index, so 9A
// gives 8A and FF gives 9F; a byte that is no letter's lower form stays itself.
constexpr std::array<uint8_t, 256> MakeUpperTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; ++i)
        if (IsAnsiUpperLetter(i)) t[AnsiLowerOf(i)] = static_cast<uint8_t>(i);
    return t;
}

constexpr char HexDigits[] = "0123456789ABCDEF";

}   // namespace

// Code page 437 to 1252 as Windows converts it with best fit: letters keep their accents
// where 1252 has them, box drawing becomes + - and a broken bar, Greek and math signs
// their nearest Latin look-alikes.
const std::array<uint8_t, 256> OemToAnsiTable = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
    0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B,
    0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E,
    0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71,
    0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0xC7, 0xFC, 0xE9, 0xE2, 0xE4,
    0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9,
    0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x50, 0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAC, 0xAC,
    0xBD, 0xBC, 0xA1, 0xAB, 0xBB, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0x2B, 0x2B, 0xA6, 0xA6, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xA6, 0xA6, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0x2D, 0x2D,
    0x2D, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xA6, 0xAF, 0x61, 0xDF, 0x47, 0x70,
    0x53, 0x73, 0xB5, 0x74, 0x46, 0x54, 0x4F, 0x64, 0x38, 0x66, 0x65, 0x6E, 0x3D, 0xB1, 0x3D, 0x3D, 0x28, 0x29, 0xF7,
    0x98, 0xB0, 0xB7, 0xB7, 0x76, 0x6E, 0xB2, 0xA6, 0xA0,
};

const std::array<uint8_t, 256> EbcdicTable = MakeEbcdicTable();
const std::array<uint8_t, 256> AnsiLowerTable = MakeLowerTable();
const std::array<uint8_t, 256> AnsiUpperTable = MakeUpperTable();

// Translates before testing, so the terminator is translated too (0 stays 0) and the loop ends
// right after it; text must be zero-terminated.
void TranslateEbcdic(char* text) {
    for (;; ++text) {
        *text = static_cast<char>(EbcdicTable[static_cast<uint8_t>(*text)]);
        if (*text == '\0') break;
    }
}

void TranslateEbcdicBytes(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = EbcdicTable[bytes[i]];
}

void OemToAnsi(std::span<uint8_t> bytes) {
    for (uint8_t& b : bytes) b = OemToAnsiTable[b];
}

void AnsiUpper(std::string& text) {
    for (char& c : text) c = static_cast<char>(AnsiUpperTable[static_cast<uint8_t>(c)]);
}

const ByteCase& AnsiByteCase() {
    static const ByteCase cases = [] {
        // 80 to 9F; the five bytes 1252 leaves empty stand for the control characters of
        // their own numbers, as Windows reads them.
        static constexpr char16_t High[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                              0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                              0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
        ByteCase c;
        c.upper = AnsiUpperTable;
        c.lower = AnsiLowerTable;
        // letter marks bytes the case tables change plus the four caseless letters; chars takes 80
        // to 9F from High and gives every other byte its Latin-1 value, so chars[0] is 0.
        for (int b = 0; b < 256; ++b) {
            // The letters with a case, and the four without one: ª µ º ß.
            c.letter[b] =
                AnsiUpperTable[b] != b || AnsiLowerTable[b] != b || b == 0xAA || b == 0xB5 || b == 0xBA || b == 0xDF;
            c.chars[b] = b >= 0x80 && b < 0xA0 ? High[b - 0x80] : static_cast<char32_t>(b);
        }
        IndexCodePage(c);
        return c;
    }();
    return cases;
}

// note keeps the first code a character gets, so single bytes win over pairs and a lower byte over
// a higher one; U+FFFD and characters beyond FFFF are never noted and stay NoCode.
void IndexCodePage(ByteCase& cases) {
    cases.codes.assign(0x10000, NoCode);
    auto note = [&](char32_t c, unsigned code) {
        if (c < 0x10000 && c != 0xFFFD && cases.codes[c] == NoCode) cases.codes[c] = static_cast<uint16_t>(code);
    };
    for (unsigned b = 0; b < 256; ++b) note(cases.chars[b], b);
    for (unsigned k = 0; k < cases.pairs.size() && k < 0x10000; ++k)
        if (cases.chars[k >> 8] == 0) note(cases.pairs[k], k);
    // A zero byte is shown as a blank, never searched for as U+0000.
    if (cases.chars[0] == 0) cases.codes[0] = 0;
}

// A zero byte returns the blank before its chars entry is read, so it is never taken as a lead
// byte; with codes empty every byte is its Latin-1 value.
char32_t NextCodePageChar(const ByteCase& cases, std::string_view bytes, size_t& pos) {
    const auto b = static_cast<uint8_t>(bytes[pos++]);
    if (b == 0) return U' ';
    if (cases.codes.empty()) return b;
    const char32_t c = cases.chars[b];
    if (c != 0) return c;
    // A lead byte: its pair, or nothing at the end of the text.
    if (pos >= bytes.size() || cases.pairs.empty()) return 0xFFFD;
    const auto trail = static_cast<uint8_t>(bytes[pos]);
    const char16_t p = cases.pairs[static_cast<size_t>(b) * 256 + trail];
    // An unknown pair leaves pos just past the lead, so the trail byte is read next as a character
    // of its own.
    if (p == 0xFFFD) return p;
    ++pos;
    return p;
}

bool AppendInCodePage(const ByteCase& cases, char32_t c, std::string& out) {
    if (cases.codes.empty()) {
        if (c > 0xFF) return false;
        out += static_cast<char>(c);
        return true;
    }
    // c < 0x10000 is tested first because codes has exactly 0x10000 entries.
    if (c >= 0x10000 || cases.codes[c] == NoCode) return false;
    const uint16_t code = cases.codes[c];
    // A two-byte code is written lead first: code 0x8140 appends 81 then 40.
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    return true;
}

bool HeldInCodePage(const ByteCase& cases, std::string_view utf8) {
    if (cases.codes.empty()) return true;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        // A U+FFFD in the text always fails here, as IndexCodePage never indexes it.
        if (c >= 0x10000 || cases.codes[c] == NoCode) return false;
    }
    return true;
}

void AnsiLower(std::string& text) {
    for (char& c : text) c = static_cast<char>(AnsiLowerTable[static_cast<uint8_t>(c)]);
}

char HexCharOf(uint8_t byte) { return (byte >= 0x1F && byte <= 0x80) ? static_cast<char>(byte) : '.'; }

size_t FormatHexLine(uint8_t* bytes, size_t count, int64_t row, bool ebcdic, std::span<char> dst) {
    if (count > HexRowBytes) count = HexRowBytes;
    // The offset in upper-case hex, at least 8 digits, more once it passes 4 GiB.
    const uint64_t offset = static_cast<uint64_t>(row) * HexRowBytes;
    size_t digits = 8;
    while (digits < 16 && (offset >> (4 * digits)) != 0) ++digits;
    const size_t wide = digits - 8;   // extra offset digits, usually 0
    const size_t length = HexLineWidth + wide;
    if (dst.size() < length) return 0;

    for (size_t i = 0; i < digits; ++i) dst[i] = HexDigits[(offset >> (4 * (digits - 1 - i))) & 0x0F];
    // The whole row is blanked first, so a row of fewer than 16 bytes shows blanks where its
    // missing pairs and characters would be.
    std::memset(dst.data() + digits, ' ', length - digits);
    char* hex = dst.data() + 10 + wide;
    for (size_t k = 0; k < count; ++k) {
        hex[3 * k] = HexDigits[bytes[k] >> 4];
        hex[3 * k + 1] = HexDigits[bytes[k] & 0x0F];
        // The eighth pair is followed by a '-' instead of a blank, splitting the row into halves
        // of eight.
        hex[3 * k + 2] = k == 7 ? '-' : ' ';
    }
    // Translated only after the pairs are written, so the pairs show the raw bytes; the caller's
    // bytes stay translated afterwards.
    if (ebcdic) TranslateEbcdicBytes(bytes, count);
    // Without wide, 16 pairs fill columns 10 to 57 and the characters 60 to 75, the last of the
    // 76.
    char* chars = dst.data() + 60 + wide;
    for (size_t k = 0; k < count; ++k) chars[k] = HexCharOf(bytes[k]);
    return length;
}
