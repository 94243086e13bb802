/*
 * Converts code points between UTF-8 (including the WTF-8 forms of surrogates), UTF-16 and
 * fixed-pitch cell widths. Each Append function encodes one code point, and each Next function
 * decodes one code point at pos and moves pos past it. The conversion, validation and counting
 * loops each pair one decoder with, at most, one encoder. The width tables are sorted,
 * non-overlapping inclusive ranges searched by binary search. DisplayWidth tests the zero-width
 * table before the wide one, so 3099..309A, which appears in both, counts as 0.
 */
#include "base/unicode.h"

// The branch is chosen by size: one byte below 80, two below 800, three below 10000. Surrogates
// D800..DFFF fall in the three-byte branch and come out as ED A0..BF xx. Example: U+00E9 gives
// C0|3 = C3, then 80|29 = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // A value above 10FFFF becomes FFFD, which is below 10000. The recursive call then writes
        // it as three bytes instead of letting it reach the four-byte path.
        if (c > 0x10FFFF) c = ReplacementChar;
        if (c < 0x10000) return AppendUtf8(out, c);
        // Example: U+1F600 gives F0, 80|1F = 9F, 80|18 = 98, 80|00 = 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF) c = ReplacementChar;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Example: U+1F600 less 10000 is F600; F600 >> 10 = 3D gives D83D, and F600 & 3FF = 200
        // gives DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

char32_t NextUtf8(std::string_view s, size_t& pos, bool allowSurrogates) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The lead byte is always consumed, so each call advances at least one byte; the callers'
    // loops depend on this to end.
    const unsigned lead = byte(pos++);
    if (lead < 0x80) return lead;
    // The well-formed sequences: how many continuation bytes follow the lead, and the
    // range the first of them must be in (the later ones are always 80..BF).
    int need;
    unsigned lo = 0x80, hi = 0xBF;
    char32_t c;
    // C0 and C1 never lead, because they could only spell an overlong two-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0F;
        // E0 requires A0..BF next, and F0 requires 90..BF, which shuts out overlong forms; F4 ≤ 8F
        // keeps results at or below 10FFFF.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED && !allowSurrogates) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return ReplacementChar;   // a continuation byte, C0, C1 or F5..FF alone
    }
    for (int i = 0; i < need; ++i) {
        // A sequence cut off by the end of s returns FFFD with pos at s.size().
        if (pos >= s.size()) return ReplacementChar;
        const unsigned b = byte(pos);
        // pos is not advanced past b, so the next call reads b as a lead. Example: E2 82 41 gives
        // FFFD, then 'A'.
        if (b < lo || b > hi) return ReplacementChar;   // the subpart ends before b
        // Example: C3 A9 gives c = 3, then (3 << 6) | 29 = E9.
        c = (c << 6) | (b & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

char32_t NextUtf16(std::u16string_view s, size_t& pos) {
    const char32_t u = s[pos++];
    // A high surrogate joins only with a low one right after it. A high surrogate at the end, one
    // followed by anything else, or a lone low surrogate is returned as a single unit with pos
    // advanced by one.
    if (u >= 0xD800 && u <= 0xDBFF && pos < s.size()) {
        const char32_t v = s[pos];
        if (v >= 0xDC00 && v <= 0xDFFF) {
            ++pos;
            // Example: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600.
            return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
        }
    }
    return u;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) AppendUtf8(out, NextUtf16(s, pos));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Each code point takes at least as many UTF-8 bytes as it yields UTF-16 units, so s.size() is
    // an upper bound.
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {   // the common case, without the call
            out += static_cast<char16_t>(b);
            ++pos;
        } else {
            // With allowSurrogates, ED A0..BF xx becomes a lone surrogate unit, which Utf16ToUtf8
            // writes back as the same three bytes.
            AppendUtf16(out, NextUtf8(s, pos, true));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        // FFFD is returned both for a malformed subpart and for a genuine U+FFFD. Only the genuine
        // one consumed exactly EF BF BD, and that is what the comparison checks. Surrogate forms
        // are rejected because allowSurrogates defaults to false.
        if (NextUtf8(s, pos) == ReplacementChar && s.substr(at, pos - at) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    // Each call counts as one. With allowSurrogates false, ED A0 80 would count as three: ED stops
    // at A0, then A0 and 80 are each rejected as leads.
    for (size_t pos = 0; pos < s.size(); ++n) NextUtf8(s, pos, true);
    return n;
}

namespace {

// Both ends are inclusive.
struct CodeRange {
    char32_t first, last;
};

// Combining marks (general categories Mn and Me) and zero-width format characters, in
// the blocks text in a viewer meets.
constexpr CodeRange ZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},   {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902}, {0x093C, 0x093C},   {0x0941, 0x0948}, {0x094D, 0x094D},
    {0x0951, 0x0957}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF},   {0x302A, 0x302D}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian Wide and Fullwidth characters.
constexpr CodeRange Wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x3096},   {0x3099, 0x30FF},   {0x3105, 0x312F},   {0x3131, 0x318E},
    {0x3190, 0x31E3},   {0x31F0, 0x321E},   {0x3220, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA48C},
    {0xA490, 0xA4C6},   {0xA960, 0xA97C},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE52},   {0xFE54, 0xFE66},   {0xFE68, 0xFE6B},   {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE4}, {0x17000, 0x187F7}, {0x18800, 0x18CD5}, {0x1B000, 0x1B122}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t c) {
    // Binary search over the half-open index range [lo, hi). It needs the ranges sorted by first
    // and not overlapping.
    size_t lo = 0, hi = N;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (c < ranges[mid].first) hi = mid;
        else if (c > ranges[mid].last) lo = mid + 1;
        else return true;
    }
    return false;
}

}   // namespace

int DisplayWidth(char32_t c) {
    // Both tables start at or above 300, so this shortcut skips both searches. Control characters
    // also count as 1.
    if (c < 0x300) return 1;
    if (InRanges(ZeroWidth, c)) return 0;
    return InRanges(Wide, c) ? 2 : 1;
}

int64_t DisplayColumns(std::u32string_view s) {
    int64_t columns = 0;
    // Example: "a", U+4E00, U+0301 gives 1 + 2 + 0 = 3.
    for (const char32_t c : s) columns += DisplayWidth(c);
    return columns;
}
