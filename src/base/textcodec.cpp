#include "base/textcodec.h"

#include <algorithm>

#include "base/unicode.h"

namespace {

char32_t NextUnit16(std::string_view b, size_t& pos, bool bigEndian) {
    if (pos + 1 >= b.size()) {   // an odd last byte
        pos = b.size();
        return ReplacementChar;
    }
    const auto u8 = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(b[i])); };
    const char32_t unit = bigEndian ? (u8(pos) << 8) | u8(pos + 1) : (u8(pos + 1) << 8) | u8(pos);
    pos += 2;
    return unit;
}

char32_t NextUtf16Char(std::string_view b, size_t& pos, bool bigEndian) {
    const char32_t u = NextUnit16(b, pos, bigEndian);
    if (u >= 0xD800 && u <= 0xDBFF) {
        size_t next = pos;
        if (next + 1 < b.size()) {
            const char32_t v = NextUnit16(b, next, bigEndian);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                pos = next;
                return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            }
        }
        return ReplacementChar;
    }
    return (u >= 0xDC00 && u <= 0xDFFF) ? ReplacementChar : u;
}

bool IsControl(uint8_t b) {
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A && b != 0x1B;
}

// UTF-16 without a byte-order mark: ASCII characters leave a zero in every other byte.
// The zeros of one parity must be common, those of the other rare (a character U+xx00),
// and the characters with a zero high byte must be text, not small binary numbers.
TextEncoding DetectUtf16(std::string_view head) {
    const size_t units = head.size() / 2;
    if (units < 1) return TextEncoding::Ansi;
    size_t zeros[2] = {}, controls[2] = {};
    for (size_t i = 0; i < units * 2; i += 2) {
        const auto lo = static_cast<uint8_t>(head[i]), hi = static_cast<uint8_t>(head[i + 1]);
        if (lo == 0) zeros[0] += 1, controls[0] += IsControl(hi);
        if (hi == 0) zeros[1] += 1, controls[1] += IsControl(lo);
    }
    for (int odd = 1; odd >= 0; --odd) {
        const size_t common = zeros[odd], rare = zeros[1 - odd];
        if (common < 2 || common * 8 < units || rare * 16 > units) continue;
        if (controls[odd] * 10 > common) continue;
        return odd ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    }
    return TextEncoding::Ansi;
}

// UTF-8 holding non-ASCII characters: all of them valid, or a rare bad sequence (one in
// a thousand characters at most) among at least 20 good multibyte characters, as a file
// with one damaged byte has. An 8-bit text's accented letters are almost all bad
// sequences. A sequence cut by the end of head counts as good (at most three bytes that
// start a valid sequence).
bool LooksUtf8(std::string_view head) {
    size_t chars = 0, good = 0, bad = 0;
    for (size_t pos = 0; pos < head.size(); ++chars) {
        const auto b = static_cast<uint8_t>(head[pos]);
        if (b < 0x80) {
            ++pos;
            continue;
        }
        const size_t start = pos;
        if (NextUtf8(head, pos) != ReplacementChar || head.substr(start, 3) == "\xEF\xBF\xBD") {
            ++good;
            continue;
        }
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const bool cut = pos == head.size() && b >= 0xC2 && b <= 0xF4 && pos - start < need;
        if (cut) ++good;
        else ++bad;
    }
    if (bad == 0) return good > 0;
    return good >= 20 && bad * 1000 <= chars;
}

}   // namespace

char32_t NextChar(TextEncoding encoding, std::string_view bytes, size_t& pos) {
    if (encoding == TextEncoding::Utf8) return NextUtf8(bytes, pos);
    if (IsUtf16(encoding)) return NextUtf16Char(bytes, pos, encoding == TextEncoding::Utf16Be);
    return static_cast<unsigned char>(bytes[pos++]);
}

void AppendEncoded(TextEncoding encoding, char32_t c, std::string& out) {
    if (encoding == TextEncoding::Utf8) return AppendUtf8(out, c);
    if (!IsUtf16(encoding)) {
        out += static_cast<char>(c & 0xFF);
        return;
    }
    std::u16string units;
    AppendUtf16(units, c);
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        if (encoding == TextEncoding::Utf16Be) out += hi, out += lo;
        else out += lo, out += hi;
    }
}

TextEncoding DetectEncoding(std::string_view head) {
    for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        if (ByteOrderMarkLength(e, head) > 0) return e;
    const TextEncoding wide = DetectUtf16(head);
    if (wide != TextEncoding::Ansi) return wide;
    return LooksUtf8(head) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

int ByteOrderMarkLength(TextEncoding encoding, std::string_view head) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    case TextEncoding::Utf16Le:
        return head.starts_with("\xFF\xFE") ? 2 : 0;
    case TextEncoding::Utf16Be:
        return head.starts_with("\xFE\xFF") ? 2 : 0;
    default:
        return 0;
    }
}

char32_t FoldCase(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    if (c < 0x100) {
        if (c == 0xB5) return 0x3BC;   // micro sign: Greek mu
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c;
    }
    if (c < 0x180) {
        // Pairs upper, lower; the dotted and dotless i and the long s fold to letters of
        // another length and stay themselves.
        if (c == 0x178) return 0xFF;
        const bool evenUpper = (c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1) ? c + 1 : c;
    }
    if (c >= 0x370 && c < 0x400) {
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return c + 37;
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return c + 63;
        if (c == 0x3C2) return 0x3C3;   // final sigma
        return c;
    }
    if (c >= 0x400 && c < 0x500) {
        if (c < 0x410) return c + 80;
        if (c < 0x430) return c + 32;
        if (c == 0x4C0) return 0x4CF;
        const bool evenUpper = (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0;
        const bool oddUpper = c >= 0x4C1 && c <= 0x4CE;
        return (evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1) ? c + 1 : c;
    }
    // The full-width Latin letters of East Asian text.
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

int CaseVariants(char32_t f, char32_t out[3]) {
    int n = 0;
    out[n++] = f;
    static constexpr char32_t Offsets[] = {32, 1, 80, 37, 63};
    for (const char32_t d : Offsets)
        if (f >= d && f - d != f && FoldCase(f - d) == f && n < 3) out[n++] = f - d;
    static constexpr char32_t Extra[][2] = {{0xFF, 0x178}, {0x3BC, 0xB5}, {0x3C3, 0x3C2}, {0x4CF, 0x4C0}};
    for (const auto& e : Extra)
        if (e[0] == f && n < 3) out[n++] = e[1];
    return n;
}

void DecodeLine(TextEncoding encoding, std::string_view bytes, int tabSize, size_t maxChars, std::u32string& out) {
    const size_t limit = out.size() + maxChars;
    size_t cells = 0;   // columns so far, by display width: tab stops count columns
    for (size_t pos = 0; pos < bytes.size() && out.size() < limit;) {
        char32_t c;
        if (encoding == TextEncoding::Utf8) c = NextUtf8(bytes, pos);
        else if (IsUtf16(encoding)) c = NextUtf16Char(bytes, pos, encoding == TextEncoding::Utf16Be);
        else c = static_cast<unsigned char>(bytes[pos++]);
        if (c == 0) c = U' ';
        if (c == U'\t' && tabSize > 0) {
            const size_t blanks = tabSize - cells % static_cast<size_t>(tabSize);
            out.append(std::min(blanks, limit - out.size()), U' ');
            cells += blanks;
        } else {
            out += c;
            cells += static_cast<size_t>(DisplayWidth(c));
        }
    }
}

std::string_view RowOfCharacters(TextEncoding encoding, std::string_view bytes, size_t back, size_t rowBytes) {
    // Decoding from before the row finds where the characters round its edges begin: UTF-8
    // and UTF-16 fall into step again within one character.
    size_t pos = 0;
    while (pos < back && pos < bytes.size()) NextChar(encoding, bytes, pos);
    const size_t begin = pos;
    if (begin >= back + rowBytes) return {};
    while (pos < back + rowBytes && pos < bytes.size()) NextChar(encoding, bytes, pos);
    return bytes.substr(begin, pos - begin);
}
